#include "game/data/CatalogueResources.h"

#include <string>
#include <system_error>

#include "engine/FileUtils.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"

namespace boutique {

std::optional<std::filesystem::path> CatalogueResources::fullPath(std::string_view name) {
    if (!Paths::isSafeRelativePath(name)) return std::nullopt;
    std::filesystem::path found = FileUtils::fullPathFromRelativePath(name);
    std::error_code ignored;
    if (!found.is_absolute() || !std::filesystem::is_regular_file(found, ignored)) {
        return std::nullopt;
    }
    return found;
}

std::optional<Value> CatalogueResources::readDictionary(std::string_view name) {
    std::optional<std::filesystem::path> path = fullPath(name);
    if (!path) return std::nullopt;
    std::string error;
    std::optional<Value> value = PropertyList::readFile(*path, &error);
    if (!value || !value->isDictionary()) {
        log("Could not read " + path->string() + ": " + (value ? "not a dictionary" : error));
        return std::nullopt;
    }
    return value;
}

}  // namespace boutique
