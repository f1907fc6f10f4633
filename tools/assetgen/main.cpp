// Writes the game's placeholder assets (pictures with their "-hd" twins, sprite sheets, bitmap
// fonts and sounds) into the resources folder, as content/assets.manifest lists them.
//
//   boutique_assetgen --manifest FILE --art DIR --fonts DIR --out DIR [--contact-sheet FILE]
//
// Pictures whose entry names a source (art=...) are rendered from the SVG families in the art
// folder (content/art) through librsvg.

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "assetgen/ContactSheet.h"
#include "assetgen/DrawingThreads.h"
#include "assetgen/FontBaker.h"
#include "assetgen/FontCalls.h"
#include "assetgen/Manifest.h"
#include "assetgen/Painter.h"
#include "assetgen/SheetBaker.h"
#include "assetgen/SoundSynth.h"
#include "assetgen/SvgArt.h"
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
                if (!painter.paint(entry, file.scale, 0).savePng(out / file.file)) {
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
    std::filesystem::path manifestPath, outDir, artDir, contactSheet,
        fontDir = "/usr/share/fonts/truetype/dejavu";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--manifest") == 0) {
            manifestPath = argv[i + 1];
        } else if (std::strcmp(argv[i], "--out") == 0) {
            outDir = argv[i + 1];
        } else if (std::strcmp(argv[i], "--contact-sheet") == 0) {
            contactSheet = argv[i + 1];
        } else if (std::strcmp(argv[i], "--art") == 0) {
            artDir = argv[i + 1];
        } else if (std::strcmp(argv[i], "--fonts") == 0) {
            fontDir = argv[i + 1];
        }
    }
    if (artDir.empty()) artDir = manifestPath.parent_path() / "art";
    if (manifestPath.empty() || outDir.empty()) {
        std::fprintf(stderr,
                     "usage: boutique_assetgen --manifest FILE --out DIR [--art DIR] "
                     "[--fonts DIR] [--contact-sheet FILE.png]\n");
        return 2;
    }
    std::string error;
    auto manifest = Manifest::readFile(manifestPath, &error);
    if (!manifest) {
        std::fprintf(stderr, "assetgen: %s: %s\n", manifestPath.c_str(), error.c_str());
        return 1;
    }
    {
        FontLock lock;
        if (!ttf::init()) {
            std::fprintf(stderr, "assetgen: SDL_ttf: %s\n", ttf::error());
            return 1;
        }
    }
    IMG_Init(IMG_INIT_PNG);

    std::atomic<int> failures = 0;
    std::atomic<size_t> files = 0;
    const auto started = std::chrono::steady_clock::now();
    std::mutex logLock;
    auto make = [&](const ManifestEntry& entry, Painter& painter, SheetBaker& sheets,
                    FontBaker& fonts) {
        bool made = false;
        std::string why;
        try {
            made = generate(entry, outDir, painter, sheets, fonts);
        } catch (const std::runtime_error& e) {
            why = e.what();
        }
        if (made) {
            files += entry.outputs().size();
            return;
        }
        std::lock_guard lock(logLock);
        if (!why.empty()) std::fprintf(stderr, "assetgen: line %d: %s\n", entry.line, why.c_str());
        std::fprintf(stderr, "assetgen: line %d: could not make %s\n", entry.line,
                     entry.name.c_str());
        ++failures;
    };
    // Pictures drawn from the SVG sources go to as many threads as this process has cores (up
    // to four), each with its own renderer and its own faces; fonts and sounds are made on this
    // thread meanwhile. The words on those pictures are written on the thread that draws them,
    // and SDL_ttf shares one FreeType library between all threads without a lock of its own,
    // so every font call takes the font lock (FontCalls.h). Every file depends only on its
    // entry, so the bytes do not depend on the order the threads take them in.
    std::vector<const ManifestEntry*> drawn, rest;
    for (const ManifestEntry& entry : manifest->entries()) {
        (SvgArt::wants(entry) ? drawn : rest).push_back(&entry);
    }
    std::atomic<size_t> next = 0;
    auto drawSources = [&] {
        TextRenderer words(fontDir);
        SvgArt svg(artDir);
        Painter painter(words, &svg);
        SheetBaker sheets(painter);
        FontBaker fonts(words);
        for (size_t i; (i = next++) < drawn.size();) make(*drawn[i], painter, sheets, fonts);
    };
    const unsigned cores = drawingThreadCount();
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < cores; ++i) helpers.emplace_back(drawSources);
    {
        TextRenderer text(fontDir);
        SvgArt svg(artDir);
        Painter painter(text, &svg);
        SheetBaker sheets(painter);
        FontBaker fonts(text);
        for (const ManifestEntry* entry : rest) make(*entry, painter, sheets, fonts);
        drawSources();
        for (std::thread& helper : helpers) helper.join();
        if (failures == 0 && !contactSheet.empty()) {
            try {
                if (!writeContactSheet(*manifest, painter, svg, text, contactSheet)) ++failures;
            } catch (const std::runtime_error& e) {
                std::fprintf(stderr, "assetgen: contact sheet: %s\n", e.what());
                ++failures;
            }
        }
    }
    IMG_Quit();
    {
        FontLock lock;
        ttf::quit();
    }
    if (failures > 0) return 1;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "assetgen: %zu files in %s (%.1f s, %u threads)\n", files.load(),
                 outDir.c_str(), seconds, cores);
    return 0;
}
