#include "game/play/HudScreens.h"

namespace boutique {

std::map<std::string, HudScreens::Maker>& HudScreens::makers() {
    static std::map<std::string, Maker> table;
    return table;
}

void HudScreens::add(const std::string& kind, Maker maker) {
    if (!maker) {
        remove(kind);
        return;
    }
    makers()[kind] = std::move(maker);
}

void HudScreens::remove(const std::string& kind) {
    makers().erase(kind);
}

bool HudScreens::has(const std::string& kind) {
    return makers().count(kind) != 0;
}

std::shared_ptr<Node> HudScreens::make(const std::string& kind, const ScreenArgs& args) {
    auto found = makers().find(kind);
    if (found == makers().end()) return nullptr;
    // A copy: a maker may register or remove makers while it builds.
    Maker maker = found->second;
    return maker(args);
}

void HudScreens::clear() {
    makers().clear();
}

}  // namespace boutique
