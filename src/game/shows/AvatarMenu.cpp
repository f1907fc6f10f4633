/*
 * Builds and runs the dressing room. create copies the stored parts into a working copy, builds a
 * preview model from them, lays out the background, page arrows, tabs, close and Save buttons,
 * then selects the body tab. Each tab change sorts the avatar merchandise into three rows by part
 * code, builds one sliding grid per row, and restores the pages kept in savedPages_. A tile tap
 * edits the working copy and the preview together, or opens the unlock pop-up, whose callback
 * reloads the rows. Save and close both pass the one-shot exit flag before the layer slides down
 * and removes itself.
 */
#include "game/shows/AvatarMenu.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseRate.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "foundation/Log.h"
#include "foundation/StringFormat.h"
#include "game/data/AvatarPartsObject.h"
#include "game/data/CharacterProfile.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/MerchandiseObject.h"
#include "game/kit/ui/SlidingMenuGrid.h"
#include "game/menus/AvatarHost.h"
#include "game/menus/MenuArt.h"
#include "game/menus/UnlockEarly.h"
#include "game/play/Quests.h"
#include "game/play/QuickSave.h"
#include "game/play/UnusedArt.h"
#include "game/shows/AvatarModel.h"
#include "game/shows/AvatarPicture.h"

namespace boutique {

namespace {

constexpr Color3B kPriceColor{86, 84, 85};
// The rows' grids, from the bottom of the screen: top, middle, bottom.
constexpr float kRowY[AvatarMenu::kRowCount] = {185, 102, 19};
// The page arrows' heights on the right-hand panel, by row.
constexpr float kArrowY[AvatarMenu::kRowCount] = {206, 123, 40};

// The normal and highlighted images of a tab button and its x before scaling by k(); kTabs is
// indexed by the Tab enum, so its order must stay body, clothes, accessories.
struct TabArt {
    const char* normal;
    const char* active;
    float x;
};
constexpr TabArt kTabs[3] = {
    {"ikona-kosa-oci.png", "ikona-kosa-oci-Active.png", 40},
    {"ikona-clothes.png", "ikona-clothes-active.png", 85},
    {"ikona-accessories.png", "ikona-accessories-active.png", 130},
};

// Converts design coordinates for nodes placed on the background: the enlarging factor divided by
// the image scale factor. With enlarging 2 and image scale 2 this gives 1, so Point(2, 240) is
// used unchanged.
float k() {
    return ScreenProfile::getEnlargingScaleFactor() / ScreenProfile::getImageScaleFactor();
}

// Undoes the background's own scale for a node on it.
void compensate(Node& node) {
    // Divides the current scale instead of resetting it, so a scale set earlier is kept: a scale
    // of 1 under a horizontal factor of 2 becomes 0.5.
    node.setScaleX(node.getScaleX() / ScreenProfile::getImageHorizontalScaleFactor());
    node.setScaleY(node.getScaleY() / ScreenProfile::getImageVerticalScaleFactor());
}

}  // namespace

// A code gives a row only on its own tab; unlisted codes and unknown tabs give -1, and loadData
// leaves those pieces out. Code 114 gives kBottomRow on the body tab but -1 on the clothes tab.
int AvatarMenu::rowOf(int tab, int code) {
    switch (tab) {
        case kBodyTab:
            if (code == 113 || code == 112) return kTopRow;
            if (code == 100) return kMiddleRow;
            if (code == 114) return kBottomRow;
            return -1;
        case kClothesTab:
            if (code == 109) return kTopRow;
            if (code == 110) return kMiddleRow;
            if (code == 111) return kBottomRow;
            return -1;
        case kAccessoriesTab:
            if (code == 101 || code == 102 || code == 104) return kTopRow;
            if (code == 106 || code == 105 || code == 116 || code == 117) return kMiddleRow;
            if (code == 103 || code == 107 || code == 115 || code == 118) return kBottomRow;
            return -1;
        default:
            return -1;
    }
}

// A free piece (both prices below 1) is never locked, whatever its unlocked flag says; a piece
// costing 3 gems that is not unlocked is locked.
bool AvatarMenu::isLocked(const MerchandiseObject& piece) {
    const bool priced = piece.priceCoins() >= 1 || piece.priceGems() >= 1;
    return priced && !piece.unlocked();
}

std::shared_ptr<AvatarMenu> AvatarMenu::create() {
    auto menu = std::make_shared<AvatarMenu>();
    menu->setIsTouchEnabled(true);
    menu->exitInProgress_ = false;
    auto state = GameState::get();
    // Without a state or stored parts, a freshly made AvatarPartsObject is used, so the working
    // copy and the preview always have parts to start from.
    const auto saved = state && state->profile.avatarParts ? state->profile.avatarParts
                                                           : std::make_shared<AvatarPartsObject>();
    // The working copy is separate from the stored parts, so no edit reaches the state before
    // Save; the preview is built from the stored parts, which match the copy at this point.
    menu->tempAvatar_ = saved->copy();
    menu->model_ = AvatarModel::initWithAvatarPartsObjectAndClip(*saved, false);
    menu->savedPages_ = {0, 0, 0};
    // Order matters: setAppearance creates the tab buttons and arrows that selectBodyTab
    // highlights and whose visibility loadData sets.
    menu->setAppearance();
    menu->selectBodyTab();
    return menu;
}

// Lays the room out once. Nodes placed on background_ take design coordinates times k() and then
// compensate(), so they keep their size inside the background's stretched scale; the grids are
// added to the layer itself in loadData.
void AvatarMenu::setAppearance() {
    using menuart::pictureOrBlank;
    const Size win = Director::get().getWinSize();
    const float E = ScreenProfile::getEnlargingScaleFactor();
    const float IH = ScreenProfile::getImageHorizontalScaleFactor();
    const float IV = ScreenProfile::getImageVerticalScaleFactor();
    const bool tall = ScreenProfile::isIPhone5();

    // Only the tall screen gets a translucent white layer over the whole window at z -5, behind
    // its own background image.
    if (tall) {
        addChild(LayerColor::create(Color4B{255, 255, 255, 140}, win.width, win.height), -5);
    }
    background_ = tall ? Sprite::createWithFile("garderoba-bg-iphone5.png")
                       : pictureOrBlank("garderoba-bg.png");
    // If no background image is created, an empty sprite is used, so the later calls on
    // background_ still have a node.
    if (!background_) background_ = Sprite::create();
    background_->setAnchorPoint(Point(0.5f, 0.5f));
    background_->setPosition(Point(win.width / 2, win.height / 2));
    background_->setScaleX(IH);
    background_->setScaleY(IV);
    addChild(background_);

    bgRight_ = pictureOrBlank("background2.png");
    bgRight_->setAnchorPoint(Point(1, 0));
    // Anchored at its bottom-right corner; the position is worked out in window units, then
    // divided by IH and IV because bgRight_ is a child of the scaled background. With a 480-wide
    // window, E=1 and IH=1, x is 471.3.
    bgRight_->setPosition(Point((win.width - 8.7f * E) / IH, 11.2f * E / IV));
    background_->addChild(bgRight_);

    // The preview sits further right on the tall screen: x 145 there, 113 elsewhere.
    model_->setPosition((tall ? Point(145, 155) : Point(113, 155)) * k());
    compensate(*model_);
    background_->addChild(model_);

    auto plate = pictureOrBlank("style-button.png");
    plate->setAnchorPoint(Point(0, 0));
    plate->setPosition(Point(2, 240) * k());
    compensate(*plate);
    background_->addChild(plate);
    if (auto caption = MultilineBitmapFontLabel::labelWithStringFntFileWidthAlignment(
            "Profile",
            menuart::font("Cooper_Std_White_Regular_12.fnt", "Cooper_Std_White_Regular_24.fnt"),
            73 * E, MultilineBitmapFontLabel::kCenter)) {
        caption->setAnchorPoint(Point(0.5f, 0.5f));
        caption->setPosition(Point(47, 45) * k());
        caption->setRotation(327);
        const float height = caption->getContentSize().height;
        // Shrinks the caption only when it is taller than 22·E; a caption 44 high with E=1 is
        // scaled to 0.5.
        if (height > 22 * E) caption->setScale(22 * E / height);
        plate->addChild(caption);
    }

    std::vector<std::shared_ptr<MenuItem>> items;
    // Six arrows, a pair per row: odd tags go back (flipped image, at x 8, hidden at first because
    // every row opens on page 0), even tags go on (at x 273). (tag - 1) / 2 picks the row, so tags
    // 3 and 4 use kArrowY[1].
    for (int tag = 1; tag <= 6; ++tag) {
        auto arrow = ImageMenuItem::itemFromNormalImage(menuart::picture("strelica.png"), {},
                                                        weakCall(&AvatarMenu::arrowTapped));
        const bool previous = tag % 2 == 1;
        if (previous) {
            if (auto image = arrow->getNormalImage()) image->setFlipX(true);
            arrow->setVisible(false);
        }
        arrow->setTag(tag);
        arrow->setAnchorPoint(Point(0, 0));
        arrow->setPosition(Point(previous ? 8.0f : 273.0f, kArrowY[(tag - 1) / 2]) * k());
        items.push_back(arrow);
    }
    // The tab selectors take no argument, so each one is wrapped in a lambda that ignores the
    // tapped item.
    const std::function<void()> tabCalls[3] = {weakCall(&AvatarMenu::selectBodyTab),
                                               weakCall(&AvatarMenu::selectClothesTab),
                                               weakCall(&AvatarMenu::selectAccessoriesTab)};
    for (int tab = 0; tab < 3; ++tab) {
        auto call = tabCalls[tab];
        auto button = ImageMenuItem::itemFromNormalImage(menuart::picture(kTabs[tab].normal),
                                                         menuart::picture(kTabs[tab].active),
                                                         [call](MenuItem*) { call(); });
        button->setAnchorPoint(Point(0, 0));
        button->setPosition(Point(kTabs[tab].x, 256) * k());
        compensate(*button);
        tabButtons_[tab] = button;
        items.push_back(button);
    }
    closeButton_ = ImageMenuItem::itemFromNormalImage(menuart::picture("x_button_red.png"), {},
                                                      weakCall(&AvatarMenu::exitMenu));
    closeButton_->setAnchorPoint(Point(0, 0));
    // On the panel's top right corner, inside the screen on every device.
    closeButton_->setPosition(Point(256, 266) * k());
    compensate(*closeButton_);
    items.push_back(closeButton_);
    // Arrows, tabs and the close button share one Menu on bgRight_; arrow(tag) later looks the
    // arrows up by tag among its children.
    arrowsMenu_ = Menu::menuWithArray(items);
    arrowsMenu_->setAnchorPoint(Point(0, 0));
    arrowsMenu_->setPosition(Point(0, 0));
    bgRight_->addChild(arrowsMenu_);

    saveButton_ = ImageMenuItem::itemFromNormalImage(menuart::picture("basic_button_big.png"), {},
                                                     weakCall(&AvatarMenu::changeAvatar));
    saveButton_->setAnchorPoint(Point(0, 0));
    saveButton_->setPosition(Point(11, 11) * k());
    compensate(*saveButton_);
    if (auto caption = BitmapFontLabel::labelWithStringFntFile(
            "Save",
            menuart::font("Cooper_Std_White_Regular_12.fnt", "Cooper_Std_White_Regular_24.fnt"))) {
        caption->setAnchorPoint(Point(0.5f, 0.5f));
        caption->setPosition(Point(34, 12) * k());
        saveButton_->addChild(caption);
    }
    // Save gets its own Menu on background_, apart from the arrows menu.
    auto saveMenu = Menu::menuWithItems({saveButton_});
    saveMenu->setPosition(Point(0, 0));
    background_->addChild(saveMenu);
}

void AvatarMenu::selectBodyTab() {
    selectTab(kBodyTab);
}

void AvatarMenu::selectClothesTab() {
    selectTab(kClothesTab);
}

void AvatarMenu::selectAccessoriesTab() {
    selectTab(kAccessoriesTab);
}

// Swaps each tab button's normal image for the active or the plain art; a button that was never
// created is skipped. Changing tab resets every row to page 0 before loadData, so kept pages
// survive only reloads within one tab.
void AvatarMenu::selectTab(int tab) {
    currentTab_ = tab;
    for (int t = 0; t < 3; ++t) {
        if (!tabButtons_[t]) continue;
        auto image =
            Sprite::createWithFile(menuart::picture(t == tab ? kTabs[t].active : kTabs[t].normal));
        if (image) tabButtons_[t]->setNormalImage(image);
    }
    savedPages_ = {0, 0, 0};
    loadData();
}

std::shared_ptr<ImageMenuItem> AvatarMenu::makeTile(int row, int index,
                                                    const MerchandiseObject& piece) {
    // The row decides which select handler the tile calls; the tag set below carries the piece's
    // index in that row, and selectPiece uses it to find the piece in rows_.
    void (AvatarMenu::*select)(MenuItem*) = row == kTopRow      ? &AvatarMenu::selectTop
                                            : row == kMiddleRow ? &AvatarMenu::selectMiddle
                                                                : &AvatarMenu::selectBottom;
    auto tile =
        ImageMenuItem::itemFromNormalImage(menuart::picture("tile.png"), {}, weakCall(select));
    tile->setScale(ScreenProfile::getImageScaleFactor());
    tile->setAnchorPoint(Point(0, 0));
    tile->setTag(index);

    // The selection mark is added as child kMarkTag so refreshMarks can find it again; it is
    // visible while the working copy wears the piece.
    auto mark = menuart::pictureOrBlank("tile_selected.png");
    mark->setAnchorPoint(Point(0, 0));
    mark->setPosition(Point(0, 0));
    mark->setVisible(tempAvatar_->isMerchInAvatar(piece));
    tile->addChild(mark, 0, kMarkTag);

    // Only locked tiles show a price. Gems win when both prices are set: 5 coins and 2 gems show a
    // half-size diamond and "2".
    if (isLocked(piece)) {
        const bool gems = piece.priceGems() >= 1;
        auto icon = menuart::pictureOrBlank(gems ? "diamond.png" : "coin.png");
        icon->setScale(gems ? 0.5f : 1.0f);
        icon->setAnchorPoint(Point(0, 0));
        icon->setPosition(Point(57, 5) * k());
        tile->addChild(icon, 10);
        if (auto label = MultilineBitmapFontLabel::labelWithStringFntFileWidthAlignment(
                stringWithFormat("%d", gems ? piece.priceGems() : piece.priceCoins()),
                menuart::font("Myriad_Pro_Semibold_White_9.fnt",
                              "Myriad_Pro_Semibold_White_18.fnt"),
                20 * ScreenProfile::getEnlargingScaleFactor(), MultilineBitmapFontLabel::kRight)) {
            label->setAnchorPoint(Point(1, 0.5f));
            label->setPosition(Point(56, 9) * k());
            label->setColor(kPriceColor);
            tile->addChild(label, 25);
        }
    }

    // A piece without a thumbnail leaves its tile without a picture.
    if (auto thumb = CharacterProfile::getThumb(piece.objectId())) {
        thumb->setAnchorPoint(Point(0.5f, 0.5f));
        thumb->setPosition(Point(37, 39) * k());
        thumb->setScale(thumb->getScale() * 0.75f);
        tile->addChild(thumb);
    }
    return tile;
}

// Rebuilds the rows from scratch: the old grids are detached first, the merchandise is sorted
// again for the current tab, and every tile is made anew, so marks and locks follow the current
// working copy and unlock state.
void AvatarMenu::loadData() {
    const auto pieces = GameProfile::get().getMerchandiseForAvatar();
    std::array<Pieces, kRowCount> rows;
    for (auto& r : rows) r.reserve(25);
    for (auto& grid : grids_) {
        if (grid) removeChild(grid.get(), true);
    }
    // With no merchandise list, every row stays empty and the grids are built without tiles.
    if (pieces) {
        for (const auto& piece : *pieces) {
            const int r = rowOf(currentTab_, piece->avatarPart());
            if (r >= 0) rows[r].push_back(piece);
        }
    }
    rows_ = std::move(rows);
    for (int r = 0; r < kRowCount; ++r) {
        tiles_[r].clear();
        for (int i = 0; i < int(rows_[r].size()); ++i) {
            tiles_[r].push_back(makeTile(r, i, *rows_[r][i]));
        }
    }

    // While reading_ is set, refreshNavigationButtons only updates the arrows and leaves
    // savedPages_ alone, so a fresh grid standing on page 0 cannot overwrite the pages being
    // restored.
    reading_ = true;
    // Clearing grids_ drops the layer's references to the detached grids before dropUnusedArt
    // runs.
    grids_ = {};
    dropUnusedArt();
    const Size win = Director::get().getWinSize();
    const float H = ScreenProfile::getHorizontalScaleFactor();
    const float V = ScreenProfile::getVerticalScaleFactor();
    const bool pad = ScreenProfile::isPad();
    for (int r = 0; r < kRowCount; ++r) {
        SlidingMenuGrid::Items items(tiles_[r].begin(), tiles_[r].end());
        // Each grid shows kColumns tiles in one row per page; its left edge is at win.width -
        // 276·H, its height comes from kRowY scaled by V, and the pad gets slightly different
        // padding and offset.
        auto grid = SlidingMenuGrid::menuWithArrayColsRowsPositionPaddingSizeOffset(
            items, kColumns, 1, Point(win.width - 276 * H, kRowY[r] * V),
            pad ? Point(80, 70) : Point(81, 70), Size(242 * H, 76 * V),
            pad ? Point(2 * H, 3 * V) : Point(3 * H, 3 * V));
        // The room is the delegate of all three grids.
        grid->setDelegate(std::static_pointer_cast<AvatarMenu>(shared_from_this()));
        grid->setAnchorPoint(Point(0, 0));
        grid->setBSwipeOnlyOnMenu(true);
        grid->setBClipEnabled(true);
        addChild(grid);
        grids_[r] = grid;
        // Restores the kept page without animation; right after selectTab this is page 0.
        grid->setICurrentPage(savedPages_[r]);
        grid->moveToCurrentPageWithDuration(0);
    }
    reading_ = false;
    // Runs after reading_ is cleared, so besides setting the arrows it records the restored pages.
    refreshNavigationButtons();
}

void AvatarMenu::refreshMarks(int r) {
    // Bounded by both sizes, so a row and its tiles of different lengths cannot be read past
    // either end.
    for (int i = 0; i < int(rows_[r].size()) && i < int(tiles_[r].size()); ++i) {
        if (auto mark = tiles_[r][i]->getChildByTag(kMarkTag)) {
            mark->setVisible(tempAvatar_->isMerchInAvatar(*rows_[r][i]));
        }
    }
}

void AvatarMenu::selectTop(MenuItem* tile) {
    if (tile) selectPiece(kTopRow, tile->getTag());
}

void AvatarMenu::selectMiddle(MenuItem* tile) {
    if (tile) selectPiece(kMiddleRow, tile->getTag());
}

void AvatarMenu::selectBottom(MenuItem* tile) {
    if (tile) selectPiece(kBottomRow, tile->getTag());
}

// An out-of-range row or index does nothing. A locked piece opens the pop-up above the grids at z
// kUnlockZ and returns without touching the avatar; its callback holds only a weak pointer, so a
// room that has already closed is not reloaded.
void AvatarMenu::selectPiece(int r, int index) {
    if (r < 0 || r >= kRowCount || index < 0 || index >= int(rows_[r].size())) return;
    const auto piece = rows_[r][index];
    if (isLocked(*piece)) {
        auto unlock = UnlockMerchMenu::initWithMerchandiseObject(piece);
        unlock->setOnUnlocked([weak = std::weak_ptr<AvatarMenu>(
                                   std::static_pointer_cast<AvatarMenu>(shared_from_this()))] {
            if (auto room = weak.lock()) room->loadData();
        });
        unlock->setAnchorPoint(Point(0, 0));
        unlock->setPosition(Point(0, 0));
        addChild(unlock, kUnlockZ);
        return;
    }
    // Tapping a worn piece takes it off, any other piece is put on; the working copy and the
    // preview change together. Putting a piece on overwrites the previous id of its slot, whose
    // piece stands in the same row, so the whole row's marks are refreshed, not just the tapped
    // tile.
    if (tempAvatar_->isMerchInAvatar(*piece)) {
        removeTempAvatar(*piece);
        model_->removeAvatarPart(*piece);
    } else {
        updateTempAvatar(*piece);
        model_->setAvatarPart(*piece);
    }
    refreshMarks(r);
}

void AvatarMenu::updateTempAvatar(const MerchandiseObject& piece) {
    // A code without a field in the parts object changes nothing.
    if (auto* field = tempAvatar_->fieldForPartCode(piece.avatarPart())) {
        *field = piece.objectId();
    }
}

void AvatarMenu::removeTempAvatar(const MerchandiseObject& piece) {
    const int code = piece.avatarPart();
    if (auto* field = tempAvatar_->fieldForPartCode(code)) {
        *field = AvatarModel::staysOnRemoval(code) ? piece.objectId() : 0;
    }
}

std::shared_ptr<MenuItem> AvatarMenu::arrow(int tag) const {
    if (!arrowsMenu_) return nullptr;
    // Gives nullptr when the arrows menu does not exist yet or the tagged child is not a MenuItem.
    return std::dynamic_pointer_cast<MenuItem>(arrowsMenu_->getChildByTag(tag));
}

void AvatarMenu::arrowTapped(MenuItem* item) {
    if (item) arrowTappedWithTag(item->getTag());
}

void AvatarMenu::arrowTappedWithTag(int tag) {
    // Tags outside 1 to 6 are ignored.
    if (tag < 1 || tag > 6) return;
    const auto& grid = grids_[(tag - 1) / 2];
    if (grid) {
        // Odd tags step back and even tags step on, clamped to the grid's pages: on page 2 of 3,
        // tag 2 stays on 2 and tag 1 goes to 1. For a grid with no pages, max keeps the upper
        // bound at 0.
        const int step = tag % 2 == 1 ? -1 : 1;
        const int last = std::max(0, grid->getIPageCount() - 1);
        grid->setICurrentPage(std::clamp(grid->getICurrentPage() + step, 0, last));
        grid->moveToCurrentPage();
    }
    // Records the pages of all rows, not only the one that moved.
    for (int r = 0; r < kRowCount; ++r) {
        if (grids_[r]) savedPages_[r] = grids_[r]->getICurrentPage();
    }
}

void AvatarMenu::refreshNavigationButtons() {
    // Row r's back arrow is tag 2r+1 and its next arrow is 2r+2; both hide when the row has no
    // grid. On page 1 of 3, both arrows show.
    for (int r = 0; r < kRowCount; ++r) {
        const auto& grid = grids_[r];
        const int page = grid ? grid->getICurrentPage() : 0;
        if (auto previous = arrow(2 * r + 1)) previous->setVisible(grid && page > 0);
        if (auto next = arrow(2 * r + 2)) {
            next->setVisible(grid && page < grid->getIPageCount() - 1);
        }
    }
    // During loadData the pages are not recorded; see reading_ there.
    if (reading_) return;
    for (int r = 0; r < kRowCount; ++r) {
        if (grids_[r]) savedPages_[r] = grids_[r]->getICurrentPage();
    }
}

bool AvatarMenu::beginExit() {
    if (exitInProgress_) return false;
    exitInProgress_ = true;
    return true;
}

void AvatarMenu::changeAvatar() {
    // The guard comes first: a second Save, or a Save while the room slides away, must not
    // store, draw or count again.
    if (!beginExit()) return;
    // Stores a copy, so the state and the working copy do not share one object.
    if (auto state = GameState::get()) state->profile.avatarParts = tempAvatar_->copy();
    // Counted before the save below is written, so that the save that holds the new look holds
    // the quest's step too: a game ended after it keeps both, one ended before it neither.
    Quests::updateQuestProgressWithActionObjectAndQuantity(Quests::kAvatarChanged, -1, 1);
    createAvatarThumb();
    // Only a parent that is an AvatarHost is asked to draw the avatar again; any other parent is
    // left alone.
    if (auto* host = dynamic_cast<AvatarHost*>(getParent())) host->updateAvatar();
    slideAway();
}

void AvatarMenu::createAvatarThumb() {
    // The picture neighbours are sent goes with the save that holds the look and the gems its
    // pieces cost: that save is written now, and draws the picture as it is written.
    AvatarPicture::oweDrawing();
    play::saveWhatIsOwed("the new look");
}

void AvatarMenu::exitMenu() {
    // The close button discards the edits simply by never storing the working copy; it passes
    // through the same one-shot guard as Save.
    if (!beginExit()) return;
    slideAway();
}

void AvatarMenu::slideAway() {
    const float V = ScreenProfile::getVerticalScaleFactor();
    // Two actions run side by side: an eased move down to y -320·V over kCloseSeconds, and a delay
    // of the same length followed by removal, so the layer is removed when the move ends.
    runAction(EaseInOut::create(MoveTo::create(kCloseSeconds, Point(0, -320 * V)), 2.0f));
    runAction(Sequence::create({
        DelayTime::create(kCloseSeconds),
        CallFunc::create([weak = std::weak_ptr<AvatarMenu>(
                              std::static_pointer_cast<AvatarMenu>(shared_from_this()))] {
            // A weak pointer that no longer locks means the layer is already gone, and nothing
            // more happens.
            if (auto room = weak.lock()) room->removeAfterClosing();
        }),
    }));
}

void AvatarMenu::removeAfterClosing() {
    // Keeps a reference so the layer lives until this method returns, since removing it from its
    // parent may drop its last other owner.
    auto keep = shared_from_this();
    removeFromParent(true);
    // Unused art is released only after the room has left the scene.
    dropUnusedArtSoon();
}

}  // namespace boutique
