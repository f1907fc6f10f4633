#include "game/data/ContentPackage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unordered_map>

#include "engine/FileUtils.h"
#include "foundation/InputBudget.h"
#include "foundation/Log.h"
#include "foundation/PictureHeader.h"
#include "foundation/PropertyList.h"
#include "foundation/ZipArchive.h"

namespace boutique {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultZipName = "randomfilenameforzip.zip";

// A list of catalogue records: dictionaries, each with an integer "id".
bool isRecordList(const Value& list) {
    if (!list.isArray()) return false;
    for (const Value& record : list.asArray()) {
        if (!record.isDictionary() || !record["id"].isInteger()) return false;
    }
    return true;
}

std::optional<Value> readDictionary(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::string error;
    auto value = PropertyList::readFile(path, &error);
    if (!value || !value->isDictionary()) return std::nullopt;
    return value;
}

// A catalogue list that may take the place of the one the catalogue reads: a dictionary with
// entries (the catalogue stops the game on an empty one), and for the lists the catalogue
// builds records from, a list of records under its key.
bool isUsableList(const std::string& name, const Value& list) {
    if (!list.isDictionary()) return false;
    if (name == "list-of-parameters.plist") return true;
    if (list.size() == 0) return false;
    if (name == "list-of-quests.plist") return list["quests"].isArray();
    if (name == "list-of-updates.plist") return list["updates"].isArray();
    return true;
}

bool isListFile(const std::string& name) {
    return name.rfind("list-of-", 0) == 0 && fs::path(name).extension() == ".plist";
}

fs::path mdrPath(const std::string& name) {
    return fs::path(FileUtils::mdrAbsolutePathFromRelativePath(name));
}

bool writeList(const std::string& name, const Value& list) {
    std::error_code ec;
    fs::create_directories(mdrPath("").parent_path(), ec);
    return PropertyList::writeFile(mdrPath(name), list);
}

// Items or merchandise: merged record by record into the copy the catalogue reads now.
bool mergeRecords(const fs::path& incomingFile, const std::string& name,
                  const std::vector<std::string>& keys, const std::string& logName,
                  ContentPackage::Result& result) {
    auto incoming = readDictionary(incomingFile);
    if (!incoming) {
        log("Refused " + name + " of a package: not a property list dictionary");
        return false;
    }
    for (const auto& key : keys) {
        if (incoming->contains(key) && !isRecordList((*incoming)[key])) {
            log("Refused " + name + " of a package: \"" + key + "\" is not a list of records");
            return false;
        }
    }
    auto current = readDictionary(FileUtils::fullPathFromRelativePath(name));
    if (!current) {
        log("The current " + name + " cannot be read; nothing merged");
        return false;
    }
    std::vector<int> newIds;
    for (const auto& key : keys) {
        if (!incoming->contains(key)) continue;
        auto merged =
            ContentPackage::upgrade((*current)[key].asArray(), (*incoming)[key].asArray(), newIds);
        if (!merged) return false;
        current->set(key, std::move(*merged));
        if (key == "walls" || key == "tiles") result.texturesChanged = true;
    }
    if (!writeList(name, *current)) {
        log("Failed writing " + logName + " to new place");
        return false;
    }
    log("Success at writing " + logName + " to new place");
    result.newIds.insert(result.newIds.end(), newIds.begin(), newIds.end());
    return true;
}

// Quests, updates and parameters: the package's list replaces the copy whole.
bool replaceList(const fs::path& incomingFile, const std::string& name) {
    auto incoming = readDictionary(incomingFile);
    if (!incoming || !isUsableList(name, *incoming)) {
        log("Refused " + name + " of a package: not a usable list");
        return false;
    }
    if (!writeList(name, *incoming)) {
        log("Failed writing " + name + " to new place");
        return false;
    }
    return true;
}

// Copies one unpacked entry into "mdrData" under its own name, so that a copy cut off
// half-way never stands in the place of a complete file.
bool copyEntry(const fs::path& entry) {
    const std::string name = entry.filename().string();
    const fs::path target = mdrPath(name);
    fs::path temp = target;
    temp += ".incoming";
    std::error_code ec;
    fs::remove_all(temp, ec);
    if (fs::is_directory(entry, ec)) {
        fs::copy(entry, temp, fs::copy_options::recursive, ec);
    } else {
        fs::copy_file(entry, temp, ec);
    }
    if (ec) {
        log("Copying " + name + " failed: " + ec.message());
        fs::remove_all(temp, ec);
        return false;
    }
    fs::remove_all(target, ec);
    fs::rename(temp, target, ec);
    if (ec) {
        log("Copying " + name + " failed: " + ec.message());
        return false;
    }
    return true;
}

bool processFileCopy(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(mdrPath("").parent_path(), ec);
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name == "__MACOSX" || name == "list-of-parameters.plist") continue;
        if (entry.is_symlink()) continue;
        if (isListFile(name)) {
            auto list = readDictionary(entry.path());
            if (!list || !isUsableList(name, *list)) {
                log("Refused " + name + " of a package: not a usable list");
                return false;
            }
        }
        if (!copyEntry(entry.path())) return false;
    }
    return !ec;
}

bool endsWith(const std::string& name, std::string_view tail) {
    return name.size() >= tail.size() &&
           name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

// A file of a kind the game reads (sprite profiles, sprite sheets, layouts, particle files,
// settings: all property lists; pictures) must be readable as that kind, or the package is
// refused before it replaces anything: a broken profile would otherwise stop every start.
bool isReadableResource(const fs::path& file, std::uint64_t& pixels) {
    const std::string name = file.filename().string();
    if (endsWith(name, ".plist")) {
        auto dict = readDictionary(file);
        if (!dict || dict->size() == 0) return false;
        if (endsWith(name, " profile.plist")) {
            const Value& sheets = (*dict)["spritesheets"];
            if (!sheets.isArray() || sheets.size() == 0) return false;
            for (const Value& sheet : sheets.asArray()) {
                if (!sheet.isString()) return false;
            }
        }
        return true;
    }
    if (endsWith(name, ".png") || endsWith(name, ".jpg") || endsWith(name, ".jpeg")) {
        // Only the header is read: its size must fit the picture budget, and all the
        // package's pictures together the package's.
        std::ifstream in(file, std::ios::binary);
        std::uint8_t head[4096] = {};
        in.read(reinterpret_cast<char*>(head), sizeof head);
        const auto size = PictureHeader::read(head, static_cast<std::size_t>(in.gcount()));
        std::string reason;
        if (!size || !PictureHeader::withinBudget(*size, &reason)) {
            log("Refused package: its " + name + " " +
                (size ? reason : std::string("is not a picture")));
            return false;
        }
        pixels += std::uint64_t(size->width) * std::uint64_t(size->height);
        if (pixels > InputBudget::kMaxPackagePixels) {
            log("Refused package: its pictures hold more pixels than the package budget");
            return false;
        }
        return true;
    }
    return true;
}

// Every list the package brings is checked before any of them is written, so a package with
// one bad list changes nothing at all.
bool validatePackage(const fs::path& folder) {
    std::error_code ec;
    std::uint64_t pixels = 0;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name == "__MACOSX") {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(ec) || isListFile(name)) continue;
        if (!isReadableResource(it->path(), pixels)) {
            log("Refused package: its " + name + " cannot be read");
            return false;
        }
    }
    if (ec) return false;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!isListFile(name) || name == "list-of-customers.plist" ||
            name == "list-of-themes.plist") {
            continue;
        }
        auto list = readDictionary(entry.path());
        bool usable = list.has_value();
        if (usable && (name == "list-of-items.plist" || name == "list-of-merch.plist")) {
            for (const char* key : {"items", "walls", "tiles", "merchandise"}) {
                if (list->contains(key) && (!isRecordList((*list)[key]) ||
                                            (*list)[key].size() > InputBudget::kMaxMergeRecords))
                    usable = false;
            }
        } else if (usable) {
            usable = isUsableList(name, *list);
        }
        if (!usable) {
            log("Refused package: its " + name + " is not a usable list");
            return false;
        }
    }
    return !ec;
}

}  // namespace

std::optional<Array> ContentPackage::upgrade(const Array& current, const Array& incoming,
                                             std::vector<int>& newIds) {
    // One pass over each list: the records already present are found by id in a table. When
    // the current list holds an id twice, the first one is replaced, as before.
    Array merged = current;
    std::unordered_map<std::int64_t, std::size_t> at;
    at.reserve(merged.size() + incoming.size());
    for (std::size_t i = 0; i < merged.size(); ++i) at.emplace(merged[i]["id"].asInt(), i);
    for (const Value& record : incoming) {
        const auto id = record["id"].asInt();
        if (auto it = at.find(id); it != at.end()) {
            merged[it->second] = record;
            continue;
        }
        if (merged.size() >= InputBudget::kMaxMergeRecords) {
            log("Refused a package's records: the merged list would hold more than " +
                std::to_string(InputBudget::kMaxMergeRecords));
            return std::nullopt;
        }
        at.emplace(id, merged.size());
        merged.push_back(record);
        newIds.push_back(static_cast<int>(id));
    }
    return merged;
}

ContentPackage::Result ContentPackage::processUpdate(const Data& zip, const std::string& filename) {
    Result result;
    // Only the base name counts: the server's name must not lead the write anywhere else.
    std::string name = fs::path(filename.empty() ? kDefaultZipName : filename).filename().string();
    if (name.empty() || name == "." || name == ".." || name.size() > 200) {
        log("Refused a package named \"" + filename + "\"");
        return result;
    }
    if (zip.size() > kMaxPackageBytes) {
        log("Refused package " + name + ": " + std::to_string(zip.size()) + " bytes");
        return result;
    }
    const fs::path z = FileUtils::downloadPathFromRelativePath(name);
    fs::path f = FileUtils::downloadPathFromRelativePath(fs::path(name).stem().string());
    if (f == z) f += ".unpacked";
    std::error_code ec;
    fs::create_directories(z.parent_path(), ec);
    auto cleanUp = [&] {
        std::error_code ignored;
        fs::remove_all(f, ignored);
        fs::remove(z, ignored);
    };

    if (!PropertyList::writeBytesAtomically(z, zip)) {
        log("Writing data to Zip file failed!");
        return result;
    }
    fs::remove_all(f, ec);
    if (!ZipArchive::extract(z, f)) {
        log("Package " + name + " could not be unpacked");
        cleanUp();
        return result;
    }
    if (!validatePackage(f)) {
        cleanUp();
        return result;
    }

    struct ListStep {
        const char* file;
        enum { Items, Merch, Drop, Replace } kind;
    };
    const ListStep steps[] = {
        {"list-of-items.plist", ListStep::Items},    {"list-of-merch.plist", ListStep::Merch},
        {"list-of-customers.plist", ListStep::Drop}, {"list-of-quests.plist", ListStep::Replace},
        {"list-of-themes.plist", ListStep::Drop},    {"list-of-updates.plist", ListStep::Replace}};
    for (const auto& step : steps) {
        const fs::path file = f / step.file;
        if (!fs::exists(file, ec)) continue;
        bool ok = true;
        switch (step.kind) {
            case ListStep::Items:
                ok = mergeRecords(file, step.file, {"items", "walls", "tiles"}, "list-of-items",
                                  result);
                break;
            case ListStep::Merch:
                ok = mergeRecords(file, step.file, {"merchandise"}, "list-of-merch", result);
                break;
            case ListStep::Drop:
                break;
            case ListStep::Replace:
                ok = replaceList(file, step.file);
                break;
        }
        if (!ok) {
            cleanUp();
            return result;
        }
        fs::remove(file, ec);
    }
    if (!processFileCopy(f)) {
        cleanUp();
        return result;
    }
    const fs::path parameters = f / "list-of-parameters.plist";
    if (fs::exists(parameters, ec) && !replaceList(parameters, "list-of-parameters.plist")) {
        cleanUp();
        return result;
    }
    cleanUp();
    result.ok = true;
    return result;
}

}  // namespace boutique
