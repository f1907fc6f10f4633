#pragma once
// The dressing stage of a fashion show: within 61 seconds the player picks one top, one
// bottom and one pair of shoes from three rows of show pieces (three tiles a page, shuffled)
// and sees them on the model. When the clock runs out or the player presses "Next", the
// model, the theme and the choice go on to judging: the show's catwalk counts the show, the
// judging stage owes the award of the grade, and the save is written at once with both, so a
// game ended before the award's panel pays it at the next start. The clock counts to an
// absolute time, so a game that was away past the end goes to judging at its next tick. The
// red close button leaves without judging (the show stays counted). Each way out happens
// once. Until one of them, the save keeps the catwalk's show due (Catwalk).
//
// The page arrows follow each row's page and page count from the start (a row of three
// pieces or fewer shows none), and a page turn never leaves the row's pages.

#include <memory>
#include <vector>

#include "game/kit/ui/MenuLayer.h"
#include "game/kit/ui/SlidingMenuDelegate.h"
#include "game/shows/SelectedMerchandise.h"

namespace boutique {

class BitmapFontLabel;
class Catwalk;
class FashionShowThemeObject;
class ImageMenuItem;
class Menu;
class MenuItem;
class MerchandiseObject;
class ProgressTimer;
class ShowModel;
class SlidingMenuGrid;

class FashionShowSelectMenu : public MenuLayer, public SlidingMenuDelegate {
public:
    static constexpr int kStartSeconds = 61;
    static constexpr float kTickInterval = 0.1f;
    static constexpr int kCheckMarkTag = 10;
    static constexpr float kToJudgingTime = 1.0f;
    static constexpr float kLeaveTime = 0.5f;
    using Row = std::vector<std::shared_ptr<MerchandiseObject>>;
    enum RowIndex { kTops = 0, kBottoms = 1, kShoes = 2 };

    // `catwalk`: the one whose show this is (none when it is gone).
    static std::shared_ptr<FashionShowSelectMenu> initWithThemeObject(
        std::shared_ptr<FashionShowThemeObject> theme,
        const std::shared_ptr<Catwalk>& catwalk = nullptr);

    using Node::update;
    // The clock's tick.
    void update();
    void selectTop(MenuItem* tile);
    void selectBottom(MenuItem* tile);
    void selectShoes(MenuItem* tile);
    // Tags 1 and 2 turn the tops back and on, 3 and 4 the bottoms, 5 and 6 the shoes.
    void arrowTapped(MenuItem* arrow);
    void refreshNavigationButtons() override;
    // "Next" or the clock: on to judging.
    void goToFashionShowEvent();
    // The close button: out of the show without judging.
    void exitMenu();

    int secondsRemaining() const { return secondsRemaining_; }
    double endTime() const { return endTime_; }
    const Row& row(RowIndex index) const { return rows_[index]; }
    const std::shared_ptr<SlidingMenuGrid>& grid(RowIndex index) const { return grids_[index]; }
    const std::shared_ptr<Menu>& arrowsMenu() const { return arrowsMenu_; }
    const std::shared_ptr<BitmapFontLabel>& clockTimeLabel() const { return clockTimeLabel_; }
    const std::shared_ptr<ImageMenuItem>& nextButton() const { return nextButton_; }
    const std::shared_ptr<ShowModel>& model() const { return model_; }
    const SelectedMerchandise& selected() const { return selected_; }
    bool exitInProgress() const { return exitInProgress_; }

private:
    void setAppearance();
    void loadData();
    void select(RowIndex index, MenuItem* tile);
    bool beginExit();
    void countTheShow();
    void leave(float seconds);

    int secondsRemaining_ = kStartSeconds;
    int startSeconds_ = kStartSeconds;
    std::shared_ptr<BitmapFontLabel> clockTimeLabel_;
    std::shared_ptr<ProgressTimer> clockInside_;
    double endTime_ = 0;
    Row rows_[3];
    std::shared_ptr<ShowModel> model_;
    bool exitInProgress_ = false;
    std::shared_ptr<FashionShowThemeObject> themeObject_;
    std::weak_ptr<Catwalk> catwalk_;
    SelectedMerchandise selected_;
    std::shared_ptr<Menu> arrowsMenu_;
    std::shared_ptr<SlidingMenuGrid> grids_[3];
    std::shared_ptr<MenuItem> selectedTiles_[3];
    std::shared_ptr<ImageMenuItem> nextButton_;
    int offset_ = 0;
};

}  // namespace boutique
