// The HUD's commerce buttons on the real HUD: bounces by their keys, the sale stickers, the
// limited-time offer pop-up shown once even while a copy waits in the queue, and the pad
// names of pictures.

#include <gtest/gtest.h>

#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "foundation/UserDefaults.h"
#include "game/kit/services/CommerceService.h"
#include "game/kit/services/GameServices.h"
#include "game/play/HudScreens.h"
#include "game/play/PopUpArt.h"
#include "support/HudCommerceButtonsTestPeer.h"
#include "support/HudFixture.h"

namespace boutique::test {
namespace {

// Stands in for the commerce service: tests set `sale` and `offer` directly, and the HUD sees them
// the next time it asks through isSale or hasActiveInAppOffer.
class FakeCommerce : public CommerceService {
public:
    bool sale = false, offer = false;
    bool isSale() override { return sale; }
    bool hasActiveInAppOffer() override { return offer; }
};

class CommerceButtonsTest : public HudFixture {
protected:
    // The fake is handed to GameServices before displayHuduttons runs, so the HUD's buttons are
    // first shown with it already in place.
    void SetUp() override {
        HudFixture::SetUp();
        commerce = std::make_shared<FakeCommerce>();
        GameServices::get().setCommerce(commerce);
        hud->displayHuduttons();
    }
    // Kept after SetUp so each test can change the flags and then call a refresh that reads them.
    std::shared_ptr<FakeCommerce> commerce;
};

// "-hd" goes in front of the last dot only, so "promo.v2.png" keeps its first dot. A name with no
// dot gets the suffix at its end, and an empty name gives "-hd" alone.
TEST(PadNames, SuffixGoesBeforeTheLastDot) {
    EXPECT_EQ(art::hdName("icon.png"), "icon-hd.png");
    EXPECT_EQ(art::hdName("promo.v2.png"), "promo.v2-hd.png");
    EXPECT_EQ(art::hdName("icon"), "icon-hd");
    EXPECT_EQ(art::hdName(""), "-hd");
}

// Each key has a rest scale and a high scale 0.05 above it. After 0.5 s the button nears the high
// scale. After another 0.5 s it is as far below rest, so 1.0 rest with 1.05 high gives 0.95. With
// the key turned off, the button is back at rest within 0.3 s.
TEST_F(CommerceButtonsTest, BouncesFollowTheirKeys) {
    struct Case {
        const char* key;
        float rest, high;
    };
    for (const Case& c :
         {Case{"specialOfferBounce", 1.0f, 1.05f}, Case{"crossPromBounce", 0.5f, 0.55f}}) {
        auto button = MenuItem::create();
        button->setScale(c.rest);
        scene->addChild(button);
        UserDefaults::standard().setBoolForKey(true, c.key);
        hud->commerce().manageMenuItemBounceWithKey(button.get(), c.key);
        advance(0.5f);
        EXPECT_NEAR(button->getScale(), c.high, 0.01f) << c.key;
        advance(0.5f);
        EXPECT_NEAR(button->getScale(), 2 * c.rest - c.high, 0.01f) << c.key;
        UserDefaults::standard().setBoolForKey(false, c.key);
        hud->commerce().manageMenuItemBounceWithKey(button.get(), c.key);
        advance(0.3f);
        EXPECT_FLOAT_EQ(button->getScale(), c.rest) << c.key;
    }
}

// The HUD's buttons come back after a visit that failed, as often as it fails: the offer
// button keeps one bounce. A tap on it ends the bounce at its rest scale.
TEST_F(CommerceButtonsTest, TheOfferButtonBouncesOnceAndATapRestsIt) {
    UserDefaults::standard().setBoolForKey(true, "specialOfferBounce");
    hud->displayHuduttons();
    auto button = HudCommerceButtonsTestPeer::getSpecialOfferBtn(*hud);
    ASSERT_NE(button, nullptr);
    // The count of running actions after the first display is the baseline. Three rounds of remove
    // and display must leave the same count, not one more bounce for each round.
    const auto running = button->numberOfRunningActions();
    ASSERT_GE(running, 1u);
    for (int failedVisit = 0; failedVisit < 3; ++failedVisit) {
        hud->removeHuduttons();
        hud->displayHuduttons();
    }
    EXPECT_EQ(button->numberOfRunningActions(), running);
    advance(0.3f);
    // At 0.3 s the bounce is midway. A scale of exactly 1.0 later therefore shows that the tap
    // stopped the bounce, not that it reached rest by chance.
    ASSERT_NE(button->getScale(), 1.0f) << "half way up";
    hud->commerce().clickSpecialOffer();
    EXPECT_FALSE(UserDefaults::standard().boolForKey("specialOfferBounce"));
    advance(0.6f);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
}

// The sticker and its coins appear only when a sale is on and the tutorial is not running. Ending
// the sale removes both.
TEST_F(CommerceButtonsTest, SaleStickersOnlyOutsideTheTutorial) {
    commerce->sale = true;
    setInTutorial(true);
    hud->commerce().refreshSaleSticky();
    EXPECT_EQ(HudCommerceButtonsTestPeer::getSaleSticky(*hud), nullptr);
    setInTutorial(false);
    hud->commerce().refreshSaleSticky();
    ASSERT_NE(HudCommerceButtonsTestPeer::getSaleSticky(*hud), nullptr);
    ASSERT_NE(HudCommerceButtonsTestPeer::getSaleStickyCoins(*hud), nullptr);
    EXPECT_NE(HudCommerceButtonsTestPeer::getSaleSticky(*hud)->getParent(), nullptr);
    commerce->sale = false;
    hud->commerce().refreshSaleSticky();
    EXPECT_EQ(HudCommerceButtonsTestPeer::getSaleSticky(*hud), nullptr);
    EXPECT_EQ(HudCommerceButtonsTestPeer::getSaleStickyCoins(*hud), nullptr);
}

TEST_F(CommerceButtonsTest, OfferPopUpOnceEvenWhileOneWaits) {
    int made = 0;
    HudScreens::add(ScreenKind::InAppOffersMenu, [&made](const ScreenArgs&) {
        ++made;
        return RecordingPopUp::make("offer");
    });
    // With pop-ups blocked, the offer waits in the queue. Two refreshes and a click must still
    // build it once and queue it once, and the click clears its bounce key.
    hud->popUps().blockPopups();  // the queue holds it back, as behind another pop-up
    commerce->offer = true;
    hud->commerce().refreshInAppOffers();
    hud->commerce().refreshInAppOffers();
    hud->commerce().clickInAppOffer();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(hud->popUps().getPopUpQueue().size(), 1u);
    EXPECT_TRUE(HudCommerceButtonsTestPeer::getInAppOfferBtn(*hud)->isVisible());
    EXPECT_FALSE(UserDefaults::standard().boolForKey("inAppOfferBounce"));
    // Once pop-ups are allowed, the queued offer shows. A refresh while it is on screen must not
    // build a second one.
    hud->popUps().allowPopups();
    advance(1);
    EXPECT_EQ(shown(), "offer");
    hud->commerce().refreshInAppOffers();
    EXPECT_EQ(made, 1) << "one on screen is not shown again";
    // The offer ends: the button goes and the pop-up on screen closes.
    commerce->offer = false;
    hud->commerce().refreshInAppOffers();
    EXPECT_FALSE(HudCommerceButtonsTestPeer::getInAppOfferBtn(*hud)->isVisible());
    advance(1);
    EXPECT_EQ(shown(), "");
}

}  // namespace
}  // namespace boutique::test
