#pragma once
// A modal pop-up: a dimming backdrop and a centred container whose content scales in with a
// small overshoot when the pop-up opens and shrinks away when it closes.
//
// Subclasses put their pictures, labels and menus into popUpNode, so that its scale and fade
// act on all of them. A pop-up shown by the HUD leaves through the HUD's pop-up queue, which
// frees the HUD's slot for the next one; any other pop-up removes itself from its parent.

#include <functional>
#include <memory>

#include "game/kit/ui/MenuLayer.h"

namespace boutique {

class Sprite;

class PopUpLayer : public MenuLayer {
public:
    static constexpr std::uint8_t kShownBackdropOpacity = 180;
    static constexpr float kBackdropFadeIn = 0.5f;
    static constexpr float kScaleUp = 0.18f;
    static constexpr float kScaleSettle = 0.05f;
    static constexpr float kOvershoot = 1.1f;
    static constexpr float kDisappear = 0.18f;
    static constexpr float kRemoveDelay = 0.5f;

    PopUpLayer();
    static std::shared_ptr<PopUpLayer> create() { return std::make_shared<PopUpLayer>(); }

    const std::shared_ptr<Sprite>& getBackColor() const { return backColor_; }
    const std::shared_ptr<Node>& getPopUpNode() const { return popUpNode_; }

    // Backdrop fades to 180 over 0.5 s; the container grows to 1.1 in 0.18 s, settles to 1.0
    // in 0.05 s and then appearFinished runs.
    virtual void appear();
    // Called once the scale-in has ended, for each appear.
    virtual void appearFinished();
    // Backdrop, scale and opacity of the container all go to 0 in 0.18 s.
    virtual void disappear();
    // Stops taking touches at once, plays the disappearance and leaves 0.5 s later.
    virtual void exitMenu();
    // Leaves the stage: through the HUD when it is the parent (the HUD answers through
    // GameServices::storeView, freeing the pop-up's slot in its queue), else from the parent.
    virtual void removeMenu();

    void onEnter() override;
    void onExit() override;

protected:
    std::shared_ptr<Sprite> backColor_;
    std::shared_ptr<Node> popUpNode_;
};

}  // namespace boutique
