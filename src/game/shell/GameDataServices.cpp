/*
 * The default answers to the shell's data questions, passed straight to the catalogue
 * (GameProfile), the player state (GameState), the remote settings (QuorSettings) and the floor
 * service. Every player-state query goes through GameState::loaded() and gives NO, zero or no
 * change when that is null. A function-local slot holds the instance get() hands out, and set()
 * swaps it.
 */
#include "game/shell/GameDataServices.h"

#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/QuorSettings.h"
#include "game/kit/services/GameServices.h"

namespace boutique {

namespace {

using Kind = GameDataServices::CatalogueObject::Kind;

// Copies only the fields every catalogue kind shares; merchClass and category stay at their
// defaults (0 and empty) unless the caller fills them in.
GameDataServices::CatalogueObject describe(const ProfileObject& object, Kind kind) {
    GameDataServices::CatalogueObject out;
    out.kind = kind;
    out.objectName = object.objectName();
    out.objectDescription = object.objectDescription();
    out.priceCoinsFromPlist = object.priceCoinsFromPlist();
    out.priceGemsFromPlist = object.priceGemsFromPlist();
    out.unlockLevel = object.unlockLevel();
    return out;
}

// Created on first use with a default instance. set never stores null, so get can always
// dereference it.
std::shared_ptr<GameDataServices>& slot() {
    static std::shared_ptr<GameDataServices> services = std::make_shared<GameDataServices>();
    return services;
}

}  // namespace

GameDataServices& GameDataServices::get() {
    return *slot();
}

void GameDataServices::set(std::shared_ptr<GameDataServices> services) {
    // A null argument is replaced by a fresh default rather than stored, which keeps get() from
    // dereferencing null.
    slot() = services ? std::move(services) : std::make_shared<GameDataServices>();
}

void GameDataServices::gameProfileGet() {
    GameProfile::get();
}

// The first catalogue that knows the id wins, so an id present both as merchandise and as an item
// is reported as merchandise only.
std::optional<GameDataServices::CatalogueObject> GameDataServices::catalogueObjectForId(int id) {
    auto& catalogue = GameProfile::get();
    if (auto piece = catalogue.getMerchandiseWithId(id)) {
        auto out = describe(*piece, Kind::Merchandise);
        out.merchClass = piece->merchClass();
        return out;
    }
    if (auto item = catalogue.getItemWithId(id)) {
        auto out = describe(*item, Kind::Item);
        out.category = item->category();
        return out;
    }
    if (auto tile = catalogue.getTileWithId(id)) return describe(*tile, Kind::Tile);
    if (auto wall = catalogue.getWallWithId(id)) return describe(*wall, Kind::Wall);
    return std::nullopt;
}

void GameDataServices::gameStateLoadState() {
    GameState::loadState();
}

bool GameDataServices::gameStateGameIsLoaded() {
    // loaded() is null until loadState has run, and the answer is then false.
    auto state = GameState::loaded();
    return state && state->gameIsLoaded;
}

void GameDataServices::gameStateQuickSave() {
    GameState::quickSave();
}
void GameDataServices::gameStatePurge() {
    GameState::purge();
}

void GameDataServices::gameStateSetActiveSessionTime(double seconds) {
    if (auto state = GameState::loaded()) state->activeSessionTime = seconds;
}

bool GameDataServices::gameStateIsSalePopupAllowed() {
    auto state = GameState::loaded();
    return state && state->isSalePopupAllowed();
}

void GameDataServices::gameStateCountDisplayedSalePopup() {
    if (auto state = GameState::loaded()) {
        // A read followed by a write, so a count of 2 becomes 3; nothing happens without a loaded
        // state.
        state->setNumOfDisplayedSalePopups(state->numOfDisplayedSalePopups() + 1);
    }
}

bool GameDataServices::gameStateIsUserSpending() {
    auto state = GameState::loaded();
    return state && state->isUserSpending();
}

bool GameDataServices::gameStateIsGameCenterAPIAvailable() {
    return GameState::isGameCenterAPIAvailable();
}

int GameDataServices::playerLevel() {
    auto state = GameState::loaded();
    // With no state the player counts as level 0, with 0 coins and 0 gems.
    return state ? state->playerLevel() : 0;
}

long long GameDataServices::playerCoins() {
    auto state = GameState::loaded();
    return state ? state->playerMoney() : 0;
}

long long GameDataServices::playerGems() {
    auto state = GameState::loaded();
    return state ? state->playerGems() : 0;
}

void GameDataServices::quorSettingsStartSettings() {
    QuorSettings::startSettings();
}

long long GameDataServices::settingIntegerForKey(const std::string& key) {
    // The setting's value is converted by asInt whatever its stored kind.
    return QuorSettings::settingForValue(key).asInt();
}

std::vector<GameDataServices::FloorFigures> GameDataServices::playerFloors() {
    return GameServices::get().floors().playerFloors();
}

}  // namespace boutique
