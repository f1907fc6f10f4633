#pragma once
// Everything the player buys and places on a floor: furniture, containers, try-on places,
// cashier desks, doors and windows, decorations, machines, shop assistants, stairs and the
// rest. Adds to the level object its sprite profile ("item%d" with its catalogue id) and
// picture, its footprint in tiles for its direction, the tiles from which customers use it,
// moving and turning in edit mode, likes from neighbours, a primary key that names it across
// saves and players, and its form in the save game.
//
// Items are made blank and then initialised (initWithId, or initWithCoder from an archive),
// because the engine's nodes live in shared pointers: create<T>(id) does both.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Archivable.h"
#include "game/data/StoreFloor.h"
#include "game/store/LevelObject.h"

namespace boutique {

class ItemObject;
class ItemProfile;
class KeyedArchiver;
class KeyedUnarchiver;

class Item : public LevelObject, public Archivable {
public:
    static constexpr int kSpriteTag = 100;
    // The animation that runs on the picture, so that a new one can take its place.
    static constexpr int kPictureAnimationTag = 1001;

    Item();
    ~Item() override;

    template <class T = Item>
    static std::shared_ptr<T> create(int id) {
        auto item = std::make_shared<T>();
        item->initWithId(id);
        return item;
    }
    // The same, the item and the parts it makes (a staircase's upper part) keyed from `keys`.
    template <class T = Item>
    static std::shared_ptr<T> create(int id, const ItemKeys& keys) {
        auto item = std::make_shared<T>();
        item->initWithIdAndKeys(id, keys);
        return item;
    }

    bool isKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::Item || LevelObject::isKindOf(kind);
    }

    // --- Creation -----------------------------------------------------------------------
    // The profile "item%d" of the id, then the id.
    virtual void initWithId(int id);
    // Loads the profile, makes the picture from frame 0 of "standing", faces direction 1, runs
    // the profile's "anim" for ever and takes a new key unless one is set.
    virtual void initWithTitle(const std::string& profileName);
    // initWithId, with the new keys it takes (its own, unless one is set, and those of the
    // parts it makes) drawn from `keys`: a save's decode numbers what it makes itself.
    void initWithIdAndKeys(int id, const ItemKeys& keys);
    // Only the node: for kinds that build their pictures themselves.
    void superInit() {}

    // --- Archive ------------------------------------------------------------------------
    std::string className() const override { return "Item"; }
    std::vector<std::string> classChain() const override;
    void encodeWithCoder(KeyedArchiver& coder) const override;
    void initWithCoder(KeyedUnarchiver& coder) override;

    // --- Profile and picture ------------------------------------------------------------
    // The profile, loaded again when it was let go of.
    const std::shared_ptr<ItemProfile>& profile();
    bool hasProfile() const { return profile_ != nullptr; }
    void freeResources() override;
    void acquireResources() override;
    Point spriteAlignment() const;
    Point spriteAlignmentFlip() const;
    virtual void setSprite(int direction);

    // --- Footprint, direction and position ----------------------------------------------
    std::int32_t tile_width_X() const { return tileWidth_; }
    std::int32_t tile_height_Y() const { return tileHeight_; }
    std::int32_t currentDir() const { return currentDir_; }
    // The footprint of a direction from the profile's sizes (entry 0 for a direction out of
    // 0 to 3); none when the profile lists no footprint at all.
    std::optional<Size> footprintForDirection(int direction);
    virtual bool setSizeOnMap(int direction);
    virtual void setDirection(int direction);
    void calculateAndSetPosition() override;
    void setTilePosition(Point tile) override;
    void setTilePositionAndDirection(Point tile, int direction);
    // Forgets tile and direction, so that the next placement applies both afresh.
    void resetValues();
    virtual void moveToTile(Point tile);
    virtual bool canMoveToTileWithDirection(Point tile, int direction);
    bool canPositionToLevelOnTile(Level& level, Point tile) override;

    // --- Access points ------------------------------------------------------------------
    // The tiles from which figures use the item; none when there is none.
    virtual std::optional<std::vector<Point>> getAccessPoints();
    Point getMainAccessPoint();

    // --- Selection, editing and drawing -------------------------------------------------
    bool selected() const { return selected_; }
    bool editing() const { return editing_; }
    // An object taken up to be placed (chosen in the shop, or out of storage) and not yet put
    // down: it stands on a floor to be seen, but the floor's archive leaves it out.
    bool beingPlaced() const { return beingPlaced_; }
    void setBeingPlaced(bool placing) { beingPlaced_ = placing; }
    virtual void setEditing(bool editing) {
        editing_ = editing;
        depthInputsChanged();
    }
    void setSelected(bool selected);
    void refreshLabel();
    void setZ() override;
    void draw(DrawContext& context) override;
    void editingModeEnter() override;
    void editingModeExit() override;
    std::shared_ptr<ItemObject> getItemObject() const;
    // Called by the store view just before it sells the item.
    virtual void onItemDelete() {}
    // The item as the player state counts it (kind, id, what it holds or makes).
    virtual void describeForStore(StoreFloor::PlacedObject& placed) const;
    // The id a save gave the item when the catalogue knows no item of it: such an item has no
    // picture to make and is read no further than its place; its floor leaves it out of the
    // player's own store, and refuses a neighbour's save for it. None for an item read whole.
    std::optional<std::int32_t> unknownSavedId() const { return unknownSavedId_; }

    // --- Likes --------------------------------------------------------------------------
    bool neighborLiked() const { return neighborLiked_; }
    void setNeighborLiked(bool liked) { neighborLiked_ = liked; }
    std::int32_t itemPK() const { return itemPK_; }
    void setItemPK(std::int32_t key) { itemPK_ = key; }
    std::int32_t likesPending() const { return likesPending_; }
    void setLikesPending(std::int32_t likes) { likesPending_ = likes; }
    void likeReceived();
    void refreshLikeButton();
    void showLikeButton();
    void hideLikeButton();
    const std::shared_ptr<Sprite>& likeButton() const { return likeButton_; }
    bool applyCollectLike();

    // --- Kinds with a state or parts answer these; plain items are neither ----------------
    // A machine's MachineState.
    virtual int currentState() const { return 0; }
    // The part of a staircase or elevator: 0 the lower, 1 the upper.
    virtual int partType() const { return 0; }

protected:
    // Frame `index` of the profile's frame list, or null when the profile lacks it.
    std::shared_ptr<SpriteFrame> frameOfList(const std::string& list, int index);
    // Shows the frame on the picture, mirrored for an even direction, at the alignment of the
    // direction.
    void showFrameForDirection(Sprite& picture, const std::string& list, int direction);
    // Runs a profile animation on a sprite for ever (tag 0 is the running picture animation).
    void runProfileAnimationForever(Sprite& target, const std::string& name);
    void setFootprint(int width, int height) {
        tileWidth_ = width;
        tileHeight_ = height;
        depthInputsChanged();
    }
    void setCurrentDirValue(int direction) { currentDir_ = direction; }
    void setProfile(std::shared_ptr<ItemProfile> profile) { profile_ = std::move(profile); }
    // The midpoint of the floor positions of two tiles.
    Point midpointOfTiles(const Level& level, Point first, Point last) const;
    // A new key for the item or a part it makes: from the keys its initialisation was handed,
    // else the running game's.
    std::int32_t newKey() const;
    // Whether the item was read whole from the save: the kinds read their own fields only then.
    bool decodedWhole(const KeyedUnarchiver& coder) const {
        return !coder.failed() && !unknownSavedId_;
    }

private:
    std::int32_t tileWidth_ = 0;
    std::int32_t tileHeight_ = 0;
    std::shared_ptr<ItemProfile> profile_;
    std::int32_t currentDir_ = 0;
    bool selected_ = false;
    bool editing_ = false;
    bool neighborLiked_ = false;
    bool beingPlaced_ = false;
    std::int32_t itemPK_ = 0;
    // The keys handed to initWithIdAndKeys, while it runs.
    const ItemKeys* keys_ = nullptr;
    std::int32_t likesPending_ = 0;
    std::optional<std::int32_t> unknownSavedId_;
    std::shared_ptr<Sprite> likeButton_;
};

}  // namespace boutique
