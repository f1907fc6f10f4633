/*
 * Shows the status pop-up of one machine's order and runs its buttons. initWithMachine hides the
 * level's arrow and builds the layout once with setAppearance, whose buttons follow the machine's
 * state at that moment. A producing machine gets Instant, Ask for help, Remove and Instant All
 * with gem prices, plus a progress bar and a time-left label that the scheduled updateStatus
 * refreshes. Any other state gets the buy button and Remove only. The button handlers ignore taps
 * once closing_ is set and mostly end in exitMenu. exitMenu sets closing_, stops the update,
 * disables touch, plays disappear and removes the layer after kRemoveDelay.
 */
#include "game/menus/MerchStatusMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/BitmapFontLabel.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ProgressTimer.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "foundation/Clock.h"
#include "foundation/StringFormat.h"
#include "game/data/CatalogueTypes.h"
#include "game/data/CharacterProfile.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/ItemObject.h"
#include "game/data/MerchandiseObject.h"
#include "game/data/OrderedItem.h"
#include "game/data/StoreObject.h"
#include "game/kit/services/GameServices.h"
#include "game/kit/ui/TextColors.h"
#include "game/play/Achievments.h"
#include "game/play/GameLayer.h"
#include "game/play/HudLayer.h"
#include "game/play/PopUpArt.h"
#include "game/play/TutorialManager.h"
#include "game/store/Level.h"
#include "game/store/Machine.h"

namespace boutique {

namespace {

constexpr Color3B kMerchCaptionColor = kInkText;
// The time left lies on the pop-up's dark panel, under the bar.
constexpr Color3B kTimeLeftColor{255, 244, 232};
// The pop-up's art (480 x 320 at 1x) frames its panel from (70, 45) to (410, 225). The close
// button sits in the panel's top right corner; the buttons stand in a column left of it, far
// enough for the gem price on a button's corner to clear it.
const Point kClosePosition{376, 185};
constexpr float kButtonColumnX = 250;
// The garment's frame, and the hint of what holds the goods across the frame's top.
const Point kBoxPosition{108, 95};
const Point kHintPosition{112, 185};
// The bar and the time left under the frame, clear of the button column.
constexpr float kBarMiddleX = 168;
// The panel within the pop-up's art, as shares of the art's size (from its lower left).
constexpr float kPanelLeft = 70.0f / 480, kPanelRight = 410.0f / 480;
constexpr float kPanelBottom = 45.0f / 320, kPanelTop = 225.0f / 320;

// Answers null when the label cannot be made. A tag is set only when it is 0 or more, so the
// default -1 leaves the label untagged. kCaptionTag lets addGemPrice and updateStatus find the
// caption later.
std::shared_ptr<MultilineBitmapFontLabel> caption(Node& parent, const std::string& text, Point at,
                                                  float width, int z, int tag = -1) {
    auto label = MultilineBitmapFontLabel::addToNode(
        parent, text, art::font("Cooper Std_black_white_11.fnt", "Cooper Std_black_white_22.fnt"),
        at, width, MultilineBitmapFontLabel::kCenter, z);
    if (!label) return nullptr;
    label->setColor(kMerchCaptionColor);
    if (tag >= 0) label->setTag(tag);
    return label;
}

}  // namespace

std::shared_ptr<MerchStatusMenu> MerchStatusMenu::initWithMachine(
    const std::shared_ptr<Machine>& machine) {
    if (auto layer = GameLayer::existing()) {
        if (auto level = layer->gameLevel()) level->arrow().hide();
    }
    auto menu = std::make_shared<MerchStatusMenu>();
    // count_ must start at 0 before setAppearance, because getNextPosition counts the button slots
    // from it.
    menu->count_ = 0;
    menu->machine_ = machine;
    menu->setAppearance();
    menu->setIsTouchEnabled(true);
    return menu;
}

float MerchStatusMenu::progressPercentage(const Machine& machine, double now) {
    const double total = machine.productionSeconds();
    // A zero or negative production time answers a full bar rather than dividing by it.
    if (total <= 0) return 100.0f;
    // For example, a total of 600 s with 150 s left gives (1 - 0.25) * 100 = 75. Past the end time
    // the value goes above 100, and before the start it goes below 0, so the clamp keeps it within
    // 0..100.
    const double p = (1.0 - (machine.endTime() - now) / total) * 100.0;
    return static_cast<float>(std::clamp(p, 0.0, 100.0));
}

Point MerchStatusMenu::getNextPosition() {
    // The post-increment makes each call take the next slot.
    const int n = count_++;
    const bool producing = machine_ && machine_->currentState() == Machine::kProducing;
    // For a producing machine the four slots fall at y 178, 138, 98 and 58. Otherwise the two
    // slots fall at 170 and 120, 50 apart. Both are then scaled by art::k().
    const float y = producing ? 178.0f - 40.0f * float(n) : 170.0f - 50.0f * float(n);
    return Point(kButtonColumnX, y) * art::k();
}

void MerchStatusMenu::addGemPrice(MenuItem& button, int price, int z) {
    auto gem = art::picture("diamond.png");
    // With the anchor at 0.65 on the button's top right corner, 65% of the gem's width and height
    // lies over the button and the rest hangs outside.
    gem->setAnchorPoint(Point(0.65f, 0.65f));
    const Size size = button.getContentSize();
    gem->setPosition(Point(size.width, size.height));
    button.addChild(gem, z);
    const Size gemSize = gem->getContentSize();
    // A gem drawn over the caption: the caption ends a point and a half short of the gem's
    // left tip, where the tip met its last letter the gem read as part of the word.
    if (auto caption = button.getChildByTag(kCaptionTag); caption && caption->getZOrder() < z) {
        const float tip = gem->boundingBox().minX() - 1.5f;
        const float over = caption->boundingBox().maxX() - tip;
        if (over > 0) caption->setPosition(caption->getPosition() - Point(over, 0));
    }
    // The price stands at the gem's foot, right of its lower facet and clear of it: nearer
    // the middle its digits ran onto the facet's edge.
    if (auto label = MultilineBitmapFontLabel::addToNode(
            *gem, stringWithFormat("%d", price),
            art::font("Copper Std_black_white purpleshadow_13.fnt",
                      "Copper Std_black_white purpleshadow_26.fnt"),
            Point(gemSize.width * 0.82f, gemSize.height * 0.2f), gemSize.width,
            MultilineBitmapFontLabel::kCenter, 110)) {
        (void)label;
    }
}

void MerchStatusMenu::setAppearance() {
    const float k = art::k();
    const float d = art::d();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const float imf = ScreenProfile::getImageScaleFactor();
    auto self = std::static_pointer_cast<MerchStatusMenu>(shared_from_this());
    // Without a machine the layout is built as for an idle machine with merchandise id 0.
    const int state = machine_ ? machine_->currentState() : Machine::kIdle;
    const int merchId = machine_ ? machine_->merchId() : 0;
    auto merch = GameProfile::get().getMerchandiseWithId(merchId);

    auto background = art::picture("general_pop_up_bg.png");
    background->setAnchorPoint(Point(0.5f, 0.5f));
    background->setPosition(popUpNode_->getPosition());
    background->setScale(imf);
    popUpNode_->addChild(background, 0);
    background_ = background;

    // A missing merchandise counts as type 0. Type 0 asks for a table, type 1 for racks, and any
    // other type for the perfume counter.
    const int type = merch ? merch->type() : 0;
    auto hint = art::picture(type == 0   ? "table_needed.png"
                             : type == 1 ? "racks_needed.png"
                                         : "perfume_counter_needed.png");
    hint->setAnchorPoint(Point(0, 0));
    hint->setPosition(kHintPosition * k);
    background->addChild(hint, 55);

    auto close = art::button("x_button_round.png", "x_button_round_selected.png",
                             MenuItem::bind(self, &MerchStatusMenu::exitMenu));
    close->setAnchorPoint(Point(0, 0));
    close->setPosition(kClosePosition * k);

    buyButton_ = art::button("button2.png", "button2_selected.png",
                             MenuItem::bind(self, &MerchStatusMenu::placeInStoreOrInstantBuy));
    buyButton_->setAnchorPoint(Point(0, 0));
    buyButton_->setTutorialEnabled(true);

    removeButton_ = art::button("button2.png", "button2_selected.png",
                                MenuItem::bind(self, &MerchStatusMenu::discard));
    removeButton_->setAnchorPoint(Point(0, 0));
    caption(*removeButton_, "Remove", Point(55, 16) * k, 120 * e, 10);

    // close is always in the menu. The state-dependent buttons are appended after it.
    std::vector<std::shared_ptr<MenuItem>> items{close};
    // Only a ready machine's buy button gets "Place in Store". In other non-producing states it
    // stands without a caption.
    if (state == Machine::kReady) {
        caption(*buyButton_, "Place in Store", Point(55, 16) * k, 120 * e, 10, kCaptionTag);
    }
    if (state == Machine::kProducing) {
        const bool perfume = machine_->machineItemObject() &&
                             machine_->machineItemObject()->merchClass() == kMerchClassPerfume;
        caption(*buyButton_, perfume ? "Instant Make" : "Instant Sew", Point(55, 16) * k, 120 * e,
                10, kCaptionTag);
        // The shown price comes from the time left when the pop-up is built. A tap computes the
        // price again from the time left then.
        shownInstantPrice_ = GameState::priceInVCForInstant(machine_->endTime() - Clock::now());
        addGemPrice(*buyButton_, shownInstantPrice_, 100);

        helpBtn_ = art::button("button2.png", "button2_selected.png",
                               MenuItem::bind(self, &MerchStatusMenu::askFriendForHelp));
        helpBtn_->setAnchorPoint(Point(0, 0));
        caption(*helpBtn_, "Ask for help", Point(55, 16) * k, 120 * e, 10);

        buyAllButton_ = art::button("button_blue.png", "button_blue_selected.png",
                                    MenuItem::bind(self, &MerchStatusMenu::instantBuyAll));
        buyAllButton_->setAnchorPoint(Point(0, 0));
        caption(*buyAllButton_, "Instant All", Point(64, 16) * k, 120 * e, 10, kCaptionTag);
        auto icon = art::picture("masina_icon.png");
        icon->setPosition(Point(18, 20) * d);
        buyAllButton_->addChild(icon, 5);
        shownInstantAllPrice_ = totalInstantPrice();
        addGemPrice(*buyAllButton_, shownInstantAllPrice_, 0);

        // The order of these calls sets the column from top to bottom: Instant, help, Remove,
        // Instant All.
        buyButton_->setPosition(getNextPosition());
        helpBtn_->setPosition(getNextPosition());
        removeButton_->setPosition(getNextPosition());
        buyAllButton_->setPosition(getNextPosition());
        items.insert(items.end(), {buyButton_, helpBtn_, removeButton_, buyAllButton_});
    } else {
        buyButton_->setPosition(getNextPosition());
        removeButton_->setPosition(getNextPosition());
        items.insert(items.end(), {buyButton_, removeButton_});
    }
    // The buttons' menu lies at z 30, under the frame, the header and the bar at z 50 and above.
    auto menu = Menu::menuWithArray(items);
    menu->setAnchorPoint(Point(0, 0));
    menu->setPosition(Point(0, 0));
    background->addChild(menu, 30);

    auto box = art::picture("order_bg.png");
    box->setAnchorPoint(Point(0, 0));
    box->setPosition(kBoxPosition * k);
    background->addChild(box, 50);
    if (auto thumb = CharacterProfile::getThumb(merchId)) {
        // In the middle of the frame, below the hint across its top.
        const Size boxSize = box->getContentSize();
        thumb->setAnchorPoint(Point(0.5f, 0.5f));
        thumb->setPosition(Point(boxSize.width / 2, boxSize.height * 0.42f));
        box->addChild(thumb, 50);
    }

    auto header = art::picture("header_manage_order.png");
    header->setAnchorPoint(Point(0, 0));
    header->setPosition(Point(77, 216) * k);
    background->addChild(header, 50);
    header_ = header;
    const Size headerSize = header->getContentSize();
    if (auto name = MultilineBitmapFontLabel::addToNode(
            *header, merch ? merch->objectName() : std::string(),
            art::font("Cooper_Std_White_Regular_15.fnt", "Cooper_Std_White_Regular_30.fnt"),
            Point(headerSize.width * 0.5f, headerSize.height * 0.6f), headerSize.width * 0.85f * e,
            MultilineBitmapFontLabel::kCenter, 10)) {
        // Ink on the pink ribbon, as every ribbon's title, in the middle of its band (its upper
        // 78 rows in a hundred): lower, the pad's descenders stood on the stitches.
        name->setColor(kInkText);
    }

    if (state == Machine::kProducing) {
        auto back = art::picture("order_progress_bar_back.png");
        back->setAnchorPoint(Point(0.5f, 0));
        back->setPosition(Point(kBarMiddleX, 74) * k);
        background->addChild(back, 50, kBarBackTag);
        // When the bar's front cannot be made, the bar's back still shows and no percentage is
        // set.
        timer_ = ProgressTimer::progressWithFile(ScreenProfile::chooseResourceHdImage(
            "order_progress_bar_front.png", art::hdName("order_progress_bar_front.png")));
        if (timer_) {
            timer_->setType(ProgressTimer::Type::HorizontalBarLR);
            timer_->setAnchorPoint(Point(0, 0));
            timer_->setPosition(Point(0, 0));
            timer_->setPercentage(progressPercentage(*machine_, Clock::now()));
            back->addChild(timer_, 60);
        }
        timeLeftLabel_ = BitmapFontLabel::labelWithStringFntFile(
            "", art::font("Cooper Std_black_white_11.fnt", "Cooper Std_black_white_22.fnt"));
        if (timeLeftLabel_) {
            timeLeftLabel_->setPosition(Point(kBarMiddleX, 60) * k);
            timeLeftLabel_->setColor(kTimeLeftColor);
            background->addChild(timeLeftLabel_, 60);
        }
        // The update runs only for a producing machine. exitMenu and updateStatus are what stop
        // it.
        scheduleMember("updateStatus", &MerchStatusMenu::updateStatus);
    }
}

// --- The running update -----------------------------------------------------------------------

void MerchStatusMenu::updateTimeLeftLabel() {
    if (!timeLeftLabel_ || !machine_) return;
    // The time left is floored at 0, so a passed end time reads 00:00:00, and its fraction of a
    // second is dropped. For example, 3725 s reads 01:02:05.
    const auto left = static_cast<long long>(std::max(0.0, machine_->endTime() - Clock::now()));
    timeLeftLabel_->setString(stringWithFormat("%02d:%02d:%02d", static_cast<int>(left / 3600),
                                               static_cast<int>(left % 3600 / 60),
                                               static_cast<int>(left % 60)));
}

void MerchStatusMenu::updateStatus(float) {
    // While the tutorial runs, the bar and the label stay frozen and the state is not checked.
    if (TutorialManager::sharedTutorialManager().isInTutorial() || !machine_) return;
    if (timer_) timer_->setPercentage(progressPercentage(*machine_, Clock::now()));
    updateTimeLeftLabel();
    // A broken machine closes the pop-up as it stands.
    if (machine_->currentState() == Machine::kBroken) {
        unschedule("updateStatus");
        exitMenu();
    } else if (machine_->currentState() == Machine::kReady) {
        unschedule("updateStatus");
        if (timer_) timer_->removeFromParent(true);
        if (background_ && background_->getChildByTag(kBarBackTag)) {
            background_->removeChildByTag(kBarBackTag, true);
        }
        if (buyButton_ && buyButton_->getChildByTag(kCaptionTag)) {
            buyButton_->removeChildByTag(kCaptionTag, true);
        }
        if (timeLeftLabel_) timeLeftLabel_->removeFromParent(true);
        exitMenu();
    }
}

// --- Buttons ----------------------------------------------------------------------------------

std::vector<std::shared_ptr<Machine>> MerchStatusMenu::producingMachinesInStore() const {
    // Machines are collected from every floor that is a Level, and anything else is skipped.
    // Without a game layer or a store the list is empty.
    std::vector<std::shared_ptr<Machine>> machines;
    auto layer = GameLayer::existing();
    if (!layer || !layer->store()) return machines;
    for (const auto& floor : layer->store()->levelFloors()) {
        auto level = std::dynamic_pointer_cast<Level>(floor);
        if (!level) continue;
        for (const auto& item : level->contents().producingMachinesOnLevel()) {
            if (auto machine = std::dynamic_pointer_cast<Machine>(item)) {
                machines.push_back(machine);
            }
        }
    }
    return machines;
}

int MerchStatusMenu::totalInstantPrice() const {
    auto layer = GameLayer::existing();
    // Without a game layer or a store the total is 0, so Instant All then charges nothing.
    return layer && layer->store() ? layer->store()->getTotalPriceForInstantOnAllMachines() : 0;
}

void MerchStatusMenu::reportInstant(int gems) {
    Achievments::updateAchievement(kInstantCounter);
    // The purchase log gets the gem count and an item id offset from kInstantItemBase by that same
    // count.
    GameServices::get().commerce().logPurchase(0, gems, kInstantItemBase + gems);
}

void MerchStatusMenu::placeInStoreOrInstantBuy() {
    // A tap on a button of a pop-up already fading away acts no more.
    if (closing_) return;
    auto& tutorial = TutorialManager::sharedTutorialManager();
    // The tutorial advances on any tap that gets past closing_, even one that then does nothing.
    if (tutorial.isInTutorial()) tutorial.nextStep();
    if (!machine_) return;
    auto keep = shared_from_this();
    if (machine_->currentState() == Machine::kReady) {
        machine_->placeInStore();
        exitMenu();
        return;
    }
    // A machine neither ready nor producing leaves the pop-up open with nothing done.
    if (machine_->currentState() != Machine::kProducing) return;
    auto state = GameState::loaded();
    if (!state) return;
    // The price is taken from the time left at the tap, not from shownInstantPrice_.
    const int price = GameState::priceInVCForInstant(machine_->endTime() - Clock::now());
    if (!payGems(*state, price)) return;
    machine_->instantProduction();
    reportInstant(price);
    exitMenu();
}

bool MerchStatusMenu::payGems(GameState& state, int price) {
    // A balance equal to the price is enough. When short, the gems are left untouched, the pop-up
    // starts closing, and only then does the HUD open its not-enough-gems screen.
    if (state.playerGems() < price) {
        exitMenu();
        if (auto hud = HudLayer::existing()) hud->openers().notEnoughGems();
        return false;
    }
    state.setPlayerGems(state.playerGems() - price);
    return true;
}

void MerchStatusMenu::askFriendForHelp() {
    if (closing_) return;
    if (!machine_) return;
    auto keep = shared_from_this();
    auto hud = HudLayer::existing();
    // A machine that cannot be asked for again gets a notice instead. Either way the pop-up
    // closes, and without a HUD nothing is shown.
    if (machine_->canAskForHelp()) {
        if (hud) hud->openSocialForAskFriendsHelp(machine_);
    } else if (hud) {
        hud->displayNotificationWithTitleAndMessage(
            "Ask for help", "You can ask for help only once in 6 hours for one machine.");
    }
    exitMenu();
}

void MerchStatusMenu::discard() {
    if (closing_) return;
    auto keep = shared_from_this();
    // exitMenu deselects the object again after this deselection.
    if (machine_) machine_->discard();
    if (auto layer = GameLayer::existing()) layer->deselectObject();
    exitMenu();
}

void MerchStatusMenu::instantBuyAll() {
    if (closing_) return;
    auto keep = shared_from_this();
    auto state = GameState::loaded();
    if (!state) return;
    // One total for every producing machine in the store is charged once, and each of them, this
    // one included, then finishes at once.
    const int total = totalInstantPrice();
    if (!payGems(*state, total)) return;
    for (const auto& machine : producingMachinesInStore()) machine->instantProduction();
    reportInstant(total);
    exitMenu();
}

void MerchStatusMenu::onEnter() {
    PopUpLayer::onEnter();
    // The item label is kept over the panel only when the pop-up's parent is the HUD itself.
    if (auto hud = HudLayer::existing(); hud && getParent() == hud.get())
        hud->guides().keepItemLabelOver(shared_from_this(), panelFrame());
}

void MerchStatusMenu::onExit() {
    // The release is asked for whatever the parent was.
    if (auto hud = HudLayer::existing()) hud->guides().releaseItemLabelFrom(*this);
    PopUpLayer::onExit();
}

Rect MerchStatusMenu::panelFrame() const {
    // Without the background art the frame is an empty rect.
    if (!background_) return Rect();
    // The art's size in its own points, and where it stands on the pop-up at full scale (the
    // pop-up's node spans the window from its lower left).
    const Size art = background_->getContentSize();
    const float sx = background_->getScaleX(), sy = background_->getScaleY();
    const Point lowerLeft =
        background_->getPosition() - Point(art.width * sx * background_->getAnchorPoint().x,
                                           art.height * sy * background_->getAnchorPoint().y);
    float top = kPanelTop * art.height;
    // A header reaching above the art's panel top raises the frame's top to the header's top, in
    // the background's own coordinates.
    if (header_) top = std::max(top, header_->getPosition().y + header_->height());
    const Rect local(kPanelLeft * art.width, kPanelBottom * art.height,
                     (kPanelRight - kPanelLeft) * art.width, top - kPanelBottom * art.height);
    // For example, art of 480 x 320 scaled by 2 with anchor 0.5 at (480, 320) has its lower left
    // at (0, 0). Its panel (70, 45, 340, 180) then becomes (140, 90, 680, 360) on the pop-up.
    return Rect(lowerLeft.x + local.origin.x * sx, lowerLeft.y + local.origin.y * sy,
                local.size.width * sx, local.size.height * sy);
}

void MerchStatusMenu::exitMenu() {
    // closing_ makes a second call do nothing, so the removal is scheduled once.
    if (closing_) return;
    closing_ = true;
    unschedule("updateStatus");
    setIsTouchEnabled(false);
    disappear();
    runAction(Sequence::create({
        DelayTime::create(kRemoveDelay),
        CallFunc::create(weakCall(&MerchStatusMenu::remove)),
    }));
    if (auto layer = GameLayer::existing()) layer->deselectObject();
}

void MerchStatusMenu::remove() {
    // keep holds the pop-up alive while it removes itself from its parent.
    auto keep = shared_from_this();
    removeFromParent(true);
}

}  // namespace boutique
