/*
 * Offers to restore the player's save from the server when no local save exists and no earlier
 * attempt has ended. sharedInstance() creates the single restorer and registers a state reader
 * with ServerCommunicator. start() begins a sequence driven by notifications: Game Center login,
 * the server log-in, a question, then fetching and checking the save. Each handler ignores
 * notifications outside its own state. Every exit goes through end(), which records completion in
 * the user defaults and stops observing.
 */
#include "game/social/SavegameRestorer.h"

#include <functional>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "foundation/Compression.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameState.h"
#include "game/data/StoreFloor.h"
#include "game/data/StoreObject.h"
#include "game/kit/ui/Alerts.h"
#include "game/menus/StartMenu.h"
#include "game/social/ServerCommunicator.h"

namespace boutique {

namespace {

// Holds the single restorer: sharedInstance() fills it and purge() empties it.
std::shared_ptr<SavegameRestorer>& shared() {
    static std::shared_ptr<SavegameRestorer> instance;
    return instance;
}

// What the social client asks of the shared restorer when a restore request fails: its state,
// "ended" once the restorer is gone.
class SharedRestorerState : public SavegameRestorerState {
public:
    int state() override {
        auto& instance = shared();
        return instance ? instance->state() : SavegameRestorer::kEnded;
    }
};

// Created once and kept through purge(), so a new restorer registers the same reader object again.
std::shared_ptr<SavegameRestorerState>& sharedState() {
    static std::shared_ptr<SavegameRestorerState> state;
    return state;
}

// The title menu somewhere in the running scene, if one shows.
std::shared_ptr<StartMenu> findStartMenu(const std::shared_ptr<Node>& node) {
    // Depth-first: the node itself, then each child's subtree in order, and the first match wins.
    if (!node) return nullptr;
    if (auto menu = std::dynamic_pointer_cast<StartMenu>(node)) return menu;
    for (const auto& child : node->getChildren()) {
        if (auto menu = findStartMenu(child)) return menu;
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<SavegameRestorer> SavegameRestorer::sharedInstance() {
    auto& instance = shared();
    if (!instance) {
        instance = std::make_shared<SavegameRestorer>();
        // The client hears of a failed restore request first; it tells the restorer through
        // "kSavegameEventSavegameFailed" only while the restorer is fetching.
        if (!sharedState()) sharedState() = std::make_shared<SharedRestorerState>();
        ServerCommunicator::setSavegameRestorer(sharedState());
    }
    return instance;
}

void SavegameRestorer::purge() {
    if (auto& instance = shared()) {
        NotificationCenter::defaultCenter().removeObserver(
            std::weak_ptr<const void>(std::static_pointer_cast<const void>(instance)));
        instance.reset();
    }
}

SavegameRestorer::SavegameRestorer() {
    // A question that was on screen when the process ended is not on screen now.
    auto& defaults = UserDefaults::standard();
    if (defaults.boolForKey(kDialogActiveKey)) {
        defaults.setBoolForKey(false, kDialogActiveKey);
        defaults.synchronize();
    }
}

SavegameRestorer::~SavegameRestorer() {
    if (clearWaitTask_) RunLoop::main().cancel(clearWaitTask_);
}

bool SavegameRestorer::didCompleteRestoring() const {
    return UserDefaults::standard().boolForKey(kDidCompleteKey);
}

// A restore is offered only before any earlier attempt has ended and while no local save exists.
bool SavegameRestorer::isRestorePossible() const {
    return !didCompleteRestoring() && !GameStateBase::saveExists();
}

void SavegameRestorer::observe() {
    auto& center = NotificationCenter::defaultCenter();
    const std::weak_ptr<const void> owner =
        std::static_pointer_cast<const void>(shared_from_this());
    // Removing earlier registrations first means a second start() adds no duplicate observers.
    // Each callback holds only a weak pointer, so a dropped restorer is never called.
    center.removeObserver(owner);
    std::weak_ptr<SavegameRestorer> weak = weak_from_this();
    auto on = [&](const char* name, std::function<void(SavegameRestorer&, const Notification&)> f) {
        center.addObserver(owner, name, [weak, f](const Notification& n) {
            if (auto self = weak.lock()) f(*self, n);
        });
    };
    on(kGamecenterLogin, [](SavegameRestorer& r, const Notification&) { r.gamecenterCompleted(); });
    on(kLoginSuccess, [](SavegameRestorer& r, const Notification&) { r.quorloginSuccess(); });
    on(kLoginFailed, [](SavegameRestorer& r, const Notification&) { r.quorloginFailed(); });
    on(kSavegameReceived, [](SavegameRestorer& r, const Notification& n) {
        auto data = std::static_pointer_cast<Data>(n.object);
        // A notification without data becomes an empty Data, which checkSave() refuses as empty.
        r.savegameReceived(data ? *data : Data());
    });
    on(kSavegameFailed, [](SavegameRestorer& r, const Notification&) { r.savegameFailed(); });
}

void SavegameRestorer::start() {
    if (!isRestorePossible()) {
        end();
        return;
    }
    // waitingForLogin_ stays true until the log-in succeeds, end() runs, or kWaitForLoginSeconds
    // pass after the Game Center step.
    state_ = kWaitingForGameCenter;
    waitingForLogin_ = true;
    observe();
}

void SavegameRestorer::gamecenterCompleted() {
    // Only the first Game Center login after start() counts; later ones are ignored.
    if (state_ != kWaitingForGameCenter) return;
    state_ = kLoggingIn;
    // Any earlier timer is cancelled so that only one clears waitingForLogin_. The timer holds a
    // weak pointer and does nothing once the restorer is gone.
    if (clearWaitTask_) RunLoop::main().cancel(clearWaitTask_);
    std::weak_ptr<SavegameRestorer> weak = weak_from_this();
    clearWaitTask_ = RunLoop::main().callAfter(kWaitForLoginSeconds, [weak] {
        if (auto self = weak.lock()) {
            self->clearWaitTask_ = 0;
            self->waitingForLogin_ = false;
        }
    });
    if (auto client = ServerCommunicator::get()) {
        client->login();
    } else {
        // No client to send the log-in (a content repair holds it back): a failed log-in.
        quorloginFailed();
    }
}

void SavegameRestorer::quorloginFailed() {
    if (state_ != kLoggingIn) return;
    end();
}

void SavegameRestorer::quorloginSuccess() {
    if (state_ != kLoggingIn) return;
    state_ = kAsking;
    waitingForLogin_ = false;
    // A question still on screen from before a reactivation answers for this login too.
    if (questionShowing_) return;
    ask(kQuestionTitle, kQuestionMessage, "Load game");
}

// kDialogActiveKey is saved as true while the question shows. If the process ends with the
// question up, the constructor clears it on the next launch.
void SavegameRestorer::ask(const char* title, const char* message, const char* loadButton) {
    questionShowing_ = true;
    auto& defaults = UserDefaults::standard();
    defaults.setBoolForKey(true, kDialogActiveKey);
    defaults.synchronize();
    std::weak_ptr<SavegameRestorer> weak = weak_from_this();
    Alerts::get().show({title, message, {"Start new", loadButton}}, [weak](int index) {
        if (auto self = weak.lock()) self->answer(index);
    });
}

void SavegameRestorer::answer(int buttonIndex) {
    questionShowing_ = false;
    auto& defaults = UserDefaults::standard();
    defaults.setBoolForKey(false, kDialogActiveKey);
    defaults.synchronize();
    // Index 1 is the second button, the load or try-again one. "Start new" (index 0) ends the
    // offer for good.
    if (buttonIndex == 1) {
        defaults.setBoolForKey(true, kUserAskedKey);
        fetchSaveGame();
    } else {
        end();
    }
}

void SavegameRestorer::fetchSaveGame() {
    // Runs only from the asking state, so a stray answer cannot start a second fetch.
    if (state_ != kAsking) return;
    state_ = kFetching;
    if (auto menu = findStartMenu(Director::get().getRunningScene())) menu->setHUD();
    if (auto client = ServerCommunicator::get()) client->fetchRestoreSavegame();
}

// Returns the inflated archive, or no archive with a reason. The checks run in this order: empty,
// inflate, decode, a first store with a first floor, every floor of every store with a positive
// map size, then the digest. A floor 0 units wide, for example, fails with "the save has a floor
// without a map".
SavegameRestorer::Checked SavegameRestorer::checkSave(const Data& compressed) {
    if (compressed.empty()) return {std::nullopt, "the save is empty"};
    auto archive = Compression::gzipInflate(compressed);
    if (!archive || archive->empty()) return {std::nullopt, "the save does not inflate"};
    // Decoded as a stranger's save: refused when damaged, hostile or naming what the
    // catalogue does not know; the running state is not touched.
    auto state = GameStateBase::decodeNeighbourSave(*archive);
    if (!state) return {std::nullopt, "the save does not decode"};
    if (state->stores.empty() || !state->stores[0]) return {std::nullopt, "the save has no store"};
    const auto& floors = state->stores[0]->levelFloors();
    if (floors.empty() || !floors[0]) return {std::nullopt, "the save's store has no floor"};
    for (const auto& store : state->stores) {
        for (const auto& floor : store ? store->levelFloors() : StoreObject::Floors{}) {
            if (!floor || floor->mapWidth() <= 0 || floor->mapHeight() <= 0) {
                return {std::nullopt, "the save has a floor without a map"};
            }
        }
    }
    // Currencies are brought into range as they are decoded; a digest that does not match
    // the values as saved means they were changed.
    if (!state->savedDigestMatches()) return {std::nullopt, "the save's digest does not match"};
    return {std::move(archive), {}};
}

void SavegameRestorer::savegameReceived(const Data& compressed) {
    if (state_ != kFetching) return;
    Checked checked = checkSave(compressed);
    // A save that passes the checks but cannot be written is treated like a refused one.
    if (checked.archive && !GameStateBase::saveRestoreState(*checked.archive)) {
        checked = {std::nullopt, "the save could not be written"};
    }
    if (!checked.archive) {
        // Nothing is written and the offer stays: the player may try again or start anew.
        log("Restored save refused: " + checked.refusal);
        UserDefaults::standard().setBoolForKey(false, kUserAskedKey);
        // Back to kAsking so that a "Try again" answer passes fetchSaveGame()'s state check and
        // fetches anew.
        state_ = kAsking;
        ask(kUnusableTitle, kUnusableMessage, "Try again");
        return;
    }
    GameStateBase::purge();
    fixUserDefaults();
    NotificationCenter::defaultCenter().postNotificationName(kRestored);
    end();
}

void SavegameRestorer::savegameFailed() {
    if (state_ != kFetching) return;
    end();
}

void SavegameRestorer::fixUserDefaults() {
    auto& defaults = UserDefaults::standard();
    // Seeds fashionShowSeed from ServerCommunicator::time() and resets the theme number to 0
    // before the restored game runs.
    defaults.setIntegerForKey(static_cast<std::int64_t>(ServerCommunicator::time()),
                              "fashionShowSeed");
    defaults.setIntegerForKey(0, "currentFashionShowThemeNumber");
    defaults.setBoolForKey(true, "someCoinsGiven_1");
    defaults.setBoolForKey(true, "__backupResolver_isResolving");
    defaults.synchronize();
}

// Every way out lands here, including a decline or a failure. kDidCompleteKey makes
// isRestorePossible() false from then on, so the offer is not made again.
void SavegameRestorer::end() {
    state_ = kEnded;
    waitingForLogin_ = false;
    if (clearWaitTask_) {
        RunLoop::main().cancel(clearWaitTask_);
        clearWaitTask_ = 0;
    }
    auto& defaults = UserDefaults::standard();
    defaults.setBoolForKey(true, kDidCompleteKey);
    defaults.synchronize();
    NotificationCenter::defaultCenter().removeObserver(
        std::weak_ptr<const void>(std::static_pointer_cast<const void>(shared_from_this())));
}

}  // namespace boutique
