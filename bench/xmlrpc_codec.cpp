// XML-RPC encoding and decoding of a struct of about 1 MB, the size of a large reply
// of the social server (a neighbour list with guest books) or a save-game upload, and the
// same reply decoded by Python's xmlrpc.client in the same run, for the ratio.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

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

// Seconds of one decode of the document by Python's xmlrpc.client (the median of `runs`),
// through bench/xmlrpc_decode.py; none when Python cannot be run.
std::optional<double> pythonDecodeSeconds(const std::string& xml, int runs) {
    namespace fs = std::filesystem;
    const fs::path file =
        fs::temp_directory_path() / ("boutique-xmlrpc-reply-" + std::to_string(getpid()) + ".xml");
    std::ofstream(file, std::ios::binary) << xml;
    const std::string command = std::string("python3 '") + BOUTIQUE_BENCH_DIR +
                                "/xmlrpc_decode.py' '" + file.string() + "' " +
                                std::to_string(runs);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    char line[64] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    const int status = pclose(pipe);
    fs::remove(file);
    if (!read || status != 0) return std::nullopt;
    return std::stod(line);
}

// Ours and Python's decode of the same reply; "python_over_ours" is how many times faster
// ours is. Python runs once per process, beside our decodes.
void BM_XmlRpcDecodeAgainstPython(benchmark::State& state) {
    const std::string xml = *XmlRpcCodec::encodeResponse(megabyteStruct());
    static const std::optional<double> python = pythonDecodeSeconds(xml, 15);
    if (!python) {
        state.SkipWithError("python3 could not decode the reply");
        return;
    }
    double ours = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        XmlRpcReply reply = XmlRpcCodec::decodeResponse(xml);
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!reply.succeeded()) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(reply);
    }
    ours /= static_cast<double>(state.iterations());
    state.counters["document_bytes"] = static_cast<double>(xml.size());
    state.counters["ours_ms"] = ours * 1e3;
    state.counters["python_ms"] = *python * 1e3;
    state.counters["python_over_ours"] = *python / ours;
}
BENCHMARK(BM_XmlRpcDecodeAgainstPython)->Unit(benchmark::kMillisecond);

}  // namespace
