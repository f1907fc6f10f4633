/*
 * Keeps one store-view seam, made on first use and shared by every caller.
 */
#include "game/store/FloorServices.h"

namespace boutique {

FloorViewServices& FloorServices::view() {
    static FloorViewServices view;
    return view;
}

}  // namespace boutique
