#pragma once
// Keeps the downloaded content out of backups of the data folder: it can always
// be fetched again, and a restored copy that does not match the update version
// is what the start-up repair exists for.

#include <filesystem>

namespace boutique {

class BackupController {
public:
    // The extended attribute desktop backup tools read (freedesktop's common
    // attributes): "false" asks them to leave the file or folder out.
    static constexpr const char* kBackupAttribute = "user.xdg.robots.backup";

    // Marks Documents/mdrData and Documents/downloadData.
    static void markFoldersForSkip();
    // Answers NO, with a log line, when the mark cannot be set.
    static bool addSkipBackupAttributeToItemAtURL(const std::filesystem::path& path);
};

}  // namespace boutique
