#pragma once
// A stock batch on a container: the pieces on display (`available`) and the pieces customers
// or shop assistants hold and have not yet paid for or put back (`taken`). It draws a grid of
// pieces on its container, each picture standing for `threshold` pieces, and sells them one
// by one. Taking, putting back and buying run on the main thread, as the whole floor does,
// and each keeps the batch alive while a sold-out batch leaves its container.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Node.h"
#include "foundation/Archivable.h"

namespace boutique {

class Container;
class ItemProfile;
class MerchandiseObject;

class Merchandise : public Node, public Archivable {
public:
    Merchandise();
    ~Merchandise() override;

    static std::shared_ptr<Merchandise> create(int merchandiseId, int quantity);

    // The profile "item%d" of the merchandise (none for perfume), then the pieces.
    void initWithIdAndQuantity(int merchandiseId, int quantity);
    void initWithTitleAndQuantity(const std::string& profileName, int quantity);

    std::string className() const override { return "Merchandise"; }
    void encodeWithCoder(KeyedArchiver& coder) const override;
    void initWithCoder(KeyedUnarchiver& coder) override;

    std::int32_t objectId() const { return objectId_; }
    void setObjectId(std::int32_t id) { objectId_ = id; }
    // The id a save gave the batch when the catalogue knows no merchandise of it: the batch is
    // read no further, and its container holds nothing (Container::unknownMerchandise).
    std::optional<std::int32_t> unknownSavedId() const { return unknownSavedId_; }
    std::int32_t available() const { return available_; }
    std::int32_t taken() const { return taken_; }
    std::int32_t threshold() const { return threshold_; }
    void setThreshold(std::int32_t threshold) { threshold_ = threshold; }
    std::int32_t currentDir() const { return currentDir_; }
    std::shared_ptr<Container> cont() const { return cont_.lock(); }
    void setCont(const std::shared_ptr<Container>& container) { cont_ = container; }
    std::shared_ptr<MerchandiseObject> merchandiseObject() const;
    const std::shared_ptr<ItemProfile>& profile();
    bool hasProfile() const { return profile_ != nullptr; }
    void freeResources();
    void acquireResources();
    void onEnter() override;
    void onExit() override;

    // Lays out a grid of a x b pieces at the given spacing for the container's direction.
    void alignWithContSizeTileSizeAndDirection(float columns, float rows, Size tileSize,
                                               int direction);
    // Shows as many pieces as the stock fills; a sold-out batch leaves its container.
    void refreshSprites();

    // A customer or assistant picks a piece up; NO when none is on display.
    bool take();
    // A picked-up piece goes back on display; NO when none is held.
    bool putBack();
    // A held piece is paid for and leaves the store: the coins it sells for
    // (GameState::salePayment, 0 without a catalogue record), worked out here once: they fly
    // up from the rack on the player's own floor and are what the paying customer credits.
    // None when no piece is held.
    std::optional<int> buy();
    // More pieces on display (fewer for a negative count).
    void addMore(int count);

    void setTint(std::uint32_t tint);

private:
    std::int32_t objectId_ = 0;
    std::optional<std::int32_t> unknownSavedId_;
    std::int32_t available_ = 0;
    std::int32_t taken_ = 0;
    std::int32_t threshold_ = 0;
    std::int32_t currentDir_ = 1;
    std::weak_ptr<Container> cont_;
    std::shared_ptr<ItemProfile> profile_;
};

}  // namespace boutique
