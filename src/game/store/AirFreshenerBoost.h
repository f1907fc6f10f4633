#pragma once
// What an air freshener standing on a floor adds to the chances of every customer there: to
// try a piece on and to buy one. Kept by the floor (Level::airFreshener) and saved with it.

namespace boutique {

struct AirFreshenerBoost {
    bool present = false;
    float tryChanceAdd = 0;
    float buyChanceAdd = 0;
};

}  // namespace boutique
