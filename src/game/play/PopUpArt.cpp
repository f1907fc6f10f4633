#include "game/play/PopUpArt.h"

#include "engine/ImageMenuItem.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "foundation/Log.h"

namespace boutique::art {

std::string hdName(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return name + "-hd";
    return name.substr(0, dot) + "-hd" + name.substr(dot);
}

std::shared_ptr<Sprite> picture(const std::string& name) {
    auto sprite = Sprite::createWithFile(ScreenProfile::chooseResourceHdImage(name, hdName(name)));
    return sprite ? sprite : Sprite::create();
}

std::string font(const std::string& normal, const std::string& hd) {
    return ScreenProfile::chooseFontResourceHdImage(normal, hd);
}

std::shared_ptr<MenuItem> button(const std::string& normal, const std::string& selected,
                                 MenuItem::Callback callback) {
    std::shared_ptr<MenuItem> item = ImageMenuItem::itemFromNormalImage(
        ScreenProfile::chooseResourceHdImage(normal, hdName(normal)),
        selected.empty() ? std::string()
                         : ScreenProfile::chooseResourceHdImage(selected, hdName(selected)),
        callback);
    if (!item) item = MenuItem::create(std::move(callback));
    return item;
}

float k() {
    return ScreenProfile::getEnlargingScaleFactor() / ScreenProfile::getImageScaleFactor();
}

float d() {
    return ScreenProfile::getDoubleOnIpadScaleFactor();
}

void openStorageTab() {
    log("HUD: the shop's storage tab is not in this build yet");
}

}  // namespace boutique::art
