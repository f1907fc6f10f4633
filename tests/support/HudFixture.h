#pragma once
// The HUD on a running scene of a 480 x 320 headless director, the parts up to the play part
// installed in the game's order and a new player state loaded, with a pop-up kind that records
// its appearances and keeps a choice the player made in it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "game/data/GameState.h"
#include "game/data/Install.h"
#include "game/kit/ui/PopUpLayer.h"
#include "game/play/HudLayer.h"
#include "game/play/Install.h"
#include "game/play/TutorialManager.h"
#include "game/store/Install.h"
#include "support/UiFixture.h"

namespace boutique::test {

class RecordingPopUp : public PopUpLayer {
public:
    explicit RecordingPopUp(std::string name) : name(std::move(name)) {}
    static std::shared_ptr<RecordingPopUp> make(const std::string& name) {
        return std::make_shared<RecordingPopUp>(name);
    }
    void appear() override {
        ++appearances;
        PopUpLayer::appear();
    }
    std::string name;
    int appearances = 0;
    int chosen = 0;  // what the player picked in it
};

class HudFixture : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        data::install();
        store::install();
        play::install();
        // The play part's own progression answers; the tutorial's lock is the real one, and
        // the menu items' tutorial rule reads it too.
        MenuItem::setTutorialCheck(
            [] { return TutorialManager::sharedTutorialManager().isInTutorial(); });
        state = GameState::get();
        ASSERT_NE(state, nullptr);
        scene = runScene();
        hud = HudLayer::get();
        ASSERT_NE(hud, nullptr);
        scene->addChild(hud, HudLayer::kZ, HudLayer::kTag);
        stepFrames(1);
    }

    // The tutorial's lock, which the HUD and the menus read.
    static void setInTutorial(bool on) {
        TutorialManager::sharedTutorialManager().setIsInTutorial(on);
    }

    // Game time in frames of 1/60 s.
    void advance(float seconds) { stepFrames(static_cast<int>(seconds * 60 + 0.5f)); }

    // The pop-up the queue has on screen, by its recorded name ("" when none or not ours).
    std::string shown() const {
        auto active = std::dynamic_pointer_cast<RecordingPopUp>(hud->popUps().getActivePopUp());
        return active ? active->name : "";
    }

    // Steps frame by frame and notes each pop-up the moment it reaches the screen, with the
    // time it did, for `seconds`.
    void watch(float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60 + 0.5f); ++frame) {
            stepFrames(1);
            elapsed += kFrame;
            auto active = hud->popUps().getActivePopUp().get();
            if (active && active != lastSeen) {
                auto recording = dynamic_cast<RecordingPopUp*>(active);
                appeared.push_back(recording ? recording->name : "box");
                appearedAt.push_back(elapsed);
            }
            lastSeen = active;
        }
    }

    std::shared_ptr<GameState> state;
    std::shared_ptr<Scene> scene;
    std::shared_ptr<HudLayer> hud;
    std::vector<std::string> appeared;
    std::vector<float> appearedAt;
    float elapsed = 0;
    Node* lastSeen = nullptr;
};

}  // namespace boutique::test
