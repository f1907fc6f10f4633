// Level: the expand buttons and a floor growing with its maps, meshes and objects.

#include "game/store/Level.h"

#include <algorithm>

#include "engine/LazyTextureSprite.h"
#include "engine/SpriteMenuItem.h"
#include "foundation/Log.h"
#include "foundation/StringFormat.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/kit/services/GameServices.h"
#include "game/store/FloorNotices.h"
#include "game/store/FloorStack.h"
#include "game/store/LevelObject.h"

namespace boutique {

// --- Expansion -----------------------------------------------------------------------------

void Level::loadExpandButtons() {
    if (belongsToNeighbor_) return;
    if (!expandWidth_ && !expandHeight_) {
        auto widthPicture = LazyTextureSprite::createWithFile("arrow_expand.png");
        auto heightPicture = LazyTextureSprite::createWithFile("arrow_expand.png");
        if (!widthPicture || !heightPicture) return;
        heightPicture->setFlipX(true);
        MenuItem::Callback click = weakCall(&Level::clickExpand);
        expandWidth_ = SpriteMenuItem::itemFromNormalSprite(widthPicture, nullptr, nullptr, click);
        expandHeight_ =
            SpriteMenuItem::itemFromNormalSprite(heightPicture, nullptr, nullptr, click);
        for (const auto& button : {expandWidth_, expandHeight_}) {
            button->setVertexZ(0.1f);
            button->setScale(loosePictureScale());
            addChild(button);
        }
    }
    float W = mapSize().width, H = mapSize().height;
    float tw = tileSize_.width, th = tileSize_.height;
    // Each arrow stands just off its front edge, its distance from the edge in the floor's
    // points of the plain phone. The left one keeps to the edge's upper part, clear of the
    // HUD's Floors and Show buttons in the screen's lower left corner.
    constexpr float kLeftAlong = 0.15f;  // of the left front edge, from its left corner
    const float r = loosePictureScale();
    expandHeight_->setPosition(kLeftAlong * W * tw / 2 - 20 * r, (1 - kLeftAlong) * W * th / 2);
    expandWidth_->setPosition(tw * (W + H / 2) / 2 + 50 * r, H * th / 4 - 25 * r);
}

void Level::clickExpand() {
    auto available = GameProfile::get().getAllAvailableExpand();
    if (!available || available->empty()) {
        FloorNotices::message("Sorry!", "You can't expand your store any more.");
        return;
    }
    int level = 0;
    if (auto state = GameState::get()) level = state->playerLevel();
    std::shared_ptr<ExpandObject> chosen = available->back();
    for (const auto& expansion : *available) {
        if (expansion->minLevel() <= level) {
            chosen = expansion;
            break;
        }
    }
    FloorNotice notice;
    notice.kind = FloorNotice::Kind::ExpandMenu;
    notice.size = Size(chosen->size().width, chosen->size().height);
    FloorNotices::post(notice);
}

void Level::resizeAllLevelsTo(Size size) {
    const Size before = mapSize();
    for (const auto& floor : std::vector(FloorStack::played().floors())) {
        if (floor) floor->resizeThisLevelTo(size);
    }
    auto& progression = GameServices::get().progression();
    progression.updateQuestProgress(6, 26, static_cast<int>(size.width));
    // A new floor is 7 x 9 and every expansion grows both sides, so the achievement goes to
    // the expansion that first takes the floor past 16.
    const Size after = mapSize();
    if (before.width + before.height <= 16 && after.width + after.height > 16) {
        progression.unlockAchievement("FASHION_35");
    }
}

void Level::resizeThisLevelTo(Size size) {
    Size old = mapSize();
    if (!placement_.map_.canGrowTo(size)) {
        log(stringWithFormat("Floor %d not resized from %g x %g to %g x %g: floors only grow",
                             floor_, old.width, old.height, size.width, size.height));
        return;
    }
    bool wasEditing = editing_;
    // The store may be in edit mode on another floor: spawning must stay off until the player
    // leaves it, not start again because this floor was not the one being edited.
    bool storeEditing = GameServices::get().storeView().isEditing();
    setEditing(true);
    resizeMapArraysToSize(size);
    loadBackground();
    generateWalls();
    generateTiledMap();
    loadExpandButtons();
    if (Node* view = getParent()) {
        float s = view->getScale();
        float dW = size.width - old.width, dH = size.height - old.height;
        view->setPosition(view->getPosition() + Point(-dH * s * tileSize_.width / 2,
                                                      -(dH + dW) * s * tileSize_.height / 2));
    }
    if (wasEditing) {
        setEditing(true);
    } else {
        leaveEditing(!storeEditing);
    }
}

void Level::resizeMapArraysToSize(Size size) {
    // Every kept object moves with its tile to the tile's new place in the floor's space.
    for (const auto& object : placement_.map_.growTo(size, kDefaultTileId, defaultWallId())) {
        object->calculateAndSetPosition();
    }
}

}  // namespace boutique
