/*
 * Gives each placeable store object its catalogue profile, picture, tile footprint and direction,
 * floor placement, access tiles, depth, selection, likes and save form. An item is made blank and
 * then initialised: initWithId loads the profile "item<id>", builds the picture and faces
 * direction 1, while initWithCoder first reads id, key and likes, then initialises, then reads
 * place and direction. A turn goes through setSizeOnMap, which takes the item off its floor's map
 * matrix and puts it back with the new footprint before the frame and position follow. Most kinds
 * let their profile go after loading, and profile() reloads it lazily. The like button's meaning
 * depends on whose floor the item stands on.
 */
#include "game/store/Item.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/LazyTextureSprite.h"
#include "engine/ParticleSystem.h"
#include "engine/ScreenProfile.h"
#include "engine/SpriteFrame.h"
#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/ItemProfile.h"
#include "game/data/SaveRange.h"
#include "game/kit/services/GameServices.h"
#include "game/store/FloorNotices.h"
#include "game/store/Level.h"

namespace boutique {

namespace {

// The picture is added at z 1, so the like button and then the like particles draw above it.
constexpr int kLikeButtonZOrder = 10;
constexpr int kLikeParticleZOrder = 50;

// Id 7 gives the profile name "item7".
std::string profileNameFor(int id) {
    return "item" + std::to_string(id);
}

}  // namespace

Item::Item() = default;

Item::~Item() = default;

// --- Creation --------------------------------------------------------------------------------

void Item::initWithId(int id) {
    // The profile comes from the id's name, but the id itself is set only after the picture is
    // built.
    initWithTitle(profileNameFor(id));
    setObjectId(id);
}

void Item::initWithTitle(const std::string& profileName) {
    // A profile loaded here stays in place, so profile() does not reload it from objectId while
    // objectId is still unset.
    profile_ = ItemProfile::profileWithName(profileName);
    auto picture = std::make_shared<LazyTextureSprite>();
    if (auto frame = frameOfList("standing", 0)) picture->setDisplayFrame(frame);
    // Anchored at bottom centre so the alignment offsets measure from the item's base.
    picture->setAnchorPoint(Point(0.5f, 0));
    addChild(picture, 1, kSpriteTag);
    assignSprite(picture);
    // Applies the footprint, the "standing" frame for direction 1 and the position in one step.
    setDirection(1);
    if (profile_ && profile_->hasAnimation("anim")) runProfileAnimationForever(*picture, "anim");
    // A key decoded before this call is kept; only 0 counts as having none.
    if (itemPK_ == 0) itemPK_ = newKey();
    // Likes decoded before initialisation show their button straight away.
    refreshLikeButton();
}

void Item::initWithIdAndKeys(int id, const ItemKeys& keys) {
    // Only the address is stored, so the keys must outlive the call; clearing it afterwards sends
    // later newKey calls to the running game.
    keys_ = &keys;
    initWithId(id);
    keys_ = nullptr;
}

std::int32_t Item::newKey() const {
    return keys_ ? (*keys_)() : GameState::getNextItemPK();
}

// --- Archive ---------------------------------------------------------------------------------

std::vector<std::string> Item::classChain() const {
    // Gift gives {"Gift", "Item", "NSObject"}; a plain Item gives {"Item", "NSObject"}.
    std::vector<std::string> chain = {className()};
    if (chain.front() != "Item") chain.push_back("Item");
    chain.push_back("NSObject");
    return chain;
}

void Item::encodeWithCoder(KeyedArchiver& coder) const {
    std::int32_t x = tile_position_X(), y = tile_position_Y(), direction = currentDir_;
    // While editing, both the tile and the direction come from the store view instead of the live
    // item.
    if (editing_) {
        // The player is dragging the item: the save keeps where it last stood validly. The
        // live item and the floor's maps stay as they are, so the drag goes on untouched.
        StoreViewService& view = GameServices::get().storeView();
        Point good = view.lastGoodPosition();
        x = wholeTile(good.x);
        y = wholeTile(good.y);
        direction = view.lastGoodDirection();
    }
    coder.encodeInt32(x, "tile_position_X");
    coder.encodeInt32(y, "tile_position_Y");
    coder.encodeInt32(objectId(), "objectId");
    coder.encodeInt32(direction, "currentDir");
    coder.encodeInt32(itemPK_, "itemPK");
    coder.encodeInt32(likesPending_, "likesPending");
}

void Item::initWithCoder(KeyedUnarchiver& coder) {
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    // Id, key and likes are read first: the id decides whether the item can be built at all.
    int id = coder.decodeInt32("objectId", 0, kMost);
    itemPK_ = coder.decodeInt32("itemPK", 0, kMost);
    likesPending_ = coder.decodeInt32("likesPending", 0, SaveRange::kMaxCount);
    // A failed read stops before any picture or profile is made.
    if (coder.failed()) return;
    // A place beyond any floor's last tile, or none, is kept one step off the floor (-1 or
    // the largest side): the floor then finds the item a place of its own (Level).
    const auto readPlace = [this, &coder] {
        setTile_position_X(coder.decodeInt32("tile_position_X", -1, Level::kMaxMapSide, -1));
        setTile_position_Y(coder.decodeInt32("tile_position_Y", -1, Level::kMaxMapSide, -1));
    };
    // An id the catalogue does not know has no picture to make: the item is read no further
    // than its place, which its floor names when it leaves the item out.
    if (!GameProfile::get().getItemWithId(id)) {
        // Remembered so that decodedWhole reports false and the subclasses skip their own fields.
        unknownSavedId_ = id;
        readPlace();
        return;
    }
    // One saved without a key takes the save's next, as the parts it makes do.
    initWithIdAndKeys(id, keysOfDecode(coder));
    // The raw setters only store the numbers; nothing is placed on a map or repositioned here.
    readPlace();
    // Set directly, replacing the direction 1 from initialisation, without recomputing footprint,
    // frame or position here.
    currentDir_ = coder.decodeInt32("currentDir", 0, 3);
    // Only sellers keep their profile and texture after loading; the rest drop both, and profile()
    // loads the profile again on demand.
    if (!isKindOf(ObjectKind::Seller)) {
        freeResources();
        if (auto lazy = std::dynamic_pointer_cast<LazyTextureSprite>(sprite())) {
            lazy->releaseTexture();
        }
    }
}

// --- Profile and picture ---------------------------------------------------------------------

const std::shared_ptr<ItemProfile>& Item::profile() {
    // Lazily reloads a profile dropped by freeResources, named from the current objectId.
    if (!profile_) profile_ = ItemProfile::profileWithName(profileNameFor(objectId()));
    return profile_;
}

void Item::freeResources() {
    profile_.reset();
}

void Item::acquireResources() {
    if (!profile_) profile_ = ItemProfile::profileWithName(profileNameFor(objectId()));
}

// Null when the profile is missing or has no such list.
std::shared_ptr<SpriteFrame> Item::frameOfList(const std::string& list, int index) {
    const auto& p = profile();
    if (!p || !p->hasSpriteFrame(list)) return nullptr;
    return p->getSpriteFrameIndex(list, static_cast<std::uint32_t>(index));
}

// Lifts the picture by 16 per tile of footprint height plus 16, scaled by R: an offset of (10, 40)
// with height 2 and R 1 gives (10, 40 - 48) = (10, -8).
Point Item::spriteAlignment() const {
    Point offset = profile_ ? profile_->spriteOffset() : Point();
    float R = ScreenProfile::getReducingScaleFactor();
    return Point(offset.x * R, R * (offset.y - (16.0f * float(tileHeight_) + 16)));
}

Point Item::spriteAlignmentFlip() const {
    Point offset = profile_ ? profile_->spriteOffset() : Point();
    float R = ScreenProfile::getReducingScaleFactor();
    // Mirrors the x offset and measures the lift by the footprint width, to match a picture
    // flipped horizontally.
    return Point(-(offset.x * R), R * (offset.y - (16.0f * float(tileWidth_) + 16)));
}

void Item::showFrameForDirection(Sprite& picture, const std::string& list, int direction) {
    if (auto frame = frameOfList(list, direction)) picture.setDisplayFrame(frame);
    // Direction 2 is even, so it shows flipped at the flipped alignment; direction 1 shows
    // unflipped.
    bool even = direction % 2 == 0;
    picture.setFlipX(even);
    picture.setPosition(even ? spriteAlignmentFlip() : spriteAlignment());
}

void Item::setSprite(int direction) {
    if (sprite()) showFrameForDirection(*sprite(), "standing", direction);
}

void Item::runProfileAnimationForever(Sprite& target, const std::string& name) {
    const auto& p = profile();
    if (!p || !p->hasAnimation(name)) return;
    auto animation = p->getAnimation(name);
    if (!animation) return;
    // Stops the previous tagged animation first, so that only one picture animation runs at a
    // time.
    target.stopActionByTag(kPictureAnimationTag);
    auto action = RepeatForever::create(Animate::create(animation));
    action->setTag(kPictureAnimationTag);
    target.runAction(action);
}

// --- Footprint, direction and position ---------------------------------------------------------

std::optional<Size> Item::footprintForDirection(int direction) {
    const auto& p = profile();
    if (!p || p->sizes().empty()) return std::nullopt;
    const auto& sizes = p->sizes();
    // Direction 5 and direction -1 both use entry 0, as does direction 3 when the profile lists
    // only two sizes.
    std::size_t entry = direction >= 0 && direction <= 3 ? std::size_t(direction) : 0;
    if (entry >= sizes.size()) entry = 0;
    return Size(sizes[entry].x, sizes[entry].y);
}

bool Item::setSizeOnMap(int direction) {
    auto footprint = footprintForDirection(direction);
    if (!footprint) return false;
    int w = static_cast<int>(footprint->width), h = static_cast<int>(footprint->height);
    // An unchanged footprint and direction leave the floor's map untouched.
    if (w == tileWidth_ && h == tileHeight_ && direction == currentDir_) return true;
    Level* level = getLevel();
    // Removal has to happen while the old footprint is still set, and the re-add after the new
    // one, so the matrix never keeps stale tiles.
    if (level) level->placement().removeLevelObjectOnMapMatrix(*this);
    setFootprint(w, h);
    if (level)
        level->placement().addLevelObjectToMapMatrix(
            std::static_pointer_cast<Item>(shared_from_this()));
    // Also true when the item has no floor: only the footprint changed.
    return true;
}

void Item::setDirection(int direction) {
    // 5 becomes 1; C++ keeps the sign of the remainder, so -1 stays -1 and then uses footprint
    // entry 0.
    direction %= 4;
    // With no footprint in the profile the item keeps its old direction, frame and position.
    if (!setSizeOnMap(direction)) return;
    currentDir_ = direction;
    setSprite(direction);
    // Positioned last because the midpoint depends on the new footprint.
    calculateAndSetPosition();
}

Point Item::midpointOfTiles(const Level& level, Point first, Point last) const {
    Point a = level.geometry().transformTileToTileSpace(first);
    Point b = level.geometry().transformTileToTileSpace(last);
    return Point((a.x + b.x) / 2, (a.y + b.y) / 2);
}

void Item::calculateAndSetPosition() {
    Level* level = getLevel();
    if (!level) {
        // An item that is not on a floor sits at the origin.
        setPosition(Point());
        return;
    }
    Point first = tilePosition();
    // A 2x1 item at tile (3, 4) spans (3, 4) to (4, 4), and it is positioned at the midpoint of
    // those two tiles.
    Point last(first.x + float(tileWidth_ - 1), first.y + float(tileHeight_ - 1));
    setPosition(midpointOfTiles(*level, first, last));
}

void Item::setTilePosition(Point tile) {
    // An unchanged whole tile does nothing, so repeated calls during a drag cost nothing.
    if (wholeTile(tile.x) == tile_position_X() && wholeTile(tile.y) == tile_position_Y()) {
        return;
    }
    // This only moves the item's own numbers; unlike moveToTile, it leaves the floor's map matrix
    // alone.
    LevelObject::setTilePosition(tile);
    calculateAndSetPosition();
}

void Item::setTilePositionAndDirection(Point tile, int direction) {
    // The tile is set first so that setDirection's final positioning uses the new tile.
    setTilePosition(tile);
    setDirection(direction);
}

void Item::resetValues() {
    // -1 never equals a real direction or tile, so the next setDirection and setTilePosition apply
    // afresh instead of returning early.
    currentDir_ = -1;
    setTile_position_X(-1);
    setTile_position_Y(-1);
}

void Item::moveToTile(Point tile) {
    const std::int32_t x = wholeTile(tile.x), y = wholeTile(tile.y);
    if (x == tile_position_X() && y == tile_position_Y()) return;
    Level* level = getLevel();
    if (!level) return;
    // The floor's map must accept the move first; if it refuses, the item keeps its tile and
    // position.
    if (!level->placement().tryMoveItemOnMapMatrixToPoint(
            std::static_pointer_cast<Item>(shared_from_this()), Point(float(x), float(y)))) {
        return;
    }
    setTile_position_X(x);
    setTile_position_Y(y);
    calculateAndSetPosition();
}

bool Item::canMoveToTileWithDirection(Point tile, int direction) {
    Level* level = getLevel();
    // Without a floor nothing can block the item, so any tile counts as allowed.
    if (!level) return true;
    auto footprint = footprintForDirection(direction);
    return level->placement().canPositionItemToPointWithSize(*this, tile,
                                                             footprint.value_or(Size()));
}

bool Item::canPositionToLevelOnTile(Level& level, Point tile) {
    // Uses the current footprint, not that of some other direction.
    return level.placement().canPositionItemToPointWithSize(
        *this, tile, Size(float(tileWidth_), float(tileHeight_)));
}

// --- Access points -----------------------------------------------------------------------------

std::optional<std::vector<Point>> Item::getAccessPoints() {
    Level* level = getLevel();
    if (!level) return std::nullopt;
    float x = float(tile_position_X()), y = float(tile_position_Y());
    float w = float(tileWidth_), h = float(tileHeight_);
    std::vector<Point> points;
    auto offer = [&](Point tile) {
        if (!level->placement().isWall(tile)) points.push_back(tile);
    };
    // Checks the ring of tiles around the footprint without its corners: a 2x1 item at (2, 3)
    // offers (2, 2), (2, 4), (3, 2), (3, 4), (1, 3) and (4, 3), in that order, and wall tiles are
    // dropped.
    for (int i = 0; i < tileWidth_; ++i) {
        offer(Point(x + float(i), y - 1));
        offer(Point(x + float(i), y + h));
    }
    for (int j = 0; j < tileHeight_; ++j) {
        offer(Point(x - 1, y + float(j)));
        offer(Point(x + w, y + float(j)));
    }
    // An item boxed in by walls reports none rather than an empty list.
    if (points.empty()) return std::nullopt;
    return points;
}

Point Item::getMainAccessPoint() {
    auto points = getAccessPoints();
    // The first tile that is not a wall, in the order above; the origin when there is none.
    return points && !points->empty() ? points->front() : Point();
}

// --- Selection, editing and drawing --------------------------------------------------------------

void Item::setSelected(bool selected) {
    selected_ = selected;
    refreshLabel();
}

void Item::refreshLabel() {
    // No label while editing or unselected; it is posted two tile heights above the item, in world
    // space.
    if (!selected_ || editing_) return;
    Level* level = getLevel();
    if (!level) return;
    Point above = getPosition() + Point(0, 2 * level->tileSize().height);
    FloorNotice notice;
    notice.kind = FloorNotice::Kind::ItemLabel;
    notice.item = this;
    notice.point = level->convertToWorldSpace(above);
    FloorNotices::post(notice);
}

void Item::setZ() {
    Level* level = getLevel();
    if (!level) return;
    // While dragging, the item is raised 20 above its base depth so it draws over its neighbours.
    float depth = baseDepth(*level, getPosition().y);
    if (editing_) {
        depth += 20;
    } else {
        Size tile = level->tileSize();
        // A small tilt for footprints that are not square: tile (5, 2), footprint 1x3 and tiles of
        // 64x32 give 3*2/(8*96), about 0.008; square footprints add nothing.
        depth += float(tile_position_X() - tile_position_Y()) * float(tileHeight_ - tileWidth_) /
                 (8 * (tile.width + tile.height));
    }
    // The floor reorders only when the depth changed and the z order actually differs, while
    // noteDepth runs every time.
    if (depth != getVertexZ()) {
        setVertexZ(depth);
        int z = zOrderForDepth(*level, depth);
        if (z != getZOrder()) level->reorderObject(*this, z);
    }
    noteDepth(*level, depth);
}

void Item::draw(DrawContext& context) {
    LevelObject::draw(context);
    if (!selected_) return;
    if (Level* level = getLevel()) {
        // The selection rhombus is drawn over the normal drawing, covering the whole footprint.
        std::array<std::array<float, 3>, 4> rhombus{};
        level->geometry().getBaseRhombusForFootprint(rhombus, float(tile_width_X()),
                                                     float(tile_height_Y()));
        Level::drawSelectionRhombus(context, rhombus);
    }
}

void Item::editingModeEnter() {
    // The like button hides for the edit and is rebuilt from the like state when it ends.
    hideLikeButton();
}

void Item::editingModeExit() {
    refreshLikeButton();
}

std::shared_ptr<ItemObject> Item::getItemObject() const {
    // Looked up by catalogue id each time; null for an id the catalogue lacks.
    return GameProfile::get().getItemWithId(objectId());
}

void Item::describeForStore(StoreFloor::PlacedObject& placed) const {
    placed.kind = StoreFloor::PlacedObject::Kind::Other;
    placed.objectId = objectId();
    // Only the parts a save keeps: a staircase's upper part is made anew at every load.
    placed.itemPK = partType() == 0 ? itemPK_ : 0;
}

// --- Likes -------------------------------------------------------------------------------------

void Item::likeReceived() {
    ++likesPending_;
    refreshLikeButton();
}

void Item::refreshLikeButton() {
    // Without a like of either kind nothing shows on anyone's floor, so whose floor it is need
    // not be asked (every new object from the shop comes here).
    bool show = false;
    if (neighborLiked_ || likesPending_ > 0) {
        // On a neighbour's floor only neighborLiked counts; on one's own only pending likes: 3
        // pending and no neighbour like shows the button at home but not next door.
        show = standsOnNeighborFloor() ? neighborLiked_ : likesPending_ > 0;
    }
    if (show) {
        showLikeButton();
    } else {
        hideLikeButton();
    }
}

void Item::showLikeButton() {
    // The button is built once, on first need, and then only shown or hidden.
    if (!likeButton_) {
        auto button = Sprite::createWithFile(
            ScreenProfile::chooseFontResourceHdImage("liked_icon.png", "liked_icon-hd.png"));
        // Without the image, nothing is built, and the next call tries again.
        if (!button) return;
        float F = ScreenProfile::getDoubleOnIpadScaleFactor();
        Point at(F * -16, F * 35);
        // Wall items put the button higher, with the x offset depending on whether the direction
        // is odd; other items use (-16, 35), all scaled by F.
        if (isKindOf(ObjectKind::WallItem)) {
            at = currentDir_ % 2 != 0 ? Point(F * -26, F * 60) : Point(F * -6, F * 60);
        }
        button->setPosition(at);
        button->setAnchorPoint(Point());
        button->setVertexZ(0.1f);
        addChild(button, kLikeButtonZOrder);
        // Bobs 10 up and back down, 0.5 seconds each way, for ever.
        button->runAction(RepeatForever::create(Sequence::create(
            {MoveBy::create(0.5f, Point(0, 10)), MoveBy::create(0.5f, Point(0, -10))})));
        likeButton_ = button;
    }
    likeButton_->setVisible(true);
}

void Item::hideLikeButton() {
    if (likeButton_) likeButton_->setVisible(false);
}

bool Item::applyCollectLike() {
    // On a neighbour's floor a tap only marks the like and gives no experience.
    if (standsOnNeighborFloor()) {
        neighborLiked_ = true;
        refreshLikeButton();
        return true;
    }
    // Returns false on one's own floor when nothing is pending, so no reward or effect follows.
    if (likesPending_ < 1) return false;
    // One tap collects every pending like together: 2 experience points in all.
    if (auto state = GameState::get()) {
        state->setPlayerXp(state->playerXp() + 2);
        state->likeCollected();
    }
    if (Level* level = getLevel()) {
        Point first = tilePosition();
        // The XP number rises from 2.1 tile heights above the midpoint of the footprint's corner
        // tiles.
        Point last(first.x + float(tileWidth_), first.y + float(tileHeight_));
        Point above =
            midpointOfTiles(*level, first, last) + Point(0, 2.1f * level->tileSize().height);
        Point screen = level->convertToWorldSpace(above);
        FloorNotices::post(FloorNotice::Kind::XpNumber, 2, screen);
        FloorNotices::post(FloorNotice::Kind::XpAnimation, 0, screen);
    }
    // Cleared before the refresh so that the button hides.
    likesPending_ = 0;
    refreshLikeButton();
    if (auto particles = ParticleSystem::particleWithFile("like_particle.plist")) {
        particles->setPositionType(ParticleSystem::PositionType::Relative);
        particles->setPosition(Point());
        particles->setScale(ScreenProfile::getDoubleOnIpadScaleFactor());
        // The particles remove themselves when done, so repeated taps do not pile up nodes.
        particles->setAutoRemoveOnFinish(true);
        addChild(particles, kLikeParticleZOrder);
    }
    return true;
}

}  // namespace boutique
