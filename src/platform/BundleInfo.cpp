/*
 * Reads the resource property list lazily into one cached value that every key lookup shares. The
 * override call replaces that cache, and reset empties it so the next lookup reads the file again.
 */
#include "platform/BundleInfo.h"

#include <optional>

#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "foundation/StringFormat.h"

namespace boutique {

namespace {

std::optional<Value> gContents;

const Value& load() {
    if (!gContents) {
        // The cache holds an empty dictionary before the file is tried, so a missing or bad file
        // is logged only once and later lookups find no keys.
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
    return load().getString(key);
}

void BundleInfo::override(Value contents) {
    gContents = std::move(contents);
}

void BundleInfo::reset() {
    gContents.reset();
}

}  // namespace boutique
