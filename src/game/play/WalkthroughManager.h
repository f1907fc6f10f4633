#pragma once
// The guides behind the quest pop-up's guide buttons: they show the player where to act for
// one objective, with the HUD's arrow and tooltip, the floor's arrow, or by opening the right
// menu at the right page. Six kinds: the shop guide (buying), the sewing guide (merchandise put
// on display), the store-page link (installing another game), the account walkthrough (quest
// 133), the profile walkthrough (quest 2) and the fashion-show invitation guide. The account
// and profile walkthroughs borrow the tutorial's lock so that only the controls on their path
// react; screens on the path call nextStep.
//
// One shared manager; nothing of it is saved. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "foundation/Geometry.h"

namespace boutique {

class Node;
class ObjectiveObject;
class QuestObject;

class WalkthroughManager {
public:
    // Steps.
    enum State {
        kProfileWaitingForMainMenu = 0,
        kProfileWaitingForProfile = 1,
        kProfileWaitingForChange = 2,
        kOneShotShown = 3,
        kAccountWaitingForSocial = 4,
    };

    static WalkthroughManager& sharedWalkthroughManager();
    // Back to a fresh manager (between tests).
    static void reset();

    // How a store page is opened; the desktop's browser unless set. The menus part sets its
    // opener in its install() (StartMenu::openUrl, above play); WalkthroughTest records the
    // address instead of starting a browser.
    using UrlOpener = std::function<bool(const std::string& url)>;
    static void setUrlOpener(UrlOpener opener);
    // The store page of another game of the maker, by its store id.
    static std::string storePageUrl(int storeId);

    bool isGuideAvailableForQuestAndObjectiveAtIndex(const QuestObject& quest, int index) const;
    void showWalkthroughForObjectiveAtIndexGroup(int index, int group);
    void nextStep();
    // Ends the walkthrough and hides the HUD arrow.
    void hideWalkthrough();
    void hideArrow();
    // A guide that only points (not a walkthrough of steps under the tutorial's lock) has done
    // its work once the player reaches what it points at or its quest is finished: its arrow,
    // drawn over everything, must not stay over the pop-ups that come next.
    void endPointingGuide();

    // The piece whose card the guide opening a machine's menu points at (0: none); the menu
    // hands that card over as it builds it.
    int guidedCard() const { return guidedCard_; }
    void pointAtCard(const std::shared_ptr<Node>& card, const std::shared_ptr<Node>& name);
    bool isWalkthroughActive() const { return isWalkthroughActive_; }
    void setIsWalkthroughActive(bool active) { isWalkthroughActive_ = active; }
    int state() const { return state_; }
    int profileFlag() const { return profileFlag_; }

    // The shop tab that shows things of an objective's kind code, -1 for none.
    static int returnTabForObjective(const ObjectiveObject& objective);
    // Where the shop's tab bar goes so the tab is in view (design points: x times the
    // horizontal factor, y times the enlarging factor).
    static Point calculateEditMenuTabsPosition(int tab);
    // The shop page that shows the reference item of the kind codes 11, 15, 23 and 24, else 0.
    static int shopPageForObjective(const ObjectiveObject& objective, int tab);

private:
    WalkthroughManager() = default;

    // An expansion to buy: an arrow over the floor's expand arrow that shows on screen, and
    // a word of what to tap.
    void guideForExpandObjective();
    void guideForEditMenuObjective(const ObjectiveObject& objective);
    void guideForMachineSewObjective(const ObjectiveObject& objective);
    void guideForMachineMerchClass(int merchClass);
    void startQuorIdWalkthrough();
    void stepSelectRegister();
    void showRegisterArrowAfterDelay();
    void startProfileWalkthrough();
    void stepSelectContinue();
    void stepSelectNameOrAvatar();
    void stepFinish();
    void startFashionShowInvitation();
    void showInviteArrow();
    void showNoFriendsToolTip();

    bool isWalkthroughActive_ = false;
    int guidedCard_ = 0;
    int state_ = kOneShotShown;
    int profileFlag_ = 0;
};

}  // namespace boutique
