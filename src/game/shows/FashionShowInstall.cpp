/*
 * Hooks the shows into the running game. The catwalk is registered as an item class by name, and
 * the HUD screen table gets factories for the intro, the instant-show pop-up and the catwalk menu.
 * uninstallFashionShows removes the same three screen kinds and the class, and also purges
 * ColorEvaluator.
 */
#include "game/shows/FashionShowInstall.h"

#include <memory>

#include "foundation/Log.h"
#include "game/play/HudScreens.h"
#include "game/shows/Catwalk.h"
#include "game/shows/CatwalkMenu.h"
#include "game/shows/ColorEvaluator.h"
#include "game/shows/FashionShowIntro.h"
#include "game/shows/InstantFashionShowPopUp.h"
#include "game/store/ItemClasses.h"

namespace boutique::shows {

namespace {
// A missing object, or one that is not a Catwalk, gives null and a log line naming the screen.
std::shared_ptr<Catwalk> catwalkOf(const ScreenArgs& args, const char* kind) {
    auto catwalk = std::dynamic_pointer_cast<Catwalk>(args.object);
    if (!catwalk) log(std::string(kind) + ": opened without a catwalk");
    return catwalk;
}
}  // namespace

void installFashionShows() {
    ItemClasses::registerClass<Catwalk>("Catwalk");
    HudScreens::add(ScreenKind::FashionShowIntro,
                    [](const ScreenArgs& args) -> std::shared_ptr<Node> {
                        // The intro cannot open without a theme. Its catwalk may be null.
                        if (!args.theme) {
                            log("FashionShowIntro: no theme to show; not opened");
                            return nullptr;
                        }
                        // Without a catwalk the show runs but is counted on none.
                        return FashionShowIntro::initWithThemeObject(
                            args.theme, catwalkOf(args, "FashionShowIntro"));
                    });
    HudScreens::add(ScreenKind::InstantFashionShowPopUp,
                    [](const ScreenArgs& args) -> std::shared_ptr<Node> {
                        auto catwalk = catwalkOf(args, "InstantFashionShowPopUp");
                        // The pop-up has nothing to act on without a catwalk, so it is not opened.
                        if (!catwalk) return nullptr;
                        return InstantFashionShowPopUp::initWithCatwalk(catwalk);
                    });
    HudScreens::add(ScreenKind::CatwalkMenu, [](const ScreenArgs& args) -> std::shared_ptr<Node> {
        // The flag and the number are passed through unchecked.
        return CatwalkMenu::initWithCatwalkAvailableAndMinLevel(args.flag, args.number);
    });
}

void uninstallFashionShows() {
    for (ScreenKind kind : {ScreenKind::FashionShowIntro, ScreenKind::InstantFashionShowPopUp,
                            ScreenKind::CatwalkMenu}) {
        HudScreens::remove(kind);
    }
    ItemClasses::unregisterClass("Catwalk");
    ColorEvaluator::purge();
}

}  // namespace boutique::shows
