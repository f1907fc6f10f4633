// Loading the shipped catalogue (start-up and every content update), and reading the sprite
// profiles of everything in it.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/SpriteFrameCache.h"
#include "game/data/CharacterProfile.h"
#include "game/data/GameProfile.h"
#include "game/data/ItemProfile.h"
#include "support/TestWorld.h"

using namespace boutique;

namespace {

void CatalogueLoad(benchmark::State& state) {
    test::TestWorld world;
    GameProfile& profile = GameProfile::get();
    // Each iteration calls init() again on the same profile object; the records counter sums the
    // four collections after the last call.
    for (auto _ : state) {
        profile.init();
        benchmark::DoNotOptimize(profile.items().size());
    }
    state.counters["records"] =
        static_cast<double>(profile.items().size() + profile.merchandise().size() +
                            profile.quests().size() + profile.tiles().size());
}
BENCHMARK(CatalogueLoad)->Unit(benchmark::kMillisecond);

void ProfilesLoad(benchmark::State& state) {
    test::TestWorld world;
    GameProfile& catalogue = GameProfile::get();
    std::size_t loaded = 0;
    for (auto _ : state) {
        // The three purges open every pass, so each pass begins from the same state rather than
        // from what the previous pass left.
        ItemProfile::purge();
        CharacterProfile::purge();
        SpriteFrameCache::purge();
        // Reset each pass, so the profiles counter gives the lookups of one pass, not a total over
        // all iterations.
        loaded = 0;
        for (const auto& item : catalogue.items()) {
            benchmark::DoNotOptimize(
                ItemProfile::profileWithName("item" + std::to_string(item->objectId())));
            ++loaded;
        }
        for (const auto& piece : catalogue.merchandise()) {
            // Merchandise of class 4, or not for usage 20, gets no lookup and is not counted.
            if (piece->merchClass() == 4 || !piece->isForMerchUsage(20)) continue;
            benchmark::DoNotOptimize(
                ItemProfile::profileWithName("item" + std::to_string(piece->objectId())));
            ++loaded;
        }
        for (const auto& customer : catalogue.customers()) {
            // Customers are looked up under the same "item" prefix as items, so object id 301
            // gives "item301".
            benchmark::DoNotOptimize(
                CharacterProfile::profileWithName("item" + std::to_string(customer->objectId())));
            ++loaded;
        }
    }
    state.counters["profiles"] = static_cast<double>(loaded);
}
BENCHMARK(ProfilesLoad)->Unit(benchmark::kMillisecond);

}  // namespace
