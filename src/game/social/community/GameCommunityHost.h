#pragma once
// The community pop-up's way into the running game: the network, the player's level, the
// tutorial, the HUD's arrow, activity indicator and social button, quests, the machine that
// asked for help, the tutorial neighbour's store and the catalogue's names.

#include <memory>

#include "game/social/community/CommunityBackend.h"

namespace boutique {

class Machine;

class GameCommunityHost : public CommunityHost {
public:
    explicit GameCommunityHost(std::shared_ptr<Machine> machine = nullptr)
        : machine_(std::move(machine)) {}

    bool internetReachable() override;
    int playerLevel() override;
    bool isInTutorial() override;
    void tutorialNextStep() override;
    void hideArrow() override;
    void showActivity(bool shown) override;
    void reportSocialLogin() override;
    void askMachineForHelp(const std::string& udid) override;
    bool visitTutorialNeighbour() override;
    std::optional<std::string> invitationName(int id) override;
    int invitationType(int id) override;
    std::optional<std::string> merchandiseName(int id) override;
    int communityActiveTab() override;
    void setCommunityActiveTab(int tab) override;
    void setIsZuno(bool zuno) override;
    void menuClosed() override;

private:
    std::shared_ptr<Machine> machine_;
};

}  // namespace boutique
