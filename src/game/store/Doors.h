#pragma once
// A door in one of the walls: customers come in and leave through it. It opens for 0.5 s
// each time someone passes, and only while nothing stands on its tile.

#include "game/store/SpawningItem.h"
#include "game/store/WallItem.h"

namespace boutique {

class Doors : public WallItem, public SpawningItem {
public:
    static constexpr int kTag = 112;
    static constexpr int kCloseActionTag = 5;

    bool isKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::Doors || WallItem::isKindOf(kind);
    }
    std::string className() const override { return "Doors"; }

    void initWithId(int id) override;
    void initWithCoder(KeyedUnarchiver& coder) override;
    void destroy() override;

    bool isOpen() const { return isOpen_; }
    // Whether nothing blocks the door's tile.
    bool canOpen() const;
    bool open();
    void close();
    // Frame d of "open" while open, of "standing" otherwise.
    void setSprite(int direction) override;

    bool canSpawnCharacter() override { return canOpen(); }
    bool spawnCharacter() override;
    bool canExitCharacter() override { return canOpen(); }
    bool exitCharacter(const std::shared_ptr<Customer>& customer) override;
    void cleanupCharacters() override {}

protected:
    void placedOnLevel(Level& level) override;

private:
    bool isOpen_ = false;
};

}  // namespace boutique
