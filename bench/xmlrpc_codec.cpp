// XML-RPC encoding and decoding of a struct of about 1 MB, the size of a large reply
// of the social server (a neighbour list with guest books) or a save-game upload.

#include <benchmark/benchmark.h>

#include "foundation/XmlRpcCodec.h"

using namespace boutique;

namespace {

Value megabyteStruct() {
    Dictionary root;
    Array neighbours;
    for (int i = 0; i < 960; ++i) {
        neighbours.push_back(Dictionary{
            {"udid", "device-" + std::to_string(i * 7919)},
            {"storeName", "Boutique number " + std::to_string(i)},
            {"playerLevel", i % 60},
            {"likes", i * 3},
            {"rating", i * 0.25},
            {"lastSeen", Date::fromUnix(1700000000 + i)},
            {"helpAllowed", i % 2 == 0},
            {"guestBook", Array{"Lovely racks!", "Come visit my store", "Thanks for the gift"}},
            {"avatar", Data(96, static_cast<std::uint8_t>(i))},
        });
    }
    root.emplace("neighbours", std::move(neighbours));
    root.emplace("flags", Dictionary{{"returnNeighbours", true}});
    return Value(std::move(root));
}

void BM_XmlRpcEncode(benchmark::State& state) {
    const Value value = megabyteStruct();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto xml = XmlRpcCodec::encodeResponse(value);
        bytes = xml->size();
        benchmark::DoNotOptimize(xml);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
    state.counters["document_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_XmlRpcEncode)->Unit(benchmark::kMillisecond);

void BM_XmlRpcDecode(benchmark::State& state) {
    const std::string xml = *XmlRpcCodec::encodeResponse(megabyteStruct());
    for (auto _ : state) {
        XmlRpcReply reply = XmlRpcCodec::decodeResponse(xml);
        if (!reply.succeeded()) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(xml.size() * state.iterations()));
    state.counters["document_bytes"] = static_cast<double>(xml.size());
}
BENCHMARK(BM_XmlRpcDecode)->Unit(benchmark::kMillisecond);

}  // namespace
