#pragma once
// A sprite menu item made from picture files (through the texture cache and the resource
// lookup). A missing or unreadable name gives no sprite for that state.

#include <memory>
#include <string>

#include "engine/SpriteMenuItem.h"

namespace boutique {

class ImageMenuItem : public SpriteMenuItem {
public:
    ImageMenuItem() = default;
    static std::shared_ptr<ImageMenuItem> itemFromNormalImage(const std::string& normal,
                                                              const std::string& selected = {},
                                                              const std::string& disabled = {},
                                                              Callback callback = {});
    static std::shared_ptr<ImageMenuItem> itemFromNormalImage(const std::string& normal,
                                                              const std::string& selected,
                                                              Callback callback) {
        return itemFromNormalImage(normal, selected, {}, std::move(callback));
    }
    virtual void initFromNormalImageSelectedImageDisabledImageTargetSelector(
        const std::string& normal, const std::string& selected, const std::string& disabled,
        Callback callback);
};

}  // namespace boutique
