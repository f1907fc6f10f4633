#pragma once
// A test of the application delegate on top of the shell fixture: a fresh
// delegate, director and switches, and helpers to bring the game to a state.

#include "engine/Director.h"
#include "engine/TextureCache.h"
#include "game/kit/sound/GameSettings.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/LoadingScene.h"
#include "game/shell/ShellFixture.h"

namespace boutique::test {

class AppDelegateFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        app = AppDelegate::sharedAppDelegate();
    }

    // The game after start-up, with the store view loaded (or not).
    void started(bool storeViewLoaded = true) {
        app->startApp();
        storeView->loaded = storeViewLoaded;
        log->clear();
    }
    // The calls between two marks of the log, for order checks.
    std::vector<std::string> callsFrom(std::size_t start) const {
        const auto& all = log->calls();
        return {all.begin() + static_cast<long>(std::min(start, all.size())), all.end()};
    }

    std::shared_ptr<AppDelegate> app;
};

}  // namespace boutique::test
