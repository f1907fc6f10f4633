#include "game/play/RewardsPopup.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "game/data/CharacterProfile.h"
#include "game/data/GameState.h"
#include "game/kit/ui/TextColors.h"
#include "game/play/DailyRewards.h"
#include "game/play/HudLayer.h"
#include "game/play/PopUpArt.h"
#include "game/play/TutorialManager.h"

namespace boutique {

namespace {

constexpr Color3B kDayColor = kInkText;
constexpr Color3B kCaptionColor = kInkText;

std::weak_ptr<RewardsPopup>& liveSlot() {
    static std::weak_ptr<RewardsPopup> slot;
    return slot;
}

std::string cellFont() {
    return art::font("Cooper Std_black_white_13.fnt", "Cooper Std_black_white_26.fnt");
}

// In the middle of the card, under its day, what the prize draws fills the room there: its
// drawn pixels are fitted, not its frame, in which a piece may stand small (a chandelier in a
// tall frame made for the ceiling it hangs from).
void fitPrizeToCard(Sprite& prize, Size card, float d) {
    const Size room(0.7f * card.width, 0.45f * card.height);
    const Point middle(card.width / 2, 60 * d);
    const Size frame = prize.getContentSize();
    Rect drawn = prize.drawnBox();
    if (drawn.size.width <= 0 || drawn.size.height <= 0) drawn = Rect(Point(), frame);
    if (drawn.size.width <= 0 || drawn.size.height <= 0 || frame.width <= 0 || frame.height <= 0) {
        prize.setAnchorPoint(Point(0.5f, 0.5f));
        prize.setPosition(middle);
        return;
    }
    prize.setScale(std::min(room.width / drawn.size.width, room.height / drawn.size.height));
    // The drawn box's middle is the point the prize stands on.
    prize.setAnchorPoint(Point((drawn.minX() + drawn.size.width / 2) / frame.width,
                               (drawn.minY() + drawn.size.height / 2) / frame.height));
    prize.setPosition(middle);
}

}  // namespace

RewardsPopup::RewardsPopup() {
    setIsTouchEnabled(true);
}

std::shared_ptr<RewardsPopup> RewardsPopup::live() {
    return liveSlot().lock();
}

void RewardsPopup::checkForReward() {
    if (!GameStateBase::getDidFinishLoadState()) return;
    // No calendar while the first-run tutorial runs: its Collect saves, and a save written
    // mid-tutorial starts the next run as an existing game without the tutorial. The HUD runs
    // the check again once the tutorial is over.
    if (TutorialManager::sharedTutorialManager().isTutorialRunning()) return;
    auto state = GameState::get();
    if (!state) return;
    // The day counts whatever is owed or on the screen: its prize waits behind them. A prize
    // owed from an earlier check (the run ended before it was paid) comes first.
    DailyRewards::check(Clock::now(), state->rewards.dailyRewardPaid, state->playerLevel());
    // The pop-up on its way shows the next owed prize once it is collected.
    if (auto waiting = live(); waiting && waiting.get() != this) return;
    if (const auto owed = DailyRewards::oldestOwed(*state); owed.day > 0) displayOwed(owed);
}

void RewardsPopup::displayOwed(const DailyRewards::Owed& owed) {
    itemShown_ = owed.itemId;
    dueWord_ = DailyRewards::dueWord(owed.at, Clock::now());
    displayPrize(owed.day);
}

void RewardsPopup::displayPrize(int day) {
    prizeLvl_ = day;
    setAppearance();
    auto& defaults = UserDefaults::standard();
    if (defaults.objectForKey("rewardItemIdDay9").isNull() ||
        defaults.objectForKey("rewardItemIdDay10").isNull()) {
        auto state = GameState::get();
        DailyRewards::generateNewRewardItems(state ? state->playerLevel() : 0);
    }
    // A prize noted by an earlier game without its item pays the round's.
    if (itemShown_ == 0) itemShown_ = DailyRewards::rewardItemForDay(day);
    const int n = day;
    const float d = art::d();
    const int today = n <= 6 ? 0 : n - 7;
    for (int c = 0; c < 4; ++c) {
        const int cellDay = c == 3 ? 10 : (n <= 6 ? n + c : 7 + c);
        std::string cellArt = "future_cell.png";
        if (c == 0 && c == today) {
            cellArt = "current_cell_0.png";
        } else if ((c == 1 || c == 2) && c == today) {
            cellArt = "current_cell_1.png";
        } else if (c == 0 && cellDay < n) {
            cellArt = "past_cell.png";
        } else if (c == 3) {
            cellArt = "final_cell.png";
        }
        auto cell = art::picture(cellArt);
        cell->setAnchorPoint(Point(0.5f, 0.5f));
        cell->setPosition(Point((85 + 93 * c) * d, 155 * d));
        bgPicture_->addChild(cell, 2);
        auto dayLabel = cell->addLabelWithBMFontPositionWidthAlignmentZ(
            "Day " + std::to_string(cellDay), cellFont(),
            Point(cell->getContentSize().width / 2, 108 * d), 80 * d, 0, 1);
        if (dayLabel) dayLabel->setColor(kDayColor);
        auto icon = cellDay == n ? spriteForPrize(cellDay, itemShown_) : spriteForDay(cellDay);
        fitPrizeToCard(*icon, cell->getContentSize(), d);
        icon->setOpacity(c == today ? 255 : 120);
        cell->addChild(icon, 1);
        // Tomorrow's word only over the day after today's prize, not after one owed.
        const bool tomorrow = c == today + 1 && n <= 9 && dueWord_ == "Today";
        const std::string word = c == today ? dueWord_ : tomorrow ? "Tommorow" : "";
        if (!word.empty()) {
            bgPicture_->addLabelWithBMFontPositionWidthAlignmentZ(
                word, cellFont(), Point((79 + 93 * c) * d, 83 * d), 90 * d, 0, 5);
        }
    }
    if (n <= 6) {
        auto forward = art::picture("forward_icon.png");
        forward->setPosition(Point(327 * d, 150 * d));
        bgPicture_->addChild(forward, 5);
    }
    setPosition(Point(0, 0));
    setAnchorPoint(Point(0, 0));
    liveSlot() = std::static_pointer_cast<RewardsPopup>(shared_from_this());
    if (auto hud = HudLayer::get()) hud->popUps().addPopUpToQueue(shared_from_this());
}

std::shared_ptr<Sprite> RewardsPopup::spriteForDay(int day) const {
    return spriteForPrize(day, DailyRewards::rewardItemForDay(day));
}

std::shared_ptr<Sprite> RewardsPopup::spriteForPrize(int day, int itemId) {
    const auto prize = DailyRewards::prizeForDay(day);
    switch (prize.kind) {
        case DailyRewards::Kind::Coins:
            return art::picture("coins1.png");
        case DailyRewards::Kind::Gems:
            return art::picture("diamond_icon.png");
        case DailyRewards::Kind::Item: {
            if (auto thumb = CharacterProfile::getThumb(itemId)) return thumb;
            return art::picture("wheel_icon.png");
        }
        default:
            return art::picture("wheel_icon.png");
    }
}

void RewardsPopup::setAppearance() {
    const float k = art::k();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const Size win = Director::get().getWinSize();
    bgPicture_ = art::picture("bg_big.png");
    bgPicture_->setAnchorPoint(Point(0.5f, 0.5f));
    bgPicture_->setPosition(Point(win.width / 2, win.height / 2));
    bgPicture_->setScale(ScreenProfile::getImageScaleFactor());
    addChild(bgPicture_, 10);

    auto self = std::static_pointer_cast<RewardsPopup>(shared_from_this());
    auto collect =
        art::button("button2.png", "", MenuItem::bind(self, &RewardsPopup::collectClicked));
    collect->setAnchorPoint(Point(0.5f, 0.5f));
    collect->setPosition(Point(227 * k, 45 * k));
    collect->setTutorialEnabled(true);
    auto caption = collect->addLabelWithBMFontPositionWidthAlignmentZ(
        "Collect", cellFont(), Point(55 * k, 16 * k), 100 * e, 0, 50);
    if (caption) caption->setColor(kCaptionColor);
    auto menu = Menu::menuWithItems({collect});
    menu->setPosition(Point(0, 0));
    bgPicture_->addChild(menu, 10);

    auto header = art::picture("header_quest.png");
    header->setPosition(Point(230 * k, 260 * k));
    header->setScale(0.8f);
    bgPicture_->addChild(header, 30);
    // In the middle of the ribbon's band, the descenders clear of the stitches along its foot.
    auto title = header->addLabelWithBMFontPositionWidthAlignmentZ(
        "Congratulations!",
        art::font("Cooper_Std_White_Regular_18.fnt", "Cooper_Std_White_Regular_36.fnt"),
        Point(170 * k, 31 * k), 300 * e, 0, 30);
    if (title) title->setColor(kDayColor);
}

void RewardsPopup::collectClicked() {
    const auto self = shared_from_this();
    auto state = GameState::loaded();
    if (state) {
        const auto paid = DailyRewards::collect(*state, prizeLvl_);
        auto hud = HudLayer::get();
        if (paid.kind == DailyRewards::Kind::Wheel) {
            if (hud) hud->openers().showOwedFortuneMenus();
        } else if (paid.kind == DailyRewards::Kind::Item && paid.deferred) {
            if (hud) {
                hud->displayNotificationWithTitleAndMessage(
                    "Not enough storage space!",
                    "Please make more space for your new free items. Items will be put in your "
                    "storage next time you start Modaria.");
            }
        } else if (paid.kind == DailyRewards::Kind::Item) {
            art::openStorageTab();
        }
    }
    exitMenu();
    // The next prize owed, if any (the day's own behind one a cut run left), one after the other.
    if (state) RewardsPopup::create()->checkForReward();
}

void RewardsPopup::exitMenu() {
    auto self = shared_from_this();
    if (liveSlot().lock().get() == this) liveSlot().reset();
    setIsTouchEnabled(false);
    auto hud = HudLayer::existing();
    if (hud && getParent() == hud.get()) {
        hud->popUps().removeCallBack(this);
    } else {
        removeFromParent(true);
    }
}

}  // namespace boutique
