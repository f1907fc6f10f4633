/*
 * Draws the community pop-up from its controller and hands the player's touches back to it. create
 * stores the controller. open registers the menu as the controller's screen, builds the lasting
 * frame (backdrop, panel, notice layer, tabs, close button, hidden text field), lets the
 * controller open, then draws the shown tab. Each refresh restyles the tabs and rebuilds the whole
 * tab content from the controller's rows, so no row node outlives a refresh. Row buttons and field
 * callbacks hold the menu weakly and call the controller with an index, id or name. The avatars in
 * view go to the backend after each rebuild and every quarter second.
 */
#include "game/social/community/CommunityMenu.h"

#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "foundation/Log.h"
#include "game/data/CharacterProfile.h"
#include "game/data/GameProfile.h"
#include "game/kit/layout/QCLDeviceNodeManager.h"
#include "game/kit/layout/QCLManagerLoadingSettings.h"
#include "game/kit/ui/ScrollLayer.h"
#include "game/kit/ui/SelectionButton.h"
#include "game/kit/ui/TextColors.h"
#include "game/play/PopUpArt.h"
#include "game/social/InvitationMenu.h"
#include "game/social/community/CommunityBackend.h"
#include "platform/TextInput.h"

namespace boutique {

namespace {

// White on the tabs' dark ribbons. A tab that cannot be opened is out of use at a glance: its
// ribbon sinks darker and greyer, its caption turns a dove grey that still reads on it.
constexpr Color3B kEnabledCaption{255, 255, 255};
constexpr Color3B kDisabledCaption{200, 197, 206};
constexpr Color3B kEnabledRibbon{255, 255, 255};
constexpr Color3B kDisabledRibbon{128, 124, 134};
// Ink on the cream panel.
constexpr Color3B kHeaderColor = kInkText;
constexpr Color3B kCommunityEntryColor{96, 74, 88};
constexpr Color3B kButtonCaption{91, 78, 87};
constexpr Color3B kRowText = kInkText;
// Tab content draws at this depth; the notice layer sits one above it, the tabs at 3 and the close
// menu at 10.
constexpr int kContentZ = 2;
// The share of a tab's ribbon its caption may take, off the folded ends.
constexpr float kTabCaptionRoom = 0.78f;

// Passes the screen profile both the normal name and its HD name, and it picks which file is
// loaded.
std::string communityPicture(const std::string& normal) {
    return ScreenProfile::chooseResourceHdImage(normal, art::hdName(normal));
}

std::string font(const std::string& normal, const std::string& hd) {
    return art::font(normal, hd);
}

// Panel positions are written in base points and multiplied by this to land in the backdrop's
// space, which is itself scaled by the image factor; with equal enlarging and image factors it is
// 1.
float layoutFactor() {
    return ScreenProfile::getEnlargingScaleFactor() / ScreenProfile::getImageScaleFactor();
}

// Only the three named tags have their own case, so kInbox and any other tag fall to "Inbox".
const char* tabName(int tab) {
    switch (tab) {
        case CommunityController::kFriends:
            return "Friends";
        case CommunityController::kCommunity:
            return "Community";
        case CommunityController::kGuestbook:
            return "Guestbook";
        default:
            return "Inbox";
    }
}

// Scales x and y in opposite directions, low/high then high/low, 0.3 s each, without end; marks
// and inviting row buttons use it.
void pulse(Node& node, float low, float high) {
    node.runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.3f, low, high), ScaleTo::create(0.3f, high, low)})));
}

// x and y are fractions of the button's size, so (0.9, 1.45) puts the mark near the right end and
// above the top edge; the tag lets refresh find it or remove it.
std::shared_ptr<Sprite> mark(Node& button, float x, float y, int tag) {
    auto sprite = art::picture("quest_button_upitnik.png");
    const Size size = button.getContentSize();
    sprite->setPosition(size.width * x, size.height * y);
    pulse(*sprite, 0.9f, 1.1f);
    button.addChild(sprite, 5, tag);
    return sprite;
}

}  // namespace

// Touches are enabled so that ccTouchEndedWithEvent gets tab taps. The link to the controller
// waits for open, because shared_from_this needs the menu already owned by a shared_ptr.
std::shared_ptr<CommunityMenu> CommunityMenu::create(
    std::unique_ptr<CommunityController> controller) {
    auto menu = std::make_shared<CommunityMenu>();
    menu->controller_ = std::move(controller);
    menu->setIsTouchEnabled(true);
    return menu;
}

// The field gives up the keyboard when the menu is destroyed, whether or not closeMenu ran first.
CommunityMenu::~CommunityMenu() {
    if (field_) {
        field_->detach();
        TextInput::get().resignFirstResponder(field_.get());
    }
}

// The screen link comes first, so anything the controller asks of the view while it opens reaches
// this menu. loadMenu comes before controller open, so a refresh asked for during the opening
// finds the frame built (refresh does nothing without background_).
void CommunityMenu::open() {
    controller_->setScreen(std::static_pointer_cast<CommunityMenu>(shared_from_this()));
    loadMenu();
    controller_->open();
    refresh();
    // Scrolling shows other rows: their pictures are asked for once they come into view.
    schedule(
        "tellShownAvatars",
        [weak = std::weak_ptr<CommunityMenu>(
             std::static_pointer_cast<CommunityMenu>(shared_from_this()))](float) {
            // The capture is weak, so the schedule never keeps the menu alive; tellShownAvatars
            // tells the backend only when the set of visible pictures changed.
            if (auto menu = weak.lock()) menu->tellShownAvatars();
        },
        0.25f);
}

// Builds the parts that last as long as the menu; later, buildContent replaces only content_. The
// backdrop is centred in the window and scaled by the image factor, and every other part is placed
// in its space through layoutFactor.
void CommunityMenu::loadMenu() {
    const float I = ScreenProfile::getImageScaleFactor();
    const float k = layoutFactor();
    const Size win = Director::get().getWinSize();
    background_ = art::picture("bg_big.png");
    background_->setAnchorPoint(Point(0.5f, 0.5f));
    background_->setPosition(win.width / 2, win.height / 2);
    background_->setScale(I);
    popUpNode_->addChild(background_);

    panel_ = art::picture("bg-comunitiy.png");
    panel_->setPosition(Point(223, 140) * k);
    background_->addChild(panel_, 1);

    // On a pad the notice's point and its wrap width are doubled, to match the pad's doubled
    // layout.
    const bool pad = ScreenProfile::isPad();
    // The notice lies over the tab's content: a word that no server answers is read over the
    // rows kept from before, not hidden behind them.
    noticeLayer_ = Node::create();
    // Copying the panel's size, anchor, position and scale makes the notice's coordinates the
    // panel's own, so (200, 150) is the panel's middle.
    noticeLayer_->setContentSize(panel_->getContentSize());
    noticeLayer_->setAnchorPoint(panel_->getAnchorPoint());
    noticeLayer_->setPosition(panel_->getPosition());
    noticeLayer_->setScale(panel_->getScale());
    background_->addChild(noticeLayer_, kContentZ + 1);
    noticePlate_ = art::picture("text_input_box.png");
    noticePlate_->setVisible(false);
    noticeLayer_->addChild(noticePlate_, 1);
    centerNotification_ = MultilineBitmapFontLabel::addToNode(
        *noticeLayer_, "", font("Myriad_Pro_Semibold_15.fnt", "Myriad_Pro_Semibold_30.fnt"),
        Point(200, 150) * (pad ? 2.0f : 1.0f), 350 * (pad ? 2.0f : 1.0f), 1, 30);
    // addToNode may answer null; every later use of the notice label checks for that first.
    if (centerNotification_) {
        centerNotification_->setAnchorPoint(Point(0.5f, 1));
        centerNotification_->setVisible(false);
    }

    buildTabs();

    auto self = std::static_pointer_cast<CommunityMenu>(shared_from_this());
    auto close = ImageMenuItem::itemFromNormalImage(
        communityPicture("x_button_round.png"), communityPicture("x_button_round_selected.png"),
        [weak = std::weak_ptr<CommunityMenu>(self)](MenuItem*) {
            // The close button only tells the controller, and closing goes through it.
            if (auto menu = weak.lock()) menu->controller_->exitMenu();
        });
    close->setPosition(Point(441, 291) * k);
    auto menu = Menu::menuWithItems({close});
    menu->setPosition(0, 0);
    background_->addChild(menu, 10);

    // The hidden field: the keyboard types here and the entry label mirrors it.
    field_ = std::make_shared<TextField>();
    // The controller answers the text it keeps; too wide a text is refused. The field is set back
    // only when the kept text differs from what was typed.
    field_->onEditingChanged = [weak = std::weak_ptr<CommunityMenu>(self)] {
        auto menu = weak.lock();
        if (!menu) return;
        const std::string kept = menu->controller_->textFieldDidChange(menu->field_->text());
        if (kept != menu->field_->text()) menu->field_->setText(kept);
    };
    // A return ends editing: the controller's afterHideKeyboard runs, then the entry is redrawn;
    // the callback answers true.
    field_->onShouldReturn = [weak = std::weak_ptr<CommunityMenu>(self)] {
        if (auto menu = weak.lock()) {
            menu->controller_->afterHideKeyboard();
            menu->refresh();
        }
        return true;
    };
}

// Tabs come from the controller in order and take the fixed x slots 35, 130, 225 and 318. The
// ask-for-help usage puts every tab at x 25, and for it xs is never read.
void CommunityMenu::buildTabs() {
    const float k = layoutFactor();
    const auto tabs = controller_->tabs();
    const bool help = controller_->usage() == CommunityController::kUsageAskForHelp;
    const float xs[] = {35, 130, 225, 318};
    // One size for the row's captions: the longest, fitted to its ribbon, sets it.
    const std::string f =
        font("Cooper_Std_White_Regular_15.fnt", "Cooper_Std_White_Regular_30.fnt");
    std::vector<Node*> captions;
    float room = 0;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const int tab = tabs[i];
        auto button = SelectionButton::buttonWithNormalImageSelectedImage(
            communityPicture("community-tab.png"), communityPicture("community-active-tab.png"));
        // The tag carries the tab id, which refresh and the touch handler read back.
        button->setTag(tab);
        button->setPosition(Point(help ? 25 : xs[i], 255) * k);
        const Size size = button->getContentSize();
        // The caption stays on the ribbon's middle, off its folded ends.
        if (auto caption = button->addLabelWithBMFontPositionWidthAlignmentZ(
                tabName(tab), f, Point(size.width / 2, size.height * 0.56f), size.width, 0, 2)) {
            captions.push_back(caption.get());
        }
        // Every tab uses the same picture, so the last button's width sets the shared room: 0.78
        // of one ribbon.
        room = kTabCaptionRoom * size.width;
        background_->addChild(button, 3);
        tabs_.push_back(button);
    }
    // Shrinks all the captions to one common size, so the longest one fits its ribbon and the
    // others match it.
    art::fitWidthsTogether(captions, room);
}

// Does nothing before loadMenu has built the frame. Otherwise it restyles each tab, rebuilds the
// content and then places the notice, whose place depends on the rows just built.
void CommunityMenu::refresh() {
    if (!background_) return;
    auto& c = *controller_;
    // The tab row: the shown tab pressed, the usable captions bright, the marks.
    for (const auto& button : tabs_) {
        const int tab = button->getTag();
        button->setIsSelected(tab == c.activeTab());
        // A disabled tab does not open on a tap here; ccTouchEndedWithEvent sends such taps to
        // disabledTabTapped instead.
        button->setIsEnabled(c.tabEnabled(tab));
        // Friends stays bright while the keyboard holds the row: it is the tab in use.
        const bool usable = c.tabEnabled(tab) || (tab == CommunityController::kFriends);
        if (button->getNormalImage())
            button->getNormalImage()->setColor(usable ? kEnabledRibbon : kDisabledRibbon);
        for (const auto& child : button->getChildren()) {
            if (auto label = std::dynamic_pointer_cast<MultilineBitmapFontLabel>(child)) {
                label->setColor(usable ? kEnabledCaption : kDisabledCaption);
            }
        }
        // A tab's mark stands over its right end, above the caption rather than on a letter.
        if (tab == CommunityController::kInbox) {
            // Whether a mark is on screen is checked by its tag, so repeated refreshes keep at
            // most one mark per tab and take it away when the controller's flag drops.
            const bool shown = button->getChildByTag(kInboxMarkTag) != nullptr;
            if (c.inboxMark() && !shown) mark(*button, 0.9f, 1.45f, kInboxMarkTag);
            if (!c.inboxMark() && shown) button->removeChildByTag(kInboxMarkTag, true);
        }
        if (tab == CommunityController::kGuestbook) {
            const bool shown = button->getChildByTag(kGuestbookMarkTag) != nullptr;
            if (c.guestbookMark() && !shown) mark(*button, 0.9f, 1.45f, kGuestbookMarkTag);
            if (!c.guestbookMark() && shown) button->removeChildByTag(kGuestbookMarkTag, true);
        }
    }
    buildContent();
    placeCenterNotification();
}

// Shows the controller's notice text. Alone, it is white in the panel's middle. Over a list that
// has rows, it is ink on a plate at the panel's foot. On a phone (p 1), a label 150×40 with margin
// 8 scales the plate to 166×56, sets its bottom at y 20 and puts the label's top (anchor y 1) at
// 20+8+40 = 68, leaving 8 clear on each side.
void CommunityMenu::placeCenterNotification() {
    if (!centerNotification_) return;
    const std::string& text = controller_->centerNotification();
    centerNotification_->setString(text);
    centerNotification_->setVisible(!text.empty());
    const bool pad = ScreenProfile::isPad();
    const float p = pad ? 2.0f : 1.0f;
    const auto list = avatarList_.lock();
    // The notice counts as over a list only when the newest list exists, is visible (lists are
    // hidden while the opening communication runs) and holds at least one row.
    const bool rows = list && list->isVisible() && shownRows_ > 0;
    if (text.empty() || !rows) {
        // Alone on the panel: in its middle.
        centerNotification_->setPosition(Point(200, 150) * p);
        centerNotification_->setColor(Color3B{255, 255, 255});
        noticePlate_->setVisible(false);
        return;
    }
    // Over the list: at its foot, on a pale plate of its own, in ink.
    centerNotification_->setColor(kInkText);
    const Size label = centerNotification_->getContentSize() * centerNotification_->getScale();
    const Size plate = noticePlate_->getContentSize();
    const float margin = 8 * p;
    // A plate picture with no size is left unscaled rather than divided by zero.
    if (plate.width > 0 && plate.height > 0) {
        noticePlate_->setScaleX((label.width + 2 * margin) / plate.width);
        noticePlate_->setScaleY((label.height + 2 * margin) / plate.height);
    }
    const float foot = 20 * p;
    noticePlate_->setAnchorPoint(Point(0.5f, 0));
    noticePlate_->setPosition(Point(200 * p, foot));
    noticePlate_->setVisible(true);
    centerNotification_->setPosition(Point(200 * p, foot + margin + label.height));
}

// Each call drops the previous content node and every avatar record, then builds the active tab
// from scratch. Inbox is the default case. avatarsShown_ is kept, so the report at the end reaches
// the backend only if the visible set changed.
void CommunityMenu::buildContent() {
    // The tab contents are laid out in the backdrop's space, over the panel picture.
    if (content_) background_->removeChild(content_.get(), true);
    avatars_.clear();
    avatarList_.reset();
    shownRows_ = 0;
    content_ = Node::create();
    switch (controller_->activeTab()) {
        case CommunityController::kFriends:
            buildFriends(*content_);
            break;
        case CommunityController::kCommunity:
            buildCommunity(*content_);
            break;
        case CommunityController::kGuestbook:
            buildGuestbook(*content_);
            break;
        default:
            buildInbox(*content_);
            break;
    }
    background_->addChild(content_, kContentZ);
    tellShownAvatars();
}

// --- Lists --------------------------------------------------------------------------------------

std::shared_ptr<ScrollLayer> CommunityMenu::list(Node& node, Point at, Size size, Size padSize) {
    // On a pad the origin is stretched 1.4 across and 1.9 up, and the size is padSize as given.
    // Elsewhere both are multiplied by the enlarging factor: (45, 73) with a factor 2 becomes (90,
    // 146). The new list becomes the one tellShownAvatars and the notice look at, and the row
    // bottom starts again at 0.
    const bool pad = ScreenProfile::isPad();
    const float E = ScreenProfile::getEnlargingScaleFactor();
    auto scroll = ScrollLayer::menuWithPositionAndSize(
        pad ? Point(at.x * 1.4f, at.y * 1.9f) : at * E, pad ? padSize : size * E);
    scroll->setAnchorPoint(Point(0, 0));
    scroll->setPosition(pad ? Point(at.x * 1.4f, at.y * 1.9f) : at * E);
    scroll->setIsVerticalScrolling(true);
    // Hidden while the opening communication runs; the rows are still built inside it.
    scroll->setVisible(!controller_->listsHidden());
    node.addChild(scroll, kContentZ);
    lastBottom_ = 0;
    avatarList_ = scroll;
    return scroll;
}

// Stacks row k downward from the list's top, 3 points apart, and counts it for the notice. With
// view height 123, a tile 40 high, k 2, margin 3 and V 1: y = 123 − 20 − 86 − 3 = 14, and
// lastBottom_ = 14 − 20 − 3 = −9.
std::shared_ptr<Sprite> CommunityMenu::row(ScrollLayer& list, const std::string& tile, int k,
                                           float x, float topMargin) {
    auto sprite = art::picture(tile);
    const float h = sprite->getContentSize().height;
    const float V = ScreenProfile::getVerticalScaleFactor();
    const float y =
        list.getViewSize().height - h / 2 - (h + 3) * static_cast<float>(k) - topMargin * V;
    sprite->setPosition(x * ScreenProfile::getHorizontalScaleFactor(), y);
    list.addChild(sprite);
    ++shownRows_;
    lastBottom_ = y - h / 2 - topMargin * V;
    return sprite;
}

// Lets the list scroll down to the lowest row's bottom. A bottom of −9 sets the layer bottom to
// −9, while rows that all fit give a positive bottom that is clamped to 0. With no rows the list
// is left as it is.
void CommunityMenu::finishList(ScrollLayer& list, int rows, float topMargin) {
    (void)topMargin;
    if (rows == 0) return;
    list.setLayerBottom(Point(0, std::min(lastBottom_, 0.0f)));
}

// The position and caption are in row points times the font factor; a caption sits at (28, 9) and
// wraps at 60. The item is added to the tile at z 10, and the action runs with no argument.
std::shared_ptr<ImageMenuItem> CommunityMenu::rowButton(Sprite& tile, const std::string& pic,
                                                        const std::string& caption, Point at,
                                                        std::function<void()> action) {
    auto item = ImageMenuItem::itemFromNormalImage(
        communityPicture(pic), {}, [action = std::move(action)](MenuItem*) { action(); });
    item->setPosition(at * ScreenProfile::getFontScaleFactor());
    if (!caption.empty()) {
        const Size size = item->getContentSize();
        (void)size;
        MultilineBitmapFontLabel::addToNode(
            *item, caption,
            font("Cooper_Std_White_Regular_12.fnt", "Cooper_Std_White_Regular_24.fnt"),
            Point(28, 9) * ScreenProfile::getFontScaleFactor(),
            60 * ScreenProfile::getFontScaleFactor(), 0, 2);
    }
    tile.addChild(item, 10);
    return item;
}

// An empty udid asks the backend for the placeholder udid's picture. When the file gives no sprite
// or no texture, the bundled default picture is drawn. Only rows with a real udid are recorded, so
// only they are reported as shown or redrawn when a picture arrives.
void CommunityMenu::avatar(Sprite& tile, const std::string& udid, Point at) {
    const std::string path = controller_->backend().avatarForUser(
        udid.empty() ? CommunityController::kAvatarPlaceholderUdid : udid);
    auto sprite = Sprite::createWithFile(path);
    if (!sprite || !sprite->getTexture()) sprite = art::picture("avatar_default.png");
    sprite->setPosition(at * ScreenProfile::getFontScaleFactor());
    // Four fifths of the row's height on every screen, whatever size the picture came in.
    const float height = sprite->getContentSize().height;
    // Example: a tile 38 high and a picture 100 high give a scale of 0.304, so the picture is 30.4
    // high; a picture with no height keeps its scale.
    if (height > 0) sprite->setScale(0.8f * tile.getContentSize().height / height);
    tile.addChild(sprite, 5);
    if (!udid.empty()) {
        avatars_.push_back(
            {udid, std::static_pointer_cast<Sprite>(tile.shared_from_this()), sprite, at});
    }
}

// Gathers the distinct udids whose row tiles overlap the list's visible window, in row order. With
// no list, a hidden list or a closed controller the set is empty, which tells the backend that
// nothing is shown. The backend hears only when the set differs from the last one sent, so the
// quarter-second poll sends nothing while the view stands still.
void CommunityMenu::tellShownAvatars() {
    std::vector<std::string> shown;
    auto list = avatarList_.lock();
    if (list && list->isVisible() && !controller_->closed()) {
        // Measured in the list's own frame, so that the pop-up growing into view (its scale
        // starting near nothing) makes no row seem shown.
        const Rect window(list->getViewOrigin(), list->getViewSize());
        const AffineTransform toFrame = list->nodeToParentTransform();
        for (const RowAvatar& row : avatars_) {
            auto tile = row.tile.lock();
            // Records can outlive their tile, or name a tile from a list already replaced; only
            // tiles still in the current list count.
            if (!tile || tile->getParent() != list.get()) continue;
            const Rect box = toFrame.apply(tile->boundingBox());
            if (box.intersectsRect(window) &&
                std::find(shown.begin(), shown.end(), row.udid) == shown.end()) {
                shown.push_back(row.udid);
            }
        }
    }
    // The comparison is ordered: the same udids in another row order count as a change.
    if (shown == avatarsShown_) return;
    avatarsShown_ = shown;
    controller_->backend().showAvatars(shown);
}

// Loops over a copy because avatar() adds to avatars_ during the loop. Each row of this udid drops
// its old picture and its record, and avatar() draws the newly kept file at the same point and
// records it again.
void CommunityMenu::avatarArrived(const std::string& udid) {
    const std::vector<RowAvatar> rows = avatars_;
    for (const RowAvatar& row : rows) {
        if (row.udid != udid) continue;
        auto tile = row.tile.lock();
        if (!tile) continue;
        if (auto old = row.picture.lock()) tile->removeChild(old.get(), true);
        // Removes every record of this tile and udid, so the tile ends up with exactly the one
        // record avatar() adds next.
        std::erase_if(avatars_,
                      [&](const RowAvatar& r) { return r.tile.lock() == tile && r.udid == udid; });
        avatar(*tile, udid, row.at);
    }
}

namespace {

// Point and width are in row points times the font factor; the alignment value is passed through
// unchanged.
void rowLabel(Node& tile, const std::string& text, Point at, float width, int alignment,
              Color3B color = Color3B{65, 64, 66}) {
    const float F = ScreenProfile::getFontScaleFactor();
    if (auto label = MultilineBitmapFontLabel::addToNode(
            tile, text,
            art::font("Myriad_Pro_Black_Semibold_11.fnt", "Myriad_Pro_Black_Semibold_22.fnt"),
            at * F, width * F, alignment, 20)) {
        label->setColor(color);
    }
}

// Draws count stars at y 20, from x 148 and 17 points apart: three stars stand at 148, 165 and
// 182.
void stars(Node& tile, int count) {
    const float F = ScreenProfile::getFontScaleFactor();
    for (int i = 0; i < count; ++i) {
        auto star = art::picture("level_star.png");
        star->setPosition(Point(148 + 17 * static_cast<float>(i), 20) * F);
        tile.addChild(star, 5);
    }
}

}  // namespace

void CommunityMenu::buildAccountRow(Node& node) {
    auto& c = *controller_;
    const float k = layoutFactor();
    const float E = ScreenProfile::getEnlargingScaleFactor();
    // Logged in with no header text: "Your Quorin ID:  " and the backend's username. Logged in
    // with header text: that text. Logged out: the prompt to get an ID.
    const std::string header =
        c.loggedIn()
            ? c.headerText().empty() ? "Your Quorin ID:  " + c.backend().username() : c.headerText()
            : "To connect with your friends and community you need a Quorin ID.";
    if (auto label = BitmapFontLabel::labelWithStringFntFile(
            header, font("Myriad_Pro_White_Bold_12.fnt", "Myriad_Pro_White_Bold_24.fnt"))) {
        label->setAnchorPoint(Point(0, 0.5f));
        label->setPosition(Point(44, 245) * k);
        // One line across the panel: a font wider than the panel's is drawn smaller.
        art::fitWidth(*label, 366 * k);
        label->setColor(kHeaderColor);
        node.addChild(label, 2);
    }
    auto self = std::static_pointer_cast<CommunityMenu>(shared_from_this());
    auto weak = std::weak_ptr<CommunityMenu>(self);
    // A tap on the entry empties the field before telling the controller; if the keyboard then
    // comes up, showKeyboard fills the field from entryText.
    auto entry = ImageMenuItem::itemFromNormalImage(communityPicture("bg_invite.png"), {},
                                                    [weak](MenuItem*) {
                                                        if (auto m = weak.lock()) {
                                                            m->field_->setText("");
                                                            m->controller_->textInputClicked();
                                                        }
                                                    });
    entry->setAnchorPoint(Point(0, 0));
    entry->setPosition(Point(42, 199) * k);
    entry->setTutorialEnabled(true);
    std::string shown = c.entryShown();
    // The bar stands for the caret while typing. Head truncation drops the start of a long text,
    // so the end, where typing happens, stays in view.
    if (c.keyboardUp()) shown += "|";
    auto text =
        TextLabel::labelWithString(shown, Size(235 * E, 17 * E), TextLabel::HAlignment::Left,
                                   TextLabel::LineBreak::HeadTruncation, "Helvetica", 13 * E);
    if (text) {
        text->setAnchorPoint(Point(0, 0.5f));
        text->setPosition(Point(22, 18) * k);
        text->setColor(kCommunityEntryColor);
        entry->addChild(text);
    }
    auto button = ImageMenuItem::itemFromNormalImage(
        communityPicture("button_invite.png"), communityPicture("button_invite_selected.png"),
        [weak](MenuItem*) {
            if (auto m = weak.lock()) m->controller_->registerInviteClicked();
        });
    button->setAnchorPoint(Point(0, 0));
    button->setPosition(Point(319, 199) * k);
    button->setTutorialEnabled(true);
    if (auto caption = MultilineBitmapFontLabel::addToNode(
            *button, c.buttonCaption(),
            font("Cooper_Std_White_Regular_10.fnt", "Cooper_Std_White_Regular_20.fnt"),
            Point(42, 14) * k, 80 * k, 0, 2)) {
        caption->setColor(kButtonCaption);
    }
    auto facebook = ImageMenuItem::itemFromNormalImage(
        communityPicture("f_connect_comm.png"), communityPicture("f_connect_comm_selected.png"),
        communityPicture("f_connect_comm_disabled.png"), [weak](MenuItem*) {
            if (auto m = weak.lock()) m->controller_->facebookLoginFindFriendsClicked();
        });
    facebook->setAnchorPoint(Point(0, 0));
    facebook->setPosition(Point(40, 36) * k);
    facebook->setIsEnabled(c.facebookButtonEnabled());
    // Where Game Center cannot be reached the button is greyed, yet a tap on it says why.
    const bool unavailable = c.gameCenterUnavailable();
    auto gameCenter = ImageMenuItem::itemFromNormalImage(
        communityPicture(unavailable ? "game_center_disabled.png" : "game_center.png"),
        communityPicture(unavailable ? "game_center_disabled.png" : "game_center_selected.png"),
        communityPicture("game_center_disabled.png"), [weak](MenuItem*) {
            if (auto m = weak.lock()) m->controller_->gameCenterLoginFindFriendsClicked();
        });
    gameCenter->setAnchorPoint(Point(0, 0));
    gameCenter->setPosition(Point(374, 36) * k);
    // An unreachable Game Center keeps the button enabled so the tap reaches the controller; it
    // looks greyed because the disabled picture is also given as the normal and selected image.
    gameCenter->setIsEnabled(unavailable || c.gameCenterButtonEnabled());
    // The entry, the account button and both import buttons share one menu at z 10, above the
    // header label.
    auto menu = Menu::menuWithItems({entry, button, facebook, gameCenter});
    menu->setPosition(0, 0);
    node.addChild(menu, 10);
}

// The account row comes first, then one list holding the friend rows and below them the pending
// requests. k keeps counting across both, so the pending rows stack under the friends. Buttons
// carry the controller's f.index, not the row position. The frame picture is drawn behind, at z 1,
// only when there is at least one row.
void CommunityMenu::buildFriends(Node& node) {
    auto& c = *controller_;
    buildAccountRow(node);
    auto scroll = list(node, Point(45, 73), Size(359, 123), Size(760, 256));
    auto weak =
        std::weak_ptr<CommunityMenu>(std::static_pointer_cast<CommunityMenu>(shared_from_this()));
    const bool help = c.usage() == CommunityController::kUsageAskForHelp;
    int k = 0;
    for (const auto& f : c.friendRows()) {
        auto tile = row(*scroll, "community-tile.png", k++, 179, 3);
        avatar(*tile, f.udid, Point(21, 19));
        rowLabel(*tile, "Level " + std::to_string(f.level), Point(43, 10), 200, 1);
        stars(*tile, f.stars);
        if (auto name = TextLabel::labelWithString(f.name, "Helvetica-Bold",
                                                   10 * ScreenProfile::getEnlargingScaleFactor())) {
            name->setAnchorPoint(Point(0, 0.5f));
            name->setPosition(Point(43, 26) * ScreenProfile::getFontScaleFactor());
            name->setColor(Color3B{0, 0, 0});
            tile->addChild(name, 20);
        }
        if (f.facebookMark) {
            auto fb = art::picture("facebok_icon.png");
            fb->setAnchorPoint(Point(0, 0));
            fb->setPosition(Point(84, 4) * ScreenProfile::getFontScaleFactor());
            tile->addChild(fb, 20);
        }
        const int index = f.index;
        auto gift = rowButton(*tile, "send_gift.png", "", Point(239, 20), [weak, index] {
            if (auto m = weak.lock()) m->controller_->giftClicked(index);
        });
        // In the ask-for-help usage the gift and remove buttons are not tutorial-enabled; visit
        // always is.
        gift->setTutorialEnabled(!help);
        auto visit =
            rowButton(*tile, "visit-button.png", f.visitCaption, Point(281, 20), [weak, index] {
                if (auto m = weak.lock()) m->controller_->visitClicked(index);
            });
        visit->setTutorialEnabled(true);
        auto remove = rowButton(*tile, "delete_friend.png", "", Point(323, 20), [weak, index] {
            if (auto m = weak.lock()) m->controller_->removeFriendClicked(index);
        });
        remove->setTutorialEnabled(!help);
        if (f.visitPulses) pulse(*visit, 0.95f, 1.05f);
        if (f.giftPulses) pulse(*gift, 0.95f, 1.05f);
    }
    // Pending rows pass an empty udid: they draw the placeholder picture and are never recorded
    // for pictures. Cancel passes the lower-cased name back.
    for (const auto& name : c.pendingRows()) {
        auto tile = row(*scroll, "community-tile.png", k++, 179, 3);
        avatar(*tile, "", Point(21, 19));
        rowLabel(*tile, name, Point(43, 19), 200, 1);
        rowLabel(*tile, "Waiting...", Point(290, 18), 50, 2);
        const Size size = tile->getContentSize();
        auto cancel = rowButton(*tile, "decline_request.png", "", Point(0, 0), [weak, name] {
            if (auto m = weak.lock()) m->controller_->cancelRequestClicked(name);
        });
        // The cancel button is placed again at 93% of the tile's width, in tile units, replacing
        // the position rowButton gave it.
        cancel->setPosition(size.width * 0.93f, size.height / 2);
    }
    finishList(*scroll, k, 3);
    if (k > 0) {
        auto frame = art::picture("bg_friend_list.png");
        frame->setPosition(Point(224, 136) * layoutFactor());
        frame->setScaleY(1.18f);
        node.addChild(frame, 1);
    }
}

// Community has no account row, so its list is taller and starts lower; Visit carries the row's
// controller index.
void CommunityMenu::buildCommunity(Node& node) {
    auto& c = *controller_;
    auto scroll = list(node, Point(40, 35), Size(367, 214), Size(780, 446));
    auto weak =
        std::weak_ptr<CommunityMenu>(std::static_pointer_cast<CommunityMenu>(shared_from_this()));
    int k = 0;
    for (const auto& f : c.communityRows()) {
        auto tile = row(*scroll, "community-tile.png", k++, 183, 7);
        rowLabel(*tile, "Level " + std::to_string(f.level), Point(43, 10), 200, 1);
        rowLabel(*tile, f.name, Point(43, 24), 200, 1, Color3B{0, 0, 0});
        const int index = f.index;
        rowButton(*tile, "visit-button.png", "Visit", Point(300, 20), [weak, index] {
            if (auto m = weak.lock()) m->controller_->visitCommunityClicked(index);
        });
        stars(*tile, f.stars);
        avatar(*tile, f.udid, Point(21, 19));
    }
    finishList(*scroll, k, 7);
}

// Each row's picture is one of three kinds. "avatar:" is followed by a udid; "merch:" by a numeric
// id whose thumbnail is drawn at 0.28 of its scale; anything else is a picture file. Three picture
// files have their own scale and the rest get 0.28.
void CommunityMenu::buildInbox(Node& node) {
    auto& c = *controller_;
    auto scroll = list(node, Point(40, 35), Size(367, 214), Size(780, 446));
    auto weak =
        std::weak_ptr<CommunityMenu>(std::static_pointer_cast<CommunityMenu>(shared_from_this()));
    using Button = CommunityController::InboxRow::Button;
    int k = 0;
    for (const auto& r : c.inboxRows()) {
        auto tile = row(*scroll, "inbox_tile.png", k++, 183, 7);
        const bool request = r.button == Button::AcceptDecline;
        rowLabel(*tile, r.text, Point(43, request ? 17 : 18), 200, 1, kRowText);
        if (r.picture.starts_with("avatar:")) {
            avatar(*tile, r.picture.substr(7), Point(21, 20));
        } else if (r.picture.starts_with("merch:")) {
            if (auto thumb = CharacterProfile::getThumb(std::stoi(r.picture.substr(6)))) {
                thumb->setPosition(Point(21, 19) * ScreenProfile::getFontScaleFactor());
                thumb->setScale(thumb->getScale() * 0.28f);
                tile->addChild(thumb, 5);
            }
        } else if (!r.picture.empty()) {
            auto pic = art::picture(r.picture);
            pic->setPosition(Point(22, 19) * ScreenProfile::getFontScaleFactor());
            pic->setScale(r.picture == "diamond_icon.png" ? 0.5f
                          : r.picture == "liked_icon.png" ? 0.9f
                          : r.picture == "thumb31001.png" ? 0.6f
                                                          : 0.28f);
            tile->addChild(pic, 5);
        }
        // The tag is the request's server id for Accept/Decline and the neighbour index for Visit
        // and Help; both Visit and Help rows call visitClicked.
        const std::int64_t tag = r.tag;
        switch (r.button) {
            case Button::AcceptDecline: {
                auto accept =
                    rowButton(*tile, "accept_request.png", "", Point(280, 20), [weak, tag] {
                        if (auto m = weak.lock()) m->controller_->approveFriendRequestClicked(tag);
                    });
                accept->setTutorialEnabled(true);
                rowButton(*tile, "decline_request.png", "", Point(315, 20), [weak, tag] {
                    if (auto m = weak.lock()) m->controller_->rejectFriendRequestClicked(tag);
                });
                break;
            }
            case Button::Visit:
            case Button::Help: {
                const int index = static_cast<int>(tag);
                auto visit = rowButton(*tile, "visit-button.png",
                                       r.button == Button::Visit ? "Visit" : "Help", Point(297, 20),
                                       [weak, index] {
                                           if (auto m = weak.lock())
                                               m->controller_->visitClicked(index);
                                       });
                visit->setTutorialEnabled(true);
                break;
            }
            // Send carries the udid and the invitation id, so the controller can answer a
            // neighbour's ask without any index.
            case Button::Send: {
                const std::string udid = r.udid;
                const int id = r.invitationId;
                rowButton(*tile, "visit-button.png", "Send", Point(297, 20), [weak, udid, id] {
                    if (auto m = weak.lock()) m->controller_->sendRequestedInvitation(udid, id);
                });
                break;
            }
            case Button::None:
                break;
        }
    }
    finishList(*scroll, k, 7);
}

// The guest-book layout file is loaded once per menu and kept. For each row, its "cell" is filled
// with name, date and body. Its buttons are hidden and new ones are placed where they stood. The
// filled cell is then taken out through detachAndCloneChild and stacked in the list. The loop
// stops early when there is no cell or taking it out fails. Buttons carry k, the position in
// guestBookRows.
void CommunityMenu::buildGuestbook(Node& node) {
    auto& c = *controller_;
    auto scroll = list(node, Point(40, 35), Size(367, 214), Size(780, 446));
    if (!guestbookLayout_) {
        QCLManagerLoadingSettings settings;
        settings.deviceScale = ScreenProfile::isPad() ? 2.0f : 1.0f;
        guestbookLayout_ = QCLDeviceNodeManager::createWithFileAndSettings(
            ScreenProfile::isHD() ? "GuestbookMenu.plist" : "GuestbookMenu_nonHD.plist", settings);
    }
    auto weak =
        std::weak_ptr<CommunityMenu>(std::static_pointer_cast<CommunityMenu>(shared_from_this()));
    // Points on every screen, doubled with the pad's layout.
    const float fontSize = ScreenProfile::isPad() ? 24 : 12;
    int k = 0;
    for (const auto& r : c.guestBookRows()) {
        const int index = k;
        auto cell = guestbookLayout_ ? guestbookLayout_->getChild("cell") : nullptr;
        if (!cell) {
            log("Community: the guest-book layout has no cell");
            break;
        }
        cell->setAnchorPoint(Point(0, 0));
        cell->setPosition(0, 0);
        // The sender and the date in ink on the lilac cell.
        if (auto name = guestbookLayout_->bitmapFontLabelChild("playerNameLbl")) {
            name->setString(r.name);
            name->setColor(kRowText);
        }
        if (auto date = guestbookLayout_->bitmapFontLabelChild("dateLbl")) {
            date->setString(r.date);
            date->setColor(kRowText);
        }
        if (auto box = guestbookLayout_->getChild("textNode")) {
            // Clear of the visit and remove buttons at the cell's right; a long message is
            // drawn smaller until all of it fits the cell.
            Size size = box->getContentSize();
            // Takes 12 points (doubled on a pad) off the body's width.
            size.width -= 12 * ScreenProfile::getDoubleOnIpadScaleFactor();
            if (auto body = TextLabel::labelFittingBox(r.body, size, TextLabel::HAlignment::Left,
                                                       "Helvetica", fontSize, fontSize * 2 / 3)) {
                body->setAnchorPoint(Point(0, 1));
                body->setPosition(0, size.height);
                body->setColor(Color3B{65, 65, 65});
                box->addChild(body);
            }
        }
        std::vector<std::shared_ptr<MenuItem>> items;
        auto place = [&](const char* name, const char* pic, std::function<void()> action) {
            auto original = guestbookLayout_->imageMenuItemChild(name);
            auto item = ImageMenuItem::itemFromNormalImage(
                communityPicture(pic), {}, [action = std::move(action)](MenuItem*) { action(); });
            if (original) {
                original->setVisible(false);
                item->setPosition(original->getPosition());
                item->setAnchorPoint(original->getAnchorPoint());
            }
            item->setTag(index);
            cell->addChild(item, 10);
        };
        place("removeBtn", "guestDelete.png", [weak, index] {
            if (auto m = weak.lock()) m->controller_->removeGuestBookMessage(index);
        });
        place("visitBtn", "visit_friend.png", [weak, index] {
            if (auto m = weak.lock()) m->controller_->visitUserFromGuestBook(index);
        });
        auto filled = guestbookLayout_->detachAndCloneChild("cell");
        if (!filled) break;
        filled->removeFromParent(false);
        const float h = filled->getContentSize().height;
        const float V = ScreenProfile::getVerticalScaleFactor();
        // Below the plate's rim, as the Inbox and Community rows stand.
        const float y = scroll->getViewSize().height - h - (h + 3) * static_cast<float>(k) - 7 * V;
        filled->setAnchorPoint(Point(0, 0));
        // Centres the cell on x 183, scaled across.
        filled->setPosition(
            183 * ScreenProfile::getHorizontalScaleFactor() - filled->getContentSize().width / 2,
            y);
        filled->setTag(index);
        scroll->addChild(filled);
        lastBottom_ = y - 7 * V;
        ++k;
    }
    finishList(*scroll, k, 7);
}

// --- Touches, keyboard, closing
// -------------------------------------------------------------------

void CommunityMenu::ccTouchEndedWithEvent(Touch* touch, TouchEvent*) {
    // Tabs are tested by hand on touch end. The first tab under the touch decides, either
    // switching tab or, when disabled, letting the controller explain; a touch on no tab is
    // ignored here.
    const Point at = touch->getLocation();
    for (const auto& button : tabs_) {
        if (button->itemForTouchPoint(at)) {
            if (button->getIsEnabled()) {
                controller_->changeTab(button->getTag());
            } else {
                controller_->disabledTabTapped(button->getTag());
            }
            return;
        }
    }
}

// The field takes the controller's text before it takes the keyboard, so typing goes on from what
// the entry showed.
void CommunityMenu::showKeyboard(bool shown) {
    if (!field_) return;
    if (shown) {
        field_->setText(controller_->entryText());
        TextInput::get().becomeFirstResponder(field_);
    } else {
        TextInput::get().resignFirstResponder(field_.get());
    }
}

// The pop-up gets the invitation kinds, the remaining count and the received asks as they stand
// when it opens. Its send and ask callbacks hold this menu weakly and go to the controller.
void CommunityMenu::openInvitationMenu(const std::string& udid) {
    auto weak =
        std::weak_ptr<CommunityMenu>(std::static_pointer_cast<CommunityMenu>(shared_from_this()));
    InvitationMenu::Setup setup;
    setup.udid = udid;
    setup.kinds = GameProfile::get().getAllInvitations();
    setup.remaining = controller_->backend().invitationsRemaining();
    setup.asked = controller_->backend().receivedRequestsForInvitation();
    setup.send = [weak](int id) {
        if (auto menu = weak.lock()) menu->controller_->invitationSend(id);
    };
    setup.ask = [weak](int id) {
        if (auto menu = weak.lock()) menu->controller_->invitationAsk(id);
    };
    auto invitations = InvitationMenu::create(std::move(setup));
    invitations->setAnchorPoint(Point(0, 0));
    invitations->setPosition(Point(0, 0));
    addChild(invitations, kInvitationMenuZ);
}

// Drops the keyboard and detaches the field before the layer's own exit; the destructor does the
// same again if the menu goes another way.
void CommunityMenu::closeMenu() {
    if (field_) {
        TextInput::get().resignFirstResponder(field_.get());
        field_->detach();
    }
    exitMenu();
}

// Runs the controller's guest-book timeout path whenever the menu leaves the stage, whether or not
// a guest-book request is loading.
void CommunityMenu::onExit() {
    controller_->guestBookRequestTimeout();
    // Off the stage nothing is shown: pictures still waiting are not asked for.
    if (!avatarsShown_.empty()) {
        avatarsShown_.clear();
        controller_->backend().showAvatars({});
    }
    PopUpLayer::onExit();
}

}  // namespace boutique
