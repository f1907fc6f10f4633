#pragma once
// The floors' old store-view seam, kept only while the last store files still ask through
// it; every question goes on to GameServices.

#include <memory>
#include <string>
#include <vector>

#include "foundation/Geometry.h"
#include "game/kit/services/GameServices.h"

namespace boutique {

class FloorViewServices {
public:
    bool isEditing() { return view().isEditing(); }
    bool getDidFinishGameLayerLoad() { return view().getDidFinishGameLayerLoad(); }
    std::shared_ptr<Item> theNewObject() { return view().theNewObject(); }
    std::vector<std::shared_ptr<Level>> floors() { return view().floors(); }
    bool isNeighbor() { return view().isNeighbor(); }
    void displayNotificationWithTitleAndMessage(const std::string& title,
                                                const std::string& message) {
        view().showMessage(title, message);
    }
    void openExpandStoreMenuWitSize(Size size) { view().openExpandStoreMenuWitSize(size); }
    void updateLabels() { view().updateLabels(); }
    void updateQuestProgressWithActionObjectAndQuantity(int action, int object, int quantity) {
        GameServices::get().progression().updateQuestProgress(action, object, quantity);
    }

private:
    static StoreViewService& view() { return GameServices::get().storeView(); }
};

}  // namespace boutique
