/*
 * Wraps each SDL_ttf call the generator makes so that it aborts the process unless the calling
 * thread holds the font lock. FontLock takes one process-wide recursive mutex and counts, per
 * thread, how many locks that thread holds. Each ttf:: wrapper reads that count before forwarding
 * to the SDL_ttf function of the same name. Because the mutex is recursive and the count is
 * thread-local, nested FontLocks on one thread work, and a lock held by another thread never
 * satisfies the check here.
 */
#include "assetgen/FontCalls.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace boutique::assetgen {
namespace {

// A function-local static, so the mutex is built on first use whatever order the process's statics
// are set up in.
std::recursive_mutex& fontMutex() {
    static std::recursive_mutex lock;
    return lock;
}

// How many FontLocks the calling thread holds.
thread_local int fontLocksHeld = 0;

// Stops the generator when `call` is made without the font lock: such a call races another
// thread's font calls in FreeType, which crashes only now and then, far from the fault.
void requireFontLock(const char* call) {
    if (fontLocksHeld > 0) return;
    std::fprintf(stderr, "assetgen: %s called without the font lock\n", call);
    std::fflush(stderr);
    std::abort();
}

}  // namespace

FontLock::FontLock() {
    fontMutex().lock();
    // The count rises only after the mutex is taken, so heldHere never reports a lock this thread
    // is still waiting for.
    ++fontLocksHeld;
}

FontLock::~FontLock() {
    // Dropped before the unlock, mirroring the constructor; after nested locks the count stays
    // above zero until the outermost FontLock ends.
    --fontLocksHeld;
    fontMutex().unlock();
}

bool FontLock::heldHere() {
    return fontLocksHeld > 0;
}

namespace ttf {

bool init() {
    requireFontLock("TTF_Init");
    return TTF_Init() == 0;
}

void quit() {
    requireFontLock("TTF_Quit");
    TTF_Quit();
}

const char* error() {
    requireFontLock("TTF_GetError");
    return TTF_GetError();
}

TTF_Font* openFont(const std::string& path, int size) {
    requireFontLock("TTF_OpenFont");
    return TTF_OpenFont(path.c_str(), size);
}

void closeFont(TTF_Font* font) {
    requireFontLock("TTF_CloseFont");
    TTF_CloseFont(font);
}

bool sizeUtf8(TTF_Font* font, const std::string& line, int* width, int* height) {
    requireFontLock("TTF_SizeUTF8");
    return TTF_SizeUTF8(font, line.c_str(), width, height) == 0;
}

SDL_Surface* renderUtf8Blended(TTF_Font* font, const std::string& line, SDL_Color color) {
    requireFontLock("TTF_RenderUTF8_Blended");
    return TTF_RenderUTF8_Blended(font, line.c_str(), color);
}

SDL_Surface* renderGlyphBlended(TTF_Font* font, char32_t ch, SDL_Color color) {
    requireFontLock("TTF_RenderGlyph32_Blended");
    return TTF_RenderGlyph32_Blended(font, ch, color);
}

bool glyphMetrics(TTF_Font* font, char32_t ch, int* minx, int* maxx, int* miny, int* maxy,
                  int* advance) {
    requireFontLock("TTF_GlyphMetrics32");
    return TTF_GlyphMetrics32(font, ch, minx, maxx, miny, maxy, advance) == 0;
}

std::string familyName(TTF_Font* font) {
    requireFontLock("TTF_FontFaceFamilyName");
    const char* name = TTF_FontFaceFamilyName(font);
    // A null name becomes the empty string, which is what callers test for.
    return name ? name : "";
}

std::string styleName(TTF_Font* font) {
    requireFontLock("TTF_FontFaceStyleName");
    const char* name = TTF_FontFaceStyleName(font);
    return name ? name : "";
}

int lineSkip(TTF_Font* font) {
    requireFontLock("TTF_FontLineSkip");
    return TTF_FontLineSkip(font);
}

int ascent(TTF_Font* font) {
    requireFontLock("TTF_FontAscent");
    return TTF_FontAscent(font);
}

}  // namespace ttf
}  // namespace boutique::assetgen
