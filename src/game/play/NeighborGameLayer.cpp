#include "game/play/NeighborGameLayer.h"

#include "game/data/GameState.h"
#include "game/data/StoreObject.h"
#include "game/play/Camera.h"
#include "game/store/Level.h"
#include "game/store/NeighborEngine.h"

namespace boutique {

std::shared_ptr<NeighborGameLayer> NeighborGameLayer::initWithNeighborSaveGame(
    std::shared_ptr<GameState> neighbor) {
    auto layer = std::make_shared<NeighborGameLayer>();
    layer->neighbor_ = std::move(neighbor);
    layer->setAnchorPoint(Point(0, 0));
    if (layer->neighbor_ && !layer->neighbor_->stores.empty()) {
        layer->store_ = layer->neighbor_->stores.front();
        for (const auto& floor : layer->store_->levelFloors()) {
            if (auto level = std::dynamic_pointer_cast<Level>(floor)) {
                level->setBelongsToNeighbor(true);
                layer->floors_.push_back(level);
            }
        }
    }
    auto engine = NeighborEngine::get();
    engine->setNeighborState(layer->neighbor_);
    if (!layer->floors_.empty()) layer->showFloor(layer->floors_.front());
    const Camera::Screen screen = Camera::screen();
    const float scale = Camera::defaultScale(screen);
    layer->setScale(scale);
    if (layer->gameLevel_) {
        layer->setPosition(
            Camera::initialPosition(screen, Camera::floor(*layer->gameLevel_), scale));
    }
    engine->turnOn();
    return layer;
}

bool NeighborGameLayer::changeToFloor(int floor) {
    for (const auto& level : floors_) {
        if (level->floor() == floor) {
            showFloor(level);
            return true;
        }
    }
    return false;
}

void NeighborGameLayer::showFloor(const std::shared_ptr<Level>& level) {
    if (level == gameLevel_) return;
    auto engine = NeighborEngine::get();
    engine->clear();
    if (gameLevel_) removeChild(gameLevel_.get(), false);
    gameLevel_ = level;
    addChild(level, 0, kLevelTag);
    engine->collectSpawnPointsOnLevel(level);
}

}  // namespace boutique
