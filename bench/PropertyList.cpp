// Reading a catalogue-sized property list: a megabyte of XML records.
#include "foundation/PropertyList.h"

#include <benchmark/benchmark.h>

using namespace boutique;

namespace {

Value catalogue() {
    Array items;
    // The loop ends once 2,500 records are in, so i runs from 0 to 2499 and ids from 10000 to
    // 12499; for i = 7 the record has price 8.75, category 7, isNew false and sizes {1, 2, 2}.
    for (int i = 0; items.size() < 2500; ++i) {
        Dictionary d{{"id", 10000 + i},
                     {"name", "Item number " + std::to_string(i)},
                     {"price", i * 1.25},
                     {"category", i % 17},
                     {"isNew", i % 3 == 0},
                     {"sprite", "item_" + std::to_string(i) + ".png"},
                     {"sizes", Array{1, 2, i % 5}}};
        items.emplace_back(std::move(d));
    }
    return Dictionary{{"items", std::move(items)}};
}

void BM_PropertyListReadXml(benchmark::State& state) {
    // The list is serialized once before timing, so each iteration only parses; the XML and binary
    // readers get the same catalogue, and each reports its input size as a counter.
    const Data xml = PropertyList::serialize(catalogue(), PlistFormat::Xml);
    for (auto _ : state) {
        auto v = PropertyList::parse(xml);
        if (!v) state.SkipWithError("list refused");
        benchmark::DoNotOptimize(v);
    }
    state.counters["xml_bytes"] = static_cast<double>(xml.size());
}
BENCHMARK(BM_PropertyListReadXml)->Unit(benchmark::kMillisecond);

void BM_PropertyListReadBinary(benchmark::State& state) {
    const Data bin = PropertyList::serialize(catalogue(), PlistFormat::Binary);
    for (auto _ : state) {
        auto v = PropertyList::parse(bin);
        if (!v) state.SkipWithError("list refused");
        benchmark::DoNotOptimize(v);
    }
    state.counters["binary_bytes"] = static_cast<double>(bin.size());
}
BENCHMARK(BM_PropertyListReadBinary)->Unit(benchmark::kMillisecond);

void BM_PropertyListWriteXml(benchmark::State& state) {
    // The value is built once and each iteration serializes it anew; passing the data pointer to
    // DoNotOptimize keeps the result from being dropped.
    const Value v = catalogue();
    for (auto _ : state) {
        Data xml = PropertyList::serialize(v, PlistFormat::Xml);
        benchmark::DoNotOptimize(xml.data());
    }
}
BENCHMARK(BM_PropertyListWriteXml)->Unit(benchmark::kMillisecond);

}  // namespace
