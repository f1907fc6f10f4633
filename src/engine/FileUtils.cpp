/*
 * Resolves resource names to files and decides which paths the game may open. The folder settings
 * live in one process-wide Settings record behind a mutex. Each getter returns a copy taken under
 * the lock, so the main thread and the content-update worker can both look paths up. An unset
 * folder falls back to Paths on every read. A lookup first makes sure the downloaded-content
 * folders exist and refuses names that lead out of the game's folders. It then tries mdrData in
 * Documents and each resource folder in order, and fullPathFromRelativePath adds the "-hd" step on
 * top.
 */
#include "engine/FileUtils.h"

#include <mutex>
#include <optional>

#include "engine/Director.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"

namespace boutique {

namespace fs = std::filesystem;

namespace {

struct Settings {
    std::mutex mutex;  // the content-update worker reads the folders
    // An unset optional means the Paths default, looked up again on every read.
    std::optional<fs::path> documents;
    std::optional<fs::path> caches;
    std::optional<std::vector<fs::path>> resources;
    // Set by initialize and cleared by setDocumentsDirectory and reset, so the next lookup creates
    // the subfolders of the folder now in use.
    bool initialized = false;
};

Settings& settings() {
    static Settings s;
    return s;
}

bool isFile(const fs::path& p) {
    // The error_code overload turns a missing or unreadable path into false instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool hasParentStep(const fs::path& p) {
    // Every element is checked, so "a/../b" is refused even though it would stay inside once
    // normalised.
    for (const fs::path& part : p) {
        if (part == "..") return true;
    }
    return false;
}

bool isUnder(const fs::path& p, const fs::path& folder) {
    // Example: "/docs/a/b.png" against "/docs" gives "a/b.png", which is inside; "/other/x" gives
    // "../other/x", which is outside. The folder itself gives "." and counts as inside; a relative
    // path against an absolute folder gives an empty result and counts as outside.
    const fs::path relative = p.lexically_relative(folder.lexically_normal());
    return !relative.empty() && *relative.begin() != "..";
}

// Inside `folder` once every link on the way is followed.
bool resolvesUnder(const fs::path& p, const fs::path& folder) {
    std::error_code ec;
    // weakly_canonical follows links in the part of the path that exists; any error refuses the
    // path.
    const fs::path real = fs::weakly_canonical(p, ec);
    if (ec) return false;
    const fs::path realFolder = fs::weakly_canonical(folder, ec);
    return !ec && isUnder(real, realFolder);
}

}  // namespace

bool FileUtils::isInsideGameFolders(const fs::path& p) {
    // The ".." test comes first, so a relative path can then be accepted with no further check: it
    // is only ever joined to one of the game's folders.
    if (hasParentStep(p)) return false;
    if (!p.is_absolute()) return true;
    const fs::path normal = p.lexically_normal();
    if (isUnder(normal, documentsDirectory())) return true;
    for (const auto& folder : resourceDirectories()) {
        if (isUnder(normal, folder)) return true;
    }
    const fs::path caches = cachesDirectory();
    return isUnder(normal, caches) && resolvesUnder(normal, caches);
}

void FileUtils::setDocumentsDirectory(fs::path documents) {
    std::lock_guard lock(settings().mutex);
    settings().documents = std::move(documents);
    // The subfolders of a new documents folder may not exist yet.
    settings().initialized = false;
}

fs::path FileUtils::documentsDirectory() {
    std::lock_guard lock(settings().mutex);
    return settings().documents ? *settings().documents : Paths::documentsDirectory();
}

void FileUtils::setCachesDirectory(fs::path caches) {
    std::lock_guard lock(settings().mutex);
    settings().caches = std::move(caches);
}

fs::path FileUtils::cachesDirectory() {
    std::lock_guard lock(settings().mutex);
    return settings().caches ? *settings().caches : Paths::cachesDirectory();
}

void FileUtils::setResourceDirectories(std::vector<fs::path> directories) {
    std::lock_guard lock(settings().mutex);
    settings().resources = std::move(directories);
}

std::vector<fs::path> FileUtils::resourceDirectories() {
    std::lock_guard lock(settings().mutex);
    return settings().resources ? *settings().resources : Paths::resourceDirectories();
}

void FileUtils::reset() {
    std::lock_guard lock(settings().mutex);
    settings().documents.reset();
    settings().caches.reset();
    settings().resources.reset();
    settings().initialized = false;
}

void FileUtils::initialize() {
    // documentsDirectory takes the lock itself, so the lock here is taken only after it returns; a
    // folder that already exists is not an error, so a second call is harmless.
    fs::path documents = documentsDirectory();
    std::error_code ec;
    fs::create_directories(documents / "mdrData", ec);
    fs::create_directories(documents / "downloadData", ec);
    std::lock_guard lock(settings().mutex);
    settings().initialized = true;
}

std::string FileUtils::mdrAbsolutePathFromRelativePath(std::string_view relativePath) {
    return (documentsDirectory() / "mdrData" / fs::path(relativePath)).string();
}

bool FileUtils::isDownloaded(const fs::path& path) {
    const fs::path folder = (documentsDirectory() / "mdrData").lexically_normal();
    const fs::path relative = path.lexically_normal().lexically_relative(folder);
    // The "." test keeps the mdrData folder itself from counting, so discardDownloaded never
    // removes the whole folder.
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

bool FileUtils::discardDownloaded(const fs::path& path) {
    if (!isDownloaded(path)) return false;
    std::error_code ec;
    // remove_all also removes a folder together with everything in it.
    fs::remove_all(path, ec);
    log("Removed the refused downloaded file " + path.filename().string() +
        (ec ? ": " + ec.message() : std::string()));
    // True only when the removal reported no error.
    return !ec;
}

std::string FileUtils::downloadPathFromRelativePath(std::string_view relativePath) {
    return (documentsDirectory() / "downloadData" / fs::path(relativePath)).string();
}

std::string FileUtils::getDoubleResolutionImage(std::string_view path) {
    Director* director = Director::current();
    // The comparison is exact: only a scale of exactly 2 looks for "-hd" files, and with no
    // Director the path is returned as given.
    if (!director || director->getContentScaleFactor() != 2.0f) return std::string(path);
    fs::path p(path);
    std::string name = p.filename().string();
    std::string stem = name;
    std::string extension;
    auto dot = name.rfind('.');
    if (dot != std::string::npos) {
        extension = name.substr(dot);
        stem = name.substr(0, dot);
        // Example: "tiles.pvr.ccz" gives the stem "tiles" and the extension ".pvr.ccz", so the
        // candidate is "tiles-hd.pvr.ccz"; a name with no dot simply gets "-hd" appended.
        if (extension == ".ccz" || extension == ".gz") {
            auto inner = stem.rfind('.');
            if (inner != std::string::npos) {
                extension = stem.substr(inner) + extension;
                stem = stem.substr(0, inner);
            }
        }
    }
    // A "-hd" anywhere in the stem, not only at its end, keeps the path as given.
    if (stem.find("-hd") != std::string::npos) return std::string(path);
    fs::path candidate = p.parent_path() / (stem + "-hd" + extension);
    return isFile(candidate) ? candidate.string() : std::string(path);
}

std::string FileUtils::fullPathFromRelativePath(std::string_view relativePath) {
    const std::string found = fullPathOfDataFile(relativePath);
    // An empty answer means a refusal and is passed on without the "-hd" step.
    return found.empty() ? found : getDoubleResolutionImage(found);
}

std::string FileUtils::fullPathOfDataFile(std::string_view relativePath) {
    if (relativePath.empty()) {
        log("fullPathFromRelativePath: Invalid path");
        return {};
    }
    // The flag is read under the lock and the lock is dropped before initialize, which locks the
    // same non-recursive mutex; two threads may both end up initializing, which is harmless.
    bool ready = false;
    {
        std::lock_guard lock(settings().mutex);
        ready = settings().initialized;
    }
    if (!ready) initialize();

    fs::path given(relativePath);
    // Names come from files a package may bring (a sprite sheet names its picture): none may
    // lead out of the game's folders.
    if (!isInsideGameFolders(given)) {
        log("fullPathFromRelativePath: refused " + std::string(relativePath) +
            ", which leads out of the game's folders");
        return {};
    }
    std::string result(relativePath);
    // An absolute path that passed the folder check is returned as given, with no search.
    if (!given.is_absolute()) {
        // Downloaded content wins over every bundled folder.
        std::string downloaded = mdrAbsolutePathFromRelativePath(relativePath);
        if (isFile(downloaded)) {
            result = downloaded;
        } else {
            const auto folders = resourceDirectories();
            // A name found nowhere stays inside the first folder, where opening it fails: a
            // stray file of that name in the current directory is never shown instead.
            if (!folders.empty()) result = (folders.front() / given).string();
            for (const auto& dir : folders) {
                fs::path bundled = dir / given;
                if (isFile(bundled)) {
                    result = bundled.string();
                    break;
                }
            }
        }
    }
    return result;
}

}  // namespace boutique
