// Encoding and decoding a save-sized keyed archive: a graph of thousands of small records
// and dictionaries, about a megabyte once archived.
#include <benchmark/benchmark.h>

#include "support/ArchiveModel.h"

using namespace boutique;
using namespace boutique::test;

namespace {

void BM_KeyedArchiveEncode(benchmark::State& state) {
    // The save is built once, outside the timed loop, so only archiving is measured; bytes keeps
    // the size of the last archive for the archive_bytes counter.
    auto save = benchmarkSave();
    std::size_t bytes = 0;
    for (auto _ : state) {
        Data d = KeyedArchiver::archivedDataWithRootObject(*save);
        bytes = d.size();
        benchmark::DoNotOptimize(d.data());
    }
    state.counters["archive_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_KeyedArchiveEncode)->Unit(benchmark::kMillisecond);

void BM_KeyedArchiveDecode(benchmark::State& state) {
    // The archive is encoded once before timing, so every iteration decodes the same bytes with
    // the same class list; a null root marks the run as failed.
    const Data bytes = KeyedArchiver::archivedDataWithRootObject(*benchmarkSave());
    const auto classes = sampleClasses();
    for (auto _ : state) {
        auto root = KeyedUnarchiver::unarchiveObjectWithData(bytes, classes);
        if (!root) state.SkipWithError("archive refused");
        benchmark::DoNotOptimize(root.get());
    }
    state.counters["archive_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_KeyedArchiveDecode)->Unit(benchmark::kMillisecond);

}  // namespace
