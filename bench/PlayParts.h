#pragma once
// The game's parts up to play, as the benchmarks of a played floor install them: on a virtual
// clock, the store's floors made by the game's own factory, for the retina phone's screen.

#include <memory>

#include "engine/Director.h"
#include "engine/ScreenProfile.h"
#include "engine/render/SoftwareRenderer.h"
#include "foundation/Clock.h"
#include "game/data/Install.h"
#include "game/data/StoreFloor.h"
#include "game/kit/Install.h"
#include "game/play/Install.h"
#include "game/store/Install.h"
#include "game/store/LevelFactory.h"

namespace boutique::bench {

inline void installPlayParts() {
    Clock::useVirtualTime(1.7e9);
    kit::install();
    data::install();
    store::install();
    play::install();
    StoreFloorFactory::set(std::make_shared<LevelFactory>());
    ScreenProfile::initGameParameters(960, 640);
}

// Every frame drawn by the software renderer, at the retina phone's size.
inline void drawForTheRetinaPhone() {
    Director& director = Director::get();
    director.setContentScaleFactor(ScreenProfile::contentScaleFactor());
    director.setRenderer(SoftwareRenderer::create(960, 640));
}

inline void uninstallPlayParts() {
    Director::purge();
    play::uninstall();
    store::uninstall();
    data::uninstall();
    kit::uninstall();
}

}  // namespace boutique::bench
