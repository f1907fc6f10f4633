/*
 * Resolves and creates the game's data folder with its Documents and Caches parts, builds file
 * paths inside them only from names that pass isSafeRelativePath, and searches the resource
 * folders in order. The chosen data folder and resource list are process-wide optionals behind one
 * mutex. Each is set by the runner or filled lazily, and reset clears both. Folders are created
 * outside the lock, so two threads may both try. ensureDirectory then accepts a folder that exists
 * after its own create failed.
 */
#include "foundation/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

#include "foundation/Log.h"

namespace boutique {

namespace {

std::mutex gMutex;  // the content-update worker resolves its paths here too
// Empty until set or first asked for. Once filled from the environment it is kept, so a later
// change of HOME or XDG_DATA_HOME is not seen until reset.
std::optional<Paths::Path> gDataDirectory;
// Empty means the built-in list. A list set explicitly to empty stays empty, and findResource then
// finds nothing.
std::optional<std::vector<Paths::Path>> gResourceDirectories;

std::vector<Paths::Path> builtInResourceDirectories() {
    // Authored content first, so a hand-made file wins over a generated placeholder.
    return {Paths::Path(BOUTIQUE_SOURCE_DIR) / "content", Paths::Path(BOUTIQUE_RESOURCES_DIR)};
}

// HOME if set and non-empty, then the password entry of the real user id, and the current folder
// last, which throws if it cannot be read.
Paths::Path homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return std::filesystem::current_path();
}

Paths::Path defaultDataDirectory() {
    // The XDG rules ignore an empty or relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return Paths::Path(xdg) / "boutique";
    }
    return homeDirectory() / ".local" / "share" / "boutique";
}

// The caller holds gMutex; the default is computed once and kept.
Paths::Path dataDirectoryUnlocked() {
    if (!gDataDirectory) gDataDirectory = defaultDataDirectory();
    return *gDataDirectory;
}

// An unsafe name is logged and answers an empty path, never the folder itself.
Paths::Path inside(const Paths::Path& folder, std::string_view relative) {
    if (!Paths::isSafeRelativePath(relative)) {
        log("Refusing file name outside its folder: " + std::string(relative));
        return {};
    }
    return folder / Paths::Path(relative);
}

}  // namespace

void Paths::setDataDirectory(const Path& folder) {
    std::lock_guard lock(gMutex);
    // Stored absolute, so a later change of working folder does not move the data folder.
    gDataDirectory = std::filesystem::absolute(folder);
}

Paths::Path Paths::dataDirectory() {
    Path folder;
    {
        std::lock_guard lock(gMutex);
        folder = dataDirectoryUnlocked();
    }
    // Created after the lock is released, so file-system work does not hold up other threads'
    // lookups.
    ensureDirectory(folder);
    return folder;
}

Paths::Path Paths::documentsDirectory() {
    Path folder = dataDirectory() / "Documents";
    ensureDirectory(folder);
    return folder;
}

Paths::Path Paths::cachesDirectory() {
    Path folder = dataDirectory() / "Caches";
    ensureDirectory(folder);
    return folder;
}

Paths::Path Paths::userDefaultsFile() {
    return dataDirectory() / "UserDefaults.plist";
}

Paths::Path Paths::documentPath(std::string_view relative) {
    return inside(documentsDirectory(), relative);
}

Paths::Path Paths::cachePath(std::string_view relative) {
    return inside(cachesDirectory(), relative);
}

bool Paths::ensureDirectory(const Path& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return true;
    std::filesystem::create_directories(folder, error);
    // Another thread or process may create the folder between the check and the create, so a
    // failed create still succeeds when the folder is there.
    if (error && !std::filesystem::is_directory(folder)) {
        log("Cannot create folder " + folder.string() + ": " + error.message());
        return false;
    }
    return true;
}

bool Paths::isSafeRelativePath(std::string_view relative) {
    if (relative.empty() || relative.find('\0') != std::string_view::npos) return false;
    // Backslashes are separators in archives made on other systems; treat them as such.
    std::string text(relative);
    // For example "a\..\b" becomes "a/../b" and is refused for its "..". "C:\x" passes the root
    // checks here but fails the drive-letter test below.
    for (char& c : text) {
        if (c == '\\') c = '/';
    }
    Path path(text);
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
    // Only whole ".." parts are refused, so "a..b" and "./x" pass.
    for (const auto& part : path) {
        if (part == "..") return false;
    }
    // A drive letter ("C:") means an absolute name written on another system.
    return !(text.size() >= 2 && text[1] == ':');
}

// Answers a copy, so callers walk the list without holding the lock.
std::vector<Paths::Path> Paths::resourceDirectories() {
    std::lock_guard lock(gMutex);
    return gResourceDirectories ? *gResourceDirectories : builtInResourceDirectories();
}

void Paths::setResourceDirectories(std::vector<Path> folders) {
    std::lock_guard lock(gMutex);
    gResourceDirectories = std::move(folders);
}

std::optional<Paths::Path> Paths::findResource(std::string_view name) {
    if (!isSafeRelativePath(name)) return std::nullopt;
    for (const Path& folder : resourceDirectories()) {
        Path candidate = folder / Path(name);
        std::error_code error;
        // Only a regular file counts. A folder of that name or an entry that cannot be checked
        // moves on to the next folder.
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    return std::nullopt;
}

void Paths::reset() {
    std::lock_guard lock(gMutex);
    gDataDirectory.reset();
    gResourceDirectories.reset();
}

}  // namespace boutique
