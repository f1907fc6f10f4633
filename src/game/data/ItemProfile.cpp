/*
 * Caches item profiles by name in one process-wide map and fills in their item-only keys when a
 * profile file loads. profileWithName returns the cached profile, or loads and stores a new one.
 * removeUnusedProfiles and purge trim or empty that map.
 */
#include "game/data/ItemProfile.h"

#include <map>

namespace boutique {

namespace {

std::map<std::string, std::shared_ptr<ItemProfile>, std::less<>>& itemProfileCache() {
    static std::map<std::string, std::shared_ptr<ItemProfile>, std::less<>> profiles;
    return profiles;
}

}  // namespace

std::shared_ptr<ItemProfile> ItemProfile::profileWithName(const std::string& name) {
    auto found = itemProfileCache().find(name);
    if (found != itemProfileCache().end()) return found->second;
    std::shared_ptr<ItemProfile> profile(new ItemProfile());
    profile->load(name, true);
    itemProfileCache()[name] = profile;
    return profile;
}

void ItemProfile::removeUnusedProfiles() {
    removeUnused(itemProfileCache());
}

void ItemProfile::purge() {
    itemProfileCache().clear();
}

void ItemProfile::loadItemKeys(const Value& file) {
    if (!file.contains("sizes")) {
        // A file without "sizes" gets a single 1×1 footprint.
        sizes_ = {Point(1, 1)};
    } else {
        for (const Value& size : file["sizes"].asArray()) {
            sizes_.emplace_back(static_cast<float>(size.getInt("x")),
                                static_cast<float>(size.getInt("y")));
        }
    }
    height_ = static_cast<int>(file.getInt("height"));
}

}  // namespace boutique
