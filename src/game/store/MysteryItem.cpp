/*
 * Builds a mystery item's picture from its profile's frame lists and keeps it turned with the
 * item. When the profile has a "stage" list, the stage is the item's sprite, and the animated
 * figure and any "stage2" front part are its children. Without one, the "standing" sprite is both
 * the picture and the animated figure. setSprite, run for each direction, reflips the figure and
 * front part and places the figure with getAnimPosition, so its offset stays mirrored with the
 * direction.
 */
#include "game/store/MysteryItem.h"

#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/LazyTextureSprite.h"
#include "engine/ScreenProfile.h"
#include "game/data/GameState.h"
#include "game/data/ItemProfile.h"

namespace boutique {

namespace {
// The cuckoo clock rests between its calls.
constexpr const char* kPausingProfile = "item83005";
constexpr int kFigureZOrder = 2;
}  // namespace

// False without a profile. It is asked again on each use rather than cached, so it follows the
// profile currently set.
bool MysteryItem::hasStage() {
    const auto& p = profile();
    return p && p->hasSpriteFrame("stage");
}

void MysteryItem::initWithTitle(const std::string& profileName) {
    superInit();
    setProfile(ItemProfile::profileWithName(profileName));
    // framed yields a sprite even when the list has no frame 0; that sprite then shows no frame
    // but still joins the picture.
    auto framed = [&](const std::string& list) {
        auto sprite = std::make_shared<LazyTextureSprite>();
        if (auto frame = frameOfList(list, 0)) sprite->setDisplayFrame(frame);
        return sprite;
    };
    std::shared_ptr<Sprite> picture;
    if (hasStage()) {
        picture = framed("stage");
        // The figure stands on the stage, anchored at its bottom centre, at z 2 above the stage.
        animatedSprite_ = framed("standing");
        animatedSprite_->setAnchorPoint(Point(0.5f, 0));
        animatedSprite_->setPosition(profile()->animOffset());
        picture->addChild(animatedSprite_, kFigureZOrder);
    } else {
        picture = framed("standing");
        // Without a stage the picture itself is the figure, so the animation below runs on it.
        animatedSprite_ = picture;
    }
    if (profile() && profile()->hasSpriteFrame("stage2")) {
        stage2_ = framed("stage2");
        stage2_->setAnchorPoint(Point(0.5f, 0));
        picture->addChild(stage2_, kFigureZOrder, kStage2Tag);
    }
    picture->setAnchorPoint(Point(0.5f, 0));
    addChild(picture, 1, kSpriteTag);
    assignSprite(picture);
    // The front part is centred along the picture's bottom edge.
    if (stage2_) stage2_->setPosition(picture->getContentSize().width / 2, 0);
    setDirection(1);
    const auto& p = profile();
    if (p && p->hasAnimation("animation")) {
        std::shared_ptr<ActionInterval> run = Animate::create(p->getAnimation("animation"));
        // Each run of the animation is followed by a 5 s DelayTime before RepeatForever starts it
        // again.
        if (profileName == kPausingProfile) {
            run = Sequence::create(
                {std::static_pointer_cast<FiniteTimeAction>(run), DelayTime::create(5.0f)});
        }
        animatedSprite_->runAction(RepeatForever::create(run));
    }
    // A fresh item gets a new key; one that already has a nonzero key keeps it.
    if (itemPK() == 0) setItemPK(newKey());
    refreshLabel();
}

Point MysteryItem::getAnimPosition() {
    float width = sprite() ? sprite()->getContentSize().width : 0;
    // Without a stage the figure is the picture, so the point is its bottom centre.
    if (!hasStage()) return Point(width / 2, 0);
    Point offset = profile()->animOffset();
    float F = ScreenProfile::getDoubleOnIpadScaleFactor();
    // The offset is scaled by F and its x is mirrored for odd directions. For example, width 100,
    // offset (10, 20) and F 2 give (30, 40) at direction 1 and (70, 40) at direction 2.
    float s = currentDir() % 2 != 0 ? -1.0f : 1.0f;
    return Point(width / 2 + s * offset.x * F, offset.y * F);
}

void MysteryItem::setSprite(int direction) {
    if (!sprite()) return;
    bool stage = hasStage();
    showFrameForDirection(*sprite(), stage ? "stage" : "standing", direction);
    // Even directions are drawn flipped. The figure takes its frame by direction index, and then
    // the flip.
    bool even = direction % 2 == 0;
    if (stage && animatedSprite_) {
        if (auto frame = frameOfList("standing", direction))
            animatedSprite_->setDisplayFrame(frame);
        animatedSprite_->setFlipX(even);
        animatedSprite_->setPosition(getAnimPosition());
    }
    if (stage2_) {
        stage2_->setFlipX(even);
        // Recentred because the picture's width can change with the direction's frame.
        stage2_->setPosition(sprite()->getContentSize().width / 2, 0);
    }
}

}  // namespace boutique
