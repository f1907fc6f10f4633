#pragma once
// The community pop-up as the player sees it: the panel with its tab row, the account row of
// the Friends tab, the scrolling lists of each tab built from the controller's rows, and the
// hidden text field of the Quorin ID entry. Every rule lives in CommunityController; this view
// draws what it answers and hands it the touches. While it is open it hears the social
// client's answers through ServerCommunityBackend (see CommunityMenu::open).

#include <memory>
#include <string>
#include <vector>

#include "game/kit/ui/PopUpLayer.h"
#include "game/social/community/CommunityController.h"

namespace boutique {

class ImageMenuItem;
class Menu;
class MultilineBitmapFontLabel;
class QCLDeviceNodeManager;
class ScrollLayer;
class SelectionButton;
class Sprite;
class TextField;
class TextLabel;

class CommunityMenu : public PopUpLayer, public CommunityScreen {
public:
    static constexpr int kInboxMarkTag = 15;
    static constexpr int kGuestbookMarkTag = 1113;
    // The invitation pop-up lies over everything of the menu.
    static constexpr int kInvitationMenuZ = 100;

    // The pop-up over a controller that is not opened yet; open() starts it.
    static std::shared_ptr<CommunityMenu> create(std::unique_ptr<CommunityController> controller);
    ~CommunityMenu() override;

    // The opening rules, then the panel.
    void open();
    CommunityController& controller() { return *controller_; }

    // CommunityScreen
    void refresh() override;
    void closeMenu() override;
    void showKeyboard(bool shown) override;
    void openInvitationMenu(const std::string& udid) override;
    void avatarArrived(const std::string& udid) override;

    void ccTouchEndedWithEvent(Touch* touch, TouchEvent* event) override;
    void onExit() override;

    const std::vector<std::shared_ptr<SelectionButton>>& tabButtons() const { return tabs_; }
    const std::shared_ptr<Node>& content() const { return content_; }
    const std::shared_ptr<TextField>& field() const { return field_; }

private:
    void loadMenu();
    void buildTabs();
    void buildContent();
    void buildAccountRow(Node& node);
    void buildFriends(Node& node);
    void buildCommunity(Node& node);
    void buildInbox(Node& node);
    void buildGuestbook(Node& node);
    std::shared_ptr<ScrollLayer> list(Node& node, Point at, Size size, Size padSize);
    // A row tile centred at the k-th place of the list.
    std::shared_ptr<Sprite> row(ScrollLayer& list, const std::string& tile, int k, float x,
                                float topMargin);
    void finishList(ScrollLayer& list, int rows, float topMargin);
    std::shared_ptr<ImageMenuItem> rowButton(Sprite& tile, const std::string& picture,
                                             const std::string& caption, Point at,
                                             std::function<void()> action);
    // The neighbour's picture on a row; `udid` empty for the placeholder picture.
    void avatar(Sprite& tile, const std::string& udid, Point at);
    // Tells the backend whose pictures the list shows now, when that changed.
    void tellShownAvatars();

    std::unique_ptr<CommunityController> controller_;
    std::shared_ptr<Sprite> background_;
    std::shared_ptr<Sprite> panel_;
    std::shared_ptr<MultilineBitmapFontLabel> centerNotification_;
    // The notice's layer, the panel's size and place over the tab's list; and the pale plate
    // the notice stands on where a list's rows show under it.
    std::shared_ptr<Node> noticeLayer_;
    std::shared_ptr<Sprite> noticePlate_;
    void placeCenterNotification();
    // The rows the shown tab's list holds.
    int shownRows_ = 0;
    std::vector<std::shared_ptr<SelectionButton>> tabs_;
    std::shared_ptr<Node> content_;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<QCLDeviceNodeManager> guestbookLayout_;
    float lastBottom_ = 0;
    // The neighbours' pictures on the shown list's rows, and whose were last told as shown.
    struct RowAvatar {
        std::string udid;
        std::weak_ptr<Sprite> tile, picture;
        Point at;
    };
    std::vector<RowAvatar> avatars_;
    std::weak_ptr<ScrollLayer> avatarList_;
    std::vector<std::string> avatarsShown_;
};

}  // namespace boutique
