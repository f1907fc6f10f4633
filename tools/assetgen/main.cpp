// Writes the game's placeholder assets (pictures with their "-hd" twins, sprite sheets, bitmap
// fonts and sounds) into the resources folder, as content/assets.manifest lists them.
//
//   boutique_assetgen --manifest FILE --fonts DIR --out DIR

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "assetgen/FontBaker.h"
#include "assetgen/Manifest.h"
#include "assetgen/Painter.h"
#include "assetgen/SheetBaker.h"
#include "assetgen/SoundSynth.h"
#include "assetgen/TextRenderer.h"

using namespace boutique::assetgen;

namespace {

bool generate(const ManifestEntry& entry, const std::filesystem::path& out, Painter& painter,
              SheetBaker& sheets, FontBaker& fonts) {
    for (const AssetOutput& file : entry.outputs()) {
        std::filesystem::create_directories((out / file.file).parent_path());
    }
    switch (entry.kind) {
        case AssetKind::Image:
            for (const AssetOutput& file : entry.outputs()) {
                if (!painter.paint(entry, labelFor(entry.name), file.scale, 0)
                         .savePng(out / file.file)) {
                    return false;
                }
            }
            return true;
        case AssetKind::Sheet:
            return sheets.bake(entry, out);
        case AssetKind::Font:
            return fonts.bake(entry, out);
        case AssetKind::Sound:
            return SoundSynth::writeWav(out / entry.name, SoundSynth::synthesize(entry));
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path manifestPath, outDir, fontDir = "/usr/share/fonts/truetype/dejavu";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--manifest") == 0) {
            manifestPath = argv[i + 1];
        } else if (std::strcmp(argv[i], "--out") == 0) {
            outDir = argv[i + 1];
        } else if (std::strcmp(argv[i], "--fonts") == 0) {
            fontDir = argv[i + 1];
        }
    }
    if (manifestPath.empty() || outDir.empty()) {
        std::fprintf(stderr, "usage: boutique_assetgen --manifest FILE --out DIR [--fonts DIR]\n");
        return 2;
    }
    std::string error;
    auto manifest = Manifest::readFile(manifestPath, &error);
    if (!manifest) {
        std::fprintf(stderr, "assetgen: %s: %s\n", manifestPath.c_str(), error.c_str());
        return 1;
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "assetgen: SDL_ttf: %s\n", TTF_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);

    int failures = 0;
    size_t files = 0;
    {
        TextRenderer text(fontDir);
        Painter painter(text);
        SheetBaker sheets(painter);
        FontBaker fonts(text);
        for (const ManifestEntry& entry : manifest->entries()) {
            if (generate(entry, outDir, painter, sheets, fonts)) {
                files += entry.outputs().size();
            } else {
                std::fprintf(stderr, "assetgen: line %d: could not make %s\n", entry.line,
                             entry.name.c_str());
                ++failures;
            }
        }
    }
    IMG_Quit();
    TTF_Quit();
    if (failures > 0) return 1;
    std::fprintf(stderr, "assetgen: %zu files in %s\n", files, outDir.c_str());
    return 0;
}
