#pragma once
// What the application shell asks of the catalogue, the player state, the
// remote settings and the floors. These all sit below the shell, so the seam is not
// there for the layers: it lets the shell's tests script the player and check the
// order of the shell's calls into the game's data. The default answers from the
// catalogue, the player state and the remote settings themselves, and the floors from the
// store part through GameServices.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/kit/services/FloorService.h"

namespace boutique {

class GameDataServices {
public:
    // The floors as the local notifications need them (the store part's answer).
    using MachineFigures = FloorService::MachineFigures;
    using FloorFigures = FloorService::FloorFigures;
    // A catalogue object found by id: merchandise, item, floor tile or wall.
    struct CatalogueObject {
        enum class Kind { Merchandise, Item, Tile, Wall } kind = Kind::Item;
        std::string objectName;
        std::string objectDescription;
        int priceCoinsFromPlist = 0;
        int priceGemsFromPlist = 0;
        int unlockLevel = 0;
        int merchClass = 0;    // merchandise only
        std::string category;  // items only; may be empty
    };

    virtual ~GameDataServices() = default;

    // The seam in place: the default one until another is set.
    static GameDataServices& get();
    // A null argument puts the default back.
    static void set(std::shared_ptr<GameDataServices> services);

    // GameProfile::get: loads the catalogue.
    virtual void gameProfileGet();
    // The catalogue lookups in the order merchandise, item, tile, wall.
    virtual std::optional<CatalogueObject> catalogueObjectForId(int id);

    // GameState. Until a state is loaded these answer as for no player (NO and zeros).
    virtual void gameStateLoadState();
    virtual bool gameStateGameIsLoaded();
    virtual void gameStateQuickSave();
    virtual void gameStatePurge();
    virtual void gameStateSetActiveSessionTime(double seconds);
    virtual bool gameStateIsSalePopupAllowed();
    virtual void gameStateCountDisplayedSalePopup();  // numOfDisplayedSalePopups + 1
    virtual bool gameStateIsUserSpending();
    virtual bool gameStateIsGameCenterAPIAvailable();
    virtual int playerLevel();
    virtual long long playerCoins();
    virtual long long playerGems();
    // Every floor of every store of the player (GameState::stores, levelFloors).
    virtual std::vector<FloorFigures> playerFloors();

    // QuorSettings
    virtual void quorSettingsStartSettings();
    virtual long long settingIntegerForKey(const std::string& key);
};

}  // namespace boutique
