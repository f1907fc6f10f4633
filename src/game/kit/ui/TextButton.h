#pragma once
// The game's standard caption button: the button art with a bitmap-font caption, in a normal
// and a big size. It obeys the tutorial gate of menu items; its creator marks it
// tutorial-enabled where it must work during the tutorial.

#include <memory>
#include <string>

#include "engine/ImageMenuItem.h"
#include "game/kit/ui/TextColors.h"

namespace boutique {

class MultilineBitmapFontLabel;

class TextButton : public ImageMenuItem {
public:
    static constexpr Color3B kCaptionColor = kInkText;
    static constexpr int kCaptionZ = 10;

    TextButton() = default;
    // `callback` is best made with MenuItem::bind, which holds the target weakly.
    static std::shared_ptr<TextButton> buttonWithStringTargetSelector(const std::string& caption,
                                                                      Callback callback);
    static std::shared_ptr<TextButton> bigButtonWithStringTargetSelector(const std::string& caption,
                                                                         Callback callback);

    void initWithStringTargetSelector(const std::string& caption, Callback callback);
    void initBigWithStringTargetSelector(const std::string& caption, Callback callback);

    const std::shared_ptr<MultilineBitmapFontLabel>& getCaption() const { return caption_; }

    // The middle of a pill button's face, for a picture of `size` (its own points): the face
    // stands on a lip along the picture's foot, so its middle lies a little above the
    // picture's, and a caption placed there reads in the middle of what the player sees.
    static Point faceMiddle(const Size& size);
    // Lays `caption` (anchored at its middle) on the face of a pill button of `size` whose right
    // end seats an icon (the gem of a price in gems): in the middle of the room left of the
    // icon, shrunk both ways where it is wider than that room (on the phones on two lines, where
    // one would shrink it so far that a font of one-pixel strokes loses them; every phone the
    // same, so that the caption stands at one size in points on each).
    static void seatCaptionBesideIcon(Node& caption, const Size& size);

private:
    void initWithArt(const std::string& normal, const std::string& normalPad,
                     const std::string& selected, const std::string& selectedPad,
                     const std::string& caption, Point captionPosition, float captionWidth,
                     Callback callback);

    std::shared_ptr<MultilineBitmapFontLabel> caption_;
};

}  // namespace boutique
