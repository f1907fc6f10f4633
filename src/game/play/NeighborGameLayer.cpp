/*
 * Shows a neighbour's saved store during a visit. It takes the first store's floors, marks them as
 * the neighbour's and fills the first floor with random customers that can be reached from a door.
 * The player can pan, pinch, change floors, help a producing machine and like items. The touch
 * handlers tell a tap from a drag: a tap selects an item, and a second tap on the same item likes
 * it through LikeRecord and the social service. Floor changes and camera moves set target_ and
 * schedule dragUpdate, which steps toward it each frame until Camera::glideStep reports arrival;
 * switchingLevel_ holds touches off until then. The shared NeighborEngine is cleared and given new
 * spawn points whenever the shown floor changes.
 */
#include "game/play/NeighborGameLayer.h"

#include <algorithm>

#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/ScreenProfile.h"
#include "engine/Touch.h"
#include "foundation/Clock.h"
#include "foundation/Random.h"
#include "game/data/GameState.h"
#include "game/data/StoreObject.h"
#include "game/kit/services/GameServices.h"
#include "game/play/HudLayer.h"
#include "game/play/LikeRecord.h"
#include "game/play/PlayHud.h"
#include "game/play/Quests.h"
#include "game/play/TutorialManager.h"
#include "game/store/AStar.h"
#include "game/store/Customer.h"
#include "game/store/Item.h"
#include "game/store/Level.h"
#include "game/store/LevelGrid.h"
#include "game/store/Machine.h"
#include "game/store/NeighborEngine.h"

namespace boutique {

namespace {

bool inTutorial() {
    return TutorialManager::sharedTutorialManager().isInTutorial();
}

bool isNeighborKind(const Item& item, ObjectKind kind) {
    return item.isKindOf(kind);
}

}  // namespace

// --- Construction -------------------------------------------------------------------------

std::shared_ptr<NeighborGameLayer> NeighborGameLayer::initWithNeighborSaveGame(
    std::shared_ptr<GameState> neighbor) {
    // Null when there is no neighbour, no store, or a null first store; only the first store is
    // ever shown.
    if (!neighbor || neighbor->stores.empty() || !neighbor->stores.front()) return nullptr;
    auto layer = std::make_shared<NeighborGameLayer>();
    layer->neighbor_ = std::move(neighbor);
    layer->store_ = layer->neighbor_->stores.front();
    // Only floors that are Level objects are kept, in levelFloors order. getUpperLevel and
    // getLowerLevel index floors_ by floor number, so they assume floor n sits at index n.
    for (const auto& floor : layer->store_->levelFloors()) {
        if (auto level = std::dynamic_pointer_cast<Level>(floor)) {
            level->setBelongsToNeighbor(true);
            layer->floors_.push_back(level);
        }
    }
    // A store with no Level floor yields null rather than an empty view.
    if (layer->floors_.empty()) return nullptr;
    layer->gameLevel_ = layer->floors_.front();
    // The first floor goes in at z order 1; floors swapped in later by showFloor go in at 0.
    layer->addChild(layer->gameLevel_, 1, kLevelTag);

    // The engine is a shared singleton. Clearing it drops whatever an earlier scene left before
    // this floor's spawn points and the neighbour's state go in.
    auto engine = NeighborEngine::get();
    engine->clear();
    engine->collectSpawnPointsOnLevel(layer->gameLevel_);
    engine->turnOn();
    engine->setNeighborState(layer->neighbor_);

    // Runs once, for the first floor only; showFloor places no customers on floors shown later.
    layer->placeVisitingCustomers();

    layer->setIsTouchEnabled(true);
    layer->setAnchorPoint(Point(0, 0));
    layer->setInitialPosition();

    auto& social = GameServices::get().social();
    // The welcome pop-up opens only when the neighbour has avatar parts and a HUD exists.
    if (layer->neighbor_->profile.avatarParts) {
        if (auto hud = HudLayer::existing()) {
            hud->openers().displayNeighborWelcomeAndName(layer->neighbor_->profile.avatarParts,
                                                         social.loadedUserName());
        }
    }
    // May switch floor and start a glide toward a machine, so it runs after the camera's initial
    // position is set.
    layer->checkForRequestHelpMachine();
    social.refreshLikesRemaining();
    return layer;
}

NeighborGameLayer::~NeighborGameLayer() {
    // Every floor is cleaned up when the view goes, including floors that are not on screen.
    for (const auto& floor : floors_) floor->cleanup();
}

int NeighborGameLayer::customerTarget(int reputation, int freeTiles) {
    // Takes ten percent of the free tiles (truncated), minus one, scales that by reputation out of
    // 100 and adds one. Example: reputation 50 and 95 free tiles give a tenth of 9 and 0.5 * 8 + 1
    // = 5 customers; reputation 0 always gives 1.
    const int tenth = static_cast<int>(freeTiles * 0.1);
    return static_cast<int>(reputation / 100.0 * (tenth - 1) + 1);
}

void NeighborGameLayer::placeVisitingCustomers() {
    Level& level = *gameLevel_;
    // If the door check fails, the floor gets no customers and neither placedCustomers_ nor the
    // engine's customer count is set.
    if (!level.checkForBlockedDoors()) return;
    const int freeTiles = level.placement().getNumOfFreeTiles();
    const int target = customerTarget(neighbor_->customerReputation(), freeTiles);
    const int width = level.mapWidth();
    const int height = level.mapHeight();
    // The play scene refuses a floor without a map; nothing is drawn on one all the same.
    if (width <= 0 || height <= 0) return;

    // Doors are found by tag among the floor's children; each one is a start point for the
    // reachability search.
    std::vector<std::shared_ptr<LevelObject>> doors;
    for (const auto& child : level.getChildren()) {
        if (child->getTag() != Level::kTagDoor) continue;
        if (auto door = std::dynamic_pointer_cast<LevelObject>(child)) doors.push_back(door);
    }
    auto grid = std::make_shared<LevelGrid>(level);
    AStar astar;
    // Paths may only step between edge-adjacent tiles.
    astar.setAllowDiagonals(false);
    astar.setDelegate(grid);

    int count = 0;
    // At most one random tile is tried per free tile, so the loop ends even when fewer than target
    // tiles qualify; repeated or taken tiles simply use up attempts.
    for (int attempt = 0; attempt < freeTiles; ++attempt) {
        const int x = Random::random() % width;
        const int y = Random::random() % height;
        const Point tile(static_cast<float>(x), static_cast<float>(y));
        bool reachable = false;
        for (const auto& door : doors) {
            const Point from = door->tilePosition();
            // A tile that is itself a door counts as reachable without a path search.
            if (from.x == tile.x && from.y == tile.y) {
                reachable = true;
                break;
            }
            if (!astar.findPathTo(from, tile).empty()) {
                reachable = true;
                break;
            }
        }
        // Occupancy is checked only after reachability. A placed customer is entered into the map
        // matrix before the next attempt.
        if (!reachable || level.placement().isTaken(tile)) continue;
        auto customer = Customer::randomCustomer();
        // A null random customer uses up the attempt without placing anyone.
        if (!customer) continue;
        level.addChild(customer, 1);
        level.placement().addLevelObjectToMapMatrix(customer);
        customer->setTilePosition(tile);
        customer->setPosition(level.geometry().transformTileToTileSpace(tile));
        ++count;
        if (count == target) break;
    }
    // Stores the number actually placed, which can be below target.
    placedCustomers_ = count;
    NeighborEngine::get()->setNumberOfCustomers(count);
}

// --- Floors -------------------------------------------------------------------------------

bool NeighborGameLayer::changeToFloor(int floor) {
    for (const auto& level : floors_) {
        if (level->floor() == floor) {
            setLevelPreserveState(level, false);
            return true;
        }
    }
    return false;
}

std::shared_ptr<Level> NeighborGameLayer::getUpperLevel() const {
    if (!gameLevel_) return nullptr;
    const int next = gameLevel_->floor() + 1;
    // Floor numbers serve as indices into floors_; above the top floor there is no upper level.
    if (next < 0 || static_cast<std::size_t>(next) >= floors_.size()) return nullptr;
    return floors_[static_cast<std::size_t>(next)];
}

std::shared_ptr<Level> NeighborGameLayer::getLowerLevel() const {
    // Floor 0 has nothing below it.
    if (!gameLevel_ || gameLevel_->floor() <= 0) return nullptr;
    const auto below = static_cast<std::size_t>(gameLevel_->floor() - 1);
    return below < floors_.size() ? floors_[below] : nullptr;
}

// Ignores a null level and the level already shown. The camera keeps its x and zoom and moves y by
// the floor difference times kFloorHeight at the current scale, then glides there. Example: going
// from floor 0 to floor 1 lowers the target y by s * r * kFloorHeight. Touches stay off until the
// glide arrives.
void NeighborGameLayer::setLevelPreserveState(const std::shared_ptr<Level>& level, bool) {
    if (!level || level == gameLevel_) return;
    switchingLevel_ = true;
    deselectObject();
    const int oldFloor = gameLevel_ ? gameLevel_->floor() : 0;
    showFloor(level);
    // The gesture restarts, so a drag in progress does not carry over to the new floor.
    gesture_.oneFingerStart = Point();
    gesture_.mayDrag = true;
    const float s = getScale();
    const float r = ScreenProfile::getReducingScaleFactor();
    const Point p = getPosition();
    target_.position = adjustPositionInboundsOffset(
        Point(p.x, p.y + s * r * kFloorHeight * float(oldFloor - level->floor())), 0);
    target_.zoom = s;
    scheduleGlide();
}

void NeighborGameLayer::showFloor(const std::shared_ptr<Level>& level) {
    auto engine = NeighborEngine::get();
    engine->clear();
    // The outgoing floor's earnings time is refreshed, and it is detached with the false flag;
    // floors_ still holds it, so it can be shown again.
    if (gameLevel_) {
        gameLevel_->refreshLastEarningsTime();
        removeChild(gameLevel_.get(), false);
    }
    gameLevel_ = level;
    addChild(level, 0, kLevelTag);
    engine->collectSpawnPointsOnLevel(level);
}

// --- Selection and likes ------------------------------------------------------------------

std::shared_ptr<Item> NeighborGameLayer::getFirstItemAt(const Touch& touch) const {
    return gameLevel_ ? gameLevel_->contents().pickItemAt(touchToGamePoint(touch)) : nullptr;
}

void NeighborGameLayer::selectObject(const std::shared_ptr<Item>& object) {
    if (!object) return;
    // Stairs change the floor instead of being selected, except during the tutorial. Part type 0
    // goes up, any other goes down, and a missing floor does nothing.
    if (isNeighborKind(*object, ObjectKind::Stairs) && !inTutorial()) {
        deselectObject();
        auto target = object->partType() == 0 ? getUpperLevel() : getLowerLevel();
        if (target) setLevelPreserveState(target, false);
        return;
    }
    // A tap on any machine helps the friend at once, without the select-then-tap step that items
    // use.
    if (auto machine = std::dynamic_pointer_cast<Machine>(object)) {
        deselectObject();
        machine->hideArrow();
        machine->helpFriend();
        GameServices::get().social().checkForNeededHelpOrInvitations();
        return;
    }
    // Items already liked, sellers, and anything during the tutorial cannot be selected.
    if (object->neighborLiked()) return;
    if (inTutorial() || isNeighborKind(*object, ObjectKind::Seller)) return;
    // A second tap on the selected item likes it and clears the selection.
    if (object == selectedObject_.lock()) {
        like();
        deselectObject();
        return;
    }
    deselectObject();
    Level* level = object->getLevel();
    // An object that is not attached to a floor uses the shown floor's geometry.
    if (!level) level = gameLevel_.get();
    // The hint sits above the middle of the footprint: both corners are converted to floor space,
    // averaged and raised by 2.1 tile heights. Example: corners at (100,40) and (140,60) with a
    // tile height of 20 give (120,92).
    const Point first = object->tilePosition();
    const Point last(first.x + float(object->tile_width_X()),
                     first.y + float(object->tile_height_Y()));
    const Point a = level->geometry().transformTileToTileSpace(first);
    const Point b = level->geometry().transformTileToTileSpace(last);
    const Point above((a.x + b.x) / 2, (a.y + b.y) / 2 + 2.1f * level->tileSize().height);
    if (auto hud = HudLayer::existing())
        hud->guides().showTapToLikeOnPosition(gamePointToScreen(above));
    selectedObject_ = object;
}

void NeighborGameLayer::deselectObject() {
    PlayHud::releaseSelection(selectedObject_);
}

void NeighborGameLayer::like() {
    PlayHud::hideTapToBuy();
    auto item = selectedObject_.lock();
    auto& social = GameServices::get().social();
    const std::string neighbor = social.loadedUserUDID();
    // With no selection or no loaded neighbour id nothing happens, not even a message.
    if (!item || neighbor.empty()) return;
    const std::int64_t likes = social.likesRemaining();
    // The clock is cut to whole seconds, the unit LikeRecord stores.
    const auto now = static_cast<std::int64_t>(Clock::now());
    // The verdict comes before any change, so a refused like spends no point and records nothing.
    switch (LikeRecord::check(neighbor, item->itemPK(), likes, now)) {
        case LikeRecord::Verdict::NoLikesLeft:
            PlayHud::message("Running Low...",
                             "You don't have enough like points! Check out in next few hours for "
                             "more like points!");
            return;
        case LikeRecord::Verdict::AlreadyLiked:
            PlayHud::message("Already Liked!", "You have already liked this item.");
            return;
        case LikeRecord::Verdict::Allowed:
            break;
    }
    // The like is recorded, spent and shown before the item animates and the neighbour is
    // messaged; the label shows likes - 1, computed from the count read above.
    LikeRecord::record(neighbor, item->itemPK(), now);
    social.setLikesRemaining(likes - 1);
    if (auto hud = HudLayer::existing()) {
        if (const auto& label = hud->getLikesLbl()) label->setString(std::to_string(likes - 1));
    }
    item->applyCollectLike();
    social.sendFashionMessageWithTypeToUser(std::to_string(item->itemPK()), 4, neighbor);
    Quests::updateQuestProgressWithActionObjectAndQuantity(Quests::kNeighborItemLiked,
                                                           item->objectId(), 1);
}

void NeighborGameLayer::checkForRequestHelpMachine() {
    auto& social = GameServices::get().social();
    const std::string neighbor = social.loadedUserUDID();
    // The request's key is looked up as an item key on every floor in order, and the first
    // producing machine that carries it wins.
    if (const auto key = social.requestForHelpFrom(neighbor)) {
        for (const auto& level : floors_) {
            auto machine = std::dynamic_pointer_cast<Machine>(
                level->contents().getItemWithPK(std::int32_t(*key)));
            if (!machine || machine->currentState() != Machine::kProducing) continue;
            changeToFloor(level->floor());
            gesture_.mayDrag = true;
            const Point q = gamePointToScreen(machine->getPosition());
            const Size win = Director::get().getWinSize();
            const Point centre(win.width / 2, win.height / 2 - 30);
            // The camera moves by the machine's distance from that point on screen, at any
            // zoom.
            const Point p = getPosition();
            // Example: a machine at screen point (300,200) in a 480x320 window, whose centre point
            // is (240,130), moves the layer by (-60,-70) before the bounds are applied.
            target_.position =
                adjustPositionInboundsOffset(Point(p.x + centre.x - q.x, p.y + centre.y - q.y), 0);
            target_.zoom = getScale();
            scheduleGlide();
            machine->showArrow();
            return;
        }
    }
    // No request, or none that a producing machine carries: the request is dropped.
    if (!neighbor.empty()) social.removeRequestForHelp(neighbor);
}

// --- Camera -------------------------------------------------------------------------------

Camera::Floor NeighborGameLayer::cameraFloor() const {
    // Without a floor, the camera works from a default Floor.
    return gameLevel_ ? Camera::floor(*gameLevel_) : Camera::Floor{};
}

float NeighborGameLayer::minScale() const {
    const Camera::Screen s = Camera::screen();
    // The zoom is limited to between 0.8 and 2.5 times the screen's t * f product; pinching uses
    // both limits.
    return 0.8f * s.t * s.f;
}

float NeighborGameLayer::maxScale() const {
    const Camera::Screen s = Camera::screen();
    return 2.5f * s.t * s.f;
}

void NeighborGameLayer::setInitialPosition() {
    // Stops any glide and snaps to the default scale and position for the shown floor, with
    // target_ set to match so that no glide follows.
    unschedule("dragUpdate");
    switchingLevel_ = false;
    const Camera::Screen screen = Camera::screen();
    const float scale = Camera::defaultScale(screen);
    setScale(scale);
    setPosition(Camera::initialPosition(screen, cameraFloor(), scale));
    target_ = Camera::Target{getPosition(), scale};
}

Point NeighborGameLayer::adjustPositionInboundsOffset(Point position, float offset) const {
    return Camera::bounded(position, offset, getScale(), Camera::screen(), cameraFloor());
}

Camera::Bound NeighborGameLayer::bound(float slack) const {
    // The lambda captures this, so the bound must not outlive the layer.
    return [this, slack](Point p) { return adjustPositionInboundsOffset(p, slack); };
}

Point NeighborGameLayer::touchToGamePoint(const Touch& touch) const {
    return Camera::toFloor(touch.getLocation(), getPosition(), getScale());
}

Point NeighborGameLayer::gamePointToScreen(Point gamePoint) const {
    return Camera::toScreen(gamePoint, getPosition(), getScale());
}

void NeighborGameLayer::scheduleGlide() {
    scheduleMember("dragUpdate", &NeighborGameLayer::dragUpdate, ScreenProfile::idealInterval());
}

// Runs every scheduled frame and moves position and scale one step toward target_.
void NeighborGameLayer::dragUpdate(float) {
    const Camera::Glide glide = Camera::glideStep(getPosition(), getScale(), target_);
    if (glide.arrived) {
        switchingLevel_ = false;
        // While a finger is still down the schedule keeps running, so the ongoing drag or pinch
        // keeps being followed.
        if (!isTouching_) unschedule("dragUpdate");
        return;
    }
    setPosition(glide.position);
    setScale(glide.scale);
}

void NeighborGameLayer::initDragZoomValues(const TouchSet& touches) {
    gesture_.begin(touches);
}

void NeighborGameLayer::dragLayer(const Touch& touch) {
    // A drag may overshoot the bounds by kDragSlack, scaled by the reducing factor; when the touch
    // ends, settle pulls the view back with zero slack.
    const float slack = kDragSlack * ScreenProfile::getReducingScaleFactor();
    gesture_.drag(touch.getLocation(), getPosition(), target_, bound(slack));
}

void NeighborGameLayer::doubleDragZoomLayer(const TouchSet& touches) {
    gesture_.pinch(touches, target_, minScale(), maxScale(), bound(0));
}

// --- Touches ------------------------------------------------------------------------------

void NeighborGameLayer::ccTouchesBeganWithEvent(const TouchSet& touches, TouchEvent* event) {
    // During a floor switch touches are ignored, but the glide is scheduled again so the switch
    // completes.
    if (switchingLevel_) {
        scheduleGlide();
        return;
    }
    isTouching_ = true;
    // Setting the target to the current view halts any glide in progress where it is.
    target_ = Camera::Target{getPosition(), getScale()};
    scheduleGlide();
    // When the event supplies all touches on screen, those decide the gesture: one finger may
    // become a tap, two start a pinch, and three or more do nothing.
    const TouchSet& all = event ? event->allTouches() : touches;
    if (all.size() == 1) {
        isTap_ = true;
        initDragZoomValues(all);
    } else if (all.size() == 2) {
        initDragZoomValues(all);
    }
}

void NeighborGameLayer::ccTouchesMovedWithEvent(const TouchSet& touches, TouchEvent* event) {
    // Any movement cancels the tap, even during a floor switch.
    isTap_ = false;
    if (switchingLevel_) return;
    PlayHud::hideItemLabel();
    PlayHud::hideTapToBuy();
    const TouchSet& all = event ? event->allTouches() : touches;
    if (all.size() == 2) {
        doubleDragZoomLayer(all);
    } else if (all.size() == 1) {
        dragLayer(*all[0]);
    } else {
        return;
    }
    // A drag or a pinch clears the selection.
    deselectObject();
}

void NeighborGameLayer::ccTouchesEndedWithEvent(const TouchSet& touches, TouchEvent*) {
    isTouching_ = false;
    if (switchingLevel_) return;
    // Only the first ended touch is hit-tested.
    if (isTap_ && !touches.empty()) {
        isTap_ = false;
        if (auto item = getFirstItemAt(*touches[0])) {
            selectObject(item);
        } else {
            deselectObject();
            PlayHud::hideTapToBuy();
        }
    }
    // After every touch end the view is pulled back in bounds, and a glide is scheduled when
    // settle asks for one.
    if (Camera::settle(getPosition(), isGliding(), target_, bound(0))) scheduleGlide();
}

void NeighborGameLayer::ccTouchesCancelledWithEvent(const TouchSet& touches, TouchEvent* event) {
    // A cancelled touch is never a tap.
    isTap_ = false;
    ccTouchesEndedWithEvent(touches, event);
}

}  // namespace boutique
