// XML-RPC encoding and decoding of a struct of about 1 MB, the size of a large reply
// of the social server (a neighbour list with guest books) or a save-game upload, and the
// same reply decoded by Python's xmlrpc.client in the same run, for the ratio.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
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

// Seconds of one decode of the document by Python's xmlrpc.client, wall and processor time
// (the medians of `runs`), through bench/xmlrpc_decode.py; none when Python cannot be run.
struct PythonSeconds {
    double wall = 0;
    double cpu = 0;
};
std::optional<PythonSeconds> pythonDecodeSeconds(const std::string& xml, int runs) {
    namespace fs = std::filesystem;
    const fs::path file =
        fs::temp_directory_path() / ("boutique-xmlrpc-reply-" + std::to_string(getpid()) + ".xml");
    std::ofstream(file, std::ios::binary) << xml;
    const std::string command = std::string("python3 '") + BOUTIQUE_BENCH_DIR +
                                "/xmlrpc_decode.py' '" + file.string() + "' " +
                                std::to_string(runs);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    PythonSeconds seconds;
    const int read = std::fscanf(pipe, "%lf %lf", &seconds.wall, &seconds.cpu);
    const int status = pclose(pipe);
    fs::remove(file);
    if (read != 2 || status != 0) return std::nullopt;
    return seconds;
}

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Ours and Python's decode of the same reply, in wall and in processor time; the ratios
// ("python_over_ours", "python_over_ours_cpu") say how many times faster ours is. On a shared
// machine the processor-time ratio is the one to quote. Python runs once per process.
void BM_XmlRpcDecodeAgainstPython(benchmark::State& state) {
    const std::string xml = *XmlRpcCodec::encodeResponse(megabyteStruct());
    static const std::optional<PythonSeconds> python = pythonDecodeSeconds(xml, 15);
    if (!python) {
        state.SkipWithError("python3 could not decode the reply");
        return;
    }
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = processSeconds();
        XmlRpcReply reply = XmlRpcCodec::decodeResponse(xml);
        cpu += processSeconds() - startCpu;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!reply.succeeded()) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(reply);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["document_bytes"] = static_cast<double>(xml.size());
    state.counters["ours_ms"] = wall / runs * 1e3;
    state.counters["ours_cpu_ms"] = cpu / runs * 1e3;
    state.counters["python_ms"] = python->wall * 1e3;
    state.counters["python_cpu_ms"] = python->cpu * 1e3;
    state.counters["python_over_ours"] = python->wall / (wall / runs);
    state.counters["python_over_ours_cpu"] = python->cpu / (cpu / runs);
}
BENCHMARK(BM_XmlRpcDecodeAgainstPython)->Unit(benchmark::kMillisecond);

}  // namespace
