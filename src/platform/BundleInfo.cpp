#include "platform/BundleInfo.h"

#include <mutex>
#include <optional>

#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "foundation/StringFormat.h"

namespace boutique {

namespace {

std::mutex gMutex;
std::optional<Value> gContents;

const Value& load() {
    if (!gContents) {
        gContents = Value(Dictionary{});
        auto path = Paths::findResource(BundleInfo::kFileName);
        if (!path) {
            log(stringWithFormat("BundleInfo: no %s among the resources", BundleInfo::kFileName));
        } else if (auto value = PropertyList::readFile(*path); value && value->isDictionary()) {
            gContents = std::move(*value);
        } else {
            log(stringWithFormat("BundleInfo: %s is not a dictionary, ignored",
                                 BundleInfo::kFileName));
        }
    }
    return *gContents;
}

}  // namespace

std::string BundleInfo::string(std::string_view key) {
    std::lock_guard lock(gMutex);
    return load().getString(key);
}

void BundleInfo::override(Value contents) {
    std::lock_guard lock(gMutex);
    gContents = std::move(contents);
}

void BundleInfo::reset() {
    std::lock_guard lock(gMutex);
    gContents.reset();
}

}  // namespace boutique
