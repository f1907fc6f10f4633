/*
 * Draws an avatar as one sprite per part slot. Part codes from kFirstCode to kLastCode index both
 * slots_ and kSlots, which gives each slot its z-depth and whether it fades in or stays on
 * removal. The factory fills every slot from an AvatarPartsObject, setAvatarPart and
 * removeAvatarPart change one slot at a time, and each piece's sprite sheet is loaded through
 * SpriteFrameCache. beforeDraw and afterDraw bracket drawing with an optional 50 by 50 clip.
 */
#include "game/shows/AvatarModel.h"

#include "engine/DrawContext.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/actions/FadeIn.h"
#include "foundation/StringFormat.h"
#include "game/data/AvatarPartsObject.h"
#include "game/data/CatalogueTypes.h"
#include "game/data/GameProfile.h"
#include "game/data/MerchandiseObject.h"

namespace boutique {

namespace {

// depth is the z order passed to addChild, fades makes a newly set part fade in from transparent,
// and stays makes removal put the same piece back at once.
struct Slot {
    int depth;
    bool fades;
    bool stays;
};

// By code 100..118: hair, eyeglasses, hat, gloves, earrings, bracelet, necklace, bag, other,
// top, bottom, shoes, mouth, eyes, body, leg tattoo, arm tattoo, belt, socks.
constexpr Slot kSlots[AvatarModel::kSlotCount] = {
    {8, false, true}, {10, true, false}, {11, true, false}, {4, true, false},  {9, true, false},
    {6, true, false}, {20, true, false}, {-1, true, false}, {12, true, false}, {7, true, false},
    {3, true, false}, {2, true, false},  {1, false, true},  {1, false, true},  {0, false, true},
    {1, true, false}, {1, true, false},  {9, true, false},  {1, true, false},
};

// Guards every index into kSlots and slots_; codes outside the range are ignored, or give 0, false
// or nullptr.
bool inRange(int code) {
    return code >= AvatarModel::kFirstCode && code <= AvatarModel::kLastCode;
}

}  // namespace

std::shared_ptr<AvatarModel> AvatarModel::initWithAvatarPartsObjectAndClip(
    const AvatarPartsObject& parts, bool clip) {
    auto model = std::make_shared<AvatarModel>();
    model->clipEnabled_ = clip;
    // isLoaded_ starts true, and any id below that is missing from the catalogue turns it false; z
    // order comes from depthOf, not from the order of these calls.
    model->isLoaded_ = true;
    model->setAvatarBody(parts.bodyId());
    model->setAvatarEyes(parts.eyesId());
    model->setAvatarMouth(parts.mouthId());
    model->setAvatarHair(parts.hairId());
    model->setAvatarTop(parts.topId());
    model->setAvatarBottom(parts.bottomId());
    model->setAvatarShoes(parts.shoesId());
    model->setAvatarHat(parts.hatId());
    model->setAvatarEyeglasses(parts.eyeglassesId());
    model->setAvatarOther(parts.otherId());
    model->setAvatarBag(parts.bagId());
    model->setAvatarBracelet(parts.braceletId());
    model->setAvatarEarrings(parts.earringsId());
    model->setAvatarNecklace(parts.necklaceId());
    model->setAvatarGloves(parts.glovesId());
    model->setAvatarBelt(parts.beltId());
    model->setAvatarSocks(parts.socksId());
    model->setAvatarArmTattoo(parts.armTattoId());
    model->setAvatarLegTattoo(parts.legTattooId());
    return model;
}

int AvatarModel::depthOf(int code) {
    return inRange(code) ? kSlots[code - kFirstCode].depth : 0;
}

bool AvatarModel::fadesIn(int code) {
    return inRange(code) && kSlots[code - kFirstCode].fades;
}

bool AvatarModel::staysOnRemoval(int code) {
    return inRange(code) && kSlots[code - kFirstCode].stays;
}

std::shared_ptr<Sprite> AvatarModel::spriteOf(int code) const {
    return inRange(code) ? slots_[code - kFirstCode] : nullptr;
}

void AvatarModel::emptySlot(int code) {
    // Indexes slots_ directly, so callers must have checked the range first.
    auto& sprite = slots_[code - kFirstCode];
    if (sprite) removeChild(sprite.get(), true);
    sprite.reset();
}

void AvatarModel::setSlot(int code, int id) {
    // An id of 0 returns before emptySlot, so the slot's current sprite stays as it is.
    if (!inRange(code) || id == 0) return;
    emptySlot(code);
    const std::string sheet = ScreenProfile::chooseResourceHdImage(
        stringWithFormat("item%d.plist", id), stringWithFormat("item%d-hd.plist", id));
    // The sheet is loaded before the catalogue check. An id missing from the catalogue clears
    // isLoaded_, and in every early return below the slot stays empty, since emptySlot has already
    // run.
    const bool sheetLoaded = SpriteFrameCache::get().addSpriteFramesWithFile(sheet);
    if (!GameProfile::get().getMerchandiseWithId(id)) {
        isLoaded_ = false;
        return;
    }
    if (!sheetLoaded) return;
    // The sheet's own frame: another sheet read before may name the same frame.
    auto frame =
        SpriteFrameCache::get().spriteFrameFromSheet(sheet, stringWithFormat("item%d.png", id));
    if (!frame) return;
    auto sprite = Sprite::createWithSpriteFrame(frame);
    if (!sprite) return;
    sprite->setPosition(Point(0, 0));
    sprite->setScale(ScreenProfile::getImageScaleFactor());
    // The child's z comes from the slot table: a body at depth 0 is drawn under a top at depth 7.
    addChild(sprite, depthOf(code));
    slots_[code - kFirstCode] = sprite;
}

void AvatarModel::setAvatarPart(const MerchandiseObject& piece) {
    if (!piece.isForMerchUsage(kMerchUsageAvatar)) return;
    const int code = piece.avatarPart();
    if (!inRange(code)) return;
    setSlot(code, piece.objectId());
    // Only slots that fade start at opacity 0 and fade in over kFadeSeconds; base parts appear at
    // once.
    if (!fadesIn(code)) return;
    if (auto sprite = spriteOf(code)) {
        sprite->setOpacity(0);
        sprite->runAction(FadeIn::create(kFadeSeconds));
    }
}

void AvatarModel::removeAvatarPart(const MerchandiseObject& piece) {
    const int code = piece.avatarPart();
    if (!inRange(code)) return;
    emptySlot(code);
    // For a slot that stays, the same piece is set again right after being emptied, so it is still
    // shown.
    if (staysOnRemoval(code)) setSlot(code, piece.objectId());
}

void AvatarModel::finishFades() {
    // Stops any running fade and jumps each sprite to full opacity.
    for (const auto& sprite : slots_) {
        if (!sprite) continue;
        sprite->stopAllActions();
        sprite->setOpacity(255);
    }
}

void AvatarModel::beforeDraw(DrawContext& context) {
    clipPushed_ = false;
    if (!clipEnabled_) return;
    // The clip rectangle is 50 by 50 at the parent's absolute position plus this node's position.
    const Point parent = getParent() ? getParent()->getAbsolutePosition() : Point(0, 0);
    const Point at = parent + getPosition();
    context.pushClip(Rect(at.x, at.y, 50, 50));
    // clipPushed_ tells afterDraw whether there is a clip to pop, so changing clipEnabled_ between
    // the two calls cannot unbalance the clip stack.
    clipPushed_ = true;
}

void AvatarModel::afterDraw(DrawContext& context) {
    if (clipPushed_) context.popClip();
    clipPushed_ = false;
}

}  // namespace boutique
