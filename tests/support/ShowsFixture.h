#pragma once
// The fashion shows' world: the HUD on a running scene (HudFixture), the menus and the shows
// installed as the game installs them, the bundled catalogue and art, and the sounds the
// shows play recorded by file name.

#include <memory>
#include <string>
#include <vector>

#include "game/kit/sound/AudioOutput.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/menus/Install.h"
#include "game/shows/Install.h"
#include "support/HudFixture.h"

namespace boutique::test {

class HeardEffects : public AudioOutput {
public:
    void preloadBackgroundMusic(const std::string&) override {}
    void preloadEffect(const std::string&) override {}
    void setBackgroundMusicVolume(float) override {}
    void setEffectsVolume(float) override {}
    void playBackgroundMusic(const std::string& file, bool) override { music.push_back(file); }
    void stopBackgroundMusic() override {}
    int playEffect(const std::string& file, bool, float, float, float) override {
        effects.push_back(file);
        return static_cast<int>(effects.size());
    }
    void stopEffect(int id) override { stopped.push_back(id); }

    int count(const std::string& file) const {
        int n = 0;
        for (const auto& effect : effects) n += effect == file ? 1 : 0;
        return n;
    }

    std::vector<std::string> effects, music;
    std::vector<int> stopped;
};

class ShowsFixture : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        menus::install();
        shows::install();
        SoundEngine::setAudioOutput(sounds);
    }
    void TearDown() override {
        SoundEngine::setAudioOutput(nullptr);
        shows::uninstall();
        menus::uninstall();
        HudFixture::TearDown();
    }

    // The HUD's child of that kind, or none.
    template <class T>
    std::shared_ptr<T> onHud() const {
        for (const auto& child : hud->getChildren()) {
            if (auto found = std::dynamic_pointer_cast<T>(child)) return found;
        }
        return nullptr;
    }

    // Taps the middle of a node where it is drawn.
    void tapNode(const Node& node) {
        const Size size = node.getContentSize();
        tap(node.convertToWorldSpace(Point(size.width / 2, size.height / 2)));
    }

    std::shared_ptr<HeardEffects> sounds = std::make_shared<HeardEffects>();
};

}  // namespace boutique::test
