#pragma once
// Where the show's model wears her pieces: for each model on the running scene, the box of
// the pixels each of her pictures draws (her body, and the top, bottom and shoes she wears),
// in script points (origin top left), read from the pictures' own pixels through the
// transforms the renderer draws them with. `dressed FILE` in a runner script writes them as
// JSON, so a test can tell a dress that spans her torso from one drawn at half her size.

#include <optional>
#include <string>
#include <vector>

#include "foundation/Geometry.h"

namespace boutique {

class Sprite;

struct DressedPiece {
    std::string slot;  // "top", "bottom" or "shoes"
    int pieceId = 0;
    Rect drawn;  // the box of its visible pixels
};

struct DressedModelMeasure {
    Rect body;  // the box of the body's visible pixels
    std::vector<DressedPiece> pieces;
};

class DressedModel {
public:
    // Every model shown on the running scene, in drawing order.
    static std::vector<DressedModelMeasure> measureScreen();
    // The box on the screen, in script points, of the sprite's pixels that are not
    // transparent; none when it draws none.
    static std::optional<Rect> drawnBox(const Sprite& sprite);
    static std::string json(const std::vector<DressedModelMeasure>& measures);
    // Writes the screen's measures; false (logged) when it cannot.
    static bool write(const std::string& path);
};

}  // namespace boutique
