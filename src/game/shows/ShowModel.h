#pragma once
// The fashion show's model: the body ("zena.png") with the chosen top, bottom and shoes drawn
// over it (body z 0, shoes z 1, bottom z 2, top z 3). Dressing a slot again replaces its
// picture, which fades in over 0.5 s. A piece is drawn from the frame "item%d.png" of its
// sheet "item%d.plist" ("item%d-hd.plist" on a pad); a piece whose sheet or frame is missing
// (a content update that brought the record without its art) still becomes the slot's piece
// and leaves the slot empty on screen.

#include <memory>

#include "engine/Node.h"

namespace boutique {

class MerchandiseObject;
class Sprite;

class ShowModel : public Node {
public:
    static constexpr int kBodyZ = 0;
    static constexpr int kShoesZ = 1;
    static constexpr int kBottomZ = 2;
    static constexpr int kTopZ = 3;
    static constexpr float kFadeIn = 0.5f;

    static std::shared_ptr<ShowModel> create();

    void setModelTop(const std::shared_ptr<MerchandiseObject>& piece);
    void setModelBottom(const std::shared_ptr<MerchandiseObject>& piece);
    void setModelShoes(const std::shared_ptr<MerchandiseObject>& piece);

    const std::shared_ptr<MerchandiseObject>& top() const { return top_; }
    const std::shared_ptr<MerchandiseObject>& bottom() const { return bottom_; }
    const std::shared_ptr<MerchandiseObject>& shoes() const { return shoes_; }
    const std::shared_ptr<Sprite>& bodySprite() const { return bodySprite_; }
    // The slot's picture; none while the slot is empty or its piece has no art.
    const std::shared_ptr<Sprite>& topSprite() const { return topSprite_; }
    const std::shared_ptr<Sprite>& bottomSprite() const { return bottomSprite_; }
    const std::shared_ptr<Sprite>& shoesSprite() const { return shoesSprite_; }

    // The piece's picture, or none when its sheet or frame is missing (logged).
    static std::shared_ptr<Sprite> pieceSprite(const MerchandiseObject& piece);

private:
    void dress(std::shared_ptr<MerchandiseObject>& slot, std::shared_ptr<Sprite>& picture,
               const std::shared_ptr<MerchandiseObject>& piece, int z);

    std::shared_ptr<Sprite> bodySprite_, topSprite_, bottomSprite_, shoesSprite_;
    std::shared_ptr<MerchandiseObject> top_, bottom_, shoes_;
};

}  // namespace boutique
