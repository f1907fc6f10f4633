/*
 * Builds the collections pop-up and its prize pop-up. init marks the menu as seen, and loadMenu
 * draws the frame, title, footer text and close button. loadScrollLayer then fills a scrolling
 * list with one cell per open collection: held pieces are ticked, missing ones are dimmed with a
 * gem Buy button, and a prize button pulses once the set is complete. A purchase runs buyCliked,
 * which stores the piece in selectedItem_ and asks the player; buyItem then checks again, records
 * the piece, rebuilds the rows and takes the gems. A prize runs collectedClicked into
 * CollectRewardItemMenu, whose ok closes both pop-ups.
 */
#include "game/play/RewardItemsMenu.h"

#include <string>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "game/data/CharacterProfile.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/RewardGroup.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/kit/ui/ScrollLayer.h"
#include "game/kit/ui/TextButton.h"
#include "game/play/GameLayer.h"
#include "game/play/HudLayer.h"
#include "game/play/PopUpArt.h"
#include "game/store/Level.h"

namespace boutique {

namespace {

constexpr Color3B kPrizeTextColor{244, 240, 237};
// About 30% of full opacity (77 of 255). It is applied when the rows are built and again after the
// appear animation.
constexpr std::uint8_t kMissingOpacity = 77;

// A child pop-up shown on `host`.
void showOn(Node& host, const std::shared_ptr<PopUpLayer>& popUp) {
    popUp->setPosition(Point(0, 0));
    popUp->setAnchorPoint(Point(0, 0));
    popUp->appear();
    // Z 100 keeps the child above the menu's own pictures and buttons.
    host.addChild(popUp, 100);
}

}  // namespace

RewardItemsMenu::RewardItemsMenu() {
    setIsTouchEnabled(true);
}

std::shared_ptr<RewardItemsMenu> RewardItemsMenu::create() {
    auto menu = std::make_shared<RewardItemsMenu>();
    menu->init();
    return menu;
}

void RewardItemsMenu::init() {
    // Once this is set, dropped pieces stop showing the cashier hint and arrow.
    UserDefaults::standard().setBoolForKey(true, "rewardItemsMenuOpened");
    loadMenu();
}

void RewardItemsMenu::loadMenu() {
    const float k = art::k(), d = art::d();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    background_ = art::picture("bg_big.png");
    background_->setAnchorPoint(Point(0.5f, 0.5f));
    background_->setPosition(popUpNode_->getPosition());
    popUpNode_->addChild(background_);
    const Size size = background_->getContentSize();

    auto header = art::picture("header_quest.png");
    header->setAnchorPoint(Point(0.5f, 0.5f));
    header->setPosition(Point(225 * k, 260 * k));
    header->setScale(0.9f * ScreenProfile::getImageScaleFactor());
    background_->addChild(header, 1);
    art::headerTitle(*header, "Your Collections");

    auto panel = art::picture("collection_bg.png");
    panel->setAnchorPoint(Point(0.5f, 0.5f));
    panel->setPosition(Point(size.width / 2, size.height / 2 - 20 * d));
    background_->addChild(panel, 2);

    background_->addLabelWithBMFontPositionWidthAlignmentZ(
        "Decorate your boutique and collect special items to complete collections!",
        art::font("Myriad_Pro_White_Semibold_11.fnt", "Myriad_Pro_White_Semibold_22.fnt"),
        Point(size.width / 2, 18 * d), 340 * e, MultilineBitmapFontLabel::kCenter, 10);

    // shared_from_this works here only because create built the menu with make_shared before
    // calling init.
    auto self = std::static_pointer_cast<RewardItemsMenu>(shared_from_this());
    auto close = art::button("x_button_round.png", "x_button_round_selected.png",
                             MenuItem::bind(self, &RewardItemsMenu::exitMenu));
    close->setAnchorPoint(Point(0.5f, 0.5f));
    close->setPosition(Point(441 * k, 292 * k));
    auto menu = Menu::menuWithItems({close});
    menu->setPosition(Point(0, 0));
    background_->addChild(menu, 20);
    loadScrollLayer();
}

void RewardItemsMenu::loadScrollLayer() {
    const float d = art::d();
    // This runs again after each purchase, so the old list and every stored button and picture are
    // dropped first. The vectors then index by row as rebuilt.
    if (scrollLayer_) scrollLayer_->removeFromParent(true);
    buyButtons_.clear();
    prizeButtons_.clear();
    missingPictures_.clear();
    scrollLayer_ =
        ScrollLayer::menuWithPositionAndSize(Point(37 * d, 31 * d), Size(375 * d, 201 * d));
    scrollLayer_->setIsBounceEnabled(true);
    scrollLayer_->setIsVerticalScrolling(true);
    background_->addChild(scrollLayer_, 5);

    avilableGroups_.clear();
    auto state = GameState::loaded();
    // Without a loaded game no collection is listed, and the empty notice shows instead.
    if (state) {
        for (const auto& group : GameProfile::get().getAvailableRewardItemGroups()) {
            avilableGroups_.push_back(group);
        }
    }
    const auto bodyFont = art::font("Myriad_Pro_Semibold_15.fnt", "Myriad_Pro_Semibold_30.fnt");
    if (avilableGroups_.empty()) {
        const Size size = background_->getContentSize();
        background_->addLabelWithBMFontPositionWidthAlignmentZ(
            "You don't have any available collection at the moment.", bodyFont,
            Point(size.width / 2, size.height / 2), 200 * d, MultilineBitmapFontLabel::kCenter, 6);
    }
    auto self = std::static_pointer_cast<RewardItemsMenu>(shared_from_this());
    const auto buttonFont =
        art::font("Cooper_Std_White_Regular_12.fnt", "Cooper_Std_White_Regular_24.fnt");
    for (std::size_t h = 0; h < avilableGroups_.size(); ++h) {
        const RewardGroup& group = *avilableGroups_[h];
        auto cell = art::picture("collection_cell.png");
        cell->setAnchorPoint(Point(0.5f, 0.5f));
        // Rows step down 90 units from 157: row 0 sits at 157, row 1 at 67 and row 2 at −23 (times
        // d).
        cell->setPosition(Point(188 * d, (157 - 90 * float(h)) * d));
        scrollLayer_->addChild(cell);
        std::vector<std::shared_ptr<MenuItem>> items;

        auto prize = art::button("prize_icon.png", "",
                                 MenuItem::bind(self, &RewardItemsMenu::collectedClicked));
        // The tag is the row index, which collectedClicked reads back against avilableGroups_.
        prize->setTag(int(h));
        prize->setAnchorPoint(Point(0.5f, 0.5f));
        prize->setPosition(Point(323 * d, 47 * d));
        // The button pulses only when canCollectReward accepts the held pieces; it can be tapped
        // either way.
        if (state && group.canCollectReward(state->rewards.collectedRewardItems)) {
            prize->runAction(RepeatForever::create(Sequence::create(
                {ScaleTo::create(0.3f, 1.1f, 0.9f), ScaleTo::create(0.3f, 0.9f, 1.1f)})));
        }
        items.push_back(prize);
        prizeButtons_.push_back(prize);

        std::vector<std::shared_ptr<MenuItem>> buys;
        const auto& pieces = group.requirements();
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const int id = pieces[k];
            const std::string name = "item" + std::to_string(id);
            auto picture = art::picture(name + ".png");
            picture->setAnchorPoint(Point(0.5f, 0.5f));
            // Pieces sit 80 units apart starting at x = 50, so a four-piece set lies at 50, 130,
            // 210 and 290.
            picture->setPosition(Point((50 + 80 * float(k)) * d, 47 * d));
            cell->addChild(picture, 1);
            if (state && state->rewards.collectedRewardItems.count(id)) {
                auto tick = art::picture("collection_tick.png");
                tick->setPosition(Point(58 * d, 15 * d));
                picture->addChild(tick);
                // A held piece gets its tick and no Buy button, so a row's entry in buyButtons_
                // lists only the missing pieces.
                continue;
            }
            picture->setOpacity(kMissingOpacity);
            missingPictures_.push_back(picture);
            auto buy = art::button("button_diamond.png", "button_diamond_selected.png",
                                   MenuItem::bind(self, &RewardItemsMenu::buyCliked));
            // The tag is the piece id, not the row; buyCliked looks up the collection from it.
            buy->setTag(id);
            buy->setAnchorPoint(Point(0.5f, 0.5f));
            buy->setPosition(Point((52 + 80 * float(k)) * d, 23 * d));
            buy->setScale(0.7f);
            // "Buy" and the price in white on the teal button, beside the gem it is paid in.
            if (auto caption = buy->addLabelWithBMFontPositionWidthAlignmentZ(
                    "Buy " + std::to_string(group.priceGems()), buttonFont, Point(0, 0), 0,
                    MultilineBitmapFontLabel::kCenter, 1)) {
                // 1.4285714 is 1 / 0.7, which undoes the button's 0.7 scale so the caption keeps
                // its font size.
                caption->setScale(caption->getScale() * 1.4285714f);
                TextButton::seatCaptionBesideIcon(*caption, buy->getContentSize());
            }
            items.push_back(buy);
            buys.push_back(buy);
        }
        buyButtons_.push_back(std::move(buys));
        // One menu per cell holds the prize button and every Buy button, so they move with the
        // cell as the list scrolls.
        auto menu = Menu::menuWithArray(items);
        menu->setPosition(Point(0, 0));
        cell->addChild(menu, 2);
    }
    // This marks the lowest point the list scrolls to, one row step under the last cell. With two
    // collections it is 157 − 2 × 90 = −23 (times d).
    scrollLayer_->setLayerBottom(Point(188 * d, (157 - 90 * float(avilableGroups_.size())) * d));
}

void RewardItemsMenu::buyCliked(MenuItem* button) {
    if (!button) return;
    auto state = GameState::loaded();
    auto group = GameProfile::get().getRewardGroupForItem(button->getTag());
    if (!state || !group) return;
    // The piece is stored before the gem check so that the confirm callback, which takes no
    // argument, knows which piece to buy.
    selectedItem_ = button->getTag();
    const int price = group->priceGems();
    // With too few gems, the gem shop opens on top of this menu instead of the question, and
    // nothing is bought.
    if (state->playerGems() < price) {
        if (auto hud = HudLayer::get()) hud->openers().addLuckyCharmsMenuToMenu(this);
        return;
    }
    auto self = std::static_pointer_cast<RewardItemsMenu>(shared_from_this());
    showOn(
        *this,
        NotificationMenu::menuWithTitleMessageTargetSelectorAndOptions(
            "Get Item?", "Do you want to get this item for " + std::to_string(price) + " gems?",
            NotificationMenu::Callback(self, &RewardItemsMenu::buyItem), NotificationMenu::kYesNo));
}

void RewardItemsMenu::buyItem() {
    auto state = GameState::loaded();
    auto group = GameProfile::get().getRewardGroupForItem(selectedItem_);
    if (!state || !group) return;
    // A second "Yes" for a piece already held, or gems spent elsewhere meanwhile, buys nothing.
    if (state->rewards.collectedRewardItems.count(selectedItem_)) return;
    if (state->playerGems() < group->priceGems()) {
        log("Collections: " + std::to_string(state->playerGems()) + " gems are too few for piece " +
            std::to_string(selectedItem_));
        return;
    }
    // The piece is recorded before the rebuild, so the new rows show its tick and drop its Buy
    // button.
    state->rewards.collectedRewardItems.insert(selectedItem_);
    loadScrollLayer();
    state->setPlayerGems(state->playerGems() - group->priceGems());
}

void RewardItemsMenu::collectedClicked(MenuItem* button) {
    if (!button) return;
    // The tag is the row set in loadScrollLayer. The bounds check makes a tag outside the current
    // list do nothing.
    const auto row = static_cast<std::size_t>(button->getTag());
    auto state = GameState::loaded();
    if (!state || row >= avilableGroups_.size()) return;
    // collectReward answers a prize id only for a complete set. The prize pop-up is then shown on
    // this menu, which its ok also closes.
    if (auto prize = avilableGroups_[row]->collectReward(*state)) {
        showOn(*this, CollectRewardItemMenu::initWithRewardId(*prize));
        return;
    }
    showOn(*this,
           NotificationMenu::menuWithTitleMessageAndOptions(
               "Collection Incomplete", "You need to collect all items to win this cool prize!",
               NotificationMenu::kOk));
}

void RewardItemsMenu::appearFinished() {
    PopUpLayer::appearFinished();
    for (const auto& picture : missingPictures_) picture->setOpacity(kMissingOpacity);
}

void RewardItemsMenu::exitMenu() {
    if (auto layer = GameLayer::existing()) {
        // Hides the arrow that a collected piece may have pointed at the cashier.
        if (auto level = layer->gameLevel()) level->arrow().hide();
    }
    PopUpLayer::exitMenu();
}

CollectRewardItemMenu::CollectRewardItemMenu(int rewardId) : rewardId_(rewardId) {
    setIsTouchEnabled(true);
}

// The menu is built with make_shared before loadMenu, which needs shared_from_this for the ok
// button.
std::shared_ptr<CollectRewardItemMenu> CollectRewardItemMenu::initWithRewardId(int rewardId) {
    auto menu = std::make_shared<CollectRewardItemMenu>(rewardId);
    menu->loadMenu();
    return menu;
}

void CollectRewardItemMenu::loadMenu() {
    const float k = art::k(), d = art::d();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    auto picture = art::picture("general_pop_up_bg.png");
    picture->setAnchorPoint(Point(0.5f, 0.5f));
    picture->setPosition(popUpNode_->getPosition());
    picture->setScale(ScreenProfile::getImageScaleFactor());
    popUpNode_->addChild(picture);

    auto header = art::picture("header_quest.png");
    header->setAnchorPoint(Point(0.5f, 0));
    header->setPosition(Point(240 * k, 215 * k));
    header->setScale(0.75f);
    picture->addChild(header, 1);
    art::headerTitle(*header, "Congratulations!");
    if (auto text = picture->addLabelWithBMFontPositionWidthAlignmentZ(
            "This cool prize is yours!\nCheck out your storage!",
            art::font("Myriad_Pro_White_Regular_13.fnt", "Myriad_Pro_White_Regular_26.fnt"),
            Point(210 * k, 175 * k), 200 * e, MultilineBitmapFontLabel::kLeft, 10)) {
        text->setColor(kPrizeTextColor);
    }
    auto self = std::static_pointer_cast<CollectRewardItemMenu>(shared_from_this());
    auto ok = TextButton::buttonWithStringTargetSelector(
        "ok", MenuItem::bind(self, &CollectRewardItemMenu::exitMenu));
    ok->setPosition(Point(245 * d, 75 * d));
    auto menu = Menu::menuWithItems({ok});
    menu->setPosition(Point(0, 0));
    picture->addChild(menu, 10);

    auto rays = art::picture("zrake.png");
    rays->setPosition(Point(140 * d, 150 * d));
    picture->addChild(rays, 2);
    // When there is no thumb for the prize id, only the rays show.
    if (auto thumb = CharacterProfile::getThumb(rewardId_)) {
        thumb->setPosition(Point(75 * d, 60 * d));
        thumb->setScale(thumb->getScale() * 1.4f);
        rays->addChild(thumb);
    }
}

void CollectRewardItemMenu::exitMenu() {
    PopUpLayer::exitMenu();
    // The base close runs first. The parent closes too only when it is a pop-up, such as the
    // collections list this was shown on; otherwise only this pop-up closes.
    if (auto parent = dynamic_cast<PopUpLayer*>(getParent())) parent->exitMenu();
}

}  // namespace boutique
