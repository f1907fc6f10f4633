/*
 * Holds the three parts of neighbour gifting. GiftBackLimit keeps one timestamp per neighbour in a
 * user-defaults dictionary and allows a gift only once the period since the last gift has passed.
 * ReceiveGiftMenu lists the gifts received, with a Gift Back button on each row whose sender is
 * free at build time. A tap checks the limit again and opens either a limit notice or SendGiftMenu
 * for that sender, in place of the list through the HUD's pop-up queue. SendGiftMenu pages the
 * gift catalogue and sends one message per choice. Only a successful answer takes the coins,
 * records the gift time and closes the shop.
 */
#include "game/social/GiftBackMenus.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/SpriteMenuItem.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "game/data/CharacterProfile.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/kit/ui/SlidingMenuGrid.h"
#include "game/kit/ui/TextButton.h"
#include "game/play/HudLayer.h"
#include "game/play/HudNumbers.h"
#include "game/play/PopUpArt.h"
#include "game/social/ServerCommunicator.h"

namespace boutique {

namespace {

// Shared by the gift name, price and placeholder labels in the shop's cells.
constexpr Color3B kCellText{91, 78, 87};

// Centres the sprite on the point and returns it, so callers can flip or scale it afterwards.
std::shared_ptr<Sprite> placed(Node& parent, const std::string& name, Point at, int z = 1) {
    auto sprite = art::picture(name);
    sprite->setAnchorPoint(Point(0.5f, 0.5f));
    sprite->setPosition(at);
    parent.addChild(sprite, z);
    return sprite;
}

// The pop-up's frame: background, close button and the four stars around the title.
std::shared_ptr<Sprite> frame(Node& popUpNode, const std::string& title, MenuItem::Callback close) {
    // Star and title positions are relative to centre.x, half the background's width, so the stars
    // stay symmetric at ±145H and ±115H whatever that width is.
    const float H = ScreenProfile::getHorizontalScaleFactor();
    const float V = ScreenProfile::getVerticalScaleFactor();
    const float E = ScreenProfile::getEnlargingScaleFactor();
    const Size win = Director::get().getWinSize();
    auto background = art::picture("bg_purchase.png");
    background->setAnchorPoint(Point(0.5f, 0.5f));
    background->setPosition(win.width / 2, win.height / 2);
    background->setScale(ScreenProfile::getImageScaleFactor());
    popUpNode.addChild(background);
    const Point centre(background->getContentSize().width / 2, 272 * V);
    placed(*background, "zvijezdice.png", Point(centre.x - 145 * H, centre.y), 2);
    placed(*background, "zvijezdice.png", Point(centre.x + 145 * H, centre.y), 2)->setFlipX(true);
    placed(*background, "zvijezdica.png", Point(centre.x - 115 * H, centre.y - 12 * V), 2);
    placed(*background, "zvijezdica.png", Point(centre.x + 115 * H, centre.y - 12 * V), 2);
    if (auto label = MultilineBitmapFontLabel::addToNode(
            *background, title,
            art::font("Cooper_Std_White_Regular_18.fnt", "Cooper_Std_White_Regular_36.fnt"), centre,
            200 * E, MultilineBitmapFontLabel::kCenter, 3)) {
        label->setColor(Color3B{109, 74, 92});
    }
    // The close button's menu is at z 20, above the lists placed at z 5.
    auto closeButton = art::button("x_button_red.png", "", std::move(close));
    closeButton->setPosition(Point(419 * H, 260 * V));
    auto menu = Menu::menuWithItems({closeButton});
    menu->setPosition(Point(0, 0));
    background->addChild(menu, 20);
    return background;
}

// Leaves through the HUD's queue when the HUD shows it, else from the parent.
void leave(Node& popUp) {
    // When the HUD's queue shows this pop-up, the queue removes it and can move on to the next
    // one; removing it directly would skip that step.
    auto hud = HudLayer::existing();
    if (hud && hud->popUps().getActivePopUp().get() == &popUp) {
        hud->popUps().removeCallBack(&popUp);
        return;
    }
    // Holds the pop-up while it is removed, since its parent may own the last reference.
    auto keep = popUp.shared_from_this();
    popUp.removeFromParent(true);
}

// Shows `next` at once: in place of `popUp` when the HUD's queue shows it (`popUp` going back
// to the head of the queue), else at the head of the queue.
void showInstead(Node& popUp, const std::shared_ptr<Node>& next) {
    auto hud = HudLayer::existing();
    // Without a HUD, next is never shown and the current pop-up stays.
    if (!hud) return;
    if (hud->popUps().getActivePopUp().get() == &popUp) {
        hud->popUps().removeCallBackAndPush(&popUp, next);
    } else {
        hud->popUps().addPopUpToQueueFront(next);
    }
}

}  // namespace

// --- The 24-hour wait ------------------------------------------------------------------------

std::optional<std::int64_t> GiftBackLimit::lastGiftTo(const std::string& neighbor) {
    // A neighbour with no entry, or a non-number entry, counts as never gifted.
    const Value saved = UserDefaults::standard().objectForKey(kSavedNeighborsKey);
    const Value& when = saved[neighbor];
    if (!when.isNumber()) return std::nullopt;
    return when.asInt();
}

void GiftBackLimit::recordGiftTo(const std::string& neighbor, std::int64_t when) {
    auto& defaults = UserDefaults::standard();
    Value saved = defaults.objectForKey(kSavedNeighborsKey);
    // The whole table is read, changed and written back; a stored value that is not a dictionary
    // is replaced by a table holding only this neighbour.
    Dictionary table = saved.isDictionary() ? saved.asDictionary() : Dictionary{};
    table[neighbor] = Value(when);
    defaults.setObjectForKey(Value(std::move(table)), kSavedNeighborsKey);
}

bool GiftBackLimit::mayGiftBack(const std::string& neighbor, std::int64_t now) {
    const auto last = lastGiftTo(neighbor);
    // The comparison is strict: for a last gift at T, now = T + kPeriod is still refused and T +
    // kPeriod + 1 is allowed.
    return !last || now - *last > kPeriod;
}

std::string GiftBackLimit::waitText(std::int64_t left) {
    // Whole hours round down: 7300 s gives "2 hours", and anything from 3600 to 7199 gives "1
    // hour".
    if (left >= 3600) {
        const std::int64_t hours = left / 3600;
        return std::to_string(hours) + " hour" + (left >= 7200 ? "s" : "");
    }
    // Under a minute still reads as one minute, never as "0 minute".
    const std::int64_t minutes = std::max<std::int64_t>(1, (left % 3600) / 60);
    // For 150 s this gives "2 minutes"; 90 s gives "1 minute", and 30 s or a negative left also
    // give "1 minute" because of the floor of one.
    return std::to_string(minutes) + " minute" + (left >= 120 ? "s" : "");
}

// --- The received gifts ----------------------------------------------------------------------

std::string ReceiveGiftMenu::titleFor(std::size_t gifts) {
    // Zero or one gift gives "Gift received!", two or more give "Gifts received!".
    return std::string("Gift") + (gifts >= 2 ? "s" : "") + " received!";
}

std::shared_ptr<ReceiveGiftMenu> ReceiveGiftMenu::create(
    std::vector<Gift> gifts, std::map<std::string, std::string> users,
    std::map<std::string, std::string> pictures) {
    auto menu = std::make_shared<ReceiveGiftMenu>();
    // The fields are filled before build, which reads all three.
    menu->gifts_ = std::move(gifts);
    menu->users_ = std::move(users);
    menu->pictures_ = std::move(pictures);
    menu->setIsTouchEnabled(true);
    menu->build();
    return menu;
}

void ReceiveGiftMenu::build() {
    const float H = ScreenProfile::getHorizontalScaleFactor();
    const float V = ScreenProfile::getVerticalScaleFactor();
    const float E = ScreenProfile::getEnlargingScaleFactor();
    title_ = titleFor(gifts_.size());
    background_ = frame(*popUpNode_, title_, weakCall(&ReceiveGiftMenu::exitMenu));
    auto self = std::static_pointer_cast<ReceiveGiftMenu>(shared_from_this());
    // One moment is used for every row's button; giveGift checks the limit again at tap time, so a
    // button that was valid when built can still lead to the limit notice.
    const std::int64_t now = ServerCommunicator::timeInSeconds();

    SlidingMenuGrid::Items rows;
    for (std::size_t i = 0; i < gifts_.size(); ++i) {
        const Gift& gift = gifts_[i];
        auto row = MenuItem::create();
        row->setAnchorPoint(Point(0, 0));
        row->setContentSize(Size(410 * H, 55 * V));
        // The tag is the index into gifts_; the Gift Back button carries the same index.
        row->setTag(static_cast<int>(i));
        placed(*row, "gift_back_okvir.png", Point(205 * H, 28 * V));
        const auto picture = pictures_.find(gift.userId);
        // A sender with no picture entry gets the default avatar.
        auto avatar = Sprite::createWithFile(
            picture != pictures_.end() ? picture->second : ServerCommunicator::kDefaultAvatar);
        if (avatar) {
            avatar->setPosition(Point(30 * H, 26 * V));
            // The avatar is first normalised to 36 units high (a 72-high image gets 0.5) and then
            // enlarged by 1.3 and the screen factors; a zero height skips the normalising.
            avatar->setScale(
                1.3f * ScreenProfile::getRetinaScaleFactor() * E *
                (avatar->getContentSize().height > 0 ? 36 / avatar->getContentSize().height : 1));
            row->addChild(avatar, 2);
        }
        if (auto thumb = CharacterProfile::getThumb(gift.giftId)) {
            thumb->setPosition(Point(148 * H, 28 * V));
            // Thumbnails come in many sizes: this one fills the row's height.
            const float high = thumb->getContentSize().height;
            // For example, with V = 1 an 88-high thumbnail is scaled by 0.5 to 44 units.
            if (high > 0) thumb->setScale(44 * V / high);
            row->addChild(thumb, 2);
        }
        const auto user = users_.find(gift.userId);
        MultilineBitmapFontLabel::addToNode(
            *row, user != users_.end() ? user->second : "",
            art::font("Myriad_Pro_White_Bold_11.fnt", "Myriad_Pro_White_Bold_22.fnt"),
            Point(55 * H, 35 * V), 90 * H, MultilineBitmapFontLabel::kLeft, 3);
        // A gift id missing from the catalogue leaves the name line empty; the row is still
        // listed.
        auto record = GameProfile::get().getGiftWithId(gift.giftId);
        MultilineBitmapFontLabel::addToNode(
            *row, record ? record->objectName() : "",
            art::font("Myriad_Pro_White_Bold_10.fnt", "Myriad_Pro_White_Bold_20.fnt"),
            Point(55 * H, 14 * V), 95 * H, MultilineBitmapFontLabel::kLeft, 3);
        rows.push_back(row);
    }
    // One column with one row per gift, at least one so an empty list still builds; rows are 55V
    // high with a 57V pitch, leaving a 2V gap.
    tableView_ = SlidingMenuGrid::menuWithArrayColsRowsPositionPaddingSizeOffsetVerticalPaging(
        rows, 1, std::max<int>(1, static_cast<int>(rows.size())), Point(35 * H, 28 * V),
        Point(0, 57 * V), Size(410 * H, 226 * V), Point(0, 0), true);
    tableView_->setPagingEnabled(false);
    tableView_->setAccelerateMenu(true);
    tableView_->setBSwipeOnlyOnMenu(true);
    tableView_->setBClipEnabled(true);
    background_->addChild(tableView_, 5);

    // The button sits at the right end of its row, inside it so that it moves with the list
    // and is never cut off by the list's edge.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::shared_ptr<MenuItem> button;
        // A sender still inside the limit gets no button, and a null is stored so that
        // giftBack_[i] stays aligned with gifts_[i].
        if (GiftBackLimit::mayGiftBack(gifts_[i].userId, now)) {
            button = TextButton::buttonWithStringTargetSelector(
                "Gift Back", MenuItem::bind(self, &ReceiveGiftMenu::giveGift));
            button->setScale(0.7f);
            button->setTag(static_cast<int>(i));
            // 355H puts the button 150H right of the row frame's centre at 205H.
            button->setPosition(Point(205 * H + 150 * H, 28 * V));
            auto menu = Menu::menuWithItems({button});
            menu->setPosition(Point(0, 0));
            rows[i]->addChild(menu, 10);
        }
        giftBack_.push_back(button);
    }
}

void ReceiveGiftMenu::giveGift(MenuItem* button) {
    // Rejects a tag outside gifts_, so only a button built above can pick a sender.
    if (!button || button->getTag() < 0 ||
        static_cast<std::size_t>(button->getTag()) >= gifts_.size()) {
        return;
    }
    const std::string sender = gifts_[static_cast<std::size_t>(button->getTag())].userId;
    const std::int64_t now = ServerCommunicator::timeInSeconds();
    std::shared_ptr<Node> next;
    if (!GiftBackLimit::mayGiftBack(sender, now)) {
        // mayGiftBack was false, which here means a last gift was found, so the value exists; with
        // the last gift at T and now = T + kPeriod − 5400, left is 5400, shown as "1 hour".
        const std::int64_t left = *GiftBackLimit::lastGiftTo(sender) + GiftBackLimit::kPeriod - now;
        next = NotificationMenu::menuWithTitleAndMessage(
            "Gift Limit Reached",
            "You can give only one gift every 24 hours to each neighbor. You will have to wait "
            "for another " +
                GiftBackLimit::waitText(left) + ".");
    } else {
        next = SendGiftMenu::create(sender);
    }
    showInstead(*this, next);
}

void ReceiveGiftMenu::exitMenu() {
    leave(*this);
}

// --- The gift shop ---------------------------------------------------------------------------

std::shared_ptr<SendGiftMenu> SendGiftMenu::create(std::string neighborId,
                                                   std::shared_ptr<ServerCommunicator> client) {
    // A null client is allowed: giftSelected then uses ServerCommunicator::get() when the gift is
    // sent.
    auto menu = std::make_shared<SendGiftMenu>();
    menu->neighborId_ = std::move(neighborId);
    menu->client_ = std::move(client);
    menu->setIsTouchEnabled(true);
    menu->build();
    // Run after build so the arrows match the first page: previous hidden, next shown only with
    // two or more pages.
    menu->refreshNavigationButtons();
    return menu;
}

void SendGiftMenu::build() {
    const float H = ScreenProfile::getHorizontalScaleFactor();
    const float V = ScreenProfile::getVerticalScaleFactor();
    const float E = ScreenProfile::getEnlargingScaleFactor();
    const float D = ScreenProfile::getDoubleOnIpadScaleFactor();
    auto self = std::static_pointer_cast<SendGiftMenu>(shared_from_this());
    background_ = frame(*popUpNode_, "Send Gifts", weakCall(&SendGiftMenu::exitMenu));
    placed(*background_, "poklon.png", Point(60 * H, 250 * V), 2);
    placed(*background_, "poklon.png", Point(420 * H, 40 * V), 2);

    nextBtn_ = art::button("next.png", "", weakCall(&SendGiftMenu::nextPage));
    nextBtn_->setPosition(Point(450 * E, 142 * E));
    previousBtn_ = art::button("next.png", "", weakCall(&SendGiftMenu::previousPage));
    if (auto sprite = std::dynamic_pointer_cast<SpriteMenuItem>(previousBtn_)) {
        if (sprite->getNormalImage()) sprite->getNormalImage()->setFlipX(true);
    }
    previousBtn_->setPosition(Point(30 * E, 142 * E));
    auto arrows = Menu::menuWithItems({nextBtn_, previousBtn_});
    arrows->setPosition(Point(0, 0));
    background_->addChild(arrows, 20);

    const std::string nameFont =
        art::font("Myriad_Pro_White_Regular_13.fnt", "Myriad_Pro_White_Regular_26.fnt");
    auto gifts = GameProfile::get().getAllGifts();
    // The catalogue is shown in reverse of the order getAllGifts returns.
    std::reverse(gifts.begin(), gifts.end());
    for (const auto& gift : gifts) {
        if (!gift) continue;
        auto cell = MenuItem::create(MenuItem::bind(self, &SendGiftMenu::giftSelected));
        // The cell's tag is the gift's object id, which giftSelected looks up again.
        cell->setTag(gift->objectId());
        cell->setAnchorPoint(Point(0, 0));
        cell->setContentSize(Size(108 * H, 178 * V));
        placed(*cell, "gift_bg_okvir.png", Point(54 * H, 89 * V), 0);
        if (auto thumb = CharacterProfile::getThumb(gift->objectId())) {
            thumb->setPosition(Point(54 * H, 100 * V));
            // Thumbnails come in many sizes: this one fills the middle of the cell.
            const Size size = thumb->getContentSize();
            const float longest = std::max(size.width, size.height);
            if (longest > 0) thumb->setScale(70 * V / longest);
            cell->addChild(thumb, 2);
        }
        if (auto name = MultilineBitmapFontLabel::addToNode(*cell, gift->objectName(), nameFont,
                                                            Point(54 * H, 155 * V), 100 * D,
                                                            MultilineBitmapFontLabel::kCenter, 3)) {
            name->setColor(kCellText);
        }
        if (auto price = MultilineBitmapFontLabel::addToNode(
                *cell, HudNumbers::grouped(gift->priceCoins()), nameFont, Point(62 * H, 30 * V),
                60 * D, MultilineBitmapFontLabel::kLeft, 3)) {
            price->setColor(kCellText);
            price->setAnchorPoint(Point(0, 0.5f));
        }
        placed(*cell, "coin.png", Point(45 * H, 30 * V), 3)->setScale(0.6f);
        cells_.push_back(cell);
    }
    // The placeholder cells come after every real gift and lead only to emptyGift.
    for (int i = 0; i < kPlaceholders; ++i) {
        auto cell = MenuItem::create(weakCall(&SendGiftMenu::emptyGift));
        cell->setAnchorPoint(Point(0, 0));
        cell->setContentSize(Size(108 * H, 178 * V));
        placed(*cell, "gift_bg_okvir.png", Point(54 * H, 89 * V), 0);
        placed(*cell, "comming_soon.png", Point(54 * H, 100 * V), 2);
        if (auto soon = MultilineBitmapFontLabel::addToNode(*cell, "Comming soon", nameFont,
                                                            Point(54 * H, 155 * V), 100 * D,
                                                            MultilineBitmapFontLabel::kCenter, 3)) {
            soon->setColor(kCellText);
        }
        cells_.push_back(cell);
    }
    // kCellsPerPage columns on a single row, so each page shows that many cells side by side.
    giftsMenuGrid_ = SlidingMenuGrid::menuWithArrayColsRowsPositionPaddingSizeOffset(
        cells_, kCellsPerPage, 1, Point(78 * H, 53 * V), Point(108, 0), Size(324 * H, 178 * V),
        Point(0, 0));
    giftsMenuGrid_->setDelegate(self);
    giftsMenuGrid_->setBSwipeOnlyOnMenu(true);
    giftsMenuGrid_->setBClipEnabled(true);
    background_->addChild(giftsMenuGrid_, 5);
}

void SendGiftMenu::nextPage() {
    if (!giftsMenuGrid_) return;
    const int page = giftsMenuGrid_->getICurrentPage();
    // Stops on the last page; with a count of 0 or 1 nothing moves.
    if (page >= giftsMenuGrid_->getIPageCount() - 1) return;
    giftsMenuGrid_->setICurrentPage(page + 1);
    giftsMenuGrid_->moveToCurrentPage();
}

void SendGiftMenu::previousPage() {
    if (!giftsMenuGrid_) return;
    const int page = giftsMenuGrid_->getICurrentPage();
    // Stops on the first page.
    if (page <= 0) return;
    giftsMenuGrid_->setICurrentPage(page - 1);
    giftsMenuGrid_->moveToCurrentPage();
}

void SendGiftMenu::refreshNavigationButtons() {
    if (!giftsMenuGrid_) return;
    const int page = giftsMenuGrid_->getICurrentPage();
    const int count = giftsMenuGrid_->getIPageCount();
    if (previousBtn_) previousBtn_->setVisible(page != 0);
    // With 3 pages: page 0 shows only next, page 1 shows both, page 2 shows only previous; a
    // single page hides both.
    if (nextBtn_) nextBtn_->setVisible(count >= 2 && page != count - 1);
    currentPage_ = page;
}

void SendGiftMenu::showMessage(const std::string& title, const std::string& message) {
    showInstead(*this, NotificationMenu::menuWithTitleAndMessage(title, message));
}

void SendGiftMenu::giftSelected(MenuItem* cell) {
    // While a gift is waiting for its answer, further taps are ignored.
    if (!cell || sending_) return;
    auto gift = GameProfile::get().getGiftWithId(cell->getTag());
    auto state = GameState::get();
    if (!gift || !state) return;
    const int price = gift->priceCoins();
    // The price is only checked here; the coins are taken in answered, and only on success.
    if (state->playerMoney() < price) {
        showMessage("Not Enough Money",
                    "You don't have enough coins to buy this gift. Earn some more or exchange "
                    "charms for coins and then come back.");
        return;
    }
    auto client = client_ ? client_ : ServerCommunicator::get();
    std::weak_ptr<SendGiftMenu> weak = std::static_pointer_cast<SendGiftMenu>(shared_from_this());
    const std::string neighbor = neighborId_;
    // What the answer does is decided now: the coins are the gift's price as chosen, and they
    // are taken even when the shop has closed in the meantime, since the gift went out.
    auto answered = [weak, neighbor, price](int status) {
        if (status == 0) {
            if (auto player = GameState::get()) {
                // The floor at zero covers coins spent while the answer was pending.
                player->setPlayerMoney(std::max(0, player->playerMoney() - price));
            }
            GiftBackLimit::recordGiftTo(neighbor, ServerCommunicator::timeInSeconds());
            SoundEngine::playLevelUp();
        }
        // A closed shop is not kept alive by the pending send; its answer still takes the coins
        // and records the time.
        if (auto menu = weak.lock()) menu->giftAnswered(status);
    };
    sending_ = true;
    if (auto hud = HudLayer::existing()) hud->showActivityView();
    // The message carries one gem, not the gift's id: the receiver credits a gem per message.
    if (!client ||
        !client->sendFashionMessageWithTypeToUser(1, kSocialGemGift, neighbor, answered)) {
        log("Gift shop: the gift could not leave (no account or no neighbour)");
        // A send that cannot start goes through the same answer path, so sending_ is cleared and
        // the activity view is hidden.
        giftAnswered(-1);
    }
}

void SendGiftMenu::giftAnswered(int status) {
    sending_ = false;
    if (auto hud = HudLayer::existing()) hud->hideActivityView();
    // Only status 0 closes the shop; any other status keeps it open and shows the failure notice
    // in its place.
    if (status == 0) {
        exitMenu();
        return;
    }
    showMessage("Gift not sent",
                "Your gift could not be sent and no coins were taken. Please try again later.");
}

void SendGiftMenu::exitMenu() {
    // Both the close button and a successful send end here.
    leave(*this);
}

}  // namespace boutique
