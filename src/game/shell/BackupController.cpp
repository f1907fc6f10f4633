#include "game/shell/BackupController.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/Paths.h"

namespace boutique {

void BackupController::markFoldersForSkip() {
    auto documents = Paths::documentsDirectory();
    addSkipBackupAttributeToItemAtURL(documents / "mdrData");
    addSkipBackupAttributeToItemAtURL(documents / "downloadData");
}

bool BackupController::addSkipBackupAttributeToItemAtURL(const std::filesystem::path& path) {
    static constexpr char kNo[] = "false";
    if (setxattr(path.c_str(), kBackupAttribute, kNo, sizeof kNo - 1, 0) == 0) return true;
    std::fprintf(stderr, "Error excluding %s from backup %s\n", path.filename().c_str(),
                 std::strerror(errno));
    return false;
}

}  // namespace boutique
