#include "game/data/ContentPackage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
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
constexpr const char* kJournalFile = "downloadJournal.plist";

std::function<void(const std::string&)>& stepHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

void passed(const std::string& point) {
    if (stepHook()) stepHook()(point);
}

// A list of catalogue records: dictionaries, each with an integer "id".
bool isRecordList(const Value& list) {
    if (!list.isArray()) return false;
    for (const Value& record : list.asArray()) {
        if (!record.isDictionary() || !record["id"].isInteger()) return false;
    }
    return true;
}

// A property list dictionary; none, with what is wrong in *why, otherwise.
std::optional<Value> readDictionary(const fs::path& path, std::string* why = nullptr) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        if (why) *why = "is not a file";
        return std::nullopt;
    }
    std::string error;
    auto value = PropertyList::readFile(path, &error);
    if (!value || !value->isDictionary()) {
        if (why) {
            *why = value ? "is not a property list dictionary"
                         : "is not a property list" + (error.empty() ? "" : " (" + error + ")");
        }
        return std::nullopt;
    }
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

fs::path downloadFolder() {
    return fs::path(FileUtils::downloadPathFromRelativePath(""));
}

// Items or merchandise: merged record by record into the copy the catalogue reads now; the
// merged list takes the package's one's place in the unpacked folder.
bool mergeRecords(const fs::path& incomingFile, const std::string& name,
                  const std::vector<std::string>& keys, const std::string& logName,
                  ContentPackage::Result& result) {
    std::string why;
    auto incoming = readDictionary(incomingFile, &why);
    if (!incoming) {
        result.refusal = "its " + name + " " + why;
        return false;
    }
    for (const auto& key : keys) {
        if (incoming->contains(key) && !isRecordList((*incoming)[key])) {
            result.refusal = "its " + name + " holds \"" + key + "\" that is not a list of records";
            return false;
        }
    }
    // The copy the catalogue reads, found as the catalogue finds it: a list has no "-hd"
    // variant, and this thread may not read the Director that decides on one.
    auto current = readDictionary(FileUtils::fullPathOfDataFile(name));
    if (!current) {
        result.refusal = "the game's own " + name + " cannot be read to merge it into";
        return false;
    }
    std::vector<int> newIds;
    for (const auto& key : keys) {
        if (!incoming->contains(key)) continue;
        std::string refusal;
        auto merged = ContentPackage::upgrade((*current)[key].asArray(), (*incoming)[key].asArray(),
                                              newIds, &refusal);
        if (!merged) {
            result.refusal = "its " + name + ": " + refusal;
            return false;
        }
        current->set(key, std::move(*merged));
        if (key == "walls" || key == "tiles") result.texturesChanged = true;
    }
    if (!PropertyList::writeFile(incomingFile, *current)) {
        result.refusal = "the merged " + name + " could not be written";
        log("Failed writing " + logName + " to new place");
        return false;
    }
    log("Success at writing " + logName + " to new place");
    result.newIds.insert(result.newIds.end(), newIds.begin(), newIds.end());
    return true;
}

// Quests, updates and parameters: the package's list replaces the copy whole.
bool checkReplacedList(const fs::path& incomingFile, const std::string& name,
                       ContentPackage::Result& result) {
    std::string why;
    auto incoming = readDictionary(incomingFile, &why);
    if (!incoming || !isUsableList(name, *incoming)) {
        result.refusal = "its " + name + " " + (incoming ? "is not a usable list" : why);
        return false;
    }
    return true;
}

bool endsWith(const std::string& name, std::string_view tail) {
    return name.size() >= tail.size() &&
           name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

// A name a package's file gives for another file of the game (a profile's sprite sheet): a
// plain relative name that stays inside the game's folders.
bool isResourceName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    const fs::path path(name);
    if (path.is_absolute()) return false;
    for (const auto& step : path) {
        if (step == "..") return false;
    }
    return true;
}

// A file of a kind the game reads (sprite profiles, sprite sheets, layouts, particle files,
// settings: all property lists; pictures) must be readable as that kind, or the package is
// refused before it replaces anything: a broken profile would otherwise stop every start.
// Empty when it is; else why not, in plain words.
std::string unreadableResource(const fs::path& file, std::uint64_t& pixels) {
    const std::string name = file.filename().string();
    if (endsWith(name, ".plist")) {
        std::string why;
        auto dict = readDictionary(file, &why);
        if (!dict) return "its " + name + " " + why;
        if (dict->size() == 0) return "its " + name + " is empty";
        if (endsWith(name, " profile.plist")) {
            const Value& sheets = (*dict)["spritesheets"];
            if (!sheets.isArray() || sheets.size() == 0)
                return "its " + name + " names no sprite sheets";
            for (const Value& sheet : sheets.asArray()) {
                if (!sheet.isString()) return "its " + name + " names a sprite sheet by no text";
                if (!isResourceName(sheet.asString())) {
                    return "its " + name + " names the sprite sheet \"" +
                           sheet.asString().substr(0, 100) +
                           "\", which leads out of the game's folders";
                }
            }
        }
        return {};
    }
    if (endsWith(name, ".png") || endsWith(name, ".jpg") || endsWith(name, ".jpeg")) {
        // Only the header is read: its size must fit the picture budget, and all the
        // package's pictures together the package's.
        std::ifstream in(file, std::ios::binary);
        std::uint8_t head[4096] = {};
        in.read(reinterpret_cast<char*>(head), sizeof head);
        const auto size = PictureHeader::read(head, static_cast<std::size_t>(in.gcount()));
        std::string reason;
        if (!size) return "its " + name + " is not a picture";
        if (!PictureHeader::withinBudget(*size, &reason)) {
            // The reason speaks of "it": the picture.
            return "its " + name + (reason.rfind("it ", 0) == 0 ? reason.substr(2) : " " + reason);
        }
        pixels += std::uint64_t(size->width) * std::uint64_t(size->height);
        if (pixels > InputBudget::kMaxPackagePixels)
            return "its pictures hold more pixels than a package may";
    }
    return {};
}

// Every list the package brings is checked before any of them is merged, so a package with
// one bad list changes nothing at all. Empty when the package may be applied; else why not.
std::string checkPackage(const fs::path& folder) {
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
        if (auto why = unreadableResource(it->path(), pixels); !why.empty()) return why;
    }
    if (ec) return "its files cannot be listed (" + ec.message() + ")";
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!isListFile(name) || name == "list-of-customers.plist" ||
            name == "list-of-themes.plist") {
            continue;
        }
        std::string why;
        auto list = readDictionary(entry.path(), &why);
        if (!list) return "its " + name + " " + why;
        if (name == "list-of-items.plist" || name == "list-of-merch.plist") {
            for (const char* key : {"items", "walls", "tiles", "merchandise"}) {
                if (!list->contains(key)) continue;
                if (!isRecordList((*list)[key]))
                    return "its " + name + " holds \"" + key + "\" that is not a list of records";
                if ((*list)[key].size() > InputBudget::kMaxMergeRecords) {
                    return "its " + name + " holds more than " +
                           std::to_string(InputBudget::kMaxMergeRecords) + " \"" + key + "\"";
                }
            }
        } else if (!isUsableList(name, *list)) {
            return "its " + name + " is not a usable list";
        }
    }
    if (ec) return "its files cannot be listed (" + ec.message() + ")";
    return {};
}

// What is left in the unpacked folder once it is checked and merged is exactly what takes its
// place in "mdrData": the lists the game drops, the archiver's folder and links go now.
bool keepOnlyWhatIsPlaced(const fs::path& folder, ContentPackage::Result& result) {
    std::error_code ec;
    std::vector<fs::path> gone;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name == "__MACOSX" || name == "list-of-customers.plist" ||
            name == "list-of-themes.plist" || entry.is_symlink()) {
            gone.push_back(entry.path());
            continue;
        }
        if (isListFile(name) && !checkReplacedList(entry.path(), name, result)) return false;
    }
    for (const auto& path : gone) fs::remove_all(path, ec);
    if (ec) {
        result.refusal = "its unpacked files cannot be sorted (" + ec.message() + ")";
        return false;
    }
    return true;
}

// Moves one waiting file or folder into "mdrData" in the place of the one there. A folder
// replaces the folder of its name whole, as a package has always done.
bool placeEntry(const fs::path& entry) {
    const fs::path target = mdrPath(entry.filename().string());
    std::error_code ec;
    if (fs::symlink_status(target, ec).type() != fs::file_type::not_found &&
        (fs::is_directory(entry, ec) || fs::is_directory(target, ec))) {
        fs::remove_all(target, ec);
    }
    fs::rename(entry, target, ec);
    if (ec) {
        log("Could not put " + entry.filename().string() + " in place: " + ec.message());
        return false;
    }
    return true;
}

// The text after "<what>: " of a line a lower layer logged, for the one line of a refusal.
std::string reasonOf(const std::vector<std::string>& lines) {
    if (lines.empty()) return {};
    const std::string& line = lines.back();
    const auto colon = line.find(": ");
    return colon == std::string::npos ? line : line.substr(colon + 2);
}

bool isMkstempTemporary(const std::string& name, std::string_view base) {
    if (name.size() != base.size() + 7 || name.compare(0, base.size(), base) != 0 ||
        name[base.size()] != '.') {
        return false;
    }
    return std::all_of(name.begin() + static_cast<long>(base.size()) + 1, name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

}  // namespace

std::optional<Array> ContentPackage::upgrade(const Array& current, const Array& incoming,
                                             std::vector<int>& newIds, std::string* refusal) {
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
            const std::string bound = "the merged list would hold more than " +
                                      std::to_string(InputBudget::kMaxMergeRecords);
            if (refusal) {
                *refusal = bound + " records";
            } else {
                log("Refused a package's records: " + bound);
            }
            return std::nullopt;
        }
        at.emplace(id, merged.size());
        merged.push_back(record);
        newIds.push_back(static_cast<int>(id));
    }
    return merged;
}

void ContentPackage::passedStep(const std::string& point) {
    passed(point);
}

void ContentPackage::setStepHookForTesting(std::function<void(const std::string&)> hook) {
    stepHook() = std::move(hook);
}

fs::path ContentPackage::journalPath() {
    return FileUtils::documentsDirectory() / kJournalFile;
}

std::optional<ContentPackage::Journal> ContentPackage::readJournal() {
    const fs::path path = journalPath();
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::nullopt;
    auto value = readDictionary(path);
    Journal journal;
    bool usable = value && (*value)["version"].isNumber() && (*value)["folder"].isString() &&
                  (*value)["newIds"].isArray();
    if (usable) {
        journal.version = (*value)["version"].asDouble();
        journal.texturesChanged = (*value)["texturesChanged"].asBool();
        // Only a folder of "downloadData", by its name.
        journal.folder = fs::path((*value)["folder"].asString()).filename().string();
        for (const Value& id : (*value)["newIds"].asArray()) {
            if (!id.isInteger() || id.asInt() < INT32_MIN || id.asInt() > INT32_MAX) {
                usable = false;
                break;
            }
            journal.newIds.push_back(static_cast<int>(id.asInt()));
        }
        usable = usable && std::isfinite(journal.version) && !journal.folder.empty() &&
                 journal.folder != "." && journal.folder != "..";
    }
    if (!usable) {
        log("The content update's journal cannot be read; the package is applied again");
        removeJournal();
        return std::nullopt;
    }
    return journal;
}

void ContentPackage::removeJournal() {
    std::error_code ec;
    fs::remove(journalPath(), ec);
}

bool ContentPackage::placeWaitingFiles(const Journal& journal) {
    const fs::path folder = downloadFolder() / journal.folder;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return true;  // every file already in place
    fs::create_directories(mdrPath("").parent_path(), ec);
    std::vector<fs::path> waiting;
    for (const auto& entry : fs::directory_iterator(folder, ec)) waiting.push_back(entry.path());
    if (ec) return false;
    std::sort(waiting.begin(), waiting.end());
    for (const auto& entry : waiting) {
        if (!placeEntry(entry)) return false;
        passed("file placed");
    }
    fs::remove_all(folder, ec);
    return true;
}

void ContentPackage::removeLeftovers() {
    std::error_code ec;
    std::vector<fs::path> gone;
    for (const auto& entry : fs::directory_iterator(downloadFolder(), ec)) {
        gone.push_back(entry.path());
    }
    const fs::path mdr = mdrPath("").parent_path();
    for (const auto& entry : fs::directory_iterator(mdr, ec)) {
        const std::string name = entry.path().filename().string();
        const auto dot = name.rfind('.');
        const bool incoming = endsWith(name, ".incoming") && name != ".incoming";
        const bool temporary =
            dot != std::string::npos && endsWith(name.substr(0, dot), ".plist") &&
            isMkstempTemporary(name, name.substr(0, dot)) && entry.is_regular_file(ec);
        if (incoming || temporary) gone.push_back(entry.path());
    }
    std::uintmax_t removed = 0;
    for (const auto& path : gone) {
        const auto n = fs::remove_all(path, ec);
        if (n != static_cast<std::uintmax_t>(-1)) removed += n;
    }
    if (removed > 0) {
        log("Removed " + std::to_string(removed) +
            " file(s) left by a content package that was not applied to its end");
    }
}

ContentPackage::Result ContentPackage::processUpdate(const Data& zip, const std::string& filename,
                                                     Journal* journal) {
    Result result;
    // Only the base name counts: the server's name must not lead the write anywhere else.
    std::string name = fs::path(filename.empty() ? kDefaultZipName : filename).filename().string();
    if (name.empty() || name == "." || name == ".." || name.size() > 200) {
        result.refusal = "its name \"" + filename.substr(0, 200) + "\" is no file name";
        return result;
    }
    if (zip.size() > kMaxPackageBytes) {
        result.refusal = "it holds " + std::to_string(zip.size()) + " bytes, more than " +
                         std::to_string(kMaxPackageBytes);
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
    // What the steps below log on their way is said in the refusal's one line, or passed on
    // when the package is applied.
    HeldLog held;
    auto refused = [&](std::string why) {
        if (why.empty()) why = "it could not be applied";
        result.refusal = std::move(why);
        held.drop();
        cleanUp();
        return result;
    };

    if (!PropertyList::writeBytesAtomically(z, zip)) {
        return refused("it could not be written to disk (" + reasonOf(held.lines()) + ")");
    }
    fs::remove_all(f, ec);
    if (!ZipArchive::extract(z, f)) {
        return refused("it cannot be unpacked (" + reasonOf(held.lines()) + ")");
    }
    passed("unpacked");
    if (auto why = checkPackage(f); !why.empty()) return refused(why);

    struct ListStep {
        const char* file;
        enum { Items, Merch } kind;
    };
    const ListStep steps[] = {{"list-of-items.plist", ListStep::Items},
                              {"list-of-merch.plist", ListStep::Merch}};
    for (const auto& step : steps) {
        const fs::path file = f / step.file;
        if (!fs::exists(file, ec)) continue;
        const bool ok =
            step.kind == ListStep::Items
                ? mergeRecords(file, step.file, {"items", "walls", "tiles"}, "list-of-items",
                               result)
                : mergeRecords(file, step.file, {"merchandise"}, "list-of-merch", result);
        if (!ok) return refused(result.refusal);
    }
    if (!keepOnlyWhatIsPlaced(f, result)) return refused(result.refusal);
    passed("merged");

    Journal applied;
    if (journal) {
        journal->texturesChanged = journal->texturesChanged || result.texturesChanged;
        journal->newIds.insert(journal->newIds.end(), result.newIds.begin(), result.newIds.end());
        journal->folder = f.filename().string();
        applied = *journal;
    } else {
        applied.folder = f.filename().string();
    }
    Array ids;
    for (int id : applied.newIds) ids.emplace_back(id);
    const Value record(Dictionary{{"version", applied.version},
                                  {"texturesChanged", applied.texturesChanged},
                                  {"newIds", std::move(ids)},
                                  {"folder", applied.folder}});
    if (journal && !PropertyList::writeFile(journalPath(), record)) {
        return refused("its journal could not be written (" + reasonOf(held.lines()) + ")");
    }
    passed("journal written");
    held.release();
    if (!placeWaitingFiles(applied)) {
        // The journal stays: the next start puts the rest in place.
        result.refusal = "its files could not all be put in place";
        return result;
    }
    fs::remove(z, ec);
    result.ok = true;
    return result;
}

}  // namespace boutique
