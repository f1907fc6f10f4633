#pragma once
// What the floors and the objects on them ask of the screens above them: the store view (its
// edit state, the object being placed), the HUD, the play scene, quests and sounds. Those live
// in a later subsystem, which installs its own implementation in FloorServices; until then
// every call is empty and answers zero values, as a store view that is not there does.
// Screen points are the floor's points in world space (Node::convertToWorldSpace), which is
// what the store view's gamePointToScreen gives.

#include <memory>
#include <string>
#include <vector>

#include "foundation/Geometry.h"

namespace boutique {

class Item;
class Level;

// GameLayer, HudLayer, GameScene, Quests and SoundEngine, as the floors call them.
class FloorViewServices {
public:
    virtual ~FloorViewServices() = default;

    // GameLayer
    virtual bool isEditing() { return false; }
    virtual bool getDidFinishGameLayerLoad() { return false; }
    // The object being placed and not yet bought; floors leave it out of their archives.
    virtual std::shared_ptr<Item> theNewObject() { return nullptr; }
    // Where the item being moved last stood validly.
    virtual Point lastGoodPosition() { return Point(); }
    virtual int lastGoodDirection() { return 0; }
    // The four floors of the store on screen, in floor order.
    virtual std::vector<std::shared_ptr<Level>> floors() { return {}; }
    virtual float scale() { return 1.0f; }
    virtual void deselectObject() {}

    // GameScene
    virtual bool isNeighbor() { return false; }

    // AppDelegate: 2 while a shake-started store sale runs.
    virtual float saleMultiplier() { return 1.0f; }

    // HudLayer
    virtual void showLabelForItemAtPosition(Item* item, Point screenPoint) {
        (void)item, (void)screenPoint;
    }
    virtual void displayCoinsAtPositionWithPrice(Point screenPoint, float price) {
        (void)screenPoint, (void)price;
    }
    virtual void displayXpAddedNumberWithAmount(Point screenPoint, float amount) {
        (void)screenPoint, (void)amount;
    }
    virtual void displayXPAddedAnimation(Point screenPoint) { (void)screenPoint; }
    virtual void showToolTipWithTextAtPositionAutoHide(const std::string& text, Point screenPoint,
                                                       bool autoHide) {
        (void)text, (void)screenPoint, (void)autoHide;
    }
    virtual void displayNotificationWithTitleAndMessage(const std::string& title,
                                                        const std::string& message) {
        (void)title, (void)message;
    }
    virtual void openExpandStoreMenuWitSize(Size size) { (void)size; }
    virtual void updateLabels() {}

    // Quests and SoundEngine
    virtual void updateQuestProgressWithActionObjectAndQuantity(int action, int object,
                                                                int quantity) {
        (void)action, (void)object, (void)quantity;
    }
    virtual void playLevelUp() {}
};

}  // namespace boutique
