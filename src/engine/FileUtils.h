#pragma once
// Where resource files are found: the downloaded content ("mdrData" in the Documents
// folder) first, then the bundled resource folders; the "-hd" variant at content scale 2.
// The folders follow Paths (the data folder's Documents and Caches, the resource folders)
// unless set here, so that tests can point the engine anywhere.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace boutique {

class FileUtils {
public:
    static void setDocumentsDirectory(std::filesystem::path documents);
    static std::filesystem::path documentsDirectory();
    // The game's own Caches folder (neighbours' pictures are kept there).
    static void setCachesDirectory(std::filesystem::path caches);
    static std::filesystem::path cachesDirectory();
    // Searched in order after the downloaded content.
    static void setResourceDirectories(std::vector<std::filesystem::path> directories);
    static std::vector<std::filesystem::path> resourceDirectories();
    // Back to the defaults (between tests).
    static void reset();

    // The path every resource load goes through. An empty path, a path with a ".." step and
    // an absolute path outside the documents folder, the caches folder and the resource folders
    // are refused (logged, empty answer); a file found nowhere keeps the path as given.
    static std::string fullPathFromRelativePath(std::string_view relativePath);
    // The same lookup without the "-hd" step, for files that are data and never pictures (the
    // catalogue's lists): a "-hd" namesake of a list means nothing. It reads no Director, so
    // the content update's worker finds the lists it merges into through it.
    static std::string fullPathOfDataFile(std::string_view relativePath);
    static std::string mdrAbsolutePathFromRelativePath(std::string_view relativePath);
    static std::string downloadPathFromRelativePath(std::string_view relativePath);
    // At content scale 2 only: "x.png" -> "x-hd.png" when that file exists ("pvr.gz" and
    // "pvr.ccz" count as one extension); a name already holding "-hd" is kept. It reads the
    // Director's content scale: main thread only.
    static std::string getDoubleResolutionImage(std::string_view path);
    // A relative path without a ".." step, or an absolute one inside the documents folder, a
    // resource folder or the caches folder (there only when it still is once links are
    // followed: nothing the game wrote there is a link).
    static bool isInsideGameFolders(const std::filesystem::path& path);
    // Whether `path` names a file of the downloaded content (inside "mdrData").
    static bool isDownloaded(const std::filesystem::path& path);
    // Removes a downloaded file its reader refused, so the bundled one is read from now on and
    // the next start does not meet it again; NO (nothing done) for a path outside "mdrData".
    static bool discardDownloaded(const std::filesystem::path& path);
    // Creates the "mdrData" and "downloadData" folders when missing; errors are ignored.
    static void initialize();
};

}  // namespace boutique
