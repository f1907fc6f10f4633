// Encoding and decoding a save-sized keyed archive: a graph of thousands of small records
// and dictionaries, about a megabyte once archived.
#include <benchmark/benchmark.h>

#include "support/ArchiveModel.h"

using namespace boutique;
using namespace boutique::test;

namespace {

std::shared_ptr<SaveRecord> bigSave() {
    auto save = std::make_shared<SaveRecord>();
    save->currentPK = 100000;
    save->boutiqueName = "Benchmark Boutique";
    save->created = Date{400000000};
    Dictionary quests, viewed;
    for (int i = 0; i < 2000; ++i) {
        quests[std::to_string(i)] = i * 3;
        viewed["quest-" + std::to_string(i)] = i % 2 == 0;
    }
    save->activeQuests = std::move(quests);
    save->areQuestsViewed = std::move(viewed);
    for (int f = 0; f < 4; ++f) {
        auto floor = std::make_shared<FloorRecord>();
        floor->size = std::make_shared<SizeRecord>();
        floor->size->width = 30;
        floor->size->height = 30;
        floor->tiles = tileData(900, 40001);
        floor->floor = f;
        floor->unlocked = true;
        for (int i = 0; i < 1900; ++i) {
            const int id = f * 10000 + i;
            floor->items.push_back(
                makeItem(id, id * 7, "item-" + std::to_string(id), Array{"tag", i % 40}));
        }
        save->floors.push_back(floor);
    }
    for (int i = 0; i < 500; ++i) save->byPK.emplace_back(i, save->floors[0]->items[i]);
    return save;
}

void BM_KeyedArchiveEncode(benchmark::State& state) {
    auto save = bigSave();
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
    const Data bytes = KeyedArchiver::archivedDataWithRootObject(*bigSave());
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
