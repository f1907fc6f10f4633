/*
 * Runs the dressing stage of a fashion show. setAppearance builds the screen: the background, the
 * model, the row labels, six page arrows, the clock, and the Next and close buttons. loadData then
 * sorts the show's merchandise into three rows, shuffles each row and puts it in a clipped sliding
 * grid of tiles. A scheduled update reads the clock against an absolute end time and moves on to
 * judging at zero. A tapped tile goes through select, which moves the check mark, records the
 * piece and dresses the model. Both ways out pass through beginExit, count the show and slide the
 * layer away before it is removed.
 */
#include "game/shows/FashionShowSelectMenu.h"

#include <algorithm>

#include "engine/BitmapFontLabel.h"
#include "engine/ImageMenuItem.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ProgressTimer.h"
#include "foundation/Clock.h"
#include "foundation/Random.h"
#include "foundation/StringFormat.h"
#include "game/data/CatalogueTypes.h"
#include "game/data/CharacterProfile.h"
#include "game/data/FashionShowThemeObject.h"
#include "game/data/GameProfile.h"
#include "game/data/MerchandiseObject.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/kit/ui/SlidingMenuGrid.h"
#include "game/play/HudLayer.h"
#include "game/play/QuickSave.h"
#include "game/play/UnusedArt.h"
#include "game/shows/Catwalk.h"
#include "game/shows/FashionShowArt.h"
#include "game/shows/FashionShowEvent.h"
#include "game/shows/ShowModel.h"

namespace boutique {

namespace {
// Colour of the seconds label that sits over the clock.
constexpr Color3B kClockColor{63, 32, 90};
// Used as the grid's column count with a single row, so each page shows three tiles.
constexpr int kTilesPerPage = 3;
// The room kept round a tile's picture, a share of the tile's width: its border and rounded
// corners stay clear.
constexpr float kTileMargin = 0.1f;

// The piece's picture whole in the middle of its tile, shrunk when it would reach the margin.
// A picture may leave room round what it draws (a shoe stands at its foot): it is placed and
// sized by what it draws, the box of its visible pixels.
void standInTile(Sprite& picture, Size tile) {
    // Example: a 100x100 tile has a margin of 10, which leaves an 80x80 room for the picture.
    const float margin = kTileMargin * tile.width;
    const Size room(tile.width - 2 * margin, tile.height - 2 * margin);
    const Size size = picture.getContentSize();
    Rect drawn = picture.drawnBox();
    // A picture whose visible box is empty is treated as drawing its whole content size.
    if (drawn.size.width <= 0 || drawn.size.height <= 0) drawn = Rect(Point(), size);
    float shown = picture.getScale();
    // This is skipped only when the content size is empty too, so the scale is left alone.
    if (drawn.size.width > 0 && drawn.size.height > 0) {
        // Example: a drawn box of 40x120 in an 80x80 room gives min(2, 0.667) = 0.667. Because the
        // result is also capped by the current scale, a picture is only ever shrunk, never
        // enlarged.
        const float fit = std::min(room.width / drawn.size.width, room.height / drawn.size.height);
        shown = std::min(shown, fit);
        picture.setScale(shown);
    }
    // The middle of what it draws on the tile's middle.
    const float midX = drawn.minX() + drawn.size.width / 2 - size.width / 2;
    const float midY = drawn.minY() + drawn.size.height / 2 - size.height / 2;
    picture.setAnchorPoint(Point(0.5f, 0.5f));
    // With a centre anchor, the offset is scaled by the shown scale and taken away. Continuing the
    // example: y = 50 - (-10 * 0.667) ≈ 56.7, which puts the drawn box's centre on the tile's
    // centre.
    picture.setPosition(Point(tile.width / 2 - midX * shown, tile.height / 2 - midY * shown));
}
}  // namespace

std::shared_ptr<FashionShowSelectMenu> FashionShowSelectMenu::initWithThemeObject(
    std::shared_ptr<FashionShowThemeObject> theme, const std::shared_ptr<Catwalk>& catwalk) {
    auto stage = std::make_shared<FashionShowSelectMenu>();
    stage->catwalk_ = catwalk;
    stage->setIsTouchEnabled(true);
    // The model must exist before setAppearance, because that method positions it and adds it as a
    // child.
    stage->model_ = ShowModel::create();
    stage->themeObject_ = std::move(theme);
    stage->setAppearance();
    // loadData runs after setAppearance because its closing refreshNavigationButtons needs
    // arrowsMenu_. Without arrowsMenu_ that call returns and the arrows keep their initial
    // visibility.
    stage->loadData();
    // The deadline is an absolute time, not a countdown. Each tick recomputes the seconds from it,
    // so time spent away from the game still counts.
    stage->endTime_ = Clock::now() + kStartSeconds;
    // Ticks every 0.1 s, not once a second, so the label and the radial clock change promptly at
    // each second boundary.
    stage->scheduleMember<FashionShowSelectMenu, void()>("update", &FashionShowSelectMenu::update,
                                                         kTickInterval);
    SoundEngine::playShowMenuMusic();
    return stage;
}

void FashionShowSelectMenu::setAppearance() {
    using namespace showart;
    const float H = ScreenProfile::getHorizontalScaleFactor();
    const float V = ScreenProfile::getVerticalScaleFactor();
    const float I = ScreenProfile::getImageScaleFactor();
    const float E = ScreenProfile::getEnlargingScaleFactor();
    const float IH = ScreenProfile::getImageHorizontalScaleFactor();
    const float IV = ScreenProfile::getImageVerticalScaleFactor();
    const Size size = win();
    const float W = size.width;

    std::shared_ptr<Sprite> background;
    // On this screen the model is shifted 44 units right through offset_. A mostly opaque white
    // layer sits at z -5 behind the background, and an empty sprite stands in if the background
    // file cannot be loaded.
    if (ScreenProfile::isIPhone5()) {
        offset_ = 44;
        addChild(LayerColor::create(Color4B{255, 255, 255, 220}, size.width, size.height), -5);
        background = Sprite::createWithFile("background-iphone5.png");
        if (!background) background = Sprite::create();
    } else {
        background = picture("background.png");
    }
    background->setAnchorPoint(Point(0, 0));
    background->setPosition(Point(0, 0));
    // The x and y scales are set separately so the background stretches to the screen's
    // proportions.
    background->setScaleX(IH);
    background->setScaleY(IV);
    addChild(background);

    auto panel = picture("background2.png");
    panel->setAnchorPoint(Point(0, 0));
    // Right-hand items are placed from the right edge W, so they stay put whatever the screen
    // width. This panel starts 302 scaled units in from that edge.
    panel->setPosition(Point(W - 302 * H, 11 * V));
    panel->setScaleX(IH);
    panel->setScaleY(IV);
    addChild(panel);

    // The model stands large on the room's floor, as the avatar does in the dressing room.
    model_->setPosition(Point((offset_ + 112) * H, 150 * V));
    model_->setScale(1.4f);
    addChild(model_);

    const std::string smallFont =
        font("Cooper_Std_White_Regular_12.fnt", "Cooper_Std_White_Regular_24.fnt");
    auto badge = picture("style-button.png");
    badge->setAnchorPoint(Point(0, 0));
    badge->setPosition(Point(2 * H, 240 * V));
    badge->setScale(I);
    addChild(badge);
    // A missing theme gives an empty title. The label is a child of the badge, which is scaled by
    // I, so its position is divided by I (E / I) to land at E-scaled design units.
    if (auto title = MultilineBitmapFontLabel::labelWithStringFntFileWidthAlignment(
            themeObject_ ? themeObject_->title() : std::string(), smallFont, 73 * E,
            MultilineBitmapFontLabel::kCenter)) {
        title->setAnchorPoint(Point(0.5f, 0.5f));
        title->setPosition(Point(47 * E / I, 45 * E / I));
        title->setRotation(327);
        // A wrapped title taller than 22*E is scaled down to fit. Example: a title 44*E tall gets
        // a scale of 0.5.
        if (title->height() > 22 * E) title->setScale(22 * E / title->height());
        badge->addChild(title);
    }

    // Each label is added only if the font label could be created; a failed creation is skipped
    // silently.
    auto label = [&](const std::string& text, Point at) {
        if (auto l = BitmapFontLabel::labelWithStringFntFile(text, smallFont)) {
            l->setAnchorPoint(Point(0.5f, 0.5f));
            l->setPosition(at);
            addChild(l);
        }
    };
    label("Select item from each category:", Point(W - 160 * H, 290 * V));
    label("Tops", Point(W - 262 * H, 269 * V));
    label("Bottoms", Point(W - 262 * H, 181 * V));
    label("Shoes", Point(W - 262 * H, 93 * V));

    std::vector<std::shared_ptr<MenuItem>> arrows;
    const std::string arrowPicture =
        ScreenProfile::chooseResourceHdImage("strelica.png", "strelica-hd.png");
    // The arrow rows sit 88 units apart, as do the row labels (269, 181, 93) and the grids in
    // loadData (193, 105, 17), so each arrow pair lines up with its row.
    const float rowsY[3] = {222, 134, 46};
    for (int row = 0; row < 3; ++row) {
        for (int forward = 0; forward < 2; ++forward) {
            auto arrow = ImageMenuItem::itemFromNormalImage(
                arrowPicture, {}, weakCall(&FashionShowSelectMenu::arrowTapped));
            arrow->setScale(I);
            // tag = row * 2 + forward + 1. Examples: row 1 going back gives 3, row 2 going forward
            // gives 6. arrowTapped and refreshNavigationButtons decode this layout.
            arrow->setTag(row * 2 + forward + 1);
            // Back arrows sit 294 units in from the right edge and forward arrows 29 units in.
            arrow->setPosition(Point(W - (forward ? 29 : 294) * H, rowsY[row] * V));
            if (!forward) {
                // The same picture serves both directions; the back arrow is mirrored.
                if (auto sprite = std::dynamic_pointer_cast<Sprite>(arrow->getNormalImage()))
                    sprite->setFlipX(true);
            }
            arrows.push_back(arrow);
        }
    }
    arrowsMenu_ = Menu::menuWithArray(arrows);
    arrowsMenu_->setPosition(Point(0, 0));
    // Placed at z 5, above the grids at z 2, so the arrows stay tappable over the tiles.
    addChild(arrowsMenu_, 5);

    auto frame = picture("sat_okvir.png");
    frame->setAnchorPoint(Point(0.5f, 0.5f));
    frame->setPosition(Point(W - 299 * H, 286 * V));
    frame->setScale(I);
    addChild(frame);
    // The radial fill starts at 100 percent, and update lowers it in step with the remaining
    // seconds.
    clockInside_ = ProgressTimer::progressWithFile(
        ScreenProfile::chooseResourceHdImage("sat_unutrasnjost.png", "sat_unutrasnjost-hd.png"));
    if (clockInside_) {
        clockInside_->setAnchorPoint(Point(0.5f, 0.5f));
        clockInside_->setPosition(Point(W - 299 * H, 286 * V));
        clockInside_->setScale(I);
        clockInside_->setType(ProgressTimer::Type::RadialCCW);
        clockInside_->setPercentage(100);
        addChild(clockInside_);
    }
    // Starts from secondsRemaining_'s initial value of kStartSeconds; the first tick replaces it.
    clockTimeLabel_ = BitmapFontLabel::labelWithStringFntFile(
        stringWithFormat("%d", secondsRemaining_),
        font("Cooper_Std_White_Bordered_14.fnt", "Cooper_Std_White_Bordered_28.fnt"));
    if (clockTimeLabel_) {
        clockTimeLabel_->setAnchorPoint(Point(0.5f, 0.5f));
        clockTimeLabel_->setPosition(Point(W - 299 * H, 284 * V));
        clockTimeLabel_->setColor(kClockColor);
        addChild(clockTimeLabel_, 1);
    }

    nextButton_ = ImageMenuItem::itemFromNormalImage(
        ScreenProfile::chooseResourceHdImage("basic_button_big.png", "basic_button_big-hd.png"), {},
        weakCall(&FashionShowSelectMenu::goToFashionShowEvent));
    nextButton_->setAnchorPoint(Point(0, 0));
    nextButton_->setPosition(Point(11 * H, 11 * V));
    nextButton_->setScale(I);
    if (auto caption = BitmapFontLabel::labelWithStringFntFile("Next", smallFont)) {
        caption->setAnchorPoint(Point(0.5f, 0.5f));
        // The caption is a child of the button, which is scaled by I, so its offset is divided by
        // I.
        caption->setPosition(Point(34 * E / I, 12 * E / I));
        nextButton_->addChild(caption, 1);
    }
    auto close = ImageMenuItem::itemFromNormalImage(
        ScreenProfile::chooseResourceHdImage("x_button_red.png", "x_button_red-hd.png"), {},
        weakCall(&FashionShowSelectMenu::exitMenu));
    close->setAnchorPoint(Point(0, 0));
    close->setPosition(Point(W - 33 * H, 289 * V));
    close->setScale(I);
    auto menu = Menu::menuWithItems({nextButton_, close});
    menu->setPosition(Point(0, 0));
    addChild(menu, 5);
}

void FashionShowSelectMenu::loadData() {
    const float H = ScreenProfile::getHorizontalScaleFactor();
    const float V = ScreenProfile::getVerticalScaleFactor();
    const float I = ScreenProfile::getImageScaleFactor();
    const bool pad = ScreenProfile::isPad();
    const float W = showart::win().width;

    // One bucket per row, indexed directly by the piece's merchandise class.
    Row parts[3];
    if (auto pieces = GameProfile::get().getMerchandiseForShow()) {
        for (const auto& piece : *pieces) {
            const int kind = piece->merchClass();
            // Pieces whose class falls outside the tops-to-shoes range are dropped.
            if (kind >= kMerchClassTops && kind <= kMerchClassShoes) parts[kind].push_back(piece);
        }
    }
    const float rowY[3] = {193, 105, 17};
    for (int r = 0; r < 3; ++r) {
        // Shuffled as the rows always were: a random remaining piece at a time.
        while (!parts[r].empty()) {
            // Each piece is drawn at a random index and removed from its bucket, so every piece
            // lands in the row exactly once. Example: with 4 left and rand() = 10, index 10 % 4 =
            // 2 is taken.
            const auto at = static_cast<std::size_t>(Random::rand()) % parts[r].size();
            rows_[r].push_back(parts[r][at]);
            parts[r].erase(parts[r].begin() + static_cast<std::ptrdiff_t>(at));
        }
        SlidingMenuGrid::Items tiles;
        // A tile's tag is its index in rows_[r]; select uses it to look the piece back up.
        for (std::size_t i = 0; i < rows_[r].size(); ++i) {
            // The tap handler depends on the row: tops, bottoms or shoes.
            auto tile = ImageMenuItem::itemFromNormalImage(
                ScreenProfile::chooseResourceHdImage("tile.png", "tile-hd.png"), {},
                weakCall(r == kTops      ? &FashionShowSelectMenu::selectTop
                         : r == kBottoms ? &FashionShowSelectMenu::selectBottom
                                         : &FashionShowSelectMenu::selectShoes));
            tile->setScale(I);
            tile->setTag(static_cast<int>(i));
            tile->setAnchorPoint(Point(0, 0));
            auto check = showart::picture("tile_selected.png");
            check->setAnchorPoint(Point(0, 0));
            check->setPosition(Point(0, 0));
            check->setVisible(false);
            // The check mark sits at z 1 over the thumbnail at z 0, and stays hidden until select
            // shows it.
            tile->addChild(check, 1, kCheckMarkTag);
            // A piece with no thumbnail keeps an empty tile, but it can still be selected.
            if (auto thumb = CharacterProfile::getThumb(rows_[r][i]->objectId())) {
                standInTile(*thumb, tile->getContentSize());
                tile->addChild(thumb, 0);
            }
            tiles.push_back(tile);
        }
        // kTilesPerPage columns and one row make one page of three tiles. The padding and offset
        // differ slightly on the pad.
        auto grid = SlidingMenuGrid::menuWithArrayColsRowsPositionPaddingSizeOffset(
            tiles, kTilesPerPage, 1, Point(W - 277 * H, rowY[r] * V),
            Point(pad ? 80.0f : 81.0f, 70), Size(242 * H, 76 * V), Point((pad ? 2 : 3) * H, 3 * V));
        grid->setAnchorPoint(Point(0, 0));
        // Swipes register only over the grid itself, and clipping hides tiles that slide past the
        // visible window.
        grid->setBSwipeOnlyOnMenu(true);
        grid->setBClipEnabled(true);
        addChild(grid, 2);
        // Kept so that select, arrowTapped and refreshNavigationButtons can reach this row's grid.
        grids_[r] = grid;
    }
    // The arrows follow the rows from the start: a row of one page shows none.
    refreshNavigationButtons();
}

void FashionShowSelectMenu::update() {
    // The value is truncated toward zero. Example: 60.05 seconds left shows 60 and fills 60 * 100
    // / 61 ≈ 98.4 percent. After a long absence the value goes negative and the check below fires
    // at once.
    secondsRemaining_ = static_cast<int>(endTime_ - Clock::now());
    if (clockTimeLabel_) clockTimeLabel_->setString(stringWithFormat("%d", secondsRemaining_));
    if (clockInside_) {
        clockInside_->setPercentage(float(secondsRemaining_) * 100.0f / float(startSeconds_));
    }
    if (secondsRemaining_ <= 0) {
        // Unscheduled first so no later tick calls goToFashionShowEvent again; beginExit guards
        // that call as well.
        unschedule("update");
        goToFashionShowEvent();
    }
}

void FashionShowSelectMenu::select(RowIndex index, MenuItem* tile) {
    // Ignores a null tile or a tag outside this row.
    if (!tile) return;
    const int at = tile->getTag();
    if (at < 0 || static_cast<std::size_t>(at) >= rows_[index].size()) return;
    std::shared_ptr<MenuItem> chosen;
    // Looks up the tile's owning shared pointer among this row's grid children, so it can be kept
    // in selectedTiles_. A tile that is not in this grid is ignored.
    for (const auto& child :
         grids_[index] ? grids_[index]->getChildren() : std::vector<std::shared_ptr<Node>>{}) {
        if (child.get() == tile) chosen = std::dynamic_pointer_cast<MenuItem>(child);
    }
    if (!chosen) return;
    if (auto mark = chosen->getChildByTag(kCheckMarkTag)) mark->setVisible(true);
    auto& previous = selectedTiles_[index];
    // Tapping the already selected tile again leaves its mark shown and only re-dresses the model
    // with the same piece.
    if (previous && previous != chosen) {
        if (auto mark = previous->getChildByTag(kCheckMarkTag)) mark->setVisible(false);
    }
    previous = chosen;
    const auto& piece = rows_[index][static_cast<std::size_t>(at)];
    switch (index) {
        case kTops:
            selected_.top = piece;
            model_->setModelTop(piece);
            break;
        case kBottoms:
            selected_.bottom = piece;
            model_->setModelBottom(piece);
            break;
        case kShoes:
            selected_.shoes = piece;
            model_->setModelShoes(piece);
            break;
    }
}

void FashionShowSelectMenu::selectTop(MenuItem* tile) {
    select(kTops, tile);
}

void FashionShowSelectMenu::selectBottom(MenuItem* tile) {
    select(kBottoms, tile);
}

void FashionShowSelectMenu::selectShoes(MenuItem* tile) {
    select(kShoes, tile);
}

void FashionShowSelectMenu::arrowTapped(MenuItem* arrow) {
    if (!arrow) return;
    const int tag = arrow->getTag();
    if (tag < 1 || tag > 6) return;
    // Maps the tag to its row: (tag - 1) / 2, so tag 4 gives row 1, the bottoms. Even tags step
    // forward and odd tags step back.
    const auto& grid = grids_[(tag - 1) / 2];
    if (!grid) return;
    const int step = tag % 2 == 0 ? 1 : -1;
    // Floored at 0 so that an empty grid clamps to page 0.
    const int last = std::max(grid->getIPageCount() - 1, 0);
    // Example: 7 pieces make 3 pages. Going forward from page 2 clamps to 2, no move is made, and
    // only the arrows are refreshed.
    const int page = std::clamp(grid->getICurrentPage() + step, 0, last);
    if (page == grid->getICurrentPage()) {
        refreshNavigationButtons();
        return;
    }
    grid->setICurrentPage(page);
    grid->moveToCurrentPage();
}

void FashionShowSelectMenu::refreshNavigationButtons() {
    if (!arrowsMenu_) return;
    for (int r = 0; r < 3; ++r) {
        const auto& grid = grids_[r];
        const int page = grid ? grid->getICurrentPage() : 0;
        const int pages = grid ? grid->getIPageCount() : 0;
        // Back shows when there is an earlier page, forward when there is a later one. A missing
        // grid counts as 0 pages, which hides both.
        if (auto back = arrowsMenu_->getChildByTag(r * 2 + 1)) back->setVisible(page > 0);
        if (auto on = arrowsMenu_->getChildByTag(r * 2 + 2)) on->setVisible(page < pages - 1);
    }
}

bool FashionShowSelectMenu::beginExit() {
    // Only the first exit request proceeds; every later call gets false and does nothing.
    if (exitInProgress_) return false;
    exitInProgress_ = true;
    return true;
}

void FashionShowSelectMenu::leave(float seconds) {
    // The action holds only a weak reference, so it does not keep the layer alive. The stage
    // slides down for the given time, then stops its schedules, removes itself and releases unused
    // art.
    std::weak_ptr<Node> weak = shared_from_this();
    runAction(Sequence::create({showart::slide(seconds, showart::below()), CallFunc::create([weak] {
                                    if (auto stage = weak.lock()) {
                                        stage->unscheduleAllSelectors();
                                        stage->removeFromParent(true);
                                        dropUnusedArtSoon();
                                    }
                                })}));
}

void FashionShowSelectMenu::countTheShow() {
    // A catwalk that no longer exists leaves the show uncounted.
    if (auto catwalk = catwalk_.lock()) catwalk->fashionShowCounted();
}

void FashionShowSelectMenu::goToFashionShowEvent() {
    // Counts the show before building judging, so the catwalk's count and the owed award can share
    // the one save made below.
    if (!beginExit()) return;
    countTheShow();
    // Detached from this layer without cleanup so that judging can take over the same model.
    model_->removeFromParent(false);
    // Judging owes the outfit's award as it begins: the show used and its award owed go into
    // the save together, now.
    auto judging = FashionShowEvent::initWithModelAndThemeObjectAndSelectedMerch(
        model_, themeObject_, selected_);
    play::saveWhatIsOwed("the fashion show's award");
    judging->setVertexZ(judging->getVertexZ() + 0.05f);
    // Judging is shown only when a HUD exists to host it; this layer leaves either way.
    if (auto hud = HudLayer::existing()) {
        hud->addChild(judging, showart::kJudgingZ, showart::kJudgingTag);
    }
    // The music stops, and the stage slides away over kToJudgingTime while judging appears.
    SoundEngine::stopBGMusic();
    leave(kToJudgingTime);
}

void FashionShowSelectMenu::exitMenu() {
    if (!beginExit()) return;
    countTheShow();
    // Allows pop-ups on the HUD again and brings back the main music. The stage leaves faster than
    // on the way to judging.
    if (auto hud = HudLayer::existing()) hud->popUps().allowPopups();
    SoundEngine::playMainBGMusic();
    leave(kLeaveTime);
}

}  // namespace boutique
