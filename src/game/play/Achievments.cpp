/*
 * Unlocks achievements from three sources: counted events checked against kThresholds, money and
 * estate changes checked on the crossing, and a one-time sweep of the loaded save.
 * unlockAchievement reports each one to the game centre when its API is available and shows a HUD
 * notice. A failed report is kept in the save's gameCenter.achievements, and reportAchievements
 * sends it again. Titles come from descriptions loaded into a static cache (dropped by purge) and
 * fall back to the built-in kTitles by number. Notices are shown only after the sweep has set
 * kPassDoneKey.
 */
#include "game/play/Achievments.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>
#include <vector>

#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "foundation/Value.h"
#include "game/data/CatalogueWords.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/data/StoreFloor.h"
#include "game/data/StoreObject.h"
#include "game/play/HudLayer.h"
#include "game/play/TutorialManager.h"
#include "platform/GameCenter.h"
#include "platform/Platform.h"

namespace boutique {

namespace {

// "FASHION_" before the number.
constexpr std::size_t kPrefixLength = 8;

// One row: which counter, the exact count that fires it, and the achievement id.
struct Threshold {
    int counter;
    long long count;
    const char* achievement;
};

// Each counter's thresholds; a threshold fires when the new count equals it.
constexpr Threshold kThresholds[] = {
    {1, 50, "FASHION_12"},    // store sales started by shaking the device
    {2, 1, "FASHION_14"},     // fashion shows visited
    {2, 50, "FASHION_15"},    //
    {2, 100, "FASHION_16"},   //
    {3, 20, "FASHION_17"},    // Facebook posts
    {4, 2, "FASHION_25"},     // perfume machines bought
    {5, 2, "FASHION_27"},     // gifts bought
    {5, 5, "FASHION_28"},     //
    {5, 10, "FASHION_29"},    //
    {6, 10, "FASHION_30"},    // other machines bought
    {6, 30, "FASHION_31"},    //
    {6, 50, "FASHION_32"},    //
    {7, 5, "FASHION_33"},     // air fresheners and pets bought
    {7, 15, "FASHION_34"},    //
    {8, 10, "FASHION_36"},    // elevators bought
    {9, 150, "FASHION_38"},   // tops and bottoms ordered
    {10, 250, "FASHION_39"},  // shoes ordered
    {11, 250, "FASHION_40"},  // accessories ordered
    {12, 10, "FASHION_42"},   // productions finished at once for gems
    {13, 1, "FASHION_13"},    // catwalks bought
    {14, 1, "FASHION_26"},    // perfume stands bought
};

// The built-in titles by achievement number; none where a number is not used.
constexpr std::array<const char*, 44> kTitles{{
    nullptr,
    "Ready for Fashion!",
    "XP Princess",
    "XP Queen",
    "Bussines Manager",
    "Bussines Tycoon",
    "Bussines Magnate",
    "Fashion Skycraper",
    "Sky is the Limit",
    "Milionare",
    "Magnate",
    "Supermagnate",
    "Junior Manager",
    "Fashion Mania",
    "Top Model",
    "Fashion Expert",
    "Fashion Icon",
    "Facebook Fan",
    "Hard Player",
    "Super Player",
    "Ultimate Player",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "Perfume Master",
    "Scent Decent",
    "Gift Lover",
    "Gift Fan",
    "Gift Queen",
    "Top Sewer",
    "Gold Sewer",
    "Ultimate Sewer",
    "Upgrade",
    "Upgrade Expert",
    "Space Specialist",
    "Luxury Boutique",
    nullptr,
    "Clothes Designer",
    "Shoe Designer",
    "Accesories Designer",
    "Extremely Rich",
    "Instant Expert",
    "Fashion Mansion",
}};

// An empty optional means no titles are loaded. receiveDescriptions fills it and purge empties it
// again.
std::optional<std::map<std::string, std::string>>& loadedTitles() {
    static std::optional<std::map<std::string, std::string>> titles;
    return titles;
}

// Matched without regard to case. These three get a delayed pop-up instead of an immediate one.
bool waitsForGift(const std::string& identifier) {
    for (const char* gift : {"fashion_27", "fashion_28", "fashion_29"}) {
        if (CatalogueWords::equalsIgnoringCase(identifier, gift)) return true;
    }
    return false;
}

// A report kept for the retry, as the save stores it.
Value keptReport(const std::string& identifier) {
    // Same shape that reportAchievements reads back: an identifier and 100 percent.
    Dictionary record;
    record["identifier"] = Value(identifier);
    record["percentComplete"] = Value(100.0);
    return Value(std::move(record));
}

}  // namespace

// Exact match only. Counter 5 at count 5 gives "FASHION_28"; at 6 it gives nothing. Since each
// call adds one, a growing counter meets each threshold once.
std::optional<std::string> Achievments::achievementForCount(int counter, long long count) {
    for (const auto& threshold : kThresholds) {
        if (threshold.counter == counter && threshold.count == count) {
            return std::string(threshold.achievement);
        }
    }
    return std::nullopt;
}

void Achievments::updateAchievement(int counter) {
    // With no loaded state the event is lost, not counted later.
    auto state = GameState::loaded();
    if (!state) {
        log("Achievements: counter " + std::to_string(counter) + " not counted: no player");
        return;
    }
    // A missing or wrongly typed counters value is replaced by an empty dictionary.
    if (!state->gameCenter.achievementsCounters.isDictionary()) {
        state->gameCenter.achievementsCounters = Value(Dictionary{});
    }
    const std::string key = std::to_string(counter);
    // A missing key counts as 0, so the first fashion show visit makes counter 2 equal 1 and
    // unlocks "FASHION_14".
    const long long count = state->gameCenter.achievementsCounters.getInt(key, 0) + 1;
    state->gameCenter.achievementsCounters.set(key, Value(static_cast<std::int64_t>(count)));
    if (auto achievement = achievementForCount(counter, count)) unlockAchievement(*achievement);
}

void Achievments::moneyChanged(const GameState::MoneyChange& change) {
    using Kind = GameState::MoneyChange::Kind;
    // Rewarded amounts never unlock anything here.
    if (change.reward) return;
    // Fires only on the change that crosses a mark: going from 990000 to 1000000 coins unlocks
    // FASHION_9, while a change from 1200000 to 1300000 does not.
    auto reached = [&change](int mark) { return change.after >= mark && change.before < mark; };
    if (change.kind == Kind::Coins) {
        if (reached(1000000)) unlockAchievement("FASHION_9");
        if (reached(2500000)) unlockAchievement("FASHION_10");
        if (reached(5000000)) unlockAchievement("FASHION_11");
    } else if (change.kind == Kind::Experience) {
        if (reached(5000)) {
            unlockAchievement("FASHION_2");
        } else if (reached(100000)) {
            unlockAchievement("FASHION_3");
        }
    }
}

void Achievments::estateBought(const GameState::MoneyChange& change) {
    using Kind = GameState::MoneyChange::Kind;
    if (change.kind == Kind::StoreBought) {
        // Exact counts, so each fires only on the purchase that reaches it.
        if (change.storesBought == 2) unlockAchievement("FASHION_4");
        if (change.storesBought == 3) unlockAchievement("FASHION_5");
        if (change.storesBought == 4) unlockAchievement("FASHION_6");
    } else if (change.kind == Kind::FloorBought) {
        if (change.everyFloorOpen) unlockAchievement("FASHION_41");
        // Floor achievements need the bought floor to be the highest reached so far.
        if (change.highestFloorYet) {
            if (change.floor == 1) unlockAchievement("FASHION_43");
            if (change.floor == 2) unlockAchievement("FASHION_7");
            if (change.floor == 3) unlockAchievement("FASHION_8");
        }
    }
}

void Achievments::unlockAchievement(const std::string& identifier) {
    if (GameState::isGameCenterAPIAvailable()) {
        // Loading runs in the background, so the first notice may still use a built-in title.
        if (!loadedTitles()) receiveDescriptions();
        reportAchievementToGC(identifier);
    }
    displayAchievementCompleteNotification(identifier);
}

void Achievments::reportAchievementToGC(const std::string& identifier) {
    if (identifier.empty()) return;
    Platform::get().gameCenter().reportAchievement(
        identifier, 100.0, [identifier](const std::string& error) {
            // An empty error means the report went through.
            if (error.empty()) return;
            log("Achievements: " + identifier + " not reported (" + error +
                "); sent again at the next save");
            // Kept only if a save is loaded; otherwise the failure is just logged.
            if (auto state = GameState::loaded())
                state->gameCenter.achievements.push_back(keptReport(identifier));
        });
}

void Achievments::reportAchievements() {
    // With a local player id of "0", nothing is resent and the kept reports stay in the save.
    if (GameState::getLocalPlayerId() == "0") return;
    auto state = GameState::loaded();
    if (!state) return;
    // The list is emptied before resending, so reports that fail again are appended by the
    // call-back as the new list instead of doubling the old one.
    const Array kept = std::exchange(state->gameCenter.achievements, Array{});
    for (const auto& record : kept) {
        const std::string identifier = record.isDictionary() && record["identifier"].isString()
                                           ? record["identifier"].asString()
                                           : std::string();
        if (identifier.empty()) {
            log("Achievements: a kept report without an identifier is dropped");
            continue;
        }
        reportAchievementToGC(identifier);
    }
}

void Achievments::receiveDescriptions() {
    if (!GameState::isGameCenterAPIAvailable() || GameState::getLocalPlayerId() == "0") return;
    Platform::get().gameCenter().loadAchievementDescriptions(
        [](const std::vector<GameCenter::AchievementDescription>& descriptions,
           const std::string& error) {
            if (!error.empty()) {
                log(error);
                return;
            }
            std::map<std::string, std::string> titles;
            for (const auto& description : descriptions) {
                titles[description.identifier] = description.title;
            }
            // Replaces the cache as a whole. An error leaves any earlier titles in place.
            loadedTitles() = std::move(titles);
        });
}

std::optional<std::string> Achievments::getAchievementDescription(const std::string& identifier) {
    // The first eight characters are skipped without being checked, and at least one character
    // must follow them.
    if (identifier.size() <= kPrefixLength) return std::nullopt;
    const char* first = identifier.data() + kPrefixLength;
    const char* last = identifier.data() + identifier.size();
    int number = 0;
    // from_chars reads the leading digits: "FASHION_27" gives 27, which names "Gift Lover".
    // Characters after the digits are ignored.
    if (std::from_chars(first, last, number).ec != std::errc()) return std::nullopt;
    // Valid numbers are 0 through 43; a null entry also gives nothing.
    if (number < 0 || static_cast<std::size_t>(number) >= kTitles.size()) return std::nullopt;
    if (!kTitles[static_cast<std::size_t>(number)]) return std::nullopt;
    return std::string(kTitles[static_cast<std::size_t>(number)]);
}

void Achievments::displayAchievementCompleteNotification(const std::string& identifier) {
    // Nothing is shown before the first sweep has finished, so the sweep's own unlocks are
    // reported but not shown.
    if (!UserDefaults::standard().boolForKey(kPassDoneKey)) return;
    std::string title;
    const auto& titles = loadedTitles();
    // Loaded titles take precedence over built-in ones. With neither, the menu opens with an empty
    // title.
    if (titles && titles->count(identifier)) {
        title = titles->at(identifier);
    } else if (auto builtIn = getAchievementDescription(identifier)) {
        title = *builtIn;
    }
    auto hud = HudLayer::existing();
    if (!hud) {
        log("Achievements: no HUD to show " + identifier);
        return;
    }
    if (!waitsForGift(identifier)) {
        hud->openers().showAchievementMenu(title);
        return;
    }
    std::weak_ptr<HudLayer> weak = hud;
    // The key includes the identifier, so the three gift pop-ups are scheduled separately. The
    // weak HUD pointer skips the pop-up if the HUD is gone by then.
    hud->scheduleOnce(
        "achievementPopUp " + identifier,
        [weak, title](float) {
            if (auto shown = weak.lock()) shown->openers().showAchievementMenu(title);
        },
        kGiftPopUpDelay);
}

void Achievments::updateAchievements() {
    auto& defaults = UserDefaults::standard();
    // Runs once per install, as UserDefaults holds the flag.
    if (defaults.boolForKey(kPassDoneKey)) return;
    // Returns without setting the flag, so the sweep runs again after the tutorial.
    if (TutorialManager::sharedTutorialManager().isInTutorial()) return;
    auto state = GameState::loaded();
    if (!state) return;

    // FASHION_1 is the tutorial's: a new game meets this pass before its tutorial starts, with
    // no experience yet. A save brought back onto a fresh install has experience but none of
    // the install's settings, and its tutorial is long done.
    if (defaults.boolForKey("tutorialFinished") || state->playerXp() > 0) {
        unlockAchievement("FASHION_1");
    }

    // Here the checks compare absolute amounts, unlike the crossing test in moneyChanged.
    const int coins = state->playerMoney();
    if (coins >= 1000000) unlockAchievement("FASHION_9");
    if (coins >= 2500000) unlockAchievement("FASHION_10");
    if (coins >= 5000000) unlockAchievement("FASHION_11");
    const int xp = state->playerXp();
    if (xp >= 5000) unlockAchievement("FASHION_2");
    if (xp >= 100000) unlockAchievement("FASHION_3");

    // Only what the player owns counts: the floors of a store not bought, and the locked
    // floors of a bought one, are in every save and earn nothing.
    int bought = 0;
    bool everythingOpen = true;
    int highestFloor = 0;
    bool wideFloor = false;
    for (const auto& store : state->stores) {
        // Any missing or unbought store means not everything is open.
        if (!store || !store->isBought()) {
            everythingOpen = false;
            continue;
        }
        ++bought;
        for (const auto& floor : store->levelFloors()) {
            if (!floor) continue;
            if (!floor->isUnlocked()) {
                everythingOpen = false;
                continue;
            }
            highestFloor = std::max(highestFloor, floor->floor());
            // Width and height are summed: a 9 by 8 floor (17) qualifies, an 8 by 8 floor does
            // not.
            if (floor->mapWidth() + floor->mapHeight() > 16) wideFloor = true;
        }
    }
    if (bought >= 2) unlockAchievement("FASHION_4");
    if (bought >= 3) unlockAchievement("FASHION_5");
    if (bought >= 4) unlockAchievement("FASHION_6");
    if (everythingOpen) unlockAchievement("FASHION_41");
    if (highestFloor >= 1) unlockAchievement("FASHION_43");
    if (highestFloor >= 2) unlockAchievement("FASHION_7");
    if (highestFloor >= 3) unlockAchievement("FASHION_8");
    if (wideFloor) unlockAchievement("FASHION_35");

    // Set last, so every early return leaves the sweep to run again.
    defaults.setBoolForKey(true, kPassDoneKey);
}

const std::optional<std::map<std::string, std::string>>& Achievments::titles() {
    return loadedTitles();
}

// The next unlock with the API available loads the titles again.
void Achievments::purge() {
    loadedTitles().reset();
}

}  // namespace boutique
