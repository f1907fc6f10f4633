// The catwalk in the real store view: bought from the shop's record and paid for on the floor,
// tapped to open its show; the HUD's Show button with and without a catwalk; a catwalk taken
// out of storage; edit mode switching its lights.

#include <gtest/gtest.h>

#include "foundation/Clock.h"
#include "game/play/HudLayer.h"
#include "game/shows/Catwalk.h"
#include "game/shows/CatwalkMenu.h"
#include "game/shows/FashionShowIntro.h"
#include "game/shows/Install.h"
#include "game/shows/InstantFashionShowPopUp.h"
#include "support/CatalogueIds.h"
#include "support/StoreTouchFixture.h"

namespace boutique::test {
namespace {

// Each test runs on the store floor of StoreTouchFixture with the shows installed, and keeps the
// game state that the coin and level checks read.
class CatwalkStoreViewTest : public StoreTouchFixture {
protected:
    // The base fixture is built before shows::install, and clearFloor runs after both, so every
    // test begins with nothing placed on the floor.
    void SetUp() override {
        StoreTouchFixture::SetUp();
        shows::install();
        state = GameState::get();
        clearFloor();
    }
    // TearDown runs in the reverse order of SetUp: the shows are uninstalled while the base
    // fixture's store still exists.
    void TearDown() override {
        shows::uninstall();
        StoreTouchFixture::TearDown();
    }
    // Looks for a pop-up of type T, first in the HUD's active slot and then through its waiting
    // queue in order. It returns the first match, or nullptr when there is no HUD or no such
    // pop-up.
    template <class T>
    static std::shared_ptr<T> queued() {
        auto hud = HudLayer::existing();
        if (!hud) return nullptr;
        if (auto active = std::dynamic_pointer_cast<T>(hud->popUps().getActivePopUp()))
            return active;
        for (const auto& popUp : hud->popUps().getPopUpQueue()) {
            if (auto found = std::dynamic_pointer_cast<T>(popUp)) return found;
        }
        return nullptr;
    }
    // The intro is a HUD child found by its tag, not a queued pop-up. It needs a HUD, because
    // existing() is used here without a check.
    static std::shared_ptr<FashionShowIntro> intro() {
        return std::dynamic_pointer_cast<FashionShowIntro>(
            HudLayer::existing()->getChildByTag(HudLayer::kFashionShowIntroTag));
    }
    std::shared_ptr<GameState> state;
};

// Starts with 10000 coins. After placing at tile (4, 4) and tapping the pending catwalk, 2000 are
// left, so the catwalk cost 8000.
TEST_F(CatwalkStoreViewTest, ABoughtCatwalkOpensItsShowWhenTapped) {
    state->setPlayerMoney(10000);
    layer->setEditing(true);
    layer->putNewItem(record(kCatwalkId));
    tapTile(Point(4, 4));
    auto catwalk = std::dynamic_pointer_cast<Catwalk>(layer->theNewObject());
    ASSERT_NE(catwalk, nullptr) << "the catalogue's Catwalk is the shows' catwalk";
    // Tapping the pending object confirms it, and theNewObject turning null is how the purchase
    // shows.
    tap(viewPointOf(pointOn(catwalk)));
    ASSERT_EQ(layer->theNewObject(), nullptr) << "bought";
    EXPECT_EQ(state->playerMoney(), 2000) << "for 8000 coins";
    layer->setEditing(false);

    // 2.5 s is past the 2 s within which a new catwalk starts its lights.
    run(2.5);
    EXPECT_TRUE(catwalk->animationRunning()) << "its lights within 2 s";
    tap(viewPointOf(pointOn(catwalk)));
    auto opened = intro();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->themeObject(), catwalk->nextTheme());

    // Edit mode puts the lights out at once and keeps them out; leaving it lights them again
    // by the next check.
    layer->setEditing(true);
    EXPECT_FALSE(catwalk->animationRunning());
    // 4 s is longer than the 2.1 s after which leaving edit mode relights them, so the lights
    // staying dark here is edit mode's doing.
    run(4);
    EXPECT_FALSE(catwalk->animationRunning());
    layer->setEditing(false);
    run(2.1);
    EXPECT_TRUE(catwalk->animationRunning());
}

// With no catwalk placed, the Show button queues the CatwalkMenu notice. It is available only from
// level 5, the lowest level among the catalogue's catwalks.
TEST_F(CatwalkStoreViewTest, TheShowButtonFindsTheCatwalkOrNamesTheLevel) {
    auto hud = HudLayer::existing();
    ASSERT_NE(hud, nullptr);
    hud->catwalkButtonClicked();
    auto notice = queued<CatwalkMenu>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->catwalkAvailable(), state->playerLevel() >= 5);
    EXPECT_EQ(notice->minLevel(), 5) << "the lowest level of the catalogue's catwalks";
    clearMessages();

    // With a catwalk placed, the button goes to it. When its show is 600 s away it offers the
    // instant show and opens no intro; one second past due it opens the intro.
    auto catwalk = std::dynamic_pointer_cast<Catwalk>(placed(kCatwalkId, Point(4, 4), 1));
    ASSERT_NE(catwalk, nullptr);
    catwalk->setNextShow(Clock::now() + 600);
    hud->catwalkButtonClicked();
    EXPECT_NE(queued<InstantFashionShowPopUp>(), nullptr) << "not due: the instant show";
    EXPECT_EQ(intro(), nullptr);
    clearMessages();
    catwalk->setNextShow(Clock::now() - 1);
    hud->catwalkButtonClicked();
    EXPECT_NE(intro(), nullptr);
}

// A catwalk put back from storage is due half its 3600 s period later, 1800 s, so it is not due at
// once. The 1 s tolerance covers the clock between reading now and placing.
TEST_F(CatwalkStoreViewTest, ACatwalkOutOfStorageWaitsHalfItsPeriod) {
    const double now = Clock::now();
    layer->setEditing(true);
    layer->putStoredItem(record(kCatwalkId), 0);
    auto catwalk = std::dynamic_pointer_cast<Catwalk>(layer->theNewObject());
    ASSERT_NE(catwalk, nullptr);
    EXPECT_NEAR(catwalk->nextShow(), now + 1800, 1.0);
    EXPECT_FALSE(catwalk->isFashionShowAvailable());
}

}  // namespace
}  // namespace boutique::test
