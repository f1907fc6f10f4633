/*
 * Sets up and draws a walking figure. The init functions load the "item<id>" profile and give the
 * figure one sprite. setDirection normalises the direction and redraws, and showFrameOfList picks
 * the frame, offset and mirroring. climb runs an animation or a delay, then continueClimbing jumps
 * and calls climb again. freeResources drops the profile, and profile() loads it again by
 * objectId.
 */
#include "game/store/Character.h"

#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/ScreenProfile.h"
#include "game/data/CharacterProfile.h"
#include "game/store/Level.h"
#include "game/store/TileWalk.h"

namespace boutique {

namespace {

std::string profileNameForId(int id) {
    return "item" + std::to_string(id);
}

// Art a figure lacks still takes time, so a climbing figure without its animation does not
// leap every frame.
constexpr float kMissingAnimationSeconds = 0.5f;

}  // namespace

Character::Character() = default;

Character::~Character() = default;

void Character::initWithId(int id) {
    initWithTitle(profileNameForId(id));
    // The id is kept so that profile() can load the same "item<id>" profile again after
    // freeResources.
    setObjectId(id);
}

void Character::initWithTitle(const std::string& profileName) {
    profile_ = CharacterProfile::profileWithName(profileName);
    std::shared_ptr<Sprite> picture;
    if (profile_) {
        if (auto frame = profile_->getSpriteFrameIndex("standing", 0)) {
            picture = Sprite::createWithSpriteFrame(frame);
        }
    }
    // An empty sprite stands in when there is no profile or standing frame, so later code always
    // has a picture to place and animate.
    if (!picture) picture = Sprite::create();
    picture->setAnchorPoint(Point(0.5f, 0));
    addChild(picture, 1);
    assignSprite(picture);
    // -1 matches no normalised direction, so the first setDirection always redraws.
    currentDir_ = -1;
    isAlive_ = true;
}

const std::shared_ptr<CharacterProfile>& Character::profile() {
    if (!profile_) profile_ = CharacterProfile::profileWithName(profileNameForId(objectId()));
    return profile_;
}

void Character::acquireResources() {
    profile();
}

void Character::freeResources() {
    profile_.reset();
}

void Character::setDirection(int direction) {
    // Negative values wrap: -1 gives (-1 % 4 + 4) % 4 = 3, and 5 gives 1.
    direction = ((direction % 4) + 4) % 4;
    if (direction == currentDir_) return;
    currentDir_ = direction;
    setSprite(direction);
    calculateAndSetPosition();
}

void Character::setSprite(int direction) {
    showFrameOfList("standing", direction);
}

void Character::showFrameOfList(const std::string& list, int direction) {
    const auto& picture = sprite();
    if (!picture) return;
    if (const auto& art = profile()) {
        if (auto frame = art->getSpriteFrameIndex(list, static_cast<std::uint32_t>(direction))) {
            picture->setDisplayFrame(frame);
        }
    }
    // Odd directions use the profile's offset as it is. Even ones negate its x and flip the
    // picture: an offset of (10, 5) at r = 0.5 gives (5, 2.5) or (-5, 2.5).
    bool odd = direction % 2 != 0;
    picture->setPosition(odd ? spriteAlignment() : spriteAlignmentFlip());
    picture->setFlipX(!odd);
}

Point Character::spriteAlignment() {
    const auto& art = profile();
    if (!art) return Point();
    float r = ScreenProfile::getReducingScaleFactor();
    return Point(art->spriteOffset().x * r, art->spriteOffset().y * r);
}

Point Character::spriteAlignmentFlip() {
    Point p = spriteAlignment();
    return Point(-p.x, p.y);
}

void Character::climb() {
    const auto& picture = sprite();
    if (!picture) return;
    std::shared_ptr<FiniteTimeAction> step;
    const auto& art = profile();
    if (art && art->hasAnimation("climb")) {
        if (auto animation =
                art->getAnimationIndex("climb", static_cast<std::size_t>(currentDir_))) {
            step = Animate::create(animation, true);
        }
    }
    // A figure without a climb animation still waits 0.5 s per step before it jumps.
    if (!step) step = DelayTime::create(kMissingAnimationSeconds);
    // The callback holds only a weak pointer, so a pending step does not keep the figure alive;
    // once the figure is gone, the chain stops.
    std::weak_ptr<Node> self = shared_from_this();
    auto action = Sequence::create({step, CallFunc::create([self] {
                                        if (auto node = self.lock()) {
                                            static_cast<Character&>(*node).continueClimbing();
                                        }
                                    })});
    action->setTag(kClimbActionTag);
    picture->runAction(action);
}

void Character::continueClimbing() {
    // One jump per direction, scaled by r: direction 0 at r = 0.5 moves by (-21.5, -36).
    static const Point kJumps[4] = {{-43, -72}, {-43, 72}, {43, 72}, {43, -72}};
    float r = ScreenProfile::getReducingScaleFactor();
    Point jump = kJumps[((currentDir_ % 4) + 4) % 4];
    setPosition(getPosition() + Point(jump.x * r, jump.y * r));
    climb();
}

void Character::die() {
    const auto& picture = sprite();
    if (!picture) return;
    // Stops any climbing or walking first, even when there is no dying animation to play.
    picture->stopAllActions();
    const auto& art = profile();
    if (!art || !art->hasAnimation("die")) return;
    // Played once, keeping its last frame.
    if (auto animation = art->getAnimationIndex("die", static_cast<std::size_t>(currentDir_))) {
        picture->runAction(Animate::create(animation, false));
    }
}

std::optional<std::vector<Point>> Character::getBorderPositions() const {
    Level* level = getLevel();
    if (!level) return std::nullopt;
    const float x = static_cast<float>(tile_position_X());
    const float y = static_cast<float>(tile_position_Y());
    std::vector<Point> free;
    // Only the level's isWall decides which tiles are free; the order +y, -y, +x, -x is kept in
    // the result.
    for (Point p : {Point(x, y + 1), Point(x, y - 1), Point(x + 1, y), Point(x - 1, y)}) {
        if (!level->placement().isWall(p)) free.push_back(p);
    }
    // nullopt, not an empty list, when all four are blocked or the figure has no level.
    if (free.empty()) return std::nullopt;
    return free;
}

}  // namespace boutique
