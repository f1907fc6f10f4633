#include "game/data/CatalogueResources.h"

#include <string>
#include <system_error>

#include "engine/FileUtils.h"
#include "foundation/InputBudget.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"

namespace boutique {

namespace {

using CataloguePathLookup = std::string (*)(std::string_view);

std::optional<std::filesystem::path> catalogueFileBy(CataloguePathLookup lookup,
                                                     std::string_view name) {
    if (!Paths::isSafeRelativePath(name)) return std::nullopt;
    std::filesystem::path found = lookup(name);
    std::error_code ignored;
    if (!found.is_absolute() || !std::filesystem::is_regular_file(found, ignored)) {
        return std::nullopt;
    }
    return found;
}

std::optional<Value> readAt(const std::filesystem::path& path) {
    std::string error;
    std::optional<Value> value = PropertyList::readFile(path, &error);
    if (!value || !value->isDictionary()) {
        log("Could not read " + path.string() + ": " + (value ? "not a dictionary" : error));
        return std::nullopt;
    }
    return value;
}

// A downloaded list holds no more records in any of its lists than a merge may leave there,
// so that a list placed in "mdrData" by hand costs no more than one a package brought.
bool withinRecordBudget(const Value& dictionary) {
    for (const auto& [key, list] : dictionary.asDictionary()) {
        if (list.isArray() && list.size() > InputBudget::kMaxMergeRecords) return false;
    }
    return true;
}

std::optional<Value> readCatalogueFileBy(CataloguePathLookup lookup, std::string_view name,
                                         const std::function<bool(const Value&)>& usable) {
    std::optional<std::filesystem::path> path = catalogueFileBy(lookup, name);
    if (!path) return std::nullopt;
    const std::filesystem::path downloaded = FileUtils::mdrAbsolutePathFromRelativePath(name);
    if (*path != downloaded) return readAt(*path);
    // A downloaded copy that cannot be used must never stop the game: the bundled one
    // stands in for it.
    std::optional<Value> value = readAt(downloaded);
    if (value && !withinRecordBudget(*value)) {
        log("The downloaded " + std::string(name) + " holds more records than the budget of " +
            std::to_string(InputBudget::kMaxMergeRecords));
        value.reset();
    }
    if (value && (!usable || usable(*value))) return value;
    log("The downloaded " + std::string(name) + " cannot be used; the bundled one is read");
    // Gone from "mdrData", so the next start reads the bundled one without meeting it again.
    FileUtils::discardDownloaded(downloaded);
    std::error_code ignored;
    for (const auto& folder : FileUtils::resourceDirectories()) {
        const std::filesystem::path bundled = folder / std::filesystem::path(name);
        if (std::filesystem::is_regular_file(bundled, ignored)) return readAt(bundled);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> CatalogueResources::fullPath(std::string_view name) {
    return catalogueFileBy(&FileUtils::fullPathFromRelativePath, name);
}

std::optional<Value> CatalogueResources::readDictionary(
    std::string_view name, const std::function<bool(const Value&)>& usable) {
    return readCatalogueFileBy(&FileUtils::fullPathFromRelativePath, name, usable);
}

std::optional<Value> CatalogueResources::readList(std::string_view name,
                                                  const std::function<bool(const Value&)>& usable) {
    return readCatalogueFileBy(&FileUtils::fullPathOfDataFile, name, usable);
}

}  // namespace boutique
