/*
 * Gives the machines one fixed object whose methods each hand the call, with its arguments
 * unchanged, to a GameServices service. Store-view calls go to storeView(), social and gift calls
 * go to social(), and tutorial and sound calls go to progression() and sound(). The class keeps no
 * state of its own, so there is no call order to follow.
 */
#pragma once
// The machines' old seam, kept only while the machine's files still ask through it; every
// question goes on to GameServices.

#include <cstdint>
#include <string>

#include "game/kit/services/GameServices.h"

namespace boutique {

class Machine;

class MachineServices {
public:
    // The one instance, defined in MachineServices.cpp.
    static MachineServices& get();

    // HudLayer and GameLayer
    void addCoinsMenu() { view().addCoinsMenu(); }
    void showMerchStatusMenu(Machine& machine) { view().showMerchStatusMenu(machine); }
    void showMachineMenu(Machine& machine) { view().showMachineMenu(machine); }
    bool isFloorMenuOpened() { return view().isFloorMenuOpened(); }
    void openCloseFloorMenu() { view().openCloseFloorMenu(); }
    void setSocialPointsLabel(int points) { view().setSocialPointsLabel(points); }
    void showMessage(const std::string& title, const std::string& message) {
        view().showMessage(title, message);
    }
    int gameMode() { return view().gameMode(); }
    // Hands the merchandise id and the machine to the store view unchanged; this seam does not
    // check that the id is valid.
    void setPlaceMerchWithMachine(int merchId, Machine& machine) {
        view().setPlaceMerchWithMachine(merchId, machine);
    }
    float zoom() { return view().zoom(); }

    // TutorialManager and SoundEngine
    void tutorialNextStep() { GameServices::get().progression().tutorialNextStep(); }
    void playGemSocialGift() { GameServices::get().sound().playGemSocialGift(); }

    // ServerCommunicator
    bool allowGifts() { return social().allowGifts(); }
    std::string loadedUserUDID() { return social().loadedUserUDID(); }
    bool helpSentContains(const std::string& user, const std::string& itemKey) {
        return social().helpSentContains(user, itemKey);
    }
    // The help-sent time is a 64-bit integer here, while storeAskedFriendForHelp takes a double.
    void storeHelpSent(const std::string& user, const std::string& itemKey, std::int64_t time) {
        social().storeHelpSent(user, itemKey, time);
    }
    void removeRequestForHelp(const std::string& user) { social().removeRequestForHelp(user); }
    void markHistoryItemAnsweredWithType(int itemKey, int type) {
        social().markHistoryItemAnsweredWithType(itemKey, type);
    }
    void sendFashionMessageWithTypeToUser(const std::string& message, int type,
                                          const std::string& user) {
        social().sendFashionMessageWithTypeToUser(message, type, user);
    }
    int socialPoints() { return social().socialPoints(); }
    void setSocialPoints(int points) { social().setSocialPoints(points); }
    void cleanFriendsIAskedForHelpTime() { social().cleanFriendsIAskedForHelpTime(); }
    bool askedFriendForHelp(const std::string& friendId) {
        return social().askedFriendForHelp(friendId);
    }
    void storeAskedFriendForHelp(const std::string& friendId, double time) {
        social().storeAskedFriendForHelp(friendId, time);
    }
    void sendSaveRcvGiftsMsgs() { social().sendSaveRcvGiftsMsgs(); }

private:
    // Looks the service up through GameServices::get() on every call instead of keeping a
    // reference, so every forwarder reaches whatever service GameServices holds at the time of the
    // call.
    static StoreViewService& view() { return GameServices::get().storeView(); }
    static SocialService& social() { return GameServices::get().social(); }
};

}  // namespace boutique
