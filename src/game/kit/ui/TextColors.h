#pragma once
// The colours of text on the game's pictures: ink, the dark plum-brown of the art's outlines,
// on the pale panels, ribbons and buttons; white on the dark panels. Both keep 4.5:1 or more
// against what they are drawn on (tests/game/runner/ScreenContrastTest.cpp).

#include "engine/Color.h"

namespace boutique {

constexpr Color3B kInkText{74, 42, 60};

}  // namespace boutique
