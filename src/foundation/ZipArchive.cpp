/*
 * Unpacks a zip archive in two passes over the same minizip handle. readEntries first walks every
 * header and checks names, links, entry count, folder depth and declared sizes before anything
 * reaches the disk. extract then walks the archive again in the same order, making folders with
 * makeFoldersInside and streaming each file through writeEntry, which counts the inflated bytes
 * again against the same limits. Every refusal goes through refuse, which logs the reason and
 * answers false so a caller can return it directly.
 */
#include "foundation/ZipArchive.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/Log.h"
#include "foundation/Paths.h"

namespace boutique {

namespace fs = std::filesystem;

namespace {

// One header that passed every check: backslashes are turned into slashes, and a folder's trailing
// slash is dropped.
struct Entry {
    std::string name;  // relative, with '/' separators
    bool isDirectory = false;
    // The size the header claims, used only for the checks made before writing; writeEntry counts
    // the real bytes.
    std::uint64_t declaredSize = 0;
};

// Owns the minizip handle, so it is closed on every return path of extract; copying is deleted so
// it is closed once. The handle is null when unzOpen64 fails, which callers test through get().
class Archive {
public:
    explicit Archive(const fs::path& file) : handle_(unzOpen64(file.c_str())) {}
    ~Archive() {
        if (handle_) unzClose(handle_);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    unzFile get() const { return handle_; }

private:
    unzFile handle_;
};

bool refuse(const fs::path& zipFile, const std::string& reason) {
    log("Refusing zip archive " + zipFile.filename().string() + ": " + reason);
    return false;
}

bool isLink(const unz_file_info64& info) {
    // Archivers on Unix-like systems keep the file mode in the high half of the
    // external attributes; a link's "content" is its target.
    const unsigned long mode = (info.external_fa >> 16) & 0xffff;
    // A mode of 0120777 masked with S_IFMT gives S_IFLNK; an archive with no Unix mode has a zero
    // high half, which never matches.
    return (mode & S_IFMT) == S_IFLNK;
}

// Reads and checks every header. Answers nothing (logged) when an entry breaks a rule.
std::optional<std::vector<Entry>> readEntries(unzFile zip, const fs::path& zipFile,
                                              const ZipLimits& limits) {
    std::vector<Entry> entries;
    std::uint64_t total = 0;
    int status = unzGoToFirstFile(zip);
    while (status == UNZ_OK) {
        unz_file_info64 info{};
        // The first call only learns size_filename, so the second call can fill a name buffer of
        // exactly that length.
        if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            refuse(zipFile, "unreadable entry header");
            return std::nullopt;
        }
        std::string raw(info.size_filename, '\0');
        if (unzGetCurrentFileInfo64(zip, &info, raw.data(), raw.size(), nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
            refuse(zipFile, "unreadable entry name");
            return std::nullopt;
        }
        Entry entry;
        entry.name = raw;
        // Archives made on other systems may separate folders with backslashes.
        for (char& c : entry.name) {
            if (c == '\\') c = '/';
        }
        // "a/b/" becomes a folder named "a/b".
        entry.isDirectory = !entry.name.empty() && entry.name.back() == '/';
        if (entry.isDirectory) entry.name.pop_back();
        // The check runs after the conversions, so "..\x" is judged as "../x".
        if (!Paths::isSafeRelativePath(entry.name)) {
            refuse(zipFile, "entry \"" + raw + "\" would land outside the folder");
            return std::nullopt;
        }
        if (isLink(info)) {
            refuse(zipFile, "entry \"" + raw + "\" is a link");
            return std::nullopt;
        }
        // The count is tested before the push, so with maxEntries 3 the fourth entry is refused.
        if (entries.size() >= limits.maxEntries) {
            refuse(zipFile, "more than " + std::to_string(limits.maxEntries) + " entries");
            return std::nullopt;
        }
        // Folder levels: a file "a/b/c" sits two folders deep, a folder "a/b/" two levels.
        const auto slashes = static_cast<std::size_t>(
            std::count(entry.name.begin(), entry.name.end(), '/') + (entry.isDirectory ? 1 : 0));
        // With maxDepth 2, file "a/b/c" (2) and folder "a/b/" (1 slash + 1) pass, but "a/b/c/d"
        // (3) is refused.
        if (slashes > limits.maxDepth) {
            refuse(zipFile, "entry \"" + raw + "\" lies more than " +
                                std::to_string(limits.maxDepth) + " folders deep");
            return std::nullopt;
        }
        entry.declaredSize = info.uncompressed_size;
        if (entry.declaredSize > limits.maxEntrySize) {
            refuse(zipFile, "entry \"" + raw + "\" is too large");
            return std::nullopt;
        }
        total += entry.declaredSize;
        if (total > limits.maxTotalSize) {
            refuse(zipFile, "the entries are too large together");
            return std::nullopt;
        }
        entries.push_back(std::move(entry));
        status = unzGoToNextFile(zip);
    }
    // The loop stops on any status other than UNZ_OK; only the end of the list counts as a
    // complete read.
    if (status != UNZ_END_OF_LIST_OF_FILE) {
        refuse(zipFile, "damaged entry list");
        return std::nullopt;
    }
    return entries;
}

// Creates the folders of `relative` under `root` one by one, refusing to pass through a
// link (one left in the folder by an earlier hand could point anywhere) or a file.
bool makeFoldersInside(const fs::path& root, const fs::path& relative) {
    fs::path current = root;
    for (const fs::path& part : relative) {
        // The parent path of a top-level file is empty, so for it the loop does nothing and
        // answers true.
        if (part.empty() || part == ".") continue;
        current /= part;
        std::error_code error;
        // symlink_status does not follow links, so a link shows up as a symlink and is refused by
        // the branch below.
        fs::file_status status = fs::symlink_status(current, error);
        if (status.type() == fs::file_type::not_found) {
            // create_directory answers false without an error when the folder already exists,
            // which is accepted.
            if (!fs::create_directory(current, error) && error) return false;
        } else if (status.type() != fs::file_type::directory) {
            return false;
        }
    }
    return true;
}

bool writeEntry(unzFile zip, const fs::path& target, const fs::path& zipFile,
                const std::string& name, std::uint64_t& total, const ZipLimits& limits) {
    // `total` is shared across all entries of one extraction, so each call adds to the running
    // sum.
    if (unzOpenCurrentFile(zip) != UNZ_OK) return refuse(zipFile, "cannot open \"" + name + "\"");
    // O_NOFOLLOW: never write through a link already sitting at the target.
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        unzCloseCurrentFile(zip);
        return refuse(zipFile, "cannot write \"" + name + "\"");
    }
    std::vector<char> buffer(64 * 1024);
    std::uint64_t size = 0;
    std::string problem;
    for (;;) {
        int n = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (n == 0) break;
        if (n < 0) {
            problem = "corrupt data in \"" + name + "\"";
            break;
        }
        size += static_cast<std::uint64_t>(n);
        total += static_cast<std::uint64_t>(n);
        // The limits are tested before the chunk is written, so bytes past a limit never reach the
        // file.
        if (size > limits.maxEntrySize || total > limits.maxTotalSize) {
            problem = "\"" + name + "\" inflates beyond the size limit";
            break;
        }
        // Repeats until the whole chunk is written, because write may take fewer bytes; EINTR
        // retries the same offset.
        for (ssize_t off = 0; off < n && problem.empty();) {
            ssize_t written = ::write(fd, buffer.data() + off, static_cast<std::size_t>(n - off));
            if (written < 0) {
                if (errno == EINTR) continue;
                problem = "cannot write \"" + name + "\"";
            } else {
                off += written;
            }
        }
        if (!problem.empty()) break;
    }
    // Closing the entry checks its CRC, which catches data that does not match its header.
    int closed = unzCloseCurrentFile(zip);
    if (problem.empty() && closed != UNZ_OK) problem = "\"" + name + "\" fails its checksum";
    if (::close(fd) != 0 && problem.empty()) problem = "cannot write \"" + name + "\"";
    if (!problem.empty()) {
        std::error_code ignored;
        // Deletes whatever part of this entry was written before the failure.
        fs::remove(target, ignored);
        return refuse(zipFile, problem);
    }
    return true;
}

}  // namespace

bool ZipArchive::extract(const fs::path& zipFile, const fs::path& folder, const ZipLimits& limits) {
    Archive archive(zipFile);
    if (!archive.get()) return refuse(zipFile, "not a readable zip file");
    std::optional<std::vector<Entry>> entries = readEntries(archive.get(), zipFile, limits);
    if (!entries) return false;

    if (!Paths::ensureDirectory(folder)) return false;
    std::error_code error;
    // The target folder is resolved to its real path before entries are joined to it.
    const fs::path root = fs::canonical(folder, error);
    if (error) return refuse(zipFile, "cannot resolve the target folder");

    std::uint64_t total = 0;
    int status = unzGoToFirstFile(archive.get());
    // The checked list and the archive cursor both start at the first file and advance together,
    // so each Entry matches the header under the cursor.
    for (const Entry& entry : *entries) {
        if (status != UNZ_OK) return refuse(zipFile, "damaged entry list");
        const fs::path relative(entry.name);
        // A file needs only its parent folders; a folder entry creates itself and writes nothing
        // more.
        if (!makeFoldersInside(root, entry.isDirectory ? relative : relative.parent_path())) {
            return refuse(zipFile, "cannot make a folder for \"" + entry.name + "\"");
        }
        const fs::path target = root / relative;
        if (!entry.isDirectory &&
            !writeEntry(archive.get(), target, zipFile, entry.name, total, limits)) {
            return false;
        }
        status = unzGoToNextFile(archive.get());
    }
    return true;
}

}  // namespace boutique
