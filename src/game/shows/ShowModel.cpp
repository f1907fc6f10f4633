/*
 * Draws the show's model as a body sprite with top, bottom and shoes pictures layered over it by z
 * order. setModelTop, setModelBottom and setModelShoes each go through dress. dress replaces the
 * slot's piece, removes the old picture, loads the new one from the piece's sprite sheet with
 * pieceSprite, and fades it in.
 */
#include "game/shows/ShowModel.h"

#include "engine/Actions.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "foundation/Log.h"
#include "foundation/StringFormat.h"
#include "game/data/MerchandiseObject.h"

namespace boutique {

std::shared_ptr<ShowModel> ShowModel::create() {
    auto model = std::make_shared<ShowModel>();
    model->bodySprite_ =
        Sprite::createWithFile(ScreenProfile::chooseResourceHdImage("zena.png", "zena-hd.png"));
    // Falls back to an empty sprite, so the body is never null for the calls that follow.
    if (!model->bodySprite_) model->bodySprite_ = Sprite::create();
    model->bodySprite_->setScale(ScreenProfile::getImageScaleFactor());
    model->addChild(model->bodySprite_, kBodyZ);
    return model;
}

std::shared_ptr<Sprite> ShowModel::pieceSprite(const MerchandiseObject& piece) {
    const int id = piece.objectId();
    // The frame of the sheet for this screen: the piece's small sheet (read for its tile's
    // picture) names the same frame, drawn at half the size. A sheet that cannot be read is
    // logged by the cache and otherwise ignored.
    const std::string frameName = stringWithFormat("item%d.png", id);
    auto frame = SpriteFrameCache::get().spriteFrameFromSheet(
        ScreenProfile::chooseResourceHdImage(stringWithFormat("item%d.plist", id),
                                             stringWithFormat("item%d-hd.plist", id)),
        frameName);
    if (!frame) {
        log("ShowModel: no frame " + frameName + " for piece " + std::to_string(id) +
            "; its slot stays empty");
        return nullptr;
    }
    return Sprite::createWithSpriteFrame(frame);
}

void ShowModel::dress(std::shared_ptr<MerchandiseObject>& slot, std::shared_ptr<Sprite>& picture,
                      const std::shared_ptr<MerchandiseObject>& piece, int z) {
    // The slot records the piece even when its picture fails to load. A null piece clears both the
    // slot and its picture.
    slot = piece;
    // The old picture is removed first, so each slot shows at most one picture.
    if (picture) picture->removeFromParent(true);
    picture.reset();
    if (!piece) return;
    picture = pieceSprite(*piece);
    if (!picture) return;
    picture->setAnchorPoint(Point(0.5f, 0.5f));
    picture->setPosition(Point(0, 0));
    picture->setScale(ScreenProfile::getImageScaleFactor());
    // Starts fully transparent and fades in over kFadeIn at the slot's z layer.
    picture->setOpacity(0);
    addChild(picture, z);
    picture->runAction(FadeIn::create(kFadeIn));
}

void ShowModel::setModelTop(const std::shared_ptr<MerchandiseObject>& piece) {
    dress(top_, topSprite_, piece, kTopZ);
}

void ShowModel::setModelBottom(const std::shared_ptr<MerchandiseObject>& piece) {
    dress(bottom_, bottomSprite_, piece, kBottomZ);
}

void ShowModel::setModelShoes(const std::shared_ptr<MerchandiseObject>& piece) {
    dress(shoes_, shoesSprite_, piece, kShoesZ);
}

}  // namespace boutique
