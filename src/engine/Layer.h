#pragma once
// A window-sized node that can take touches. With touches on, it registers with the touch
// dispatcher while it is on the stage: as a standard handler at the touch depth (minus the
// summed vertex z of it and its ancestors, truncated), unless a kind registers otherwise.
// With the wheel on, it is a wheel handler at the same depth while on the stage.

#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/StandardTouchDelegate.h"
#include "engine/TargetedTouchDelegate.h"
#include "engine/WheelDelegate.h"

namespace boutique {

class MultilineBitmapFontLabel;
class TextLabel;

class Layer : public Node,
              public TargetedTouchDelegate,
              public StandardTouchDelegate,
              public WheelDelegate {
public:
    Layer();
    ~Layer() override;
    static std::shared_ptr<Layer> create() { return std::make_shared<Layer>(); }

    bool getIsTouchEnabled() const { return isTouchEnabled_; }
    void setIsTouchEnabled(bool enabled);

    bool getIsWheelEnabled() const { return isWheelEnabled_; }
    void setIsWheelEnabled(bool enabled);

    // Registers this layer with the touch dispatcher; kinds override it to register as a
    // targeted handler or at another priority.
    virtual void registerWithTouchDispatcher();
    virtual void unregisterWithTouchDispatcher();
    // The touch-depth priority: minus getAbsoluteZ, truncated toward zero.
    int touchDepthPriority() const;

    void onEnter() override;
    void onExit() override;

    // A multiline bitmap-font label as a child, its position laid out for the phone and
    // scaled by the screen's horizontal and vertical factors; alignment 0 centres (anchor x
    // 0.5), 1 aligns left (x 0), any other right (x 1).
    std::shared_ptr<MultilineBitmapFontLabel> addLabelWithBMFontPositionWidthAlignmentZ(
        const std::string& text, const std::string& fontFile, Point position, float width,
        int alignment, int z);
    // A white "Helvetica-Bold" label at the position as given, anchored at its left edge or
    // its middle.
    std::shared_ptr<TextLabel> addWhiteLabelPositionFontSizeAlignLeftZ(const std::string& text,
                                                                       Point position,
                                                                       float fontSize,
                                                                       bool alignLeft, int z);

    // A targeted layer claims nothing unless its kind says otherwise.
    bool ccTouchBeganWithEvent(Touch* touch, TouchEvent* event) override;
    const Node* touchNode() const override { return this; }
    // A layer takes no notch unless its kind says otherwise.
    bool wheelScrolledAt(Point location, float notches) override;

protected:
    // For registering: this layer as either kind of handler, sharing its ownership.
    std::shared_ptr<TargetedTouchDelegate> asTargetedDelegate();
    std::shared_ptr<StandardTouchDelegate> asStandardDelegate();

private:
    void registerWheel();
    void unregisterWheel();

    bool isTouchEnabled_ = false;
    bool isWheelEnabled_ = false;
};

}  // namespace boutique
