#pragma once
// What every fuzz target shares: one test world for the whole run (its own folders, never the
// user's), a headless director with a software surface, a resource folder where an input is
// written when the decoder reads files, and a quiet log (refusals are expected by the million).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/render/SoftwareRenderer.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/Value.h"
#include "support/TestImages.h"
#include "support/TestWorld.h"

namespace boutique::fuzz {

class FuzzWorld {
public:
    // Made on the first input and kept for the run.
    static FuzzWorld& get() {
        static FuzzWorld* world = new FuzzWorld;
        return *world;
    }

    const std::filesystem::path& resources() const { return resources_; }
    // The documents folder: saves, "downloadData" and "mdrData".
    std::filesystem::path documents() const { return world_.path() / "Documents"; }
    // Empties what a content package leaves, so each input starts from the bundled content.
    void clearDownloads() const {
        std::error_code ec;
        std::filesystem::remove_all(documents() / "mdrData", ec);
        std::filesystem::remove_all(documents() / "downloadData", ec);
        FileUtils::initialize();
    }

    // Writes the input as a resource file and answers its path.
    std::filesystem::path write(const std::string& name, const std::uint8_t* data,
                                std::size_t size) const {
        const auto path = resources_ / name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return path;
    }

private:
    FuzzWorld() {
        setLogSink([](const std::string&) {});
        Clock::useVirtualTime(1.7e9);
        Director::get().setRenderer(SoftwareRenderer::create(480, 320));
        resources_ = world_.path() / "resources";
        std::filesystem::create_directories(resources_);
        // The input's folder first, then the game's own resources and content: a decoded
        // save is checked against the real catalogue.
        std::vector<std::filesystem::path> folders{resources_};
        for (const auto& folder : Paths::resourceDirectories()) folders.push_back(folder);
        FileUtils::setResourceDirectories(folders);
        FileUtils::setDocumentsDirectory(world_.path() / "Documents");
        // The picture a fuzzed sprite sheet names, so that the sheet itself is read.
        test::writeSolid(resources_ / "sheet.png", 64, 64, Color4B{200, 100, 50, 255});
    }

    test::TestWorld world_;
    std::filesystem::path resources_;
};

inline Data bytes(const std::uint8_t* data, std::size_t size) {
    return Data(data, data + size);
}

}  // namespace boutique::fuzz
