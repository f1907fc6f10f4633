#include "game/data/CatalogueResources.h"

#include <cstdio>
#include <string>
#include <system_error>

#include "foundation/Paths.h"
#include "foundation/PropertyList.h"

namespace boutique {

std::optional<std::filesystem::path> CatalogueResources::fullPath(std::string_view name) {
    if (!Paths::isSafeRelativePath(name)) return std::nullopt;
    std::filesystem::path downloaded = Paths::documentPath("mdrData") / std::string(name);
    std::error_code ignored;
    if (std::filesystem::is_regular_file(downloaded, ignored)) return downloaded;
    return Paths::findResource(name);
}

std::optional<Value> CatalogueResources::readDictionary(std::string_view name) {
    std::optional<std::filesystem::path> path = fullPath(name);
    if (!path) return std::nullopt;
    std::string error;
    std::optional<Value> value = PropertyList::readFile(*path, &error);
    if (!value || !value->isDictionary()) {
        std::fprintf(stderr, "Could not read %s: %s\n", path->string().c_str(),
                     value ? "not a dictionary" : error.c_str());
        return std::nullopt;
    }
    return value;
}

}  // namespace boutique
