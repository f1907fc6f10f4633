/*
 * Builds sprite menu items from picture file names. Each name becomes a sprite through
 * Sprite::createWithFile, and the three sprites go to SpriteMenuItem's sprite initialiser together
 * with the callback.
 */
#include "engine/ImageMenuItem.h"

#include "engine/Sprite.h"

namespace boutique {

namespace {
std::shared_ptr<Sprite> spriteOf(const std::string& file) {
    // An empty name gives no sprite instead of a failed load, which lets the selected and disabled
    // states be left out.
    return file.empty() ? nullptr : Sprite::createWithFile(file);
}
}  // namespace

std::shared_ptr<ImageMenuItem> ImageMenuItem::itemFromNormalImage(const std::string& normal,
                                                                  const std::string& selected,
                                                                  const std::string& disabled,
                                                                  Callback callback) {
    // The item is already owned by a shared_ptr when init runs.
    auto item = std::make_shared<ImageMenuItem>();
    item->initFromNormalImageSelectedImageDisabledImageTargetSelector(normal, selected, disabled,
                                                                      std::move(callback));
    return item;
}

void ImageMenuItem::initFromNormalImageSelectedImageDisabledImageTargetSelector(
    const std::string& normal, const std::string& selected, const std::string& disabled,
    Callback callback) {
    initFromNormalSpriteSelectedSpriteDisabledSpriteTargetSelector(
        spriteOf(normal), spriteOf(selected), spriteOf(disabled), std::move(callback));
}

}  // namespace boutique
