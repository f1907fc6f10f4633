// Placing a machine's finished merchandise: the store view marks the tables, racks and
// perfume stands that can take the goods and fades everything else; a tap on a marked one
// puts the goods there, and the machine is free for its next order.

#include "game/play/MerchPlacement.h"

#include <cstdio>

#include "engine/ScreenProfile.h"
#include "engine/Touch.h"
#include "foundation/Log.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/ItemObject.h"
#include "game/data/MerchandiseObject.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/play/GameLayer.h"
#include "game/play/PlayHud.h"
#include "game/play/TutorialManager.h"
#include "game/store/Container.h"
#include "game/store/Level.h"
#include "game/store/Machine.h"
#include "game/store/Merchandise.h"

namespace boutique {

namespace {
std::string noPlaceText(int type, const std::string& name) {
    const char* format =
        type == 0   ? "There is no place for your new %s. You should put more tables in your store."
        : type == 1 ? "There is no place for your new %s. You should put more racks in your store."
                    : "There is no place for your new %s. You should put more perfume stands in "
                      "your store.";
    char text[512];
    std::snprintf(text, sizeof text, format, name.c_str());
    return text;
}
}  // namespace

int MerchPlacement::lotSize(float quantityBoost, int numPerShipment) {
    const float boost = quantityBoost == 0 ? 1.0f : quantityBoost;
    return static_cast<int>(boost * static_cast<float>(numPerShipment));
}

void MerchPlacement::setPLaceMerchWithMachine(int merchId,
                                              const std::shared_ptr<Machine>& machine) {
    auto record = GameProfile::get().getMerchandiseWithId(merchId);
    if (!machine || !record) {
        log("GameLayer: refused to place merchandise " + std::to_string(merchId) +
            (record ? " without its machine" : ": no such merchandise"));
        return;
    }
    // The machine was selected by the tap that opened its pop-up; let go of it before the
    // mode change fades it with everything else that takes no goods.
    view_.deselectObject();
    machine_ = machine;
    auto machineRecord = machine->machineItemObject();
    const float boost = machineRecord ? machineRecord->quantityBoost() : 0;
    goods_ = Merchandise::create(merchId, lotSize(boost, record->numPerShipment()));
    view_.setGameMode(GameLayer::kModePlaceMerch);
    PlayHud::showCancelPlaceMerchButton();
}

void MerchPlacement::indicatePlaceForMerchandise() {
    const auto& gameLevel_ = view_.gameLevel();
    if (!gameLevel_ || !goods_) return;
    auto record = goods_->merchandiseObject();
    if (!record) return;
    bool anyPlace = false;
    for (const auto& item : gameLevel_->contents().itemsOnLevel()) {
        auto container = std::dynamic_pointer_cast<Container>(item);
        if (!container) {
            item->setTint(GameLayer::kTintFaded);
            if (item->isKindOf(ObjectKind::Machine)) item->editingModeEnter();
            continue;
        }
        const bool takes = container->takes(*goods_);
        anyPlace = anyPlace || takes;
        if (takes) {
            container->showArrow();
        } else {
            container->hideArrow();
        }
        const std::uint32_t tint = takes ? GameLayer::kTintNone : GameLayer::kTintFaded;
        container->setTint(tint);
        if (const auto& goods = container->containedItem()) {
            goods->setTint(tint);
            goods->setVisible(true);
        }
    }
    if (anyPlace) {
        // The words that ask for a tap on a rack stay off the racks' arrows.
        PlayHud::keepToolTipClear();
        return;
    }
    // The player may build a place for the goods, or cancel; only the tables' hint goes by
    // itself.
    const Point middle(240 * ScreenProfile::getHorizontalScaleFactor(),
                       160 * ScreenProfile::getVerticalScaleFactor());
    PlayHud::toolTip(noPlaceText(record->type(), record->objectName()), middle,
                     record->type() == 0);
}

std::shared_ptr<Container> MerchPlacement::getFirstContOfTypeAtPosition(
    const Merchandise& merchandise, const Touch& touch) const {
    const auto& gameLevel_ = view_.gameLevel();
    return gameLevel_ ? gameLevel_->contents().pickContainerForMerchAtPoint(
                            merchandise, view_.camera().touchToGamePoint(touch))
                      : nullptr;
}

void MerchPlacement::placeMerchTap(const Touch& touch) {
    const auto goods = goods_;
    if (!goods) return;
    auto container = getFirstContOfTypeAtPosition(*goods, touch);
    if (!container) return;
    if (!container->takes(*goods)) return;
    const auto& held = container->containedItem();
    const bool onEmpty = !held;
    if (onEmpty) {
        container->setNewContainedItem(goods);
    } else {
        held->addMore(goods->available());
    }
    auto state = GameState::get();
    auto record = goods->merchandiseObject();
    if (state && record) state->placeOrder(*record);
    if (machine_) machine_->merchPlaced();
    PlayHud::hideCancelPlaceMerchButton();
    SoundEngine::playPutEffect();
    PlayHud::xpFlyUp(view_.camera().gamePointToScreen(view_.camera().touchToGamePoint(touch)));
    view_.setGameMode(GameLayer::kModeNormal);
    auto& tutorial = TutorialManager::sharedTutorialManager();
    if (onEmpty && tutorial.isInTutorial()) tutorial.nextStep();
}

}  // namespace boutique
