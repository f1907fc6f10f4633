#pragma once
// Where the game keeps its files. Everything it writes lives under one data folder:
// Documents/ (save files, downloaded content, caches of remote settings and events),
// Caches/ (neighbours' pictures) and the user defaults file. Bundled resources are
// read from a list of folders: the authored content and the generated assets.
//
// Names that come from outside (a downloaded package, a server reply) pass through
// isSafeRelativePath before they become a path, so they cannot step out of a folder.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace boutique {

class Paths {
public:
    using Path = std::filesystem::path;

    // The runner's --data-dir. Without it: $XDG_DATA_HOME/boutique, else
    // ~/.local/share/boutique.
    static void setDataDirectory(const Path& folder);
    // The data folder and its parts, each created on first use. A folder that cannot be
    // created is logged; the path is answered anyway and the write that follows fails.
    static Path dataDirectory();
    static Path documentsDirectory();
    static Path cachesDirectory();
    static Path userDefaultsFile();

    // `relative` inside Documents/ or Caches/ (not created). An unsafe name answers an
    // empty path, which no file operation accepts.
    static Path documentPath(std::string_view relative);
    static Path cachePath(std::string_view relative);

    // Creates `folder` and its parents; answers NO (logged) when that fails.
    static bool ensureDirectory(const Path& folder);

    // A non-empty relative path without "..", a root or a drive: safe to append to a folder.
    static bool isSafeRelativePath(std::string_view relative);

    // Resource folders, searched in order.
    static std::vector<Path> resourceDirectories();
    static void setResourceDirectories(std::vector<Path> folders);
    // The first file of that name in the resource folders; none for an unsafe name.
    static std::optional<Path> findResource(std::string_view name);

    // Back to the defaults: no data folder chosen, the built-in resource folders.
    static void reset();
};

}  // namespace boutique
