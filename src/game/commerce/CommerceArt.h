#pragma once
// What the offer, special-offer and mystery-box pop-ups share: their frame (background,
// header with a title, list backdrop, footer, figure, text plate with a text, close button)
// and the sideways list of cells that shows once the pop-up has come in. Positions are design
// points of the 480 x 320 screen, with the tall phone's own where it has them.

#include <memory>
#include <string>

#include "engine/MenuItem.h"
#include "game/play/PopUpArt.h"

namespace boutique {

class Menu;
class MultilineBitmapFontLabel;
class Node;
class ScrollLayer;
class Sprite;

namespace commerceart {

struct OfferFrame {
    std::shared_ptr<Sprite> background;
    std::shared_ptr<Sprite> header;
    std::shared_ptr<Sprite> textPlate;
    std::shared_ptr<MultilineBitmapFontLabel> text;
    std::shared_ptr<MenuItem> closeButton;
    // The frame's menu on the background: the close button, and what a screen adds to it.
    std::shared_ptr<Menu> menu;
    // Hidden until the pop-up has come in.
    std::shared_ptr<ScrollLayer> list;
};

struct OfferFrameLayout {
    std::string title;
    std::string figure;
    float figureX = 30, figureTallX = 50;
    std::string text;
    Point textAt{18, 35};
    float textWidth = 285;
    std::string textFont = "Myriad_Pro_White_Bold_11.fnt";
    // The foot ribbon, for a pop-up that puts its button or words on it.
    bool footRibbon = true;
};

// Builds the frame on the pop-up's node; `close` is the close button's call.
OfferFrame offerFrame(Node& popUpNode, const OfferFrameLayout& layout, MenuItem::Callback close);

// A point of a cell's own measure as Sprite::addLabelWithBMFontPositionWidthAlignmentZ takes
// it (over the image factor): a cell's label lands where the cell's pictures are placed.
Point labelAt(Point local);

// One cell of a sideways list: "special_offer_cell.png" at x, 2 points low.
std::shared_ptr<Sprite> listCell(float x);
// The step between cells: 110 points, twice on a pad.
float cellStep();
// Ends a list whose cells stand from x = 0 to `end` (the x after the last step): a row
// narrower than the list's window moves to its middle, then the list's extent is set.
void finishRow(ScrollLayer& list, float end);

// A design x, or its tall-phone value on a tall phone.
float tall(float x, float tallX);

// The dimmer a purchase screen fades in over itself while a payment runs (once, under `tag`).
void showPaymentDimmer(Node& screen, int tag);

}  // namespace commerceart
}  // namespace boutique
