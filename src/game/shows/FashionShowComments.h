#pragma once
// The last stage of a fashion show: the judges' comments and the award. The grade becomes a
// reward level g (FashionShowGrade::rewardLevel): 100 g coins and g experience. Up to three
// distinct comments written for g appear one a second from 1.5 s, then the award panel with
// the coins and "OK". The award is owed in the save since judging began, and the show's step
// toward the show quests with it (a game ended before "OK" pays both at the next start); "OK"
// pays what is owed of them, once: it lets the HUD show pop-ups again, brings back the store
// music, counts the finished show for the quests (action 4) and slides away.

#include <memory>
#include <string>
#include <vector>

#include "game/kit/ui/MenuLayer.h"

namespace boutique {

class ImageMenuItem;
class MultilineBitmapFontLabel;
class Sprite;

class FashionShowComments : public MenuLayer {
public:
    static constexpr float kEnterTime = 0.5f;
    static constexpr float kFirstComment = 1.5f;
    static constexpr float kCommentInterval = 1.0f;
    static constexpr float kLeaveTime = 0.5f;
    static constexpr int kMaxComments = 3;
    static constexpr int kFinishedShowAction = 4;

    static std::shared_ptr<FashionShowComments> initWithGradeAndMusicId(int grade, int musicId);

    // The reward for g and up to three distinct comments for it, drawn at random.
    void generateCommentsAndCoinsWon(int level);
    void showComment1();
    void showComment2();
    void showComment3();
    void showAward();
    // Pays what the show owes; answers the steps toward the show quests it owed with it.
    int applyAward();
    // "OK".
    void exit();

    int coinsWon() const { return coinsWon_; }
    int xpWon() const { return xpWon_; }
    int finalGrade() const { return finalGrade_; }
    const std::vector<std::string>& comments() const { return comments_; }
    const std::shared_ptr<MultilineBitmapFontLabel>& comment(int index) const {
        return commentLabels_[index];
    }
    const std::shared_ptr<Sprite>& awardPanel() const { return awardPanel_; }
    const std::shared_ptr<ImageMenuItem>& okButton() const { return okButton_; }
    bool exitInProgress() const { return exitInProgress_; }

private:
    void setAppearance();
    void showComment(int index);

    bool exitInProgress_ = false;
    std::vector<std::string> comments_;
    int coinsWon_ = 0;
    int xpWon_ = 0;
    int finalGrade_ = 0;
    std::shared_ptr<MultilineBitmapFontLabel> commentLabels_[3];
    std::shared_ptr<Sprite> awardPanel_;
    std::shared_ptr<ImageMenuItem> okButton_;
    int fashionEventMusicId_ = -1;
};

}  // namespace boutique
