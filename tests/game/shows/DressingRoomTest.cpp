// The dressing room, opened through the profile menu and played with fingers: the rows of
// each tab, locks and their prices, the early-unlock pop-up of a locked piece (a coin-priced
// piece unlocks for its coins), toggling pieces on the working copy with the base parts that
// stay, pages kept across an unlock and reset by a tab, and Save: stored once, the picture
// written, the quest counted once and the profile's avatar drawn again, with a second Save and
// a Save during the slide away doing nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/Sprite.h"
#include "foundation/Paths.h"
#include "game/data/AvatarPartsObject.h"
#include "game/data/GameState.h"
#include "game/kit/ui/SlidingMenuGrid.h"
#include "game/menus/UnlockEarly.h"
#include "game/play/Quests.h"
#include "game/play/TutorialManager.h"
#include "game/play/WalkthroughManager.h"
#include "game/shows/AvatarModel.h"
#include "game/shows/AvatarPicture.h"
#include "support/AvatarFixture.h"
#include "support/QuestPlan.h"

namespace boutique::test {
namespace {

using Row = AvatarMenu::Row;

// Every test opens the room through the fixture's profile; SetUp gives the profile one quest whose
// only objective counts avatar changes, so the tests can read how many times Save reached the
// quest book.
class DressingRoomTest : public AvatarFixture {
protected:
    void SetUp() override {
        // The base setup runs first, because the lines after it use its state and replace what it
        // left in the quest book.
        AvatarFixture::SetUp();
        // A quest whose one objective counts avatar changes, of five.
        GameProfile::get().setQuests({questOf({10, 0, {{Quests::kAvatarChanged, -1, 5}}})});
        // A fresh quest book drops any counts left from earlier play, so avatarChanges() starts at
        // 0, as SaveAfterTheCloseButtonStoresNothing expects.
        state->questBook = QuestBook();
        // The picture is removed so that a later exists() check tells whether this test's Save
        // wrote it.
        std::filesystem::remove(AvatarPicture::path());
    }

    // Indices 0, 0 read the first objective of the first quest slot, which is the avatar-change
    // objective set in SetUp.
    int avatarChanges() const { return Quests::objectiveCount(*state, 0, 0); }

    // The index counts tiles across every page of the row, so a tile on page two has an index of
    // kColumns or more; it must lie within tiles(row).
    static bool marked(const AvatarMenu& room, int row, int index) {
        return room.tiles(row)[static_cast<std::size_t>(index)]
            ->getChildByTag(AvatarMenu::kMarkTag)
            ->isVisible();
    }
    // The indices of the marked tiles of a row.
    static std::vector<int> marks(const AvatarMenu& room, int row) {
        // Tiles are scanned from index 0 up, so the result is in ascending order, and expected
        // vectors must list their indices in tile order.
        std::vector<int> out;
        for (int i = 0; i < int(room.tiles(row).size()); ++i) {
            if (marked(room, row, i)) out.push_back(i);
        }
        return out;
    }
    // A set ignores order and repeats, so a row matches its case whatever order its pieces are
    // laid out in.
    static std::set<int> codesIn(const AvatarMenu& room, int row) {
        std::set<int> codes;
        for (const auto& p : room.row(row)) codes.insert(p->avatarPart());
        return codes;
    }
    // Only the room's direct children are searched, and the first UnlockMerchMenu is returned;
    // nullptr means no pop-up is open, which the unlock test uses to see that the pop-up closed.
    std::shared_ptr<UnlockMerchMenu> unlockPopUp(const AvatarMenu& room) const {
        for (const auto& child : room.getChildren()) {
            if (auto popUp = std::dynamic_pointer_cast<UnlockMerchMenu>(child)) return popUp;
        }
        return nullptr;
    }
};

// One room serves all three tabs in turn; after each switch, every row must hold the part codes
// listed for it, start on page 0 and show one tile per piece.
TEST_F(DressingRoomTest, EachTabOffersItsSlotsInItsRows) {
    struct Case {
        const char* tab;
        // A pointer to a member function, called below as ((*room).*c.select)() so each case can
        // pick its tab.
        void (AvatarMenu::*select)();
        std::set<int> top, middle, bottom;
    };
    auto room = openRoom();
    ASSERT_NE(room, nullptr);
    for (const Case& c : {
             Case{"body", &AvatarMenu::selectBodyTab, {112, 113}, {100}, {114}},
             Case{"clothes", &AvatarMenu::selectClothesTab, {109}, {110}, {111}},
             Case{"accessories",
                  &AvatarMenu::selectAccessoriesTab,
                  {101, 102, 104},
                  {105, 106, 116, 117},
                  {103, 107, 115, 118}},
         }) {
        // Failures inside the loop are reported with the tab's name.
        SCOPED_TRACE(c.tab);
        ((*room).*c.select)();
        EXPECT_EQ(codesIn(*room, Row::kTopRow), c.top);
        EXPECT_EQ(codesIn(*room, Row::kMiddleRow), c.middle);
        EXPECT_EQ(codesIn(*room, Row::kBottomRow), c.bottom);
        for (int r = 0; r < AvatarMenu::kRowCount; ++r) {
            EXPECT_EQ(room->grid(r)->getICurrentPage(), 0);
            // A tile for every piece of the row means no piece is dropped or shown twice.
            EXPECT_EQ(room->tiles(r).size(), room->row(r).size());
        }
    }
}

// The body tab's top row holds two part codes (112 and 113), so two of its tiles are marked, one
// for each worn piece, while the middle and bottom rows have one mark each.
TEST_F(DressingRoomTest, OpensOnTheBodyTabWithTheWornPiecesMarked) {
    auto room = openRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->currentTab(), AvatarMenu::kBodyTab);
    EXPECT_EQ(marks(*room, Row::kTopRow), (std::vector<int>{indexIn(*room, Row::kTopRow, 16001),
                                                            indexIn(*room, Row::kTopRow, 16007)}));
    EXPECT_EQ(marks(*room, Row::kMiddleRow),
              std::vector<int>{indexIn(*room, Row::kMiddleRow, 16004)});
    EXPECT_EQ(marks(*room, Row::kBottomRow),
              std::vector<int>{indexIn(*room, Row::kBottomRow, 16008)});
}

// A piece is locked only when it has a price and is not unlocked. A locked tile shows the icon of
// its currency and its price as the first text under it, and a free or unlocked piece shows
// neither.
TEST_F(DressingRoomTest, APieceIsLockedWhilePricedAndNotUnlocked) {
    struct Case {
        int id;
        bool unlocked;
        bool locked;
        const char* icon;  // "" for none
        const char* price;
    };
    for (const Case& c : {
             Case{16076, false, false, "", ""},             // a default top, free
             Case{16077, false, true, "diamond.png", "3"},  // gems
             Case{16078, false, true, "coin.png", "1200"},  // coins only
             Case{16079, true, false, "", ""},              // gems, but unlocked
         }) {
        SCOPED_TRACE(c.id);
        // The flag is set before the room opens, so the tiles built on opening reflect it.
        piece(c.id)->setUnlocked(c.unlocked);
        auto room = openRoom();
        ASSERT_NE(room, nullptr);
        room->selectClothesTab();
        EXPECT_EQ(AvatarMenu::isLocked(*piece(c.id)), c.locked);
        const int index = indexIn(*room, Row::kTopRow, c.id);
        ASSERT_GE(index, 0);
        const auto& tile = room->tiles(Row::kTopRow)[static_cast<std::size_t>(index)];
        const auto pictures = picturesOn(*tile);
        // A count above zero means the tile draws that picture at least once.
        const bool hasDiamond = std::count(pictures.begin(), pictures.end(), "diamond.png") > 0;
        const bool hasCoin = std::count(pictures.begin(), pictures.end(), "coin.png") > 0;
        EXPECT_EQ(hasDiamond, std::string(c.icon) == "diamond.png");
        EXPECT_EQ(hasCoin, std::string(c.icon) == "coin.png");
        const auto texts = textsUnder(*tile);
        // A tile with no text compares as "", which matches the unlocked and free cases.
        EXPECT_EQ(texts.empty() ? "" : texts.front(), c.price);
        // Closing the menu lets the next case open a new room with its own unlock flag.
        profile->exitMenu();
    }
}

// Tapping a locked piece only opens the pop-up for that piece above the room; the working copy
// keeps its parts and the worn top stays fully opaque, so no fade has begun.
TEST_F(DressingRoomTest, ALockedPieceOpensTheUnlockPopUpAndChangesNothing) {
    auto room = openRoom();
    ASSERT_NE(room, nullptr);
    room->selectClothesTab();
    // A copy taken before the tap, for comparing after it.
    const AvatarPartsObject before = room->tempAvatar();
    tapTile(*room, Row::kTopRow, indexIn(*room, Row::kTopRow, 16077));
    auto popUp = unlockPopUp(*room);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->getZOrder(), AvatarMenu::kUnlockZ);
    EXPECT_EQ(popUp->merchObject()->objectId(), 16077);
    EXPECT_EQ(room->tempAvatar(), before);
    EXPECT_EQ(room->model()->spriteOf(109)->getOpacity(), 255);
}

// 1500 coins minus the earrings' 400 leaves 1100, while the 40 gems stay as they were; after the
// unlock the rows are rebuilt on the page they showed.
TEST_F(DressingRoomTest, ACoinPricedPieceUnlocksForItsCoinsAndTheRowsKeepTheirPages) {
    state->setPlayerMoney(1500);
    state->setPlayerGems(40);
    auto room = openRoom();
    ASSERT_NE(room, nullptr);
    room->selectAccessoriesTab();
    // The second page of the top row (eyeglasses, hats, earrings: six pieces), earrings.
    room->arrowTappedWithTag(2);
    advance(0.6f);
    ASSERT_EQ(room->grid(Row::kTopRow)->getICurrentPage(), 1);
    const int earrings = indexIn(*room, Row::kTopRow, 16160);  // 400 coins
    // An index of kColumns or more places the earrings on the second page, which the rebuild has
    // to keep.
    ASSERT_GE(earrings, AvatarMenu::kColumns);
    tapTile(*room, Row::kTopRow, earrings);
    auto popUp = unlockPopUp(*room);
    ASSERT_NE(popUp, nullptr);
    // The pop-up's unlock is called directly, with no tap on its button.
    popUp->unlockMerch();

    EXPECT_TRUE(piece(16160)->unlocked());
    EXPECT_EQ(state->playerMoney(), 1100);
    EXPECT_EQ(state->playerGems(), 40);
    EXPECT_EQ(unlockPopUp(*room), nullptr);
    // Rebuilt on the same page, the price gone; a tap now puts the earrings on.
    EXPECT_EQ(room->grid(Row::kTopRow)->getICurrentPage(), 1);
    const auto& tile = room->tiles(Row::kTopRow)[static_cast<std::size_t>(earrings)];
    EXPECT_TRUE(textsUnder(*tile).empty());
    tapTile(*room, Row::kTopRow, earrings);
    EXPECT_EQ(room->tempAvatar().earringsId(), 16160);
    EXPECT_NE(room->model()->spriteOf(104), nullptr);
}

// Each case opens a new room. Tapping a worn body piece leaves it on, while different eyes replace
// the worn ones; a worn top or pair of shoes comes off, leaving 0 in its field and no sprite, and
// the tile's mark follows the field.
TEST_F(DressingRoomTest, TapsToggleThePieceOnTheWorkingCopy) {
    struct Case {
        const char* what;
        void (AvatarMenu::*tab)();
        int row;
        int id;
        int code;
        int fieldAfter;  // the working copy's field for the code after the tap
        bool spriteAfter;
    };
    for (const Case& c : {
             Case{"the worn hair stays on", &AvatarMenu::selectBodyTab, Row::kMiddleRow, 16004, 100,
                  16004, true},
             Case{"the worn eyes stay on", &AvatarMenu::selectBodyTab, Row::kTopRow, 16001, 113,
                  16001, true},
             Case{"the worn body stays on", &AvatarMenu::selectBodyTab, Row::kBottomRow, 16008, 114,
                  16008, true},
             Case{"other eyes replace the worn ones", &AvatarMenu::selectBodyTab, Row::kTopRow,
                  16002, 113, 16002, true},
             Case{"the worn top comes off", &AvatarMenu::selectClothesTab, Row::kTopRow, 16076, 109,
                  0, false},
             Case{"the worn shoes come off", &AvatarMenu::selectClothesTab, Row::kBottomRow, 16116,
                  111, 0, false},
         }) {
        SCOPED_TRACE(c.what);
        auto room = openRoom();
        ASSERT_NE(room, nullptr);
        ((*room).*c.tab)();
        const int index = indexIn(*room, c.row, c.id);
        ASSERT_GE(index, 0);
        // Only first-page tiles are tapped, so no paging is needed before the tap.
        ASSERT_LT(index, AvatarMenu::kColumns);  // on the first page
        tapTile(*room, c.row, index);
        // fieldForPartCode gives a pointer to the working copy's field for the code, which is
        // dereferenced to read the id.
        EXPECT_EQ(*room->tempAvatar().fieldForPartCode(c.code), c.fieldAfter);
        EXPECT_EQ(room->model()->spriteOf(c.code) != nullptr, c.spriteAfter);
        EXPECT_EQ(marked(*room, c.row, index), c.fieldAfter != 0);
        // Only the tapped slot's pieces change marks; the player's own avatar is untouched.
        EXPECT_EQ(*state->profile.avatarParts, AvatarPartsObject());
        profile->exitMenu();
    }
}

// A top put back on gets a new sprite that starts below full opacity and reaches 255 within 0.6 s.
TEST_F(DressingRoomTest, ATopTakenOffComesBackFadingIn) {
    auto room = openRoom();
    ASSERT_NE(room, nullptr);
    room->selectClothesTab();
    const int top = indexIn(*room, Row::kTopRow, 16076);
    tapTile(*room, Row::kTopRow, top);
    ASSERT_EQ(room->model()->spriteOf(109), nullptr);
    tapTile(*room, Row::kTopRow, top);
    auto sprite = room->model()->spriteOf(109);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(marked(*room, Row::kTopRow, top));
    EXPECT_LT(sprite->getOpacity(), 255);
    advance(0.6f);
    EXPECT_EQ(sprite->getOpacity(), 255);
}

// Each row's arrows are tagged 2 * row + 1 (previous) and 2 * row + 2 (next); the middle row, row
// 1, gives tags 3 and 4.
TEST_F(DressingRoomTest, ArrowsPageTheRowsAndATabStartsThemAtTheFirstPage) {
    auto room = openRoom();
    ASSERT_NE(room, nullptr);
    room->selectAccessoriesTab();
    struct Visible {
        bool previous, next;
    };
    auto arrows = [&](int row) {
        return Visible{room->arrow(2 * row + 1)->isVisible(),
                       room->arrow(2 * row + 2)->isVisible()};
    };
    // Five or six pieces a row here: two pages each.
    for (int r = 0; r < AvatarMenu::kRowCount; ++r) {
        ASSERT_EQ(room->grid(r)->getIPageCount(), 2) << r;
        EXPECT_FALSE(arrows(r).previous) << r;
        EXPECT_TRUE(arrows(r).next) << r;
    }
    // A finger on the middle row's next arrow.
    tapAt(room->arrow(4)->convertToWorldSpace(Point(5, 5)));
    advance(0.6f);
    EXPECT_EQ(room->grid(Row::kMiddleRow)->getICurrentPage(), 1);
    // savedPage is the page a rebuild returns to, so after loadData below the middle row is back
    // on page 1.
    EXPECT_EQ(room->savedPage(Row::kMiddleRow), 1);
    EXPECT_TRUE(arrows(Row::kMiddleRow).previous);
    EXPECT_FALSE(arrows(Row::kMiddleRow).next);
    EXPECT_EQ(room->grid(Row::kTopRow)->getICurrentPage(), 0);

    // Rebuilt (as after an unlock): the page is kept.
    room->loadData();
    EXPECT_EQ(room->grid(Row::kMiddleRow)->getICurrentPage(), 1);
    EXPECT_TRUE(arrows(Row::kMiddleRow).previous);

    // Another tab, and back: every row on its first page.
    room->selectBodyTab();
    room->selectAccessoriesTab();
    for (int r = 0; r < AvatarMenu::kRowCount; ++r) {
        EXPECT_EQ(room->grid(r)->getICurrentPage(), 0) << r;
        EXPECT_EQ(room->savedPage(r), 0) << r;
    }
    EXPECT_FALSE(arrows(Row::kMiddleRow).previous);
}

// Save copies the working avatar into the profile as a separate object, writes the picture, counts
// the objective once, gives the profile a new AvatarModel and starts the slide away. Calls after
// that change nothing, and the room leaves its parent once the slide ends.
TEST_F(DressingRoomTest, SaveStoresDrawsCountsAndClosesOnce) {
    auto room = openRoom();
    ASSERT_NE(room, nullptr);
    room->selectAccessoriesTab();
    piece(16181)->setUnlocked(true);  // a necklace
    // The rows are rebuilt so the necklace shows as unlocked before it is tapped on.
    room->loadData();
    tapTile(*room, Row::kMiddleRow, indexIn(*room, Row::kMiddleRow, 16181));
    // The old avatar, so the check below can show that Save replaced it.
    const auto profileAvatarBefore = profile->avatar();

    tapAt(room->saveButton()->convertToWorldSpace(Point(10, 10)));
    EXPECT_EQ(state->profile.avatarParts->necklaceId(), 16181);
    EXPECT_NE(state->profile.avatarParts.get(), &room->tempAvatar());
    EXPECT_TRUE(std::filesystem::exists(AvatarPicture::path()));
    EXPECT_EQ(avatarChanges(), 1);
    // The profile draws the new avatar.
    auto drawn = std::dynamic_pointer_cast<AvatarModel>(profile->avatar());
    ASSERT_NE(drawn, nullptr);
    EXPECT_NE(drawn, profileAvatarBefore);
    EXPECT_NE(drawn->spriteOf(106), nullptr);
    EXPECT_TRUE(room->exitInProgress());

    // A second Save, and the close button, while the room slides away: nothing more.
    std::filesystem::remove(AvatarPicture::path());
    // With the profile reset and the picture removed, a second store or write would show as
    // necklace 16181 or as the file reappearing.
    state->profile.avatarParts = std::make_shared<AvatarPartsObject>();
    room->changeAvatar();
    advance(0.2f);
    room->exitMenu();
    room->changeAvatar();
    EXPECT_EQ(state->profile.avatarParts->necklaceId(), 0);
    EXPECT_FALSE(std::filesystem::exists(AvatarPicture::path()));
    EXPECT_EQ(avatarChanges(), 1);
    EXPECT_EQ(profile->avatar(), drawn);

    EXPECT_EQ(room->getParent(), profile.get());
    // 0.2 s plus 0.4 s brings the slide to its end, and the room is then off the profile.
    advance(0.4f);
    EXPECT_EQ(room->getParent(), nullptr);
}

// Once the close button has started the exit, Save stores nothing: the profile keeps its default
// parts, no picture is written and the count stays 0.
TEST_F(DressingRoomTest, SaveAfterTheCloseButtonStoresNothing) {
    auto room = openRoom();
    ASSERT_NE(room, nullptr);
    room->selectClothesTab();
    tapTile(*room, Row::kTopRow, indexIn(*room, Row::kTopRow, 16076));  // the top comes off
    tapAt(room->closeButton()->convertToWorldSpace(Point(10, 10)));
    room->changeAvatar();
    EXPECT_EQ(*state->profile.avatarParts, AvatarPartsObject());
    EXPECT_FALSE(std::filesystem::exists(AvatarPicture::path()));
    EXPECT_EQ(avatarChanges(), 0);
    advance(0.6f);
    EXPECT_EQ(room->getParent(), nullptr);
}

// Save with nothing changed still writes the picture and counts the objective, while the stored
// parts stay equal to the defaults.
TEST_F(DressingRoomTest, SaveWithNoChangesStillWritesAndCounts) {
    auto room = openRoom();
    ASSERT_NE(room, nullptr);
    room->changeAvatar();
    EXPECT_EQ(*state->profile.avatarParts, AvatarPartsObject());
    EXPECT_TRUE(std::filesystem::exists(AvatarPicture::path()));
    EXPECT_EQ(avatarChanges(), 1);
}

// The quest numbered 2 sits in active slot 0, and its guide is started for objective index 1 (the
// avatar change); opening the room ends the guide and the tutorial lock, and a Save with the top
// removed counts that objective once.
TEST_F(DressingRoomTest, TheAvatarObjectiveIsDoneByPlayingThroughItsGuide) {
    // The profile quest: rename the boutique, change the avatar; its guide for the second.
    GameProfile::get().setQuests(
        {questOf({2, 0, {{Quests::kBoutiqueRenamed, -1, 1}, {Quests::kAvatarChanged, -1, 1}}})});
    state->questBook = QuestBook();
    state->questBook.activeQuests[0] = 2;
    auto& guide = WalkthroughManager::sharedWalkthroughManager();
    guide.showWalkthroughForObjectiveAtIndexGroup(1, 0);
    ASSERT_TRUE(TutorialManager::sharedTutorialManager().isInTutorial());

    HudLayer::get()->openMainMenu();
    auto room = openRoom();
    ASSERT_NE(room, nullptr) << "the change button leads on under the guide's lock";
    EXPECT_FALSE(TutorialManager::sharedTutorialManager().isInTutorial());
    EXPECT_FALSE(guide.isWalkthroughActive());

    room->selectClothesTab();
    tapTile(*room, Row::kTopRow, indexIn(*room, Row::kTopRow, 16076));
    EXPECT_EQ(room->tempAvatar().topId(), 0);
    tapAt(room->saveButton()->convertToWorldSpace(Point(10, 10)));
    EXPECT_EQ(state->profile.avatarParts->topId(), 0);
    EXPECT_EQ(Quests::objectiveCount(*state, 0, 1), 1);
}

}  // namespace
}  // namespace boutique::test
