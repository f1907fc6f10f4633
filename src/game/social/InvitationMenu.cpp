/*
 * Builds the invitations pop-up. create() stores the Setup, then setAppearance() lays out the
 * background, header, close button and page arrows, and builds one cell per non-null kind through
 * makeCell() in a two-by-two SlidingMenuGrid. Each cell reads its kind's remaining count and the
 * neighbour's asks from the Setup dictionaries at build time only. A send or ask tap copies the
 * kind id and the owner's callback, closes the menu through exitMenu(), then calls back.
 */
#include "game/social/InvitationMenu.h"

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "game/kit/ui/SlidingMenuGrid.h"
#include "game/play/PopUpArt.h"

namespace boutique {

namespace {

constexpr Color3B kInvitationTitleColor{96, 66, 80};
constexpr Color3B kInvitationCellText{91, 78, 87};
// How far in from the edges of "catalog_bg.png" its cream plate begins.
constexpr float kPlateInset = 20;

// Picks the standard or HD file for the current screen, taking the HD name from art::hdName.
std::string resource(const std::string& name) {
    return ScreenProfile::chooseResourceHdImage(name, art::hdName(name));
}

// A send or ask button that carries its kind's id, so the click handlers know which kind was
// tapped without looking at the cell.
std::shared_ptr<InvitationMenuItem> kindButton(const std::string& normal,
                                               const std::string& selected, int id,
                                               MenuItem::Callback callback) {
    auto item = std::make_shared<InvitationMenuItem>();
    item->initFromNormalImageSelectedImageDisabledImageTargetSelector(
        resource(normal), resource(selected), {}, std::move(callback));
    item->invitationId = id;
    return item;
}

}  // namespace

// The Setup must be stored before setAppearance(), which reads it to build every cell. The
// shared_from_this() calls there also need the menu to be owned by a shared_ptr already, which
// make_shared provides.
std::shared_ptr<InvitationMenu> InvitationMenu::create(Setup setup) {
    auto menu = std::make_shared<InvitationMenu>();
    menu->setup_ = std::move(setup);
    menu->setIsTouchEnabled(true);
    menu->setAppearance();
    return menu;
}

std::shared_ptr<MenuItem> InvitationMenu::makeCell(const InvitationObject& kind, bool* asked) {
    auto self = std::static_pointer_cast<InvitationMenu>(shared_from_this());
    const float D = ScreenProfile::getDoubleOnIpadScaleFactor();
    const std::string id = std::to_string(kind.objectId());
    // The dictionary is keyed by the kind id as text, so kind 7 looks up "7". A missing or
    // non-numeric entry counts as 0, which leaves the cell with only an ask button.
    const Value remaining(setup_.remaining);
    const std::int64_t left = remaining[id].isNumber() ? remaining[id].asInt() : 0;

    auto cell = ImageMenuItem::itemFromNormalImage(
        resource("gift_item_bg.png"), {}, {},
        MenuItem::bind(self, &InvitationMenu::invitationClicked));
    cell->setAnchorPoint(Point(0, 0));
    cell->setTag(kind.objectId());
    const std::string font = art::font("Myriad_Pro_Semibold_11.fnt", "Myriad_Pro_Semibold_22.fnt");
    if (auto name =
            MultilineBitmapFontLabel::addToNode(*cell, kind.name(), font, Point(10 * D, 105 * D),
                                                100 * D, MultilineBitmapFontLabel::kLeft, 5)) {
        name->setColor(kInvitationCellText);
    }
    if (auto count = MultilineBitmapFontLabel::addToNode(*cell, "x" + std::to_string(left), font,
                                                         Point(145 * D, 105 * D), 100 * D,
                                                         MultilineBitmapFontLabel::kRight, 5)) {
        count->setColor(kInvitationCellText);
    }
    auto picture = art::picture("gift_invitation_" + std::to_string(kind.type()) + ".png");
    picture->setAnchorPoint(Point(0.5f, 0.5f));
    picture->setPosition(Point(80 * D, 55 * D));
    // A little smaller than the art, so that the buttons beside it never cover it.
    picture->setScale(picture->getScale() * 0.85f);
    cell->addChild(picture, 1);

    std::vector<std::shared_ptr<MenuItem>> buttons;
    std::shared_ptr<InvitationMenuItem> send;
    // The send button exists only while at least one of the kind is left. With left at 0 the cell
    // shows "x0" and ask alone.
    if (left >= 1) {
        send = kindButton("send_btn.png", "send_btn_selected.png", kind.objectId(),
                          MenuItem::bind(self, &InvitationMenu::sendClicked));
        send->setAnchorPoint(Point(0.5f, 0.5f));
        send->setTag(kSendTag);
        send->setPosition(Point(127 * D, 28 * D));
        buttons.push_back(send);
        const Value askedTable(setup_.asked);
        // Only this neighbour's asks count: asked[udid] must be a dictionary holding this kind's
        // id. Such a kind pulses its send button and reports back through asked, so setAppearance
        // can choose the opening page.
        if (askedTable[setup_.udid].isDictionary() && askedTable[setup_.udid].contains(id)) {
            send->runAction(RepeatForever::create(Sequence::create(
                {ScaleTo::create(0.3f, 0.95f, 1.05f), ScaleTo::create(0.3f, 1.05f, 0.95f)})));
            *asked = true;
        }
    }
    auto ask = kindButton("ask_btn.png", "ask_btn_selected.png", kind.objectId(),
                          MenuItem::bind(self, &InvitationMenu::askClicked));
    ask->setAnchorPoint(Point(0.5f, 0.5f));
    ask->setTag(kAskTag);
    // Ask takes the lower slot when it stands alone, and moves up 40 units (times D) when send
    // takes the lower slot.
    ask->setPosition(send ? Point(127 * D, 68 * D) : Point(127 * D, 28 * D));
    buttons.push_back(ask);
    auto menu = Menu::menuWithArray(buttons);
    menu->setPosition(Point(0, 0));
    menu->setAnchorPoint(Point(0, 0));
    cell->addChild(menu, 6, kButtonsTag);
    return cell;
}

// k turns window units into the background's space. background_ is scaled by I, so a child placed
// at 394 * k lands 394 * E from the background's origin on screen.
void InvitationMenu::setAppearance() {
    auto self = std::static_pointer_cast<InvitationMenu>(shared_from_this());
    const Size win = Director::get().getWinSize();
    const float D = ScreenProfile::getDoubleOnIpadScaleFactor();
    const float E = ScreenProfile::getEnlargingScaleFactor();
    const float I = ScreenProfile::getImageScaleFactor();
    const float k = E / I;

    background_ = art::picture("catalog_bg.png");
    background_->setAnchorPoint(Point(0.5f, 0.5f));
    background_->setPosition(win.width / 2, win.height / 2);
    background_->setScale(I);
    addChild(background_);

    // The plum strip runs in behind the header from a little inside the plate's left edge, its
    // notched end on the cream rather than across the frame.
    auto strip = art::picture("catalog_bg_dodatak.png");
    strip->setAnchorPoint(Point(0, 0));
    strip->setPosition(Point((kPlateInset + 8) * D, 267 * D));
    background_->addChild(strip);

    auto header = art::picture("header_quest.png");
    header->setAnchorPoint(Point(0.5f, 0.5f));
    header->setScale(0.8f * I);
    header->setPosition(Point(240 * D, 278 * D));
    background_->addChild(header, 2);
    if (auto title = MultilineBitmapFontLabel::addToNode(
            *header, "Invitations",
            art::font("Cooper_Std_White_Regular_16.fnt", "Cooper_Std_White_Regular_32.fnt"),
            Point(170 * k, 26 * k), 240 * E, MultilineBitmapFontLabel::kCenter, 10)) {
        title->setColor(kInvitationTitleColor);
    }

    auto close = art::button("x_button_round.png", "", weakCall(&InvitationMenu::exitMenu));
    close->setAnchorPoint(Point(0, 0));
    close->setPosition(Point(394 * k, 282 * k));
    nextBtn_ = art::button("menu_next.png", "", weakCall(&InvitationMenu::nextPage));
    nextBtn_->setAnchorPoint(Point(0, 0));
    nextBtn_->setPosition(Point(435 * k, 142 * k));
    previousBtn_ = art::button("menu_next.png", "", weakCall(&InvitationMenu::previousPage));
    // The previous arrow reuses the next arrow's art, flipped horizontally, when the button is a
    // sprite item with a normal image.
    if (auto sprite = std::dynamic_pointer_cast<SpriteMenuItem>(previousBtn_)) {
        if (sprite->getNormalImage()) sprite->getNormalImage()->setFlipX(true);
    }
    previousBtn_->setAnchorPoint(Point(0, 0));
    previousBtn_->setPosition(Point(20 * k, 142 * k));
    auto buttons = Menu::menuWithItems({close, nextBtn_, previousBtn_});
    buttons->setPosition(Point(0, 0));
    buttons->setAnchorPoint(Point(0, 0));
    background_->addChild(buttons, 5);

    // requestedPage is the page of the first cell this neighbour asked for. index counts only
    // non-null kinds, so it matches the position in cells_. With four cells a page, a first asked
    // kind at index 5 gives page 1.
    int requestedPage = -1;
    int index = 0;
    for (const auto& kind : setup_.kinds) {
        if (!kind) continue;
        bool asked = false;
        cells_.push_back(makeCell(*kind, &asked));
        if (asked && requestedPage < 0) requestedPage = index / kCellsPerPage;
        ++index;
    }

    if (!cells_.empty()) {
        const bool pad = ScreenProfile::isPad();
        // Two columns by two rows, matching kCellsPerPage. Padding and offset differ on iPad,
        // while position and size scale by D.
        menuGrid_ = SlidingMenuGrid::menuWithArrayColsRowsPositionPaddingSizeOffset(
            cells_, 2, 2, Point(72 * D, 18 * D), pad ? Point(148, 104) : Point(170, 117),
            Size(336 * D, 237 * D), pad ? Point(10, 4) : Point(4, 0));
        menuGrid_->setAnchorPoint(Point(0, 0));
        menuGrid_->setDelegate(self);
        menuGrid_->setBSwipeOnlyOnMenu(true);
        menuGrid_->setBClipEnabled(true);
        background_->addChild(menuGrid_, 3);
        // A duration of 0 opens straight on the asked page with no slide. Otherwise the grid and
        // openingPage_ stay at page 0.
        if (requestedPage >= 0) {
            menuGrid_->setICurrentPage(requestedPage);
            menuGrid_->moveToCurrentPageWithDuration(0);
            openingPage_ = requestedPage;
        }
    } else if (auto empty = MultilineBitmapFontLabel::addToNode(
                   *background_, kEmptyText,
                   art::font("Myriad_Pro_White_Regular_13.fnt", "Myriad_Pro_White_Regular_26.fnt"),
                   Point(245 * k, 155 * k), 280 * E, MultilineBitmapFontLabel::kCenter, 10)) {
        empty->setColor(kInvitationCellText);
    }
    refreshNavigationButtons();
}

// A tap after closing does nothing. The id and callback are copied before exitMenu() because the
// menu may be freed once it leaves its parent. The callback then runs with the menu already off
// screen.
void InvitationMenu::sendClicked(MenuItem* item) {
    auto button = dynamic_cast<InvitationMenuItem*>(item);
    if (!button || closed_) return;
    const int id = button->invitationId;
    auto send = setup_.send;
    exitMenu();
    if (send) send(id);
}

// Same order as sendClicked: guard, copy, close, then hand the id to the owner's ask callback.
void InvitationMenu::askClicked(MenuItem* item) {
    auto button = dynamic_cast<InvitationMenuItem*>(item);
    if (!button || closed_) return;
    const int id = button->invitationId;
    auto ask = setup_.ask;
    exitMenu();
    if (ask) ask(id);
}

// Stops on the last page: with 3 pages, a press on page 2 does not move.
void InvitationMenu::nextPage() {
    if (!menuGrid_) return;
    const int page = menuGrid_->getICurrentPage();
    if (page >= menuGrid_->getIPageCount() - 1) return;
    menuGrid_->setICurrentPage(page + 1);
    menuGrid_->moveToCurrentPage();
}

void InvitationMenu::previousPage() {
    if (!menuGrid_) return;
    const int page = menuGrid_->getICurrentPage();
    if (page <= 0) return;
    menuGrid_->setICurrentPage(page - 1);
    menuGrid_->moveToCurrentPage();
}

// A SlidingMenuDelegate override, also called at the end of setAppearance. Previous shows on any
// page but 0. Next shows when there are at least two pages and this is not the last: with 3 pages,
// page 1 shows both arrows and page 2 only previous. Without a grid both stay hidden.
void InvitationMenu::refreshNavigationButtons() {
    if (!menuGrid_) {
        if (previousBtn_) previousBtn_->setVisible(false);
        if (nextBtn_) nextBtn_->setVisible(false);
        return;
    }
    const int page = menuGrid_->getICurrentPage();
    const int count = menuGrid_->getIPageCount();
    if (previousBtn_) previousBtn_->setVisible(page != 0);
    if (nextBtn_) nextBtn_->setVisible(count >= 2 && page != count - 1);
}

// closed_ lets the close happen only once. The local shared_ptr keeps the menu alive until this
// method returns, even if its parent held the only other reference.
void InvitationMenu::exitMenu() {
    if (closed_) return;
    closed_ = true;
    auto self = shared_from_this();
    removeFromParent(true);
}

}  // namespace boutique
