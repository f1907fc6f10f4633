/*
 * Builds the expansion pop-up for one store size and carries out the chosen expansion.
 * initWithSize stores the size and then builds everything in loadMenu. loadMenu looks up the coin-
 * and gem-priced records for that size, draws one row per coin requirement, and sets each button's
 * caption colour and enabled state from those records. Both buttons call back through weak calls
 * into expandCoins or expandGems, and both of those go to expandWith. expandWith checks funds and
 * sends the player to a purchase pop-up when short; otherwise the HUD expands, the shop closes and
 * this pop-up leaves.
 */
#include "game/menus/ExpandStoreMenu.h"

#include "engine/BitmapFontLabel.h"
#include "engine/ImageMenuItem.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/Sprite.h"
#include "foundation/StringFormat.h"
#include "game/data/ExpandObject.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/kit/services/GameServices.h"
#include "game/kit/ui/TextButton.h"
#include "game/kit/ui/TextColors.h"
#include "game/menus/MenuArt.h"
#include "game/play/HudLayer.h"
#include "game/play/PlayHud.h"

namespace boutique {

namespace {
constexpr Color3B kRowColor{88, 89, 91};
// Ink on the gold and sky buttons.
constexpr Color3B kCaptionColor = kInkText;
// Caption colour used instead of the ink when the button is disabled.
constexpr Color3B kDisabledCaptionColor{241, 242, 242};

// A button picture with its "-hd" twin on HD screens, as the expand buttons are chosen.
std::string buttonPicture(const std::string& normal) {
    // Inserts "-hd" before the last dot: "expand_btn_coin_small.png" gives
    // "expand_btn_coin_small-hd.png", and menuart::font picks between the two names.
    const auto dot = normal.rfind('.');
    return menuart::font(normal, normal.substr(0, dot) + "-hd" + normal.substr(dot));
}
}  // namespace

// The size must be set before loadMenu, which reads it for the header text and for both catalogue
// lookups.
std::shared_ptr<ExpandStoreMenu> ExpandStoreMenu::initWithSize(Size size) {
    auto menu = std::make_shared<ExpandStoreMenu>();
    menu->size_ = size;
    menu->loadMenu();
    return menu;
}

void ExpandStoreMenu::loadMenu() {
    using menuart::picture;
    const float D = ScreenProfile::getDoubleOnIpadScaleFactor();
    const float E = ScreenProfile::getEnlargingScaleFactor();
    const float I = ScreenProfile::getImageScaleFactor();

    auto background = Sprite::createWithFile(picture("general_pop_up_bg.png"));
    if (!background) background = Sprite::create();
    background->setAnchorPoint(Point(0.5f, 0.5f));
    background->setPosition(popUpNode_->getPosition());
    popUpNode_->addChild(background);

    if (auto header = Sprite::createWithFile(picture("header_quest.png"))) {
        header->setAnchorPoint(Point(0.5f, 0));
        header->setPosition(Point(240, 225) * D);
        header->setScale(0.75f);
        background->addChild(header);
        art::headerTitle(*header, "Expand!");
    }
    if (auto line = BitmapFontLabel::labelWithStringFntFile(
            stringWithFormat("To expand your store to %dx%d you need:",
                             static_cast<int>(size_.width), static_cast<int>(size_.height)),
            menuart::font("Myriad_Pro_Semibold_11.fnt", "Myriad_Pro_Semibold_22.fnt"))) {
        line->setAnchorPoint(Point(0.5f, 0.5f));
        // Over the inner panel, which comes next, inside its top edge (at 205) above the
        // first requirement.
        line->setPosition(Point(233, 194) * D);
        background->addChild(line, 1);
    }

    auto& profile = GameProfile::get();
    // Either lookup may give none when the catalogue has no expansion of this size; every later
    // use checks for that.
    expandCoinsObj_ = profile.getCoinsExpandObjectWithSize(size_.width, size_.height);
    expandGemsObj_ = profile.getGemsExpandObjectWithSize(size_.width, size_.height);
    // The friend count is read once here, so the tick and the coin button do not change if it
    // grows while the pop-up is open.
    friendsCount_ = static_cast<int>(GameServices::get().social().friendsCount());
    auto state = GameState::get();
    // Without a game state the level counts as 0, so any level requirement above 0 stays unmet.
    const int playerLevel = state ? state->playerLevel() : 0;

    auto panel = Sprite::createWithFile(picture("shop_pop_up_bg.png"));
    if (!panel) panel = Sprite::create();
    panel->setScaleX(0.85f);
    panel->setScaleY(0.6f);
    panel->setAnchorPoint(Point(0.5f, 0.5f));
    const Size bgSize = background->getContentSize();
    panel->setPosition(bgSize.width / 2, bgSize.height / 2);
    background->addChild(panel);

    const std::string rowFont =
        menuart::font("Cooper Std_black_white_11.fnt", "Cooper Std_black_white_22.fnt");
    auto row = [&](Point at, const char* icon, const std::string& text, bool met) {
        auto cell = Sprite::createWithFile(picture("objective_cell.png"));
        if (!cell) cell = Sprite::create();
        cell->setPosition(at * D);
        // Dividing by the panel's own scale undoes its 0.85 by 0.6 squash: the cell's y scale
        // becomes 0.85 / 0.6, about 1.42, so on screen it shows at 0.85 in both directions.
        cell->setScaleX(0.85f / panel->getScaleX());
        cell->setScaleY(0.85f / panel->getScaleY());
        panel->addChild(cell);
        if (auto image = Sprite::createWithFile(picture(icon))) {
            image->setPosition(Point(27, 23) * D);
            cell->addChild(image);
        }
        if (auto label = BitmapFontLabel::labelWithStringFntFile(text, rowFont)) {
            label->setAnchorPoint(Point(0, 0.5f));
            label->setPosition(Point(50, 20) * D);
            label->setColor(kRowColor);
            cell->addChild(label);
        }
        // The tick carries kTickTag so callers can tell through levelRow() and friendsRow()
        // whether a requirement is met.
        if (met) {
            if (auto tick = Sprite::createWithFile(picture("objective_finished.png"))) {
                tick->setPosition(0.95f * cell->boundingBox().size.width, 20 * D);
                cell->addChild(tick, 1, kTickTag);
            }
        }
        return cell;
    };

    bool coinsAllowed = expandCoinsObj_ != nullptr;
    if (expandCoinsObj_) {
        const int minLevel = expandCoinsObj_->minLevel();
        const int friends = expandCoinsObj_->numOfFriends();
        levelRow_ = row(Point(165, 88), "xp_quest.png",
                        stringWithFormat("Reach level %ld", static_cast<long>(minLevel)),
                        playerLevel >= minLevel);
        // A record asking for no friends gets no friends row, and friendsRow_ stays empty.
        if (friends != 0) {
            friendsRow_ =
                row(Point(165, 30), "friend_thumb.png",
                    stringWithFormat(friends == 1 ? "Have %d Friend" : "Have %d Friends", friends),
                    friendsCount_ >= friends);
        }
        // Both requirements gate the coin button. For example, take minimum level 5 and 2 friends,
        // with the player at level 6 and 1 friend: the level row is ticked, the friends row is
        // not, and the button is disabled with the light caption.
        coinsAllowed = playerLevel >= minLevel && friendsCount_ >= friends;
    }

    const std::string captionFont =
        menuart::font("Cooper_Std_White_Regular_12.fnt", "Cooper_Std_White_Regular_24.fnt");
    coinButton_ =
        ImageMenuItem::itemFromNormalImage(buttonPicture("expand_btn_coin_small.png"),
                                           buttonPicture("expand_btn_coin_small_selected.png"),
                                           buttonPicture("expand_btn_coin_small_disabled.png"),
                                           weakCall(&ExpandStoreMenu::expandCoins));
    coinButton_->setPosition(Point(163, 80) * D);
    const std::string coinCaption =
        expandCoinsObj_ ? stringWithFormat("Expand %d", expandCoinsObj_->priceCoins()) : "Expand";
    if (auto caption = coinButton_->addLabelWithBMFontPositionWidthAlignmentZ(
            coinCaption, captionFont, Point(60, 14) * D, 0, 0, 0)) {
        caption->setColor(coinsAllowed ? kCaptionColor : kDisabledCaptionColor);
        // Left of the coin the button's picture bears.
        TextButton::seatCaptionBesideIcon(*caption, coinButton_->getContentSize());
    }
    // This enabled state is the only check of level and friends; expandWith itself tests just the
    // price.
    coinButton_->setIsEnabled(coinsAllowed);

    // Without a gem-priced expansion of this size the button would expand to no size for
    // nothing: it stays disabled.
    gemButton_ = ImageMenuItem::itemFromNormalImage(
        buttonPicture("instant_expand_btn.png"), buttonPicture("instant_expand_btn_selected.png"),
        weakCall(&ExpandStoreMenu::expandGems));
    gemButton_->setPosition(Point(310, 80) * D);
    const std::string gemCaption =
        expandGemsObj_ ? stringWithFormat("Instant expand %d", expandGemsObj_->priceGems())
                       : "Instant expand";
    if (auto caption = gemButton_->addLabelWithBMFontPositionWidthAlignmentZ(
            gemCaption, captionFont, Point(75, 14) * D, 0, 0, 0)) {
        caption->setColor(expandGemsObj_ ? kCaptionColor : kDisabledCaptionColor);
        // Left of the gem the button's picture bears.
        TextButton::seatCaptionBesideIcon(*caption, gemButton_->getContentSize());
    }
    gemButton_->setIsEnabled(expandGemsObj_ != nullptr);
    // Half opacity on top of the disabled state, which the coin button does not get.
    if (!expandGemsObj_) gemButton_->setOpacity(128);

    auto close = ImageMenuItem::itemFromNormalImage(picture("x_button_red.png"), {},
                                                    weakCall(&ExpandStoreMenu::exitMenu));
    close->setPosition(Point(410, 272) * (E / I));
    close->setScale(I);

    // The close, gem and coin buttons share one menu at z 10, above the panel, its rows and the
    // header line.
    auto menu = Menu::menuWithItems({close, gemButton_, coinButton_});
    menu->setAnchorPoint(Point(0, 0));
    menu->setPosition(0, 0);
    background->addChild(menu, 10);
}

void ExpandStoreMenu::expandCoins() {
    expandWith(expandCoinsObj_, false);
}

void ExpandStoreMenu::expandGems() {
    expandWith(expandGemsObj_, true);
}

// Shared by both buttons; does nothing without a record, a game state or the HUD.
void ExpandStoreMenu::expandWith(const std::shared_ptr<ExpandObject>& record, bool gems) {
    auto state = GameState::get();
    auto hud = HudLayer::existing();
    if (!record || !state || !hud) return;
    const int price = gems ? record->priceGems() : record->priceCoins();
    const int owned = gems ? state->playerGems() : state->playerMoney();
    // When funds are short nothing is spent: with 300 coins against a price of 500 the coin
    // purchase pop-up opens, and a gem shortfall opens the lucky charms pop-up instead.
    if (owned < price) {
        // The purchase pop-up opens over this one, which stays.
        if (gems) {
            hud->openers().addLuckyCharmsMenuToMenu(this);
        } else {
            hud->openers().addCoinsMenuToMenu(this);
        }
        return;
    }
    // The expansion comes first, then the shop closes and this pop-up leaves; the record passed is
    // the one the button's price came from.
    hud->expand(*record);
    PlayHud::closeShop();
    exitMenu();
}

}  // namespace boutique
