/*
 * Keeps three optional sprites as children of a menu item and shows one of them at a time.
 * replaceImage swaps a sprite into its slot, removes the old child, and pins the new one at the
 * item's origin. Every state change, whether selection, enabling or a new picture, ends in
 * updateImagesVisibility, which picks the visible sprite. The content size comes from the first
 * existing sprite at initialisation, and afterwards only from setNormalImage.
 */
#include "engine/SpriteMenuItem.h"

#include "engine/Sprite.h"

namespace boutique {

std::shared_ptr<SpriteMenuItem> SpriteMenuItem::itemFromNormalSprite(
    std::shared_ptr<Sprite> normal, std::shared_ptr<Sprite> selected,
    std::shared_ptr<Sprite> disabled, Callback callback) {
    auto item = std::make_shared<SpriteMenuItem>();
    item->initFromNormalSpriteSelectedSpriteDisabledSpriteTargetSelector(
        std::move(normal), std::move(selected), std::move(disabled), std::move(callback));
    return item;
}

void SpriteMenuItem::initFromNormalSpriteSelectedSpriteDisabledSpriteTargetSelector(
    std::shared_ptr<Sprite> normal, std::shared_ptr<Sprite> selected,
    std::shared_ptr<Sprite> disabled, Callback callback) {
    setCallback(std::move(callback));
    replaceImage(normal_, std::move(normal));
    replaceImage(selected_, std::move(selected));
    replaceImage(disabled_, std::move(disabled));
    Sprite* first = firstImage();
    setContentSize(first ? first->getContentSize() : Size());
    updateImagesVisibility();
}

void SpriteMenuItem::replaceImage(std::shared_ptr<Sprite>& slot, std::shared_ptr<Sprite> image) {
    // Passing the sprite already in the slot does nothing, so it is neither removed nor added
    // again. A new sprite that already has a parent is repositioned but not added here.
    if (slot == image) return;
    if (slot) removeChild(slot.get(), true);
    slot = std::move(image);
    if (slot) {
        // A zero anchor and position make every picture start at the item's bottom-left corner.
        slot->setAnchorPoint(Point(0, 0));
        slot->setPosition(Point(0, 0));
        if (!slot->getParent()) addChild(slot);
    }
}

void SpriteMenuItem::setNormalImage(std::shared_ptr<Sprite> image) {
    replaceImage(normal_, std::move(image));
    // A null normal image leaves the content size as it was.
    if (normal_) setContentSize(normal_->getContentSize());
    updateImagesVisibility();
}

void SpriteMenuItem::setSelectedImage(std::shared_ptr<Sprite> image) {
    replaceImage(selected_, std::move(image));
    updateImagesVisibility();
}

void SpriteMenuItem::setDisabledImage(std::shared_ptr<Sprite> image) {
    replaceImage(disabled_, std::move(image));
    updateImagesVisibility();
}

Sprite* SpriteMenuItem::firstImage() const {
    if (normal_) return normal_.get();
    if (selected_) return selected_.get();
    return disabled_.get();
}

void SpriteMenuItem::setColor(Color3B color) {
    color_ = color;
    // The values are also stored on the item, so getColor and getOpacity answer even when there
    // are no sprites.
    for (auto* s : {normal_.get(), selected_.get(), disabled_.get()}) {
        if (s) s->setColor(color);
    }
    Node::setColor(color);
}

void SpriteMenuItem::setOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
    for (auto* s : {normal_.get(), selected_.get(), disabled_.get()}) {
        if (s) s->setOpacity(opacity);
    }
    Node::setOpacity(opacity);
}

void SpriteMenuItem::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void SpriteMenuItem::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void SpriteMenuItem::setIsEnabled(bool enabled) {
    MenuItem::setIsEnabled(enabled);
    updateImagesVisibility();
}

void SpriteMenuItem::updateImagesVisibility() {
    // A disabled item shows the disabled sprite, an enabled and selected item shows the selected
    // one, and otherwise the normal one shows. When that slot is empty, the first existing sprite
    // shows instead. For example, a disabled item with only a normal sprite shows the normal one.
    Sprite* shown = normal_.get();
    if (!isEnabled() && disabled_)
        shown = disabled_.get();
    else if (isEnabled() && isSelected() && selected_)
        shown = selected_.get();
    if (!shown) shown = firstImage();
    for (auto* s : {normal_.get(), selected_.get(), disabled_.get()}) {
        if (s) s->setVisible(s == shown);
    }
}

bool SpriteMenuItem::isPointInRect(Point worldPoint) const {
    // Without cropping, this is the base hit test. With cropping, the point in item space must lie
    // inside the frame rectangle of the first existing sprite, and no sprite at all means no hit.
    if (!getCropToTextureRect()) return MenuItem::isPointInRect(worldPoint);
    Sprite* sprite = firstImage();
    if (!sprite) return false;
    return sprite->getFrameRect().containsPoint(convertToNodeSpace(worldPoint));
}

}  // namespace boutique
