#include "game/shell/BackupController.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstring>

#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/StringFormat.h"

namespace boutique {

void BackupController::markFoldersForSkip() {
    auto documents = Paths::documentsDirectory();
    // On a first start the folders do not exist yet: made first, they can be marked.
    for (const char* name : {"mdrData", "downloadData"}) {
        if (Paths::ensureDirectory(documents / name)) {
            addSkipBackupAttributeToItemAtURL(documents / name);
        }
    }
}

bool BackupController::addSkipBackupAttributeToItemAtURL(const std::filesystem::path& path) {
    static constexpr char kNo[] = "false";
    if (setxattr(path.c_str(), kBackupAttribute, kNo, sizeof kNo - 1, 0) == 0) return true;
    log(stringWithFormat("Error excluding %s from backup %s", path.filename().c_str(),
                         std::strerror(errno)));
    return false;
}

}  // namespace boutique
