// A fashion show's stages on the real HUD: the dressing stage's clock, rows and arrows, the
// choice on the model, the ways out of the stage, judging and the comments stage whose "OK"
// pays the award once.

#include <gtest/gtest.h>

#include <set>

#include "engine/BitmapFontLabel.h"
#include "engine/ImageMenuItem.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/render/SoftwareRenderer.h"
#include "foundation/Clock.h"
#include "game/data/FashionShowCommentObject.h"
#include "game/data/FashionShowThemeObject.h"
#include "game/data/GameProfile.h"
#include "game/data/GameStateBase.h"
#include "game/data/MerchandiseObject.h"
#include "game/data/QuestObject.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/kit/ui/SlidingMenuGrid.h"
#include "game/play/PlayHud.h"
#include "game/play/Quests.h"
#include "game/runner/SceneDump.h"
#include "game/shows/ColorEvaluator.h"
#include "game/shows/FashionShowComments.h"
#include "game/shows/FashionShowEvent.h"
#include "game/shows/FashionShowSelectMenu.h"
#include "game/shows/ShowModel.h"
#include "support/LogCapture.h"
#include "support/ShowsFixture.h"

namespace boutique::test {
namespace {

// Builds a merchandise record as a dictionary of catalogue fields. collectionId is always written,
// so a 0 passed here is stored as collection 0 rather than left out.
std::shared_ptr<MerchandiseObject> stagePiece(int id, const char* kind, const char* color,
                                              const char* occasion, int collection) {
    Dictionary d;
    d["id"] = Value(std::int64_t(id));
    d["merchClass"] = Value(std::string(kind));
    d["color"] = Value(std::string(color));
    d["occasionTypes"] = Value(Array{Value(std::string(occasion))});
    d["collectionId"] = Value(std::int64_t(collection));
    d["merchUsage"] = Value(Array{Value(std::string("fashionshow"))});
    return std::make_shared<MerchandiseObject>(Value(std::move(d)));
}

// A theme with one occasion and a fixed id and title. The outfit tests give it the occasion their
// pieces carry, so that every occasion matches.
std::shared_ptr<FashionShowThemeObject> theme(const char* occasion) {
    Dictionary d;
    d["id"] = Value(std::int64_t(1));
    d["title"] = Value(std::string("Day at the Beach"));
    d["occasionTypes"] = Value(Array{Value(std::string(occasion))});
    return std::make_shared<FashionShowThemeObject>(Value(std::move(d)));
}

// minGrade and maxGrade are checked against the reward level, not the grade, with both ends
// included. In the comments test, grade 23 gives level 8: comments a to e all reach 8, and "other"
// (9 to 10) does not.
std::shared_ptr<FashionShowCommentObject> comment(const std::string& text, int min, int max) {
    Dictionary d;
    d["text"] = Value(text);
    d["minGrade"] = Value(std::int64_t(min));
    d["maxGrade"] = Value(std::int64_t(max));
    return std::make_shared<FashionShowCommentObject>(Value(std::move(d)));
}

// The tests rely on ShowsFixture's hud, state, sounds, advance and tapNode. Tags matter
// throughout: the selection stage sits at tag 116, while judging and then the comments stage take
// tag 102 in turn.
class FashionShowStagesTest : public ShowsFixture {
protected:
    void TearDown() override {
        // ColorEvaluator is purged before the fixture's own teardown, since judgeAFullMatch
        // replaces the color_table text that colours are judged by here.
        ColorEvaluator::purge();
        ShowsFixture::TearDown();
    }
    // Adds the stage to the HUD at z 55 and tag 116, just above the judging stage's z 54.
    std::shared_ptr<FashionShowSelectMenu> openStage(const char* occasion = "casual") {
        auto stage = FashionShowSelectMenu::initWithThemeObject(theme(occasion));
        hud->addChild(stage, 55, 116);
        return stage;
    }
    // A row's tiles are tagged with their index in stage.row(row), so tile 1 of the tops row holds
    // tops[1]. It returns nullptr when no child has that tag.
    static std::shared_ptr<MenuItem> tile(const FashionShowSelectMenu& stage,
                                          FashionShowSelectMenu::RowIndex row, int index) {
        for (const auto& child : stage.grid(row)->getChildren()) {
            if (child->getTag() == index) return std::dynamic_pointer_cast<MenuItem>(child);
        }
        return nullptr;
    }
    // Judging on the HUD of an outfit that matches the theme in every way: grade 30.
    std::shared_ptr<FashionShowEvent> judgeAFullMatch() {
        // Every colour goes with every other here.
        std::string all = "11\n";
        // The header 11 is followed by 121 = 11 × 11 entries, one for each ordered pair in an
        // 11-by-11 table, and all of them are 1.
        for (int i = 0; i < 121; ++i) all += "1 ";
        writeText("color_table", all);
        // Each piece is casual and in collection 3, and every colour pair matches, so all nine
        // matches score: 6 + (5+5+3) + (2+1+2) + (3+2+1) = 30.
        SelectedMerchandise outfit{stagePiece(1, "tops", "blue", "casual", 3),
                                   stagePiece(2, "bottoms", "red", "casual", 3),
                                   stagePiece(3, "shoes", "gray", "casual", 3)};
        // Judging sits at tag 102, the tag the comments stage takes over later. By the time this
        // returns, the award is already recorded as owed (see
        // TheAwardIsOwedFromJudgingUntilPaidOnce).
        auto judging = FashionShowEvent::initWithModelAndThemeObjectAndSelectedMerch(
            ShowModel::create(), theme("casual"), outfit);
        hud->addChild(judging, 54, 102);
        return judging;
    }
    // Quest 901 of group 3, "hold 10 fashion shows", the group's running quest, nothing counted.
    void runAShowQuest() {
        // The single quest record is built in place by a lambda that is called once. Its objective
        // fields are passed as given.
        GameProfile::get().setQuests({[] {
            Dictionary objective;
            objective["action"] = Value(std::int64_t(4));
            objective["object"] = Value(std::int64_t(-1));
            objective["quantity"] = Value(std::int64_t(10));
            objective["objectiveType"] = Value(std::int64_t(0));
            Dictionary d;
            d["questId"] = Value(std::int64_t(901));
            d["questGroup"] = Value(std::int64_t(3));
            d["unlockLevel"] = Value(std::int64_t(1));
            d["objectives"] = Value(Array{Value(std::move(objective))});
            return std::make_shared<QuestObject>(Value(std::move(d)));
        }()});
        // A fresh QuestBook drops any earlier progress. Setting 901 as group 3's active quest is
        // what showsCounted then reads.
        state->questBook = QuestBook();
        state->questBook.activeQuests[3] = 901;
    }
    // Reads objective 0 of the active quest in group 3, so it follows whatever runAShowQuest last
    // installed.
    int showsCounted() const { return Quests::objectiveCount(*state, 3, 0); }
    static bool arrowShown(const FashionShowSelectMenu& stage, int tag) {
        auto arrow = stage.arrowsMenu()->getChildByTag(tag);
        // An arrow missing from the menu counts as hidden, the same as one made invisible.
        return arrow && arrow->isVisible();
    }
    template <class T>
    int countOnHud() const {
        // Counts only the HUD's direct children, so a stage nested under another node is not
        // counted.
        int n = 0;
        for (const auto& child : hud->getChildren())
            n += std::dynamic_pointer_cast<T>(child) != nullptr;
        return n;
    }
};

TEST_F(FashionShowStagesTest, TheClockReads61ThenCountsDown) {
    auto stage = openStage();
    ASSERT_NE(stage->clockTimeLabel(), nullptr);
    EXPECT_EQ(stage->clockTimeLabel()->getString(), "61");
    // A tenth of a second is enough to take the label from 61 to 60.
    advance(0.1f);
    EXPECT_EQ(stage->clockTimeLabel()->getString(), "60");
    EXPECT_EQ(countOnHud<FashionShowEvent>(), 0);
    // 0.1 + 60.5 = 60.6 seconds have now passed in all, and judging is on the HUD.
    advance(60.5f);
    EXPECT_EQ(countOnHud<FashionShowEvent>(), 1) << "the clock ran out";
}

TEST_F(FashionShowStagesTest, AGameAwayPastTheEndGoesToJudgingAtTheNextTick) {
    auto stage = openStage();
    advance(1);
    // The clock moves on 300 seconds while no frame runs. The stage only notices at its next tick,
    // which is why judging is still absent on the next line.
    Clock::advance(300);  // in the background: no frames
    EXPECT_EQ(countOnHud<FashionShowEvent>(), 0);
    advance(0.1f);
    EXPECT_EQ(countOnHud<FashionShowEvent>(), 1);
    EXPECT_TRUE(stage->exitInProgress());
}

TEST_F(FashionShowStagesTest, RowsShowTheirArrowsByTheirPagesAndNeverTurnPastThem) {
    // Three tops, one bottom, four shoes and one accessory. The accessory matches none of the
    // three rows.
    GameProfile::get().setMerchandise({stagePiece(90001, "tops", "blue", "casual", 1),
                                       stagePiece(90002, "tops", "red", "casual", 1),
                                       stagePiece(90003, "tops", "pink", "casual", 1),
                                       stagePiece(90011, "bottoms", "blue", "casual", 1),
                                       stagePiece(90021, "shoes", "blue", "casual", 1),
                                       stagePiece(90022, "shoes", "red", "casual", 1),
                                       stagePiece(90023, "shoes", "gray", "casual", 1),
                                       stagePiece(90024, "shoes", "black", "casual", 1),
                                       stagePiece(90031, "accessories", "blue", "casual", 1)});
    auto stage = openStage();
    EXPECT_EQ(stage->row(FashionShowSelectMenu::kTops).size(), 3u);
    EXPECT_EQ(stage->row(FashionShowSelectMenu::kBottoms).size(), 1u);
    EXPECT_EQ(stage->row(FashionShowSelectMenu::kShoes).size(), 4u) << "accessories are left out";
    // Three or fewer pieces: one page, no arrows.
    EXPECT_FALSE(arrowShown(*stage, 1));
    EXPECT_FALSE(arrowShown(*stage, 2));
    EXPECT_FALSE(arrowShown(*stage, 4));
    EXPECT_FALSE(arrowShown(*stage, 5));
    EXPECT_TRUE(arrowShown(*stage, 6));

    auto forward = std::dynamic_pointer_cast<MenuItem>(stage->arrowsMenu()->getChildByTag(6));
    // Two forward taps on a two-page row must still end on page 1, the last page.
    stage->arrowTapped(forward.get());
    stage->arrowTapped(forward.get());
    // Lets the page turn play out before the page and the arrows are read.
    advance(0.6f);
    EXPECT_EQ(stage->grid(FashionShowSelectMenu::kShoes)->getICurrentPage(), 1);
    EXPECT_TRUE(arrowShown(*stage, 5));
    EXPECT_FALSE(arrowShown(*stage, 6));
    // Tag 2 belongs to the tops row, which has a single page. Tapping it leaves that row on page
    // 0.
    auto onTops = std::dynamic_pointer_cast<MenuItem>(stage->arrowsMenu()->getChildByTag(2));
    stage->arrowTapped(onTops.get());
    EXPECT_EQ(stage->grid(FashionShowSelectMenu::kTops)->getICurrentPage(), 0);
}

TEST_F(FashionShowStagesTest, TheChoiceMovesTheCheckMarkAndDressesTheModel) {
    auto stage = openStage();
    const auto& tops = stage->row(FashionShowSelectMenu::kTops);
    ASSERT_GE(tops.size(), 2u);
    auto first = tile(*stage, FashionShowSelectMenu::kTops, 0);
    auto second = tile(*stage, FashionShowSelectMenu::kTops, 1);
    stage->selectTop(first.get());
    // The child tagged 10 is the tile's check mark. Only the chosen tile's mark shows.
    EXPECT_TRUE(first->getChildByTag(10)->isVisible());
    EXPECT_EQ(stage->selected().top, tops[0]);
    EXPECT_EQ(stage->model()->top(), tops[0]);
    stage->selectTop(second.get());
    EXPECT_FALSE(first->getChildByTag(10)->isVisible());
    EXPECT_TRUE(second->getChildByTag(10)->isVisible());
    EXPECT_EQ(stage->selected().top, tops[1]);
    // The sprite may be null for a piece without art, so it is compared only when one was drawn.
    // Choosing the same tile again must still keep its mark.
    const auto before = stage->model()->topSprite();
    stage->selectTop(second.get());
    EXPECT_TRUE(second->getChildByTag(10)->isVisible());
    if (before) {
        EXPECT_NE(stage->model()->topSprite(), before) << "the same piece fades in anew";
    }
}

// Each tile stands its piece whole inside it, clear of its border, with the middle of what the
// picture draws (its visible pixels' box) on the tile's middle, on the phone and on the pad with
// its own pictures: a pair of shoes drawn at the foot of its picture stands as high in its tile as
// a top.
TEST_F(FashionShowStagesTest, EachTileCentresWhatItsPictureDraws) {
    const char* rowNames[] = {"top", "bottom", "shoes"};
    // Runs once at phone size and once at pad size. Each pass sets the screen profile and
    // renderer, which are put back to 480x320 after the loop so later tests see the phone.
    for (const auto& [width, height] : {std::pair{480, 320}, std::pair{1024, 768}}) {
        SCOPED_TRACE(width);
        ScreenProfile::initGameParameters(float(width), float(height));
        Director::get().setRenderer(SoftwareRenderer::create(width, height));
        auto stage = openStage();
        std::string offMiddle;
        int measured = 0;
        for (const auto row : {FashionShowSelectMenu::kTops, FashionShowSelectMenu::kBottoms,
                               FashionShowSelectMenu::kShoes}) {
            ASSERT_FALSE(stage->row(row).empty());
            for (const auto& child : stage->grid(row)->getChildren()) {
                const Size tile = child->getContentSize();
                for (const auto& inTile : child->getChildren()) {
                    auto picture = std::dynamic_pointer_cast<Sprite>(inTile);
                    // Skips children that are not sprites, and the tile's own pictures whose names
                    // start with "tile", leaving only the piece.
                    if (!picture || SceneDump::pictureOf(*picture).starts_with("tile")) continue;
                    // What it draws, in the tile's space.
                    const Rect drawn = picture->nodeToParentTransform().apply(picture->drawnBox());
                    ASSERT_GT(drawn.size.height, 0) << "the piece's picture draws";
                    ++measured;
                    // The offsets are shares of the tile. For example, in a tile 100 wide, a piece
                    // drawn from x 40 to 64 has its middle at 52, giving dx = (40 + 12 − 50) / 100
                    // = 0.02, exactly at the limit checked below.
                    const float dx =
                        (drawn.minX() + drawn.size.width / 2 - tile.width / 2) / tile.width;
                    const float dy =
                        (drawn.minY() + drawn.size.height / 2 - tile.height / 2) / tile.height;
                    // Whole inside the tile, clear of its border and rounded corners.
                    const float margin = 0.05f * tile.width;
                    if (drawn.minX() < margin || drawn.maxX() > tile.width - margin ||
                        drawn.minY() < margin || drawn.maxY() > tile.height - margin) {
                        offMiddle += "  " + std::string(rowNames[row]) + " " +
                                     std::to_string(child->getTag()) + " reaches the border\n";
                    }
                    if (std::abs(dx) > 0.02f || std::abs(dy) > 0.02f) {
                        offMiddle += "  " + std::string(rowNames[row]) + " " +
                                     std::to_string(child->getTag()) + ": " + std::to_string(dx) +
                                     " across, " + std::to_string(dy) + " up\n";
                    }
                }
            }
        }
        // At least nine pieces are measured: three rows of at least three visible tiles each.
        EXPECT_GE(measured, 9) << "three rows of tiles show their pieces";
        EXPECT_EQ(offMiddle, "") << "pieces off their tiles' middles (shares of the tile)";
        // Removing the stage means the next screen size opens onto a HUD without it.
        stage->removeFromParent(true);
    }
    ScreenProfile::initGameParameters(480, 320);
    Director::get().setRenderer(SoftwareRenderer::create(480, 320));
}

TEST_F(FashionShowStagesTest, APieceWithoutItsArtLeavesItsSlotEmpty) {
    auto model = ShowModel::create();
    auto shows = GameProfile::get().getMerchandiseForShow();
    ASSERT_TRUE(shows && !shows->empty());
    std::shared_ptr<MerchandiseObject> drawn;
    for (const auto& p : *shows) {
        // Piece 10001 is taken from the profile's show merchandise because it has a picture sheet
        // to draw from.
        if (p->objectId() == 10001) drawn = p;
    }
    ASSERT_NE(drawn, nullptr);
    model->setModelTop(drawn);
    EXPECT_NE(model->topSprite(), nullptr) << "a piece with its sheet is drawn";

    LogCapture log;
    // As the log shows, the frame name is "item" followed by the piece's id and ".png". Piece
    // 98765 has no such frame, so the model keeps the piece but has no sprite for it.
    auto bare = stagePiece(98765, "tops", "blue", "casual", 1);  // a content update without its art
    model->setModelTop(bare);
    EXPECT_EQ(model->top(), bare);
    EXPECT_EQ(model->topSprite(), nullptr);
    EXPECT_NE(log.text().find("no frame item98765.png"), std::string::npos) << log.text();
}

TEST_F(FashionShowStagesTest, NextAndThenCloseDuringTheSlideLeaveOnce) {
    auto stage = openStage();
    // Blocking pop-ups first lets the test check that the block is still held once judging has
    // started.
    hud->popUps().blockPopups();
    tapNode(*stage->nextButton());
    // Close and a second go-to-judging both arrive while Next's slide is still running. Exactly
    // one FashionShowEvent must result.
    stage->exitMenu();
    stage->goToFashionShowEvent();
    EXPECT_EQ(countOnHud<FashionShowEvent>(), 1);
    EXPECT_TRUE(state->offerPacing.blockPopups) << "held back until the comments close";
    // 1.2 seconds is long enough for the slide to finish and the stage to leave the HUD.
    advance(1.2f);
    EXPECT_EQ(countOnHud<FashionShowSelectMenu>(), 0);
}

TEST_F(FashionShowStagesTest, JudgingAnEmptyChoiceGivesZeroAndTheShowStillCounts) {
    runAShowQuest();
    hud->popUps().blockPopups();
    auto stage = openStage();
    tapNode(*stage->nextButton());
    // Nothing has been chosen. Judging is at tag 102 about 2.1 seconds after Next.
    advance(2.1f);
    auto judging = std::dynamic_pointer_cast<FashionShowEvent>(hud->getChildByTag(102));
    ASSERT_NE(judging, nullptr);
    EXPECT_EQ(judging->finalGrade(), 0);
    EXPECT_EQ(judging->rating(), (FashionShowGrade::Ratings{0, 0, 0}));
    // 7 seconds later the comments stage has replaced judging at the same tag 102. It takes 5 more
    // seconds for its OK button to appear.
    advance(7);
    auto comments = std::dynamic_pointer_cast<FashionShowComments>(hud->getChildByTag(102));
    ASSERT_NE(comments, nullptr);
    EXPECT_EQ(comments->coinsWon(), 0);
    advance(5);
    ASSERT_NE(comments->okButton(), nullptr);
    EXPECT_EQ(sounds->count("revija_neuspjeh.mp3"), 1) << "the failure sound for grade 0";
    const int coins = state->playerMoney();
    // OK is tapped twice on purpose. The money must not change, since grade 0 pays 0, and the show
    // must still count only once.
    tapNode(*comments->okButton());
    tapNode(*comments->okButton());
    EXPECT_EQ(state->playerMoney(), coins);
    EXPECT_EQ(showsCounted(), 1) << "counted once";
    EXPECT_FALSE(state->offerPacing.blockPopups);
}

TEST_F(FashionShowStagesTest, AFullMatchScores30AndOkPaysOnce) {
    auto judging = judgeAFullMatch();
    // Times from here: the grade is known after 2.1 s, the judges' labels read 10 at 5.6 s, and
    // the comments arrive at 9.1 s. Later tests use 9.1 and 9.1 + 5 = 14.1 for the same points.
    advance(2.1f);
    EXPECT_EQ(judging->finalGrade(), 30);
    EXPECT_EQ(judging->rating(), (FashionShowGrade::Ratings{10, 10, 10}));
    advance(3.5f);
    int labels = 0;
    for (int judge = 0; judge < 3; ++judge) {
        auto label = std::dynamic_pointer_cast<BitmapFontLabel>(
            judging->judge(judge)->getChildByTag(FashionShowEvent::kRatingLabelTag));
        if (label && label->getString() == "10") ++labels;
    }
    EXPECT_EQ(labels, 3);
    advance(3.5f);
    auto comments = std::dynamic_pointer_cast<FashionShowComments>(hud->getChildByTag(102));
    ASSERT_NE(comments, nullptr);
    // Grade 30 gives reward level 10, which pays 100 coins and 1 experience per level.
    EXPECT_EQ(comments->coinsWon(), 1000);
    EXPECT_EQ(comments->xpWon(), 10);
    advance(5);
    EXPECT_EQ(sounds->count("revija_uspjeh.mp3"), 1);
    const int coins = state->playerMoney();
    const int xp = state->playerXp();
    tapNode(*comments->okButton());
    tapNode(*comments->okButton());
    EXPECT_EQ(state->playerMoney(), coins + 1000);
    EXPECT_EQ(state->playerXp(), xp + 10);
    // After the second OK and 0.6 seconds, tag 102 is empty, so nothing of the show is left on the
    // HUD.
    advance(0.6f);
    EXPECT_EQ(hud->getChildByTag(102), nullptr) << "the show has left";
}

// The award is owed from the moment judging begins (the outfit chosen, its grade known), and
// the show's step toward the show quests with it: the comments' OK pays both and leaves nothing
// owed; a state saved before OK and read again (a game ended before it) is paid by the next
// start, once, however often the start settles.
TEST_F(FashionShowStagesTest, TheAwardIsOwedFromJudgingUntilPaidOnce) {
    runAShowQuest();
    // The first pass pays through OK. The second drops the comments without OK, reads the saved
    // state again, and pays through the start's settling.
    for (const bool endedBeforeOk : {false, true}) {
        SCOPED_TRACE(endedBeforeOk ? "ended before OK" : "OK");
        const int coins = state->playerMoney();
        const int xp = state->playerXp();
        const int counted = showsCounted();
        EXPECT_EQ(state->rewards.showAwardCoinsOwed, 0);
        auto judging = judgeAFullMatch();
        EXPECT_EQ(state->rewards.showAwardCoinsOwed, 1000) << "owed as judging begins";
        EXPECT_EQ(state->rewards.showAwardXpOwed, 10);
        EXPECT_EQ(state->rewards.showQuestStepsOwed, 1);
        advance(9.1f);
        auto comments = std::dynamic_pointer_cast<FashionShowComments>(hud->getChildByTag(102));
        ASSERT_NE(comments, nullptr);
        advance(5);
        ASSERT_NE(comments->okButton(), nullptr);
        // Showing the panel changes nothing: the coins are still owed, not paid, and the show is
        // not yet counted.
        EXPECT_EQ(state->rewards.showAwardCoinsOwed, 1000) << "the panel owes nothing more";
        EXPECT_EQ(state->playerMoney(), coins) << "owed, not yet paid";
        EXPECT_EQ(showsCounted(), counted) << "counted when paid";
        ASSERT_TRUE(GameStateBase::saveState(*state));
        if (endedBeforeOk) {
            comments->removeFromParent(true);
            // Purging and reading the state again stands in for a new start from the save written
            // just above.
            GameStateBase::purge();
            state = GameState::get();
            ASSERT_NE(state, nullptr);
            EXPECT_EQ(state->rewards.showAwardCoinsOwed, 1000);
            // Settling twice must still pay only once, because paying clears the amounts owed.
            PlayHud::settleWhatTheLastRunOwed();
            PlayHud::settleWhatTheLastRunOwed();
        } else {
            tapNode(*comments->okButton());
            advance(1);
        }
        EXPECT_EQ(state->playerMoney(), coins + 1000);
        EXPECT_EQ(state->playerXp(), xp + 10);
        EXPECT_EQ(showsCounted(), counted + 1);
        // A further save and read shows that nothing owed is left behind in the saved state.
        ASSERT_TRUE(GameStateBase::saveState(*state));
        GameStateBase::purge();
        state = GameState::get();
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->rewards.showAwardCoinsOwed, 0);
        EXPECT_EQ(state->rewards.showAwardXpOwed, 0);
        EXPECT_EQ(state->rewards.showQuestStepsOwed, 0);
        EXPECT_EQ(state->playerMoney(), coins + 1000);
        EXPECT_EQ(showsCounted(), counted + 1);
    }

    // The start's message of the award it paid stands over the store: the player closes it
    // before the next show (under an open message box nothing answers a tap).
    advance(1);
    auto box = std::dynamic_pointer_cast<NotificationMenu>(hud->popUps().getActivePopUp());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle().value_or(""), "Fashion Show");
    // Taps the box's first button to close it. 0.6 seconds later no pop-up is active.
    tapNode(*box->getButtonMenu()->getChildren().front());
    advance(0.6f);
    EXPECT_EQ(hud->popUps().getActivePopUp(), nullptr);

    // No show quest running: OK takes the step all the same, so a show quest started
    // afterwards is not credited with the show at the next start.
    state->questBook = QuestBook();
    // Quest 901 is marked completed and no quest is active, so nothing can take this show's step.
    state->questBook.completedQuests.push_back(901);
    judgeAFullMatch();
    // 14.1 = 9.1 seconds until the comments arrive, plus 5 more until their OK shows.
    advance(14.1f);
    auto comments = std::dynamic_pointer_cast<FashionShowComments>(hud->getChildByTag(102));
    ASSERT_NE(comments, nullptr);
    ASSERT_NE(comments->okButton(), nullptr);
    tapNode(*comments->okButton());
    // The step is cleared even with no quest running. Without that, the later settle would credit
    // quest 901 started afterwards.
    EXPECT_EQ(state->rewards.showQuestStepsOwed, 0);
    runAShowQuest();
    PlayHud::settleWhatTheLastRunOwed();
    EXPECT_EQ(showsCounted(), 0);
}

TEST_F(FashionShowStagesTest, UpToThreeDistinctCommentsForTheRewardLevel) {
    auto& profile = GameProfile::get();
    profile.setComments({comment("a", 8, 8), comment("b", 7, 9), comment("c", 8, 10),
                         comment("d", 0, 8), comment("e", 8, 8), comment("other", 9, 10)});
    // Twenty runs, each checked for three distinct comments that all fit level 8, so a draw that
    // repeats a comment or reaches "other" would show up.
    for (int run = 0; run < 20; ++run) {
        auto stage = FashionShowComments::initWithGradeAndMusicId(23, 4);
        // Grade 23 is reward level 8, worth 800 coins.
        EXPECT_EQ(stage->coinsWon(), 800);
        const auto& drawn = stage->comments();
        ASSERT_EQ(drawn.size(), 3u);
        EXPECT_EQ(std::set<std::string>(drawn.begin(), drawn.end()).size(), 3u);
        for (const auto& text : drawn) EXPECT_NE(text, "other");
    }
    profile.setComments({comment("one", 2, 2), comment("two", 2, 3)});
    // Grade 6 is reward level 2. Only two comments cover level 2, so two are drawn and the third
    // bubble's label is left empty.
    auto two = FashionShowComments::initWithGradeAndMusicId(6, -1);
    EXPECT_EQ(two->comments().size(), 2u);
    ASSERT_NE(two->comment(2), nullptr);
    EXPECT_EQ(two->comment(2)->getString(), "") << "the third bubble stays empty";
    profile.setComments({});
    // With no comments in the profile, none are drawn, even for grade 30.
    EXPECT_TRUE(FashionShowComments::initWithGradeAndMusicId(30, -1)->comments().empty());
}

}  // namespace
}  // namespace boutique::test
