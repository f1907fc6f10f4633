/*
 * Returns the two folders named by build-time macros, each built once into a function-local
 * static.
 */
#include "support/CheckoutPaths.h"

namespace boutique::test {

const std::filesystem::path& sourceDir() {
    static const std::filesystem::path dir = BOUTIQUE_SOURCE_DIR;
    return dir;
}

const std::filesystem::path& resourcesDir() {
    static const std::filesystem::path dir = BOUTIQUE_RESOURCES_DIR;
    return dir;
}

}  // namespace boutique::test
