#pragma once
// The avatar drawn from a parts record: one sprite per filled slot, all centred on the
// model's origin and stacked at the slot's depth (the bag behind the body, the necklace over
// everything), so that clothes cover the body and the hair covers the top. Slots of equal
// depth lie in the order they were set, the latest on top. Each piece's art is the sheet
// "item<id>.plist" with the frame "item<id>.png", all pieces on one canvas.
//
// isLoaded answers NO once an id the catalogue does not know was given: that slot stays
// empty, the rest is drawn, and a caller can fall back to another avatar. A missing sheet or
// frame also leaves its slot empty but says nothing about the id.

#include <array>
#include <memory>

#include "engine/Node.h"

namespace boutique {

class AvatarPartsObject;
class MerchandiseObject;
class Sprite;

class AvatarModel : public Node {
public:
    static constexpr int kFirstCode = 100;
    static constexpr int kLastCode = 118;
    static constexpr int kSlotCount = kLastCode - kFirstCode + 1;
    static constexpr float kFadeSeconds = 0.5f;

    // The model of the record; with `clip` its drawing is cut to a 50-point square at its
    // position.
    static std::shared_ptr<AvatarModel> initWithAvatarPartsObjectAndClip(
        const AvatarPartsObject& parts, bool clip);

    // The depth of a slot's sprite among the model's children; 0 outside 100..118.
    static int depthOf(int code);
    // Whether a piece put on through setAvatarPart fades in (accessories and clothes) or
    // shows at once (hair, mouth, eyes, body).
    static bool fadesIn(int code);
    // Whether taking a piece off puts it back (hair, mouth, eyes, body: never left empty).
    static bool staysOnRemoval(int code);

    // Shows the piece with that id in the slot of `code`; 0 leaves the slot as it is.
    void setSlot(int code, int id);
    void setAvatarTop(int id) { setSlot(109, id); }
    void setAvatarBottom(int id) { setSlot(110, id); }
    void setAvatarShoes(int id) { setSlot(111, id); }
    void setAvatarEyes(int id) { setSlot(113, id); }
    void setAvatarMouth(int id) { setSlot(112, id); }
    void setAvatarHair(int id) { setSlot(100, id); }
    void setAvatarBody(int id) { setSlot(114, id); }
    void setAvatarEyeglasses(int id) { setSlot(101, id); }
    void setAvatarHat(int id) { setSlot(102, id); }
    void setAvatarGloves(int id) { setSlot(103, id); }
    void setAvatarEarrings(int id) { setSlot(104, id); }
    void setAvatarBracelet(int id) { setSlot(105, id); }
    void setAvatarNecklace(int id) { setSlot(106, id); }
    void setAvatarBag(int id) { setSlot(107, id); }
    void setAvatarOther(int id) { setSlot(108, id); }
    void setAvatarLegTattoo(int id) { setSlot(115, id); }
    void setAvatarArmTattoo(int id) { setSlot(116, id); }
    void setAvatarSocks(int id) { setSlot(118, id); }
    void setAvatarBelt(int id) { setSlot(117, id); }

    // Puts an avatar piece on its slot (fading it in where the slot fades); a piece without
    // the avatar use or with a code outside 100..118 changes nothing.
    void setAvatarPart(const MerchandiseObject& piece);
    // Takes a piece off its slot; the four base slots show the same piece again.
    void removeAvatarPart(const MerchandiseObject& piece);

    // The sprite of a slot, none when it is empty.
    std::shared_ptr<Sprite> spriteOf(int code) const;
    std::shared_ptr<Sprite> bodySprite() const { return spriteOf(114); }
    bool isLoaded() const { return isLoaded_; }
    bool clipEnabled() const { return clipEnabled_; }

    // Every piece at full opacity, its fade ended (the avatar picture draws the finished look).
    void finishFades();

    void beforeDraw(DrawContext& context) override;
    void afterDraw(DrawContext& context) override;

private:
    void emptySlot(int code);

    std::array<std::shared_ptr<Sprite>, kSlotCount> slots_{};
    bool clipEnabled_ = false;
    bool isLoaded_ = true;
    bool clipPushed_ = false;
};

}  // namespace boutique
