#pragma once
// A menu item shown by up to three sprites: normal, selected and disabled. The one for the
// item's state shows (the normal one where the others are missing); the item takes its
// size from the first sprite it has. Its colour and opacity reach all three.

#include <memory>

#include "engine/MenuItem.h"

namespace boutique {

class Sprite;

class SpriteMenuItem : public MenuItem {
public:
    SpriteMenuItem() = default;
    // Each sprite may be null.
    static std::shared_ptr<SpriteMenuItem> itemFromNormalSprite(std::shared_ptr<Sprite> normal,
                                                                std::shared_ptr<Sprite> selected,
                                                                std::shared_ptr<Sprite> disabled,
                                                                Callback callback = {});
    void initFromNormalSpriteSelectedSpriteDisabledSpriteTargetSelector(
        std::shared_ptr<Sprite> normal, std::shared_ptr<Sprite> selected,
        std::shared_ptr<Sprite> disabled, Callback callback);

    const std::shared_ptr<Sprite>& getNormalImage() const { return normal_; }
    const std::shared_ptr<Sprite>& getSelectedImage() const { return selected_; }
    const std::shared_ptr<Sprite>& getDisabledImage() const { return disabled_; }
    // Each replaces the picture (null removes it); the item's size follows the normal one.
    void setNormalImage(std::shared_ptr<Sprite> image);
    void setSelectedImage(std::shared_ptr<Sprite> image);
    void setDisabledImage(std::shared_ptr<Sprite> image);
    // The first of the normal, selected and disabled sprites that exists.
    Sprite* firstImage() const;

    void setColor(Color3B color) override;
    Color3B getColor() const override { return color_; }
    void setOpacity(std::uint8_t opacity) override;
    std::uint8_t getOpacity() const override { return opacity_; }

    void selected() override;
    void unselected() override;
    void setIsEnabled(bool enabled) override;

    // With crop-to-texture-rect the shown picture's frame rectangle, else the content.
    bool isPointInRect(Point worldPoint) const override;

protected:
    void updateImagesVisibility();
    void replaceImage(std::shared_ptr<Sprite>& slot, std::shared_ptr<Sprite> image);

private:
    std::shared_ptr<Sprite> normal_;
    std::shared_ptr<Sprite> selected_;
    std::shared_ptr<Sprite> disabled_;
    Color3B color_;
    std::uint8_t opacity_ = 255;
};

}  // namespace boutique
