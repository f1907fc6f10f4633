/*
 * Takes a non-blocking exclusive flock on an open descriptor of the folder itself. The FolderLock
 * owns that descriptor, and closing it in the destructor ends the hold.
 */
#include "foundation/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace boutique {

FolderLock::Result FolderLock::take(const std::filesystem::path& folder,
                                    std::unique_ptr<FolderLock>* lock, std::string* error) {
    // O_CLOEXEC keeps launched programs from inheriting the descriptor, and with it the lock.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return Result::Failed;
    }
    int held = 0;
    do {
        held = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (held != 0 && errno == EINTR);
    if (held != 0) {
        // errno is saved before close can overwrite it.
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) return Result::Busy;
        if (error) *error = std::strerror(why);
        return Result::Failed;
    }
    lock->reset(new FolderLock(fd));
    return Result::Taken;
}

FolderLock::~FolderLock() {
    ::close(fd_);
}

}  // namespace boutique
