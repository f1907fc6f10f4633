/*
 * Wraps a label node as a menu item. The label is the item's drawn child, and its colour and
 * opacity stand for the item's. Selection runs ScaleTo actions on the item under one tag, and
 * disabling swaps the label's colour.
 */
#include "engine/LabelMenuItem.h"

#include "engine/actions/ScaleTo.h"

namespace boutique {

std::shared_ptr<LabelMenuItem> LabelMenuItem::itemWithLabel(std::shared_ptr<Node> label,
                                                            Callback callback) {
    auto item = std::make_shared<LabelMenuItem>();
    item->setCallback(std::move(callback));
    item->setLabel(std::move(label));
    return item;
}

void LabelMenuItem::setLabel(std::shared_ptr<Node> label) {
    // The old label is removed with cleanup before the new one is taken.
    if (label_) removeChild(label_.get(), true);
    label_ = std::move(label);
    if (!label_) {
        setContentSize(Size());
        return;
    }
    label_->setAnchorPoint(Point(0, 0));
    label_->setPosition(Point(0, 0));
    // A label that already has a parent stays there and is not added as a child; the item still
    // takes its size.
    if (!label_->getParent()) addChild(label_);
    // This is the colour that enabling restores.
    colorBackup_ = label_->getColor();
    setContentSize(label_->getContentSize());
}

void LabelMenuItem::setColor(Color3B color) {
    if (label_) label_->setColor(color);
}

Color3B LabelMenuItem::getColor() const {
    return label_ ? label_->getColor() : Color3B::white();
}

void LabelMenuItem::setOpacity(std::uint8_t opacity) {
    if (label_) label_->setOpacity(opacity);
}

std::uint8_t LabelMenuItem::getOpacity() const {
    return label_ ? label_->getOpacity() : 255;
}

void LabelMenuItem::activate() {
    if (isEnabled()) {
        // The zoom is undone first, so the item is back at its original scale when the callback
        // runs.
        stopActionByTag(kZoomActionTag);
        setScale(originalScale_);
    }
    MenuItem::activate();
}

void LabelMenuItem::selected() {
    if (!isEnabled()) return;
    MenuItem::selected();
    // A running zoom, such as an unfinished zoom-out, is stopped without reading the scale, which
    // is still between values; taking it as the original would make each quick reselect grow the
    // item further. Example: at scale 1 the item zooms to 1.2 over 0.1 s.
    if (Action* zoom = getActionByTag(kZoomActionTag)) {
        stopAction(zoom);
    } else {
        originalScale_ = getScale();
    }
    auto zoomIn = ScaleTo::create(0.1f, originalScale_ * 1.2f);
    zoomIn->setTag(kZoomActionTag);
    runAction(zoomIn);
}

void LabelMenuItem::unselected() {
    if (!isEnabled()) return;
    MenuItem::unselected();
    stopActionByTag(kZoomActionTag);
    auto zoomOut = ScaleTo::create(0.1f, originalScale_);
    zoomOut->setTag(kZoomActionTag);
    runAction(zoomOut);
}

void LabelMenuItem::setIsEnabled(bool enabled) {
    // Only a real change touches the colours, so disabling twice never backs up the grey.
    if (isEnabled() != enabled && label_) {
        if (enabled) {
            label_->setColor(colorBackup_);
        } else {
            colorBackup_ = label_->getColor();
            label_->setColor(disabledColor_);
        }
    }
    MenuItem::setIsEnabled(enabled);
}

}  // namespace boutique
