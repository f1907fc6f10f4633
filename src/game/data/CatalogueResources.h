#pragma once
// Finds the catalogue's files through the engine's resource lookup: the merged copy a
// content update left in Documents/mdrData first, then the one among the bundled
// resources.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "foundation/Value.h"

namespace boutique {

class CatalogueResources {
public:
    static std::optional<std::filesystem::path> fullPath(std::string_view name);
    // The file read as a property-list dictionary; none when it is missing, cannot be
    // read or holds something else (the reason is logged). A downloaded copy that cannot be
    // read, or that `usable` refuses, is removed from "mdrData" with a log line and the
    // bundled one is read.
    static std::optional<Value> readDictionary(
        std::string_view name, const std::function<bool(const Value&)>& usable = {});
    // A catalogue list ("list-of-items.plist"), read as readDictionary reads a file but found
    // without the "-hd" step of pictures and sprite sheets: the list read is the one a content
    // update merges into, on every screen.
    static std::optional<Value> readList(std::string_view name,
                                         const std::function<bool(const Value&)>& usable = {});
};

}  // namespace boutique
