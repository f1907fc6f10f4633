#pragma once
// Judging, the third stage of a fashion show: it computes the outfit's grade and ratings
// (FashionShowGrade) as it is made and owes the grade's award in the player state at once
// (the comments stage's OK pays it), slides up over the HUD with the show music, flashes
// lights now and then and lets the three judges show their ratings one after another (from
// 2 s, 3.5 s and 5 s). At 8.5 s it hands the grade to the comments stage and slides away. It
// has no buttons and takes every touch while on screen.

#include <memory>

#include "game/kit/ui/MenuLayer.h"
#include "game/shows/FashionShowGrade.h"
#include "game/shows/SelectedMerchandise.h"

namespace boutique {

class FashionShowThemeObject;
class ShowModel;
class Sprite;

class FashionShowEvent : public MenuLayer {
public:
    static constexpr float kEnterTime = 1.0f;
    static constexpr float kRatingDelay = 2.0f;
    static constexpr float kJudgeInterval = 1.5f;
    static constexpr float kHandOverDelay = 3.5f;
    static constexpr float kLeaveTime = 0.5f;
    static constexpr int kRatingLabelTag = 77;
    static constexpr int kCardTag = 78;

    static std::shared_ptr<FashionShowEvent> initWithModelAndThemeObjectAndSelectedMerch(
        std::shared_ptr<ShowModel> model, std::shared_ptr<FashionShowThemeObject> theme,
        SelectedMerchandise selected);

    void startRating();
    void calculateGrades();
    void judge1rate();
    void judge2rate();
    void judge3rate();
    void showRating1();
    void showRating2();
    void showRating3();
    void lightsAnimation();
    void ratingFinished();
    void exit();

    int finalGrade() const { return finalGrade_; }
    const FashionShowGrade::Ratings& rating() const { return rating_; }
    int musicId() const { return musicId_; }
    const std::shared_ptr<Sprite>& judge(int index) const { return judges_[index]; }
    const std::shared_ptr<ShowModel>& model() const { return model_; }
    bool exitInProgress() const { return exitInProgress_; }

private:
    void setAppearance();
    void judgeRate(int index);
    void showRating(int index);

    std::shared_ptr<ShowModel> model_;
    std::shared_ptr<Sprite> judges_[3];
    std::shared_ptr<Sprite> lights_;
    FashionShowGrade::Ratings rating_{0, 0, 0};
    int finalGrade_ = 0;
    bool exitInProgress_ = false;
    std::shared_ptr<FashionShowThemeObject> themeObject_;
    SelectedMerchandise selected_;
    int musicId_ = -1;
    int offset_ = 0;
};

}  // namespace boutique
