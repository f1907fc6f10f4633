#pragma once
// The play part's world: the floors' simulation with the real store floors behind the
// stores, the play part installed as the game installs it, a new player state, the play
// scene's timers on the virtual clock, and a store view service that records what the parts
// below ask of the store view and the progression (message boxes, quick saves). What the
// play part shows itself is read back from the real HUD: its message boxes, tooltip, coin
// fly-ups and the menus it opens, which stand in for the menus part's screens.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Director.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/Sprite.h"
#include "foundation/Clock.h"
#include "game/data/GameState.h"
#include "game/data/StoreFloor.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/kit/ui/PopUpLayer.h"
#include "game/play/GameLayer.h"
#include "game/play/GameScene.h"
#include "game/play/HudLayer.h"
#include "game/play/HudScreens.h"
#include "game/play/Install.h"
#include "game/play/TutorialManager.h"
#include "game/store/LevelFactory.h"
#include "game/store/Machine.h"
#include "support/HudGuidesTestPeer.h"
#include "support/SimulationFixture.h"
#include "support/Stage.h"

namespace boutique::test {

class PlayRecorder : public RecordingFloorView, public SocialService {
public:
    std::vector<double> saves;          // the clock at each quick save, as its upload tells
    std::vector<std::string> unlocked;  // achievements unlocked
    void sendSaveGameRcvGiftsMessages(const GzippedSave&, std::int64_t) override {
        saves.push_back(Clock::now());
    }
    void unlockAchievement(const std::string& id) override { unlocked.push_back(id); }
};

// A machine's ordering menu as the HUD puts it on itself here: the machine it is for. It
// catches no touches, so the floor stays playable under it.
class OpenedMachineMenu : public Node {
public:
    explicit OpenedMachineMenu(std::shared_ptr<Node> machine) : machine(std::move(machine)) {}
    std::shared_ptr<Node> machine;
};

// A purchase menu of the menus part as the HUD queues it here: its kind.
class OpenedScreen : public PopUpLayer {
public:
    OpenedScreen(ScreenKind kind, std::shared_ptr<Node> object)
        : kind(kind), object(std::move(object)) {}
    ScreenKind kind;
    std::shared_ptr<Node> object;
};

class PlayFixture : public SimulationFixture {
protected:
    PlayFixture() = default;
    // Without `recordsStoreView`, the store view and the progression stay those play's
    // install() puts in; the recorder then stands in for the social client alone, until a
    // test calls recordStoreView().
    explicit PlayFixture(bool recordsStoreView) : recordsStoreView_(recordsStoreView) {}

    void SetUp() override {
        SimulationFixture::SetUp();
        // The floors' notices go to the store view play's install() puts in.
        FloorNoticesTestPeer::silence();
        play::install();
        recorder = std::make_shared<PlayRecorder>();
        if (recordsStoreView_) recordStoreView();
        GameServices::get().setSocial(recorder);
        // The menus part is not installed: the screens the play part opens are stand-ins.
        for (ScreenKind kind : {ScreenKind::MachineMenu, ScreenKind::PurchaseCoinsMenu,
                                ScreenKind::PurchaseCharmsMenu}) {
            if (HudScreens::has(kind)) continue;
            HudScreens::add(kind, [kind](const ScreenArgs& args) -> std::shared_ptr<Node> {
                if (kind == ScreenKind::MachineMenu) {
                    return std::make_shared<OpenedMachineMenu>(args.object);
                }
                return std::make_shared<OpenedScreen>(kind, args.object);
            });
            standIns_.push_back(kind);
        }
    }

    void TearDown() override {
        for (ScreenKind kind : standIns_) HudScreens::remove(kind);
        SimulationFixture::TearDown();
    }

    // The recorder in place of the store view and the progression that play's install() put
    // in: what the parts below ask of them is recorded and goes no further.
    void recordStoreView() {
        FloorNoticesTestPeer::silence();
        recorder->hearFloors();
        GameServices::get().setStoreView(recorder);
        GameServices::get().setProgression(recorder);
    }

    // The store view on a running play scene.
    // The play scene on the director. A new game's store view starts the tutorial; unless
    // `inTutorial`, the player is taken past it at once (its lock off, nothing of it running),
    // as most tests want.
    std::shared_ptr<GameScene> startScene(bool inTutorial = false) {
        auto scene = stage(GameScene::create());
        if (!inTutorial) TutorialManager::purge();
        return scene;
    }

    int coins() const { return GameState::get()->playerMoney(); }

    // The achievement counters the player state counted since `before` (its counters then),
    // in counter order, each as many times as it rose.
    static std::vector<int> countedSince(const Value& before) {
        std::vector<int> counted;
        const Value& now = GameState::get()->gameCenter.achievementsCounters;
        if (!now.isDictionary()) return counted;
        std::vector<int> counters;
        for (const auto& [key, value] : now.asDictionary()) counters.push_back(std::stoi(key));
        std::sort(counters.begin(), counters.end());
        for (int counter : counters) {
            const std::string key = std::to_string(counter);
            const auto was = before.isDictionary() ? before.getInt(key, 0) : 0;
            for (auto n = was; n < now.getInt(key, 0); ++n) counted.push_back(counter);
        }
        return counted;
    }

    // --- The real HUD, read back ------------------------------------------------------
    static std::shared_ptr<HudLayer> hudShown() { return HudLayer::existing(); }

    // The message boxes of the HUD's queue, the one on screen first: title and text.
    static std::vector<std::pair<std::string, std::string>> messages() {
        std::vector<std::pair<std::string, std::string>> found;
        auto hud = hudShown();
        if (!hud) return found;
        std::vector<std::shared_ptr<Node>> boxes;
        if (auto active = hud->popUps().getActivePopUp()) boxes.push_back(active);
        for (const auto& popUp : hud->popUps().getPopUpQueue()) {
            if (popUp != hud->popUps().getActivePopUp()) boxes.push_back(popUp);
        }
        for (const auto& popUp : boxes) {
            if (auto box = std::dynamic_pointer_cast<NotificationMenu>(popUp)) {
                found.emplace_back(box->getTitle().value_or(""), box->getMessage().value_or(""));
            }
        }
        return found;
    }
    // Empties the HUD's queue, as if the player had closed every box and menu in it.
    static void clearMessages() {
        auto hud = hudShown();
        if (!hud) return;
        if (auto active = hud->popUps().getActivePopUp())
            hud->popUps().removeCallBack(active.get());
        while (!hud->popUps().getPopUpQueue().empty()) hud->popUps().removeFirstFromPopUpQueue();
        hud->openers().setCoinsOpen(false);
        hud->openers().setCharmsOpen(false);
    }
    // The text of the tooltip the HUD shows, "" when none.
    static std::string toolTipShown() {
        auto hud = hudShown();
        const auto& label = hud ? HudGuidesTestPeer::getToolTipLabel(hud->guides()) : nullptr;
        return label && HudGuidesTestPeer::getToolTipMenu(hud->guides()) ? label->getString() : "";
    }
    // Every tooltip the HUD puts up from `act` on, while the play runs on for `seconds` after
    // it, frame by frame: a new bubble is a new tooltip, even with the same text. One already
    // up before does not count.
    template <class Act>
    std::vector<std::string> toolTipsOf(Act&& act, double seconds) {
        std::vector<std::string> seen;
        // Held, so that a new label cannot take the old one's place in memory unnoticed.
        std::shared_ptr<MultilineBitmapFontLabel> last;
        auto current = []() -> std::shared_ptr<MultilineBitmapFontLabel> {
            auto hud = hudShown();
            return hud && HudGuidesTestPeer::getToolTipMenu(hud->guides())
                       ? HudGuidesTestPeer::getToolTipLabel(hud->guides())
                       : nullptr;
        };
        last = current();
        auto note = [&] {
            auto label = current();
            if (label && label != last) seen.push_back(label->getString());
            last = label;
        };
        act();
        note();
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) {
            Director::get().step(kFrame);
            note();
        }
        return seen;
    }

    // The purchase menus of a kind waiting in the HUD's queue.
    static int offers(ScreenKind kind) {
        int found = 0;
        if (auto hud = hudShown()) {
            for (const auto& popUp : hud->popUps().getPopUpQueue()) {
                auto screen = std::dynamic_pointer_cast<OpenedScreen>(popUp);
                if (screen && screen->kind == kind) ++found;
            }
        }
        return found;
    }
    // The ids of the machines whose ordering menu stands on the HUD.
    static std::vector<int> machineMenus() {
        std::vector<int> found;
        auto hud = hudShown();
        if (!hud) return found;
        for (const auto& child : hud->getChildren()) {
            auto screen = std::dynamic_pointer_cast<OpenedMachineMenu>(child);
            if (!screen) continue;
            auto machine = std::dynamic_pointer_cast<Machine>(screen->machine);
            found.push_back(machine ? machine->objectId() : 0);
        }
        return found;
    }
    // The amounts flying up from the HUD with the coin's picture, as they read ("+30").
    static std::vector<std::string> flyingCoins() {
        std::vector<std::string> found;
        auto hud = hudShown();
        if (!hud) return found;
        for (const auto& child : hud->getChildren()) {
            auto coin = std::dynamic_pointer_cast<Sprite>(child);
            if (!coin || child->getZOrder() != HudLayer::kFlyingZ ||
                coin->getPictureName().find("coin") == std::string::npos) {
                continue;
            }
            for (const auto& inner : coin->getChildren()) {
                if (auto label = std::dynamic_pointer_cast<MultilineBitmapFontLabel>(inner)) {
                    std::string text = label->getString();
                    while (!text.empty() && text.back() == ' ') text.pop_back();
                    found.push_back(text);
                }
            }
        }
        return found;
    }
    // Takes the fly-ups off the HUD.
    static void clearFlying() {
        auto hud = hudShown();
        if (!hud) return;
        std::vector<std::shared_ptr<Node>> flying;
        for (const auto& child : hud->getChildren()) {
            if (child->getZOrder() == HudLayer::kFlyingZ) flying.push_back(child);
        }
        for (const auto& node : flying) hud->removeChild(node.get(), true);
    }

    // The text of the HUD's tooltip on screen: none or one.
    static std::vector<std::string> toolTips() {
        auto hud = hudShown();
        if (!hud || !HudGuidesTestPeer::getToolTipLabel(hud->guides())) return {};
        return {HudGuidesTestPeer::getToolTipLabel(hud->guides())->getString()};
    }
    static void clearToolTips() {
        if (auto hud = hudShown()) hud->guides().removeToolTip();
    }

    // The new game's table with a batch of shoes on it: a floor sells only what it shows.
    void stockTable(Level& level, int pieces = 40) {
        for (const auto& item : level.contents().itemsOnLevel()) {
            if (auto table = std::dynamic_pointer_cast<Container>(item)) {
                stock(table, kShoes, pieces);
                return;
            }
        }
        FAIL() << "the floor has no table";
    }

    std::shared_ptr<PlayRecorder> recorder;

private:
    bool recordsStoreView_ = true;
    std::vector<ScreenKind> standIns_;
};

}  // namespace boutique::test
