#pragma once
// The generator's only door to SDL_ttf. SDL_ttf keeps one FreeType library for the whole
// process and takes no lock of its own, while FreeType wants one around every face opened or
// closed on a shared library; and the generator writes the words of its pictures on several
// drawing threads while the main thread bakes the bitmap fonts. So every font call is made with
// the process's font lock held (a FontLock in scope on the calling thread), and each call here
// checks that it is: one made without the lock stops the generator at once, naming the call,
// instead of corrupting FreeType's list of faces and crashing some later build.

#include <SDL_ttf.h>

#include <string>

namespace boutique::assetgen {

// Holds the process's font lock for as long as it lives. A thread may take it again while it
// holds it (a font opened while a bake holds the lock), so the painter and the bakers take it
// around just the calls they make, whoever called them.
class FontLock {
public:
    FontLock();
    ~FontLock();
    FontLock(const FontLock&) = delete;
    FontLock& operator=(const FontLock&) = delete;

    // Whether the calling thread holds the lock.
    static bool heldHere();
};

// The SDL_ttf calls the generator makes, each the call of the same name; every one of them
// requires the font lock (see above).
namespace ttf {

bool init();
void quit();
const char* error();
TTF_Font* openFont(const std::string& path, int size);
void closeFont(TTF_Font* font);
// Whether the line could be measured; its size in pixels in `width` and `height`.
bool sizeUtf8(TTF_Font* font, const std::string& line, int* width, int* height);
SDL_Surface* renderUtf8Blended(TTF_Font* font, const std::string& line, SDL_Color color);
SDL_Surface* renderGlyphBlended(TTF_Font* font, char32_t ch, SDL_Color color);
// Whether the face has the glyph; its metrics in the others.
bool glyphMetrics(TTF_Font* font, char32_t ch, int* minx, int* maxx, int* miny, int* maxy,
                  int* advance);
// The face's family and style names; empty when the face has none.
std::string familyName(TTF_Font* font);
std::string styleName(TTF_Font* font);
int lineSkip(TTF_Font* font);
int ascent(TTF_Font* font);

}  // namespace ttf
}  // namespace boutique::assetgen
