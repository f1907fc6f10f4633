/*
 * Builds the reputation pop-up in one pass at init. The three reputation values, zero until the
 * state has finished loading, fill one bar each against that row's maximum, and their sum stands
 * large on the board. Each bar's info button shows its own balloon briefly through showBaloon,
 * hiding the others. The menu must be made through create, since setAppearance calls
 * shared_from_this, which needs a shared_ptr already owning it.
 */
#include "game/play/ReputationMenu.h"

#include "engine/Actions.h"
#include "engine/BitmapFontLabel.h"
#include "engine/Menu.h"
#include "engine/ProgressTimer.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "game/data/GameState.h"
#include "game/kit/ui/TextButton.h"
#include "game/kit/ui/TextColors.h"
#include "game/play/HudLayer.h"
#include "game/play/PopUpArt.h"

namespace boutique {

namespace {

// One bar's row: its maximum, its icon with placement and scale, the trough's position on the
// board, and its explanation balloon with placement; positions are in design units multiplied by d
// when used.
struct BarRow {
    int maximum;
    const char* icon;
    Point iconAt;
    float iconScale;
    Point backAt;
    const char* baloon;
    Point baloonAt;
};

// Row i pairs with values[i], progress_[i], values_[i], baloons_[i] and the handler at infos[i];
// the maxima are 50, 30 and 20.
constexpr BarRow kBars[3] = {
    {50, "satisfaction_icon.png", {3, 9}, 1.0f, {160, 83}, "satisfaction_pop_up.png", {28, 10}},
    {30, "decoration_icon.png", {3, 9}, 1.0f, {160, 46}, "decoration_pop_up.png", {28, 10}},
    {20, "liked_icon.png", {3, 8}, 0.7f, {160, 23}, "likes_pop_up.png", {27, 10}},
};

// Falls back to a label made with an empty font file name when the named font yields none; callers
// still test the result.
std::shared_ptr<BitmapFontLabel> label(const std::string& text, const std::string& font) {
    auto made = BitmapFontLabel::labelWithStringFntFile(text, font);
    return made ? made : BitmapFontLabel::labelWithStringFntFile(text, "");
}

}  // namespace

ReputationMenu::ReputationMenu() {
    setIsTouchEnabled(true);
}

std::shared_ptr<ReputationMenu> ReputationMenu::create() {
    auto menu = std::make_shared<ReputationMenu>();
    menu->init();
    return menu;
}

void ReputationMenu::init() {
    setAppearance();
}

void ReputationMenu::setAppearance() {
    const float d = art::d();
    int values[3] = {0, 0, 0};
    // Reads the state only once loading has finished; otherwise all three bars and the sum show 0.
    if (GameStateBase::getDidFinishLoadState()) {
        if (auto state = GameState::get()) {
            values[kCustomer] = state->customerReputation();
            values[kStore] = state->storeReputation();
            values[kCommunity] = state->communityReputation();
        }
    }
    auto background = art::picture("general_pop_up_bg.png");
    background->setAnchorPoint(Point(0.5f, 0.5f));
    background->setPosition(popUpNode_->getPosition());
    background->setScale(ScreenProfile::getImageScaleFactor());
    popUpNode_->addChild(background);
    const Size size = background->getContentSize();

    auto header = art::picture("header_quest.png");
    header->setAnchorPoint(Point(0.5f, 0.5f));
    header->setPosition(Point(size.width / 2, 245 * d));
    header->setScale(0.77f);
    background->addChild(header, 1);
    if (auto title = label("Store Reputation", art::font("Cooper_Std_White_Regular_16.fnt",
                                                         "Cooper_Std_White_Regular_32.fnt"))) {
        title->setColor(Color3B{96, 66, 80});
        title->setAnchorPoint(Point(0.5f, 0.5f));
        // On the ribbon's face, which stands above the picture's middle: the descenders clear
        // of its lower edge.
        title->setPosition(Point(240 * d, 249 * d));
        background->addChild(title, 2);
    }
    auto panel = art::picture("shop_pop_up_bg.png");
    panel->setAnchorPoint(Point(0.5f, 0.5f));
    panel->setPosition(Point(size.width / 2, size.height / 2));
    background->addChild(panel);
    if (auto line = label("Higher reputation attracts more customers!",
                          art::font("Myriad_Pro_Semibold_11.fnt", "Myriad_Pro_Semibold_22.fnt"))) {
        // On the cream panel, in the middle of the strip below the board, clear of both rims.
        line->setPosition(Point(size.width / 2, 96.5f * d));
        line->setScale(line->getScale() * 0.9f);
        background->addChild(line);
    }
    auto board = art::picture("reputation_bg.png");
    board->setAnchorPoint(Point(0.5f, 0.5f));
    // High on the panel, leaving a strip below it for the footnote.
    board->setPosition(
        Point(panel->getContentSize().width / 2, panel->getContentSize().height / 2 + 8 * d));
    panel->addChild(board);
    // The plain sum, even where the overall reputation shown elsewhere is held to 0..100.
    overall_ = label(std::to_string(values[0] + values[1] + values[2]),
                     art::font("Myriad_semibold_36.fnt", "Myriad_semibold_72.fnt"));
    if (overall_) {
        overall_->setPosition(Point(76 * d, 65 * d));
        board->addChild(overall_);
    }

    // Needs this menu owned by a shared_ptr, which create ensures by calling init after
    // make_shared.
    auto self = std::static_pointer_cast<ReputationMenu>(shared_from_this());
    void (ReputationMenu::*infos[3])() = {&ReputationMenu::customerRepoInfo,
                                          &ReputationMenu::storeRepoInfo,
                                          &ReputationMenu::communityRepoInfo};
    std::vector<std::shared_ptr<MenuItem>> buttons;
    for (int i = 0; i < 3; ++i) {
        const BarRow& row = kBars[i];
        auto back = art::picture("reputation_progress_back.png");
        back->setAnchorPoint(Point(0, 0.5f));
        back->setPosition(Point(row.backAt.x * d, row.backAt.y * d));
        board->addChild(back);
        progress_[i] = ProgressTimer::progressWithFile(ScreenProfile::chooseResourceHdImage(
            "reputation_progress_front.png", art::hdName("reputation_progress_front.png")));
        if (progress_[i]) {
            progress_[i]->setType(ProgressTimer::Type::HorizontalBarLR);
            progress_[i]->setAnchorPoint(Point(0, 0));
            progress_[i]->setPosition(Point(3 * d, 2 * d));
            // Fill as a share of the row's maximum: customer reputation 20 of 50 gives 40 percent.
            progress_[i]->setPercentage(float(values[i]) * 100.0f / float(row.maximum));
            back->addChild(progress_[i]);
        }
        // Reads as value over maximum, e.g. "20/50", right-aligned 10 units inside the trough's
        // end.
        values_[i] = label(
            std::to_string(values[i]) + "/" + std::to_string(row.maximum),
            art::font("Myriad_Pro_White_Semibold_11.fnt", "Myriad_Pro_White_Semibold_22.fnt"));
        if (values_[i]) {
            // Ink on the bar's light trough and on its mint fill alike.
            values_[i]->setColor(kInkText);
            values_[i]->setAnchorPoint(Point(1, 0.5f));
            values_[i]->setPosition(Point(back->getContentSize().width - 10 * d, 8 * d));
            back->addChild(values_[i], 1);
        }
        auto icon = art::picture(row.icon);
        icon->setAnchorPoint(Point(0.5f, 0.5f));
        icon->setPosition(Point(row.iconAt.x * d, row.iconAt.y * d));
        icon->setScale(row.iconScale);
        back->addChild(icon, 2);
        auto info = art::button("explanation_button.png", "explanation_button_selected.png",
                                MenuItem::bind(self, infos[i]));
        info->setAnchorPoint(Point(0, 0.5f));
        // Just right of the trough, 5 units past its end, on its centre line.
        info->setPosition(Point(back->getPosition().x + back->getContentSize().width + 5 * d,
                                back->getPosition().y));
        baloons_[i] = art::picture(row.baloon);
        // Anchored at its lower right, so the hidden balloon grows up and to the left of its point
        // on the info button.
        baloons_[i]->setAnchorPoint(Point(1, 0));
        baloons_[i]->setPosition(Point(row.baloonAt.x * d, row.baloonAt.y * d));
        baloons_[i]->setVisible(false);
        info->addChild(baloons_[i]);
        buttons.push_back(info);
    }
    auto infoMenu = Menu::menuWithArray(buttons);
    infoMenu->setPosition(Point(0, 0));
    board->addChild(infoMenu, 5);

    auto ok = art::button(
        "button1.png", "button1_selected.png",
        MenuItem::bind(std::static_pointer_cast<PopUpLayer>(self), &PopUpLayer::exitMenu));
    ok->setPosition(Point(size.width / 2, 67 * d));
    if (auto caption = label("ok", art::font("Cooper_Std_White_Regular_15.fnt",
                                             "Cooper_Std_White_Regular_30.fnt"))) {
        caption->setColor(kInkText);
        caption->setAnchorPoint(Point(0.5f, 0.5f));
        caption->setPosition(TextButton::faceMiddle(ok->getContentSize()));
        ok->addChild(caption);
    }
    auto okMenu = Menu::menuWithItems({ok});
    okMenu->setPosition(Point(0, 0));
    background->addChild(okMenu);
}

void ReputationMenu::showBaloon(Bar bar) {
    for (int i = 0; i < 3; ++i) {
        // The other balloons are cut off mid-sequence and hidden, so only one shows at a time.
        if (i != bar) {
            baloons_[i]->stopAllActions();
            baloons_[i]->setVisible(false);
        }
    }
    auto& baloon = baloons_[bar];
    baloon->stopAllActions();
    // Opacity is reset because an earlier FadeOut may have left it at zero; the sequence shows it
    // for 1 s, fades it over 0.3 s and hides it, and a second tap restarts it at full.
    baloon->setOpacity(255);
    baloon->runAction(Sequence::create(
        {Show::create(), DelayTime::create(1.0f), FadeOut::create(0.3f), Hide::create()}));
}

void ReputationMenu::customerRepoInfo() {
    showBaloon(kCustomer);
}

void ReputationMenu::storeRepoInfo() {
    showBaloon(kStore);
}

void ReputationMenu::communityRepoInfo() {
    showBaloon(kCommunity);
}

// Clears the HUD's reputation-open flag before the base class closes the pop-up.
void ReputationMenu::exitMenu() {
    if (auto hud = HudLayer::existing()) hud->openers().setReputationOpen(false);
    PopUpLayer::exitMenu();
}

}  // namespace boutique
