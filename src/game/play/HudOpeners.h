#pragma once
// The screens the HUD opens that need nothing of it but a place to show them: each is built
// through HudScreens and shown queued, queued in front, or on the HUD at its z order and tag;
// a screen not in the game yet is one log line. The HUD owns it. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "game/play/HudScreens.h"

namespace boutique {

class AvatarPartsObject;
class FashionShowThemeObject;
class HudLayer;

class HudOpeners {
public:
    enum class Show { Queued, QueuedFront, Direct };
    // The depth of a screen shown on the HUD itself, unless it asks for its own.
    static constexpr int kDirectScreenZ = 55;

    explicit HudOpeners(HudLayer& hud) : hud_(hud) {}
    HudOpeners(const HudOpeners&) = delete;
    HudOpeners& operator=(const HudOpeners&) = delete;

    // Builds a screen of `kind` and shows it; none (and one log line) when the kind is not
    // in the game yet.
    std::shared_ptr<Node> openScreen(ScreenKind kind, const ScreenArgs& args, Show show,
                                     bool appear = true, bool positioned = true,
                                     int z = kDirectScreenZ, int tag = Node::kInvalidTag);

    void showMachineMenu(const std::shared_ptr<Node>& machine);
    void showMachineMenuCurrentPageActiveTab(const std::shared_ptr<Node>& machine, int page,
                                             int tab);
    void showMerchStatusMenu(const std::shared_ptr<Node>& machine);
    void showFBConnectMenu();
    // The show intro for the theme, held on the given catwalk; nothing while an intro is open.
    void showFashionShowMenuWithThemeObject(const std::shared_ptr<FashionShowThemeObject>& theme,
                                            const std::shared_ptr<Node>& catwalk = nullptr);
    // A spin of the wheel given (a level reached): counted as owed in the save, which is
    // written a moment later, and its wheel queued as showOwedFortuneMenus queues it.
    void showFortuneMenu();
    // The wheel of a spin owed in the save (a level's, a calendar day's, one a run ended
    // before spinning), queued unless one already waits or shows: one at a time, the next
    // queued as the one before pays, so each owed spin gets one wheel.
    void showOwedFortuneMenus();
    void showAchievementMenu(const std::string& title);
    void showInstantFashionShowMenu(const std::shared_ptr<Node>& catwalk);
    // The gift's pop-up gets the gift itself (ScreenArgs::object) and takes it off the floor
    // once its content was received.
    void showGiftMenuMystery(int giftId, bool mystery, const std::shared_ptr<Node>& gift = nullptr);
    void showCatwalkMenuWithMinLevel(bool catwalkAvailable, int minLevel);
    void openRewardItemsMenu();
    void openExpandStoreMenuWitSize(Size size);
    // Queued without a host; on the host at z 1000 otherwise.
    void openMysteryBoxInfoMenu(Node* host);
    void openGuestBookMenu();
    // The greeting of a visit with the neighbour's avatar and name, queued.
    void displayNeighborWelcomeAndName(const std::shared_ptr<AvatarPartsObject>& parts,
                                       const std::string& name);
    // The special offers of these ids: each an item, else merchandise, else a tile, else a
    // wall; unknown ids are skipped.
    void showSpecialOfferMenu(const std::vector<int>& ids);

    // The purchase pop-ups and the reputation pop-up, one at a time each.
    void addCoinsMenu();
    void addCoinsMenuToFront();
    void addCoinsMenuToMenu(Node* host);
    void addLuckyCharmsMenu();
    void addLuckyCharmsMenuToFront();
    void addLuckyCharmsMenuToMenu(Node* host);
    void openReputationInfo();
    // "Buy Coins?" / "Buy Gems?" with Yes opening the purchase pop-up.
    void notEnoughCoins();
    void notEnoughGems();

    void setCoinsOpen(bool open) { coinsOpen_ = open; }
    bool getCharmsOpen() const { return charmsOpen_; }
    void setCharmsOpen(bool open) { charmsOpen_ = open; }
    bool getReputationOpen() const { return reputationOpen_; }
    void setReputationOpen(bool open) { reputationOpen_ = open; }

private:
    std::shared_ptr<Node> openPurchase(ScreenKind kind, bool* open, Show show, Node* host);

    HudLayer& hud_;
    // The wheel queued for an owed spin, while it lives.
    std::weak_ptr<Node> owedWheel_;
    bool coinsOpen_ = false, charmsOpen_ = false, reputationOpen_ = false;
};

}  // namespace boutique
