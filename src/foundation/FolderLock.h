#pragma once
// An exclusive hold on a folder for as long as the object lives, so that two copies of the game
// never keep and save their own state in one data folder: the second would write its copy over
// what the first one earned. The hold is the kernel's (flock on the folder itself), so it ends
// with the process however the process ends, and taking it writes nothing.

#include <filesystem>
#include <memory>
#include <string>

namespace boutique {

class FolderLock {
public:
    enum class Result { Taken, Busy, Failed };

    // Takes the hold on `folder`. Busy when another holder has it (another process, or another
    // FolderLock of this one); Failed, with why in *error, when the folder cannot be opened.
    static Result take(const std::filesystem::path& folder, std::unique_ptr<FolderLock>* lock,
                       std::string* error);

    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace boutique
