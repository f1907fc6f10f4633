#pragma once
// What machines ask of the screens and the social client above them: the HUD's menus and
// coin offer, the store view's merchandise placing, the neighbour's store during a visit and
// the help messages between neighbours. Those live in later subsystems, which install their
// own implementation; until then every call is empty and answers zero values.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace boutique {

class Machine;

class MachineServices {
public:
    virtual ~MachineServices() = default;

    // The installed services (the empty ones until something installs its own).
    static MachineServices& get();
    // A null argument puts the empty services back.
    static void set(std::shared_ptr<MachineServices> services);

    // HudLayer
    virtual void addCoinsMenu() {}
    virtual void showMerchStatusMenu(Machine& machine) { (void)machine; }
    virtual void showMachineMenu(Machine& machine) { (void)machine; }
    virtual bool isFloorMenuOpened() { return false; }
    virtual void openCloseFloorMenu() {}
    virtual void setSocialPointsLabel(int points) { (void)points; }
    virtual void showMessage(const std::string& title, const std::string& message) {
        (void)title, (void)message;
    }

    // GameLayer
    virtual int gameMode() { return 0; }
    virtual void setPlaceMerchWithMachine(int merchId, Machine& machine) {
        (void)merchId, (void)machine;
    }
    virtual float zoom() { return 1.0f; }

    // TutorialManager and SoundEngine
    virtual void tutorialNextStep() {}
    virtual void playGemSocialGift() {}

    // ServerCommunicator (the social client)
    virtual bool allowGifts() { return false; }
    virtual std::string loadedUserUDID() { return {}; }
    virtual bool helpSentContains(const std::string& user, const std::string& itemKey) {
        (void)user, (void)itemKey;
        return false;
    }
    virtual void storeHelpSent(const std::string& user, const std::string& itemKey,
                               std::int64_t time) {
        (void)user, (void)itemKey, (void)time;
    }
    virtual void removeRequestForHelp(const std::string& user) { (void)user; }
    virtual void markHistoryItemAnsweredWithType(int itemKey, int type) {
        (void)itemKey, (void)type;
    }
    virtual void sendFashionMessageWithTypeToUser(const std::string& message, int type,
                                                  const std::string& user) {
        (void)message, (void)type, (void)user;
    }
    virtual int socialPoints() { return 0; }
    virtual void setSocialPoints(int points) { (void)points; }
    virtual void cleanFriendsIAskedForHelpTime() {}
    virtual bool askedFriendForHelp(const std::string& friendId) {
        (void)friendId;
        return false;
    }
    virtual void storeAskedFriendForHelp(const std::string& friendId, double time) {
        (void)friendId, (void)time;
    }
    virtual void sendSaveRcvGiftsMsgs() {}
};

}  // namespace boutique
