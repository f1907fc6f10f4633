/*
 * Opens SDL_image once, on the first call, and binds its two functions into a table kept for the
 * process. Later calls reuse that outcome, and a failed open yields null with the library's
 * reason.
 */
#include "engine/SdlImage.h"

#include "foundation/SharedLibrary.h"

namespace boutique::SdlImage {

const Functions* open(std::string* error) {
    static SharedLibrary library("libSDL2_image-2.0.so.0");
    static const Functions* const functions = []() -> const Functions* {
        static Functions table;
        library.bind(table.IMG_Load_RW, "IMG_Load_RW");
        library.bind(table.IMG_SaveJPG_RW, "IMG_SaveJPG_RW");
        return library.usable() ? &table : nullptr;
    }();
    if (!functions && error) *error = "no picture library (" + library.error() + ")";
    return functions;
}

}  // namespace boutique::SdlImage
