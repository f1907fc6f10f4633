#pragma once
// The profile menu: the boutique's name, the player's level and the avatar's frame. The
// player renames the boutique by typing into a hidden text field whose text the name label
// mirrors; a name may be at most 120 points wide in the system font at 14 points, and a
// character that would make it wider is taken off again at once. Every accepted change is
// stored in the player state; the rename counts for quests once, when the typing ends with a
// new name that is not empty. The avatar's frame shows the player's avatar, and "change"
// opens the dressing room over the menu. Opened by the title menu as its own child.

#include <memory>
#include <string>

#include "game/data/PlayerProfile.h"
#include "game/kit/ui/MenuLayerBlackBackground.h"
#include "game/menus/AvatarHost.h"

namespace boutique {

class ImageMenuItem;
class Sprite;
class TextField;
class TextLabel;

class ProfileMenu : public MenuLayerBlackBackground, public AvatarHost {
public:
    // The name's field, as a save bounds the name it holds (PlayerProfile).
    static constexpr float kMaxNameWidth = PlayerProfile::kMaxNameWidth;
    static constexpr const char* kNameFont = PlayerProfile::kNameFont;
    static constexpr float kNameFontSize = PlayerProfile::kNameFontSize;
    static constexpr int kDressingRoomZ = 65;

    static std::shared_ptr<ProfileMenu> create();
    ~ProfileMenu() override;

    // The boutique-name plate: the keyboard comes up for the hidden field.
    void displayKeyboard();
    void textFieldDidChange();
    // The Done key: the keyboard goes.
    bool textFieldShouldReturn();
    void changeBoutiqueName();
    // "change": the dressing room over this menu.
    void changeAvatar();
    // The avatar's picture drawn again from the player state (after the dressing room saved).
    void updateAvatar() override;
    void exitMenu();

    const std::string& name() const { return name_; }
    const std::shared_ptr<TextLabel>& boutiqueNameLabel() const { return boutiqueName_; }
    const std::shared_ptr<TextField>& nameField() const { return nameField_; }
    const std::shared_ptr<ImageMenuItem>& namePlate() const { return plate_; }
    const std::shared_ptr<ImageMenuItem>& changeButton() const { return change_; }
    // The avatar on its frame; none while the part that draws avatars is not installed.
    const std::shared_ptr<Node>& avatar() const { return avatar_; }

private:
    void setAppearance();
    // The typing is over (Done, or the menu closes): a new name that is not empty counts.
    void endEditing();

    std::string name_;
    // The name when the typing began.
    std::string nameBeforeEditing_;
    bool editing_ = false;
    std::shared_ptr<TextLabel> boutiqueName_;
    std::shared_ptr<TextField> nameField_;
    std::shared_ptr<Sprite> avatarBg_;
    std::shared_ptr<ImageMenuItem> plate_;
    std::shared_ptr<ImageMenuItem> change_;
    std::shared_ptr<Node> avatar_;
};

}  // namespace boutique
