#pragma once
// A menu item shown by a label (a text or bitmap-font label, or any node with a colour):
// the label swells a little while selected and greys out while disabled.

#include <memory>

#include "engine/MenuItem.h"

namespace boutique {

class LabelMenuItem : public MenuItem {
public:
    static constexpr int kZoomActionTag = 0x0c0c5002;

    LabelMenuItem() = default;
    static std::shared_ptr<LabelMenuItem> itemWithLabel(std::shared_ptr<Node> label,
                                                        Callback callback = {});

    const std::shared_ptr<Node>& getLabel() const { return label_; }
    // Replaces the label; the item takes its size.
    void setLabel(std::shared_ptr<Node> label);
    Color3B getDisabledColor() const { return disabledColor_; }
    void setDisabledColor(Color3B color) { disabledColor_ = color; }

    void setColor(Color3B color) override;
    Color3B getColor() const override;
    void setOpacity(std::uint8_t opacity) override;
    std::uint8_t getOpacity() const override;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setIsEnabled(bool enabled) override;

private:
    std::shared_ptr<Node> label_;
    Color3B colorBackup_;
    Color3B disabledColor_{126, 126, 126};
    float originalScale_ = 1;
};

}  // namespace boutique
