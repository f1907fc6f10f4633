#include "game/menus/QuestMenu.h"

#include "engine/ImageMenuItem.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/Sprite.h"
#include "foundation/Log.h"
#include "foundation/StringFormat.h"
#include "game/data/CharacterProfile.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/QuestObject.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/kit/ui/ScrollLayer.h"
#include "game/kit/ui/TextButton.h"
#include "game/kit/ui/TextColors.h"
#include "game/menus/MenuArt.h"
#include "game/play/HudLayer.h"
#include "game/play/Quests.h"
#include "game/play/WalkthroughManager.h"

namespace boutique {

namespace {

constexpr Color3B kTitleColor = kInkText;
constexpr Color3B kGreyColor{88, 89, 91};
constexpr Color3B kRewardColor{251, 223, 235};
constexpr int kLabelZ = 10;
constexpr float kRowHeight = 45;

std::string f10() {
    return menuart::font("Cooper_Std_White_Regular_10.fnt", "Cooper_Std_White_Regular_20.fnt");
}
std::string f15() {
    return menuart::font("Cooper_Std_White_Regular_15.fnt", "Cooper_Std_White_Regular_30.fnt");
}
std::string f16() {
    return menuart::font("Cooper_Std_White_Regular_16.fnt", "Cooper_Std_White_Regular_32.fnt");
}

float ratio() {
    return ScreenProfile::getEnlargingScaleFactor() / ScreenProfile::getImageScaleFactor();
}

// A label on a picture at a design point of the phone layout.
std::shared_ptr<MultilineBitmapFontLabel> label(Sprite& on, const std::string& text,
                                                const std::string& font, Point at, float width,
                                                int alignment, Color3B color) {
    const float e = ScreenProfile::getEnlargingScaleFactor();
    auto made = on.addLabelWithBMFontPositionWidthAlignmentZ(text, font, at * e, width * e,
                                                             alignment, kLabelZ);
    if (made) made->setColor(color);
    return made;
}

}  // namespace

std::shared_ptr<QuestMenu> QuestMenu::initWithQuestGroup(int group) {
    auto menu = std::make_shared<QuestMenu>();
    menu->group_ = group;
    menu->setIsTouchEnabled(true);
    auto state = GameState::loaded();
    if (state) menu->activeQuest_ = GameProfile::get().getActiveQuestForGroup(group);
    if (!menu->activeQuest_) {
        // A button whose group has no quest opens nothing.
        log("Quest menu: group " + std::to_string(group) + " has no quest");
        return nullptr;
    }
    menu->isReward_ = true;
    for (std::size_t i = 0; i < menu->activeQuest_->objectives().size(); ++i) {
        if (!Quests::isObjectiveDone(*state, group, static_cast<int>(i))) {
            menu->isReward_ = false;
            break;
        }
    }
    if (menu->isReward_) SoundEngine::playQuestSolved();
    if (auto hud = HudLayer::existing()) {
        hud->marks().hideExclamationMarkForQuestGroup(group);
        hud->marks().hideCompletionMarkingForQuestGroup(group);
    }
    if (!state->questBook.areQuestsViewed.isDictionary()) {
        state->questBook.areQuestsViewed = Value(Dictionary{});
    }
    state->questBook.areQuestsViewed.dictionary()[std::to_string(group)] = Value(true);
    menu->loadMenu();
    return menu;
}

// --- Layout -----------------------------------------------------------------------------

void QuestMenu::loadMenu() {
    const float r = ratio();
    const float image = ScreenProfile::getImageScaleFactor();
    auto background = menuart::pictureOrBlank("bg_big.png");
    background->setPosition(popUpNode_->getPosition());
    popUpNode_->addChild(background);

    auto header = menuart::pictureOrBlank("header_quest.png");
    header->setScale(0.9f * image);
    header->setPosition(Point(225, 260) * r);
    background->addChild(header);
    // In the middle of the ribbon's band, the descenders clear of the stitches along its foot.
    const std::string title = isReward_ ? "Congratulations" : activeQuest_->title();
    if (auto titleLabel = label(*header, title, f15(), Point(170, 31), 240, 0, kTitleColor)) {
        titleLabel->setScale(titleLabel->getScale() / 0.75f);
    }

    if (isReward_) {
        loadReward(*background);
    } else {
        loadRunning(*background);
    }

    auto footer = menuart::pictureOrBlank("quest_footer.png");
    footer->setAnchorPoint(Point(0.5f, 0));
    footer->setPosition(Point(224, 9) * r);
    background->addChild(footer);
    // On the ribbon's band, in from its folded end and up off the stitched line along its foot.
    label(*footer, "Reward:", f16(), Point(27, 28), 280, 1, kRewardColor);
    displayRewardOn(*footer);

    auto self = std::static_pointer_cast<QuestMenu>(shared_from_this());
    exitBtn_ = ImageMenuItem::itemFromNormalImage(menuart::picture("x_button_round.png"),
                                                  menuart::picture("x_button_round_selected.png"),
                                                  MenuItem::bind(self, &QuestMenu::exitMenu));
    exitBtn_->setPosition(Point(441, 292) * r);
    if (isReward_) {
        collectBtn_ = TextButton::bigButtonWithStringTargetSelector(
            "Collect", MenuItem::bind(self, &QuestMenu::collectReward));
        collectBtn_->setPosition(Point(380, 33) * r);
    } else {
        auto skip = ImageMenuItem::itemFromNormalImage(
            menuart::picture("button_diamond.png"), menuart::picture("button_diamond_selected.png"),
            MenuItem::bind(self, &QuestMenu::skipQuestClicked));
        skip->setPosition(Point(385, 34) * r);
        // White on the teal button, beside the gem the price is paid in.
        if (auto caption = MultilineBitmapFontLabel::addToNode(
                *skip, stringWithFormat("SKIP FOR %d", activeQuest_->skipPrice()), f10(),
                Point(0, 0), 0, 0, kLabelZ)) {
            TextButton::seatCaptionBesideIcon(*caption, skip->getContentSize());
        }
        collectBtn_ = skip;
    }
    auto buttons = Menu::menuWithArray({exitBtn_, collectBtn_});
    buttons->setPosition(Point(0, 0));
    background->addChild(buttons, 20);
}

void QuestMenu::loadReward(Node& background) {
    const float r = ratio();
    auto giver = menuart::pictureOrBlank(stringWithFormat("quest_completed_zena_%d.png", group_));
    giver->setPosition(Point(80, 145) * r);
    background.addChild(giver);
    auto panel = menuart::pictureOrBlank("quest_completed_bg.png");
    panel->setPosition(Point(285, 145) * r);
    background.addChild(panel);
    const std::string text = activeQuest_->questEndText().empty()
                                 ? "Congratulations! You have completed quest!"
                                 : activeQuest_->questEndText();
    // Across the panel's middle, its lines centred.
    const float middle = panel->getContentSize().width / 2 * ScreenProfile::getImageScaleFactor() /
                         ScreenProfile::getEnlargingScaleFactor();
    label(*panel, text, f10(), Point(middle, 75), 210, MultilineBitmapFontLabel::kCenter,
          kGreyColor);
}

void QuestMenu::loadRunning(Node& background) {
    const float r = ratio();
    const float d = ScreenProfile::getDoubleOnIpadScaleFactor();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    auto state = GameState::loaded();

    auto panel = menuart::pictureOrBlank("quest-description_bg.png");
    panel->setAnchorPoint(Point(0, 0.5f));
    panel->setPosition(Point(50, 200) * d);
    background.addChild(panel, 0);
    // Right of the giver's portrait, which covers the box's left end, and inside its rim.
    if (auto description = MultilineBitmapFontLabel::labelWithStringFntFileWidthAlignment(
            activeQuest_->questDescription(), f10(), 272 * d, 2)) {
        description->setAnchorPoint(Point(0, 0.5f));
        description->setPosition(Point(46, 32) * d);
        description->setColor(kGreyColor);
        panel->addChild(description, kLabelZ);
    }

    auto frame = menuart::pictureOrBlank("zena_quest_bg_large.png");
    frame->setPosition(Point(40, 220) * d);
    background.addChild(frame, 7);
    auto giver = menuart::pictureOrBlank(stringWithFormat("zena_quest_%d.png", group_));
    giver->setPosition(Point(50, 62) * d);
    frame->addChild(giver);

    auto backdrop = menuart::pictureOrBlank("objectives_bg.png");
    backdrop->setPosition(Point(225, 95) * r);
    background.addChild(backdrop);

    objectiveList_ =
        ScrollLayer::menuWithPositionAndSize(Point(30, 60) * d, Size(395 * d, 111 * d));
    objectiveList_->setIsVerticalScrolling(true);
    objectiveList_->setIsBounceEnabled(true);
    background.addChild(objectiveList_, 5);
    auto guides = Menu::create();
    guides->setPosition(Point(0, 0));
    guides->setAnchorPoint(Point(0, 0));
    objectiveList_->addChild(guides, 1);

    auto self = std::static_pointer_cast<QuestMenu>(shared_from_this());
    auto& walkthroughs = WalkthroughManager::sharedWalkthroughManager();
    const auto& objectives = activeQuest_->objectives();
    float lowest = 0;
    for (std::size_t i = 0; i < objectives.size(); ++i) {
        const int index = static_cast<int>(i);
        const auto& objective = *objectives[i];
        const float y = 80 - kRowHeight * static_cast<float>(i);
        const bool done = Quests::isObjectiveDone(*state, group_, index);

        auto marker = menuart::pictureOrBlank("objective_active.png");
        marker->setPosition(Point(18, y + 10) * r);
        objectiveList_->addChild(marker);
        if (done) {
            auto tick = menuart::pictureOrBlank("objective_finished.png");
            tick->setPosition(Point(18, y + 10) * r);
            objectiveList_->addChild(tick, 1);
        }
        auto cell =
            menuart::pictureOrBlank(done ? "objective_cell_finished.png" : "objective_cell.png");
        cell->setPosition(Point(192, y) * r);
        objectiveList_->addChild(cell);
        if (!done &&
            walkthroughs.isGuideAvailableForQuestAndObjectiveAtIndex(*activeQuest_, index)) {
            auto guide = ImageMenuItem::itemFromNormalImage(
                menuart::picture("button_guide.png"), menuart::picture("button_guide_selected.png"),
                MenuItem::bind(self, &QuestMenu::showWalkthrough));
            guide->setTag(index);
            guide->setPosition(Point(372, y) * r);
            guides->addChild(guide);
            guideButtons_.push_back(guide);
        }
        label(*cell, objective.objectiveText(), f10(), Point(20, 22), 240, 1, kGreyColor);
        const std::string progress = stringWithFormat(
            "%d/%d", Quests::objectiveCount(*state, group_, index), objective.quantity());
        progressTexts_.push_back(progress);
        if (auto count = MultilineBitmapFontLabel::addToNode(
                *cell, progress, f10(), Point(290, 22) * r, 50 * e, 2, kLabelZ)) {
            count->setColor(kGreyColor);
        }
        lowest = (y - cell->getContentSize().height / 2) * r - 10 * r;
    }
    objectiveList_->setLayerBottom(Point(192, lowest > 0 ? 0 : lowest));
}

void QuestMenu::displayRewardOn(Node& footer) {
    shownRewards_.clear();
    const float d = ScreenProfile::getDoubleOnIpadScaleFactor();
    const float r = ratio();
    if (activeQuest_->rewardItem() > 0) {
        if (auto thumb = CharacterProfile::getThumb(activeQuest_->rewardItem())) {
            thumb->setScale(thumb->getScale() * 0.9f);
            thumb->setPosition(Point(120, 24) * d);
            footer.addChild(thumb);
        }
        shownRewards_.push_back({"item", activeQuest_->rewardItem(), Point(120, 24)});
        return;
    }
    struct Amount {
        const char* kind;
        int amount;
        const char* icon;
        Point numberAt;
    };
    const Amount amounts[] = {
        {"gems", activeQuest_->rewardBugs(), "diamond.png", Point(37, 9)},
        {"xp", activeQuest_->rewardXp(), "xp_quest.png", Point(37, 11)},
        {"coins", activeQuest_->rewardCoins(), "coin_quest.png", Point(33, 12)},
    };
    const float places[2] = {114, 185};
    std::size_t shown = 0;
    for (const Amount& amount : amounts) {
        if (amount.amount < 1) continue;
        if (shown == 2) break;
        const bool coins = std::string(amount.kind) == "coins";
        const Point at(places[shown], coins ? 27.0f : 28.0f);
        auto icon = menuart::pictureOrBlank(amount.icon);
        icon->setPosition(at * r);
        footer.addChild(icon);
        label(*icon, stringWithFormat("%d", amount.amount), f16(), amount.numberAt, 200, 1,
              kRewardColor);
        shownRewards_.push_back({amount.kind, amount.amount, at});
        ++shown;
    }
}

// --- Skipping ---------------------------------------------------------------------------

void QuestMenu::skipQuestClicked() {
    if (closing_) return;
    auto self = std::static_pointer_cast<QuestMenu>(shared_from_this());
    auto box = NotificationMenu::menuWithTitleMessageTargetSelectorAndOptions(
        "Skip Quest", "Are you sure you want to skip this quest?",
        NotificationMenu::Callback::ignoringArguments(self, &QuestMenu::skipQuest),
        NotificationMenu::kYesNo);
    box->setPosition(Point(0, 0));
    box->setAnchorPoint(Point(0, 0));
    box->appear();
    addChild(box, 100);
}

void QuestMenu::skipQuest() {
    auto state = GameState::loaded();
    if (!state || closing_ || isReward_) return;
    const int price = activeQuest_->skipPrice();
    auto hud = HudLayer::existing();
    if (state->playerGems() < price) {
        if (!hud) return;
        std::weak_ptr<HudLayer> weakHud = hud;
        auto box = NotificationMenu::menuWithTitleMessageTargetSelectorAndOptions(
            "Buy Gems?", "You don't have enough Gems.\n Do you want to buy more?",
            NotificationMenu::Callback::guardedBy(hud,
                                                  [weakHud] {
                                                      if (auto h = weakHud.lock()) {
                                                          h->openers().addLuckyCharmsMenuToFront();
                                                      }
                                                  }),
            NotificationMenu::kYesNo);
        box->setPosition(Point(0, 0));
        box->setAnchorPoint(Point(0, 0));
        box->appear();
        hud->popUps().removeCallBackAndPush(this, box);
        return;
    }
    state->setPlayerGems(state->playerGems() - price);
    auto quest = activeQuest_;
    exitMenu();
    Quests::skipQuest(*quest);
}

// --- Collecting and closing -------------------------------------------------------------

void QuestMenu::collectReward() {
    if (closing_) return;
    SoundEngine::playCashReg();
    exitMenu();
}

void QuestMenu::showWalkthrough(MenuItem* button) {
    if (!button || closing_) return;
    const int index = button->getTag();
    const int group = group_;
    exitMenu();
    WalkthroughManager::sharedWalkthroughManager().showWalkthroughForObjectiveAtIndexGroup(index,
                                                                                           group);
}

void QuestMenu::exitMenu() {
    // The quest is completed once per pop-up, whichever button closes it first.
    if (closing_) return;
    closing_ = true;
    if (exitBtn_) exitBtn_->setIsEnabled(false);
    if (collectBtn_) collectBtn_->setIsEnabled(false);
    if (isReward_) Quests::get().completeQuest(*activeQuest_);
    if (auto hud = HudLayer::existing()) {
        if (const auto& buttons = hud->getQuestButtons()) {
            if (auto button = std::dynamic_pointer_cast<MenuItem>(buttons->getChildByTag(group_))) {
                button->setIsEnabled(true);
            }
        }
        hud->updateQuestButtons();
    }
    PopUpLayer::exitMenu();
}

void QuestMenu::removeMenu() {
    PopUpLayer::removeMenu();
}

}  // namespace boutique
