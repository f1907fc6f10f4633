#pragma once
// A fresh data folder for one test: made under the system's temporary folder, set as
// the game's data folder, and removed with everything in it when the test ends.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "foundation/Paths.h"

namespace boutique::test {

class TempDataDirectory {
public:
    TempDataDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "boutique-test-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        Paths::setDataDirectory(path_);
    }
    ~TempDataDirectory() {
        Paths::reset();
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDataDirectory(const TempDataDirectory&) = delete;
    TempDataDirectory& operator=(const TempDataDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace boutique::test
