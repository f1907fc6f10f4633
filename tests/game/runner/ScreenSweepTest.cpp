// Every screen and pop-up of the game opened as a player opens them, on each device, and
// read as the player reads them: each label's worst line meets its contrast (4.5:1, 3:1 for
// text of 18 points and more), no label runs off the picture it lies on or lies under
// another picture, and the goods on the store's floor hang on, or stand on, the picture of
// what holds them. The table of screens below is the list every new screen joins.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/PictureDecoder.h"
#include "engine/render/PixelBuffer.h"
#include "foundation/Clock.h"
#include "foundation/Compression.h"
#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"
#include "game/commerce/AppRating.h"
#include "game/commerce/InAppOffer.h"
#include "game/commerce/InAppOfferController.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/data/Install.h"
#include "game/data/ItemObject.h"
#include "game/data/OrderedItem.h"
#include "game/data/QuorSettings.h"
#include "game/data/SaveRange.h"
#include "game/data/StoreObject.h"
#include "game/kit/Install.h"
#include "game/play/HudLayer.h"
#include "game/runner/LabelContrast.h"
#include "game/shows/Catwalk.h"
#include "game/shows/Install.h"
#include "game/social/SocialState.h"
#include "game/store/Container.h"
#include "game/store/Install.h"
#include "game/store/ItemClasses.h"
#include "game/store/Level.h"
#include "game/store/Machine.h"
#include "game/store/Merchandise.h"
#include "platform/DesktopDeviceIdentity.h"
#include "support/CatalogueIds.h"
#include "support/CatwalkPlacement.h"
#include "support/CheckoutPaths.h"
#include "support/CrossPromotionSettings.h"
#include "support/EchoServer.h"
#include "support/HeadlessScenario.h"
#include "support/LabelReading.h"
#include "support/ScreenLayoutChecks.h"

namespace boutique::test {
namespace {

// How the saved store is set before a screen is opened.
enum class Save {
    AsTheTutorialLeftIt,
    Level8,                // the player at level 8: the shop's later tabs, the mystery boxes
    WithAChallenge,        // a challenge running for a day, as reaching level 3 starts one
    EveryHolder,           // one of every rack and table of the catalogue on the floor, stocked
    WithASpin,             // a free spin of the wheel of fortune waiting, as the calendar gives one
    Level8WithAChallenge,  // both: the HUD shows the mystery box above the challenge's timer
    AtTheTitle,            // as the tutorial left it, the screen opened from the title menu (its
                           // lines' times from the start, no store before them)
    WithACatwalk,          // the player at level 8 with a catwalk on the floor, its show due
    Level12,               // the player at level 12, never paid: the purchase lists hold a sale
    WithAnOffer,           // at level 8, a limited-time offer kept from the server's last reply
    WithSpecialOffers,     // at level 8, three special offers kept from the server's last reply
    WithAGift,             // a gift on the floor, as a neighbour's visit leaves one
    MachinesReady,         // every machine on the floor done with its order, side by side
    MachinesEveryState,    // machines side by side, one at work, one done, one broken
    MachinesAtTheBackWall,  // machines side by side along the back wall, each at work, done or
                            // broken, and no other machine on the floor
    WithANeighbour,         // the player known to the stand-in social server as Mira, whose
                            // neighbour Nora keeps a store and a guest book there
    WithMail,               // as WithANeighbour, with a friend request from Lena and a gem
                            // from Nora waiting for Mira on the server
    PromotionReached,       // at level 5, the sibling game's promotion taken ("Get it") and the
                            // stand-in social server telling that game's level 6
    NearLevel20,            // at level 19, a point of experience short of level 20
    RatingDue,              // the sixth launch, more than a day after the first: the rate prompt
    OfflineWithFriends,     // Mira with her neighbour Nora's row kept from an earlier session,
                            // and no social server answering
    NeighbourAtWork,        // as WithANeighbour, Nora's store a copy of one whose machines
                            // stand side by side at work, done or broken
};

// One screen: its name, how the saved store is set, the script lines that open it from the
// store view (times from the moment the start's day bonus is collected), and a text only
// that screen shows, so that a screen which did not open cannot pass. Every label shows its
// text, but those behind a picture that spans the screen (a pop-up's veil, a screen's
// backdrop) and those the screen hides on purpose (`hides`, texts split by '|'). The screen
// is measured three seconds after its last line.
struct SweepScreen {
    const char* name;
    Save save;
    const char* opens;
    const char* mustShow;
    const char* hides = "";
    // The machines side by side, in the floor's order, of a store with machines in every
    // state: 'S' sewing, 'D' done, 'B' broken.
    const char* machines = "SDB";
};

// The screens, a group to a test on each device. A screen that opens from the tutorial's
// own steps is measured while the tutorial plays.
struct SweepGroup {
    const char* name;
    std::vector<SweepScreen> screens;
};

const std::vector<SweepGroup>& sweepGroups() {
    static const std::vector<SweepGroup> groups = {
        {"store",
         {
             // The Design button's caption reads on the bare store view alone: a pop-up veils
             // it, the shop's tabs stand in its place, the title and city cover it.
             {"store-view", Save::AsTheTutorialLeftIt, "0 wait-idle", "=Design"},
             {"every-holder", Save::EveryHolder, "0 wait-idle", "=Design"},
             {"quests", Save::AsTheTutorialLeftIt, "0 tap-node quest_button_0.png", "Reward:"},
             // The gear leads back to the title, whose words are its buttons' pictures.
             {"title-again", Save::AsTheTutorialLeftIt, "0 tap-node main_meni_button.png",
              "picture load_title.png"},
             // The city's map covers the HUD's buttons and level bar (on the tall phone too, where
             // it does not reach the screen's sides); its coin and gem bars stay over it.
             {"city", Save::AsTheTutorialLeftIt, "0 tap-node town_button.png", "=BUY",
              "Design|Floors|Show|2|28"},
             {"reputation", Save::AsTheTutorialLeftIt, "0 tap-node satisfacion_bar.png",
              "Store Reputation"},
             {"floors", Save::AsTheTutorialLeftIt, "0 tap-node floor_hud.png",
              "picture active_floor_button.png"},
             {"challenge", Save::WithAChallenge, "2 tap-node timer_button.png",
              "Fashion Challenge!"},
         }},
        {"store-menus",
         {
             {"wheel", Save::WithASpin, "0 wait-idle", "Spin the wheel!"},
             {"wheel-won", Save::WithASpin, "0 wait-idle\n2 spin\n14 wait-idle", "You have won!"},
             {"expand", Save::AsTheTutorialLeftIt, "0 tap-node arrow_expand.png", "Expand!"},
             {"machine-menu", Save::AsTheTutorialLeftIt, "0 tap-node Machine", "Baseball Cap"},
             {"machine-sewing", Save::AsTheTutorialLeftIt,
              "0 tap-node Machine\n3 tap-node catalog_item_bg.png\n6 tap-node Machine",
              "Instant Sew"},
             {"settings", Save::AtTheTitle, "1 tap-node settings_button.png", "Game Music"},
             {"profile", Save::AtTheTitle, "1 tap-node profile_button.png", "Boutique Name"},
             // The desktop has no page of the maker's other games: the title's button says so.
             {"more-games", Save::AtTheTitle, "1 tap-node moregames_button.png",
              "not available on this computer"},
             // A start some time after the save may greet the player with the coins earned
             // meanwhile first.
             {"daily-reward", Save::AtTheTitle,
              "3 tap-node play_button.png\n5 wait-idle\n7 tap-node-if ok\n8 wait-idle", "Collect"},
         }},
        // Pop-ups of the store's locked and edited things.
        {"pop-ups",
         {
             // A card of a later level, tapped: its price in gems to unlock it early.
             {"item-locked", Save::AsTheTutorialLeftIt,
              "0 tap-node Design\n3 tab 2\n6 tap-node Level 3", "Do you want to unlock"},
             {"item-info", Save::AsTheTutorialLeftIt,
              "0 tap-node Design\n3 tab 2\n6 tap-node info_btn.png", "Buy"},
             // The Show button before the first catwalk can be bought.
             {"locked-show", Save::AsTheTutorialLeftIt, "0 tap-node Show",
              "Fashion Show will be available"},
         }},
        {"more-pop-ups",
         {
             // The first quest collected (it brings level 3), the second one open with its tasks.
             {"quest-open", Save::AsTheTutorialLeftIt,
              "0 tap-node quest_button_0.png\n2 tap-node Collect\n5 tap-node x_button_round.png\n"
              "7 tap-node quest_button_0.png",
              "Buy a table"},
             // A piece kept for players who joined through Facebook, which the desktop lacks.
             {"facebook-connect", Save::Level8,
              "0 tap-node Design\n3 tab 11\n6 tap-node Friendship Bench", "Facebook Connect"},
             // The floor's rack chosen in the design mode, then its sell button.
             {"design-sell", Save::AsTheTutorialLeftIt,
              "0 tap-node Design\n3 floor 242 219\n5 tap-node sell_item.png",
              "Are you sure you want to sell"},
         }},
        {"others",
         {
             {"store-with-challenge", Save::Level8WithAChallenge, "0 wait-idle", "Design"},
             // Each machine's READY reads whole on its own cloud among its neighbours'.
             {"machines-ready", Save::MachinesReady, "0 wait-idle", "READY"},
             // A machine at work, one done and one broken side by side in every order, each
             // cloud's words reading on it, clear of the others' clouds and bars.
             {"machines-every-state", Save::MachinesEveryState, "0 wait-idle", "=FIX", "", "SDB"},
             {"machines-sewing-broken-done", Save::MachinesEveryState, "0 wait-idle", "=FIX", "",
              "SBD"},
             {"machines-done-sewing-broken", Save::MachinesEveryState, "0 wait-idle", "=FIX", "",
              "DSB"},
             {"machines-done-broken-sewing", Save::MachinesEveryState, "0 wait-idle", "=FIX", "",
              "DBS"},
             {"machines-broken-sewing-done", Save::MachinesEveryState, "0 wait-idle", "=FIX", "",
              "BSD"},
             {"machines-broken-done-sewing", Save::MachinesEveryState, "0 wait-idle", "=FIX", "",
              "BDS"},
         }},
        // Machines in a row against the back wall, whose clouds meet the HUD's top bar and the
        // screen's top where they stand on their machines: each cloud's word, price, tick and bar
        // on the screen and clear of the HUD, at the view the floor opens on and with the floor
        // dragged up under the bar.
        {"machines-back-wall",
         {
             {"back-wall-broken", Save::MachinesAtTheBackWall, "0 wait-idle", "=FIX", "", "BBBB"},
             {"back-wall-sewing-done", Save::MachinesAtTheBackWall, "0 wait-idle", "READY", "",
              "SDSD"},
             {"back-wall-done-sewing-broken", Save::MachinesAtTheBackWall, "0 wait-idle", "READY",
              "", "DSBD"},
             {"back-wall-broken-scrolled", Save::MachinesAtTheBackWall, "0 scroll-up", "=FIX", "",
              "BBBB"},
             {"back-wall-sewing-done-scrolled", Save::MachinesAtTheBackWall, "0 scroll-up", "READY",
              "", "DSDS"},
         }},
        // Each state a machine's cloud shows, on its own among working machines and among
        // the others: a working machine's bar alone, READY, FIX and its price, and a repair under
        // way as a player starts it with a tap on a broken machine's FIX (FIXING and its bar on
        // the cloud), mid-floor and along the back wall; and in a neighbour's store, where a
        // machine at work shows the cloud that offers help and the others show none.
        {"cloud-states",
         {
             {"cloud-working", Save::MachinesEveryState, "0 wait-idle",
              "picture repair_progress_background.png", "", "SSS"},
             {"cloud-done", Save::MachinesEveryState, "0 wait-idle", "=READY", "", "SDS"},
             {"cloud-broken", Save::MachinesEveryState, "0 wait-idle", "=FIX", "", "SBS"},
             {"cloud-repairing", Save::MachinesEveryState, "0 tap-node FIX", "=FIXING", "", "BSD"},
             {"cloud-repairing-alone", Save::MachinesEveryState, "0 tap-node FIX", "=FIXING", "",
              "SBS"},
             {"cloud-repairing-back-wall", Save::MachinesAtTheBackWall, "0 tap-node FIX", "=FIXING",
              "", "SBDS"},
             {"cloud-help-at-neighbour", Save::NeighbourAtWork,
              "0 tap-node social_button.png\n1 tap-node Visit\n2 wait-idle\n2 tap-node ok\n"
              "3 wait-idle",
              "picture pop-up-cloud-help.png", "", "SDB"},
         }},
        {"shows",
         {
             {"show-intro", Save::WithACatwalk, "0 tap-node Show", "Your theme is:"},
             {"show-dressing", Save::WithACatwalk, "0 tap-node Show\n2 tap-node BEGIN",
              "Select item from each category:"},
             // The third judge holds up a card about 7 s after Next.
             {"show-judging", Save::WithACatwalk,
              "0 tap-node Show\n2 tap-node BEGIN\n4 tap-node Next\n9 wait-idle",
              "picture revija_background_drugi-screeen.png"},
             {"show-comments", Save::WithACatwalk,
              "0 tap-node Show\n2 tap-node BEGIN\n4 tap-node Next\n21 wait-idle",
              "CONGRATULATIONS!"},
             // A show held, the achievement closed: the catwalk offers the next one for gems.
             {"instant-show", Save::WithACatwalk,
              "0 tap-node Show\n2 tap-node BEGIN\n4 tap-node x_button_red.png\n"
              "6 tap-node x_button_round.png\n8 tap-node Show",
              "INSTANT FOR 5"},
             {"dressing-room", Save::AtTheTitle, "2 tap-node profile_button.png\n5 tap-node change",
              "Save"},
         }},
        {"social",
         {
             // With no server answering, once the wait for it is over: the pop-up says so.
             {"community", Save::AsTheTutorialLeftIt, "0 tap-node social_button.png\n17 wait-idle",
              "The Quorin servers do not answer"},
         }},
        // The server answers in real time: each step that waits for an answer waits for it
        // (wait-idle, or a tap-node on what the answer shows).
        {"visit",
         {
             {"invitations", Save::WithANeighbour,
              "0 tap-node social_button.png\n1 tap-node send_gift.png", "Invitations"},
             {"welcome", Save::WithANeighbour,
              "0 tap-node social_button.png\n1 tap-node Visit\n2 wait-idle",
              "Welcome to Nora's shop!"},
             {"guest-book", Save::WithANeighbour,
              "0 tap-node social_button.png\n1 tap-node Visit\n2 tap-node ok\n"
              "3 tap-node wall_button.png\n4 tap-node See you at the show!",
              "See you at the show!"},
         }},
        // The community pop-up's tabs as Mira sees them: her mail, her neighbour's row under
        // her account, the street's featured players, and her own guest book.
        {"community-tabs",
         {
             {"community-inbox", Save::WithMail,
              "0 tap-node social_button.png\n1 wait-idle\n2 tap-node Inbox\n"
              "3 tap-node Lena wants to be your friend!",
              "Lena wants to be your friend!"},
             {"community-friends", Save::WithANeighbour,
              "0 tap-node social_button.png\n1 wait-idle\n2 tap-node Friends\n3 tap-node Nora",
              "Your Quorin ID:  Mira"},
             {"community-featured", Save::WithANeighbour,
              "0 tap-node social_button.png\n1 wait-idle\n2 tap-node Community\n"
              "3 tap-node Lena",
              "Lena"},
             {"community-guestbook", Save::WithANeighbour,
              "0 tap-node social_button.png\n1 wait-idle\n2 tap-node Guestbook\n"
              "3 tap-node Lovely shop!",
              "Your window made me stop"},
         }},
        // The purchase lists hold many cells each: coins and gems are a test apiece.
        {"coins",
         {
             {"coin-list", Save::Level8, "0 tap-node coins_bar.png", "Purchase Coins"},
             {"coin-sale", Save::Level12, "0 tap-node coins_bar.png", "Ends:"},
         }},
        {"gems",
         {
             {"gem-list", Save::Level8, "0 tap-node gems_bar.png", "Purchase Gems"},
             {"gem-sale", Save::Level12, "0 tap-node gems_bar.png", "Ends:"},
         }},
        {"purchases",
         {
             // The desktop has no store: a pack's button says so.
             {"store-unavailable", Save::Level8, "0 tap-node coins_bar.png\n3 tap-node Get Coins",
              "Store unavailable"},
             {"offer", Save::WithAnOffer, "0 tap-node limited_time_offer_icon.png", "Get all for"},
             {"special-offers", Save::WithSpecialOffers, "0 tap-node special_offer_icon.png",
              "Special"},
             {"mystery-boxes", Save::Level8, "0 tap-node mb0.png", "Mystery Box"},
             {"gift", Save::WithAGift, "0 tap-node Gift", "storage tab"},
         }},
        {"shop",
         {
             {"shop-featured", Save::Level8, "0 tap-node Design\n3 tab 0", "Featured Items"},
             {"shop-tables", Save::Level8, "0 tap-node Design\n3 tab 1", "Tables and Stands"},
             {"shop-racks", Save::Level8, "0 tap-node Design\n3 tab 2", "Racks"},
             {"shop-mirrors", Save::Level8, "0 tap-node Design\n3 tab 3",
              "Mirrors and Changing Rooms"},
         }},
        {"shop-fittings",
         {
             {"shop-stairs", Save::Level8, "0 tap-node Design\n3 tab 4", "Elevators and Stairs"},
             {"shop-machines", Save::Level8, "0 tap-node Design\n3 tab 5", "Sewing Machines"},
             {"shop-staff", Save::Level8, "0 tap-node Design\n3 tab 6", "Sellers and Cashiers"},
             {"shop-catwalk", Save::Level8, "0 tap-node Design\n3 tab 7", "Catwalk"},
         }},
        {"shop-more",
         {
             {"shop-tiles", Save::Level8, "0 tap-node Design\n3 tab 8", "Tiles"},
             {"shop-wall", Save::Level8, "0 tap-node Design\n3 tab 9", "Wall"},
             {"shop-windows", Save::Level8, "0 tap-node Design\n3 tab 10", "Windows and Doors"},
             {"shop-furniture", Save::Level8, "0 tap-node Design\n3 tab 11", "Furniture"},
             {"shop-gifts", Save::Level8, "0 tap-node Design\n3 tab 12", "Gifts"},
         }},
        {"shop-last",
         {
             {"shop-misc", Save::Level8, "0 tap-node Design\n3 tab 13", "Misc"},
             {"shop-expand", Save::Level8, "0 tap-node Design\n3 tab 14", "Expand"},
             {"shop-boosts", Save::Level8, "0 tap-node Design\n3 tab 15", "Enhancement"},
             {"shop-storage", Save::Level8, "0 tap-node Design\n3 tab 16", "Storage"},
             // At level 2 the first expansion is new: its card wears the "Unlocked!" ribbon.
             {"shop-expand-unlocked", Save::AsTheTutorialLeftIt, "0 tap-node Design\n3 tab 14",
              "Expand to 8x10"},
         }},
        // Pop-ups a later game brings.
        {"later-pop-ups",
         {
             // The sibling game's level reached: the promotion pays on the next start.
             {"promotion-reward", Save::PromotionReached, "0 wait-idle\n2 wait-idle",
              "Thanks for completing the quest!"},
             // The first quest's experience brings level 20, whose cards have long names.
             {"level-20", Save::NearLevel20, "0 tap-node quest_button_0.png\n2 tap-node Collect",
              "You have unlocked:"},
             {"rate-prompt", Save::RatingDue,
              "3 tap-node play_button.png\n5 wait-idle\n7 tap-node-if ok\n8 wait-idle",
              "If you enjoy using Modaria"},
             // The kept list shows, and the notice that no server answers shows over it; the
             // friend's gift button then answers.
             {"community-offline-list", Save::OfflineWithFriends,
              "0 tap-node social_button.png\n9 tap-node Nora", "The Quorin servers do not answer"},
             {"community-offline-gift", Save::OfflineWithFriends,
              "0 tap-node social_button.png\n9 tap-node Nora\n10 tap-node send_gift.png",
              "=No answer"},
         }},
        // The one-button notices the game raises over its screens.
        {"notices",
         {
             // The running challenge's gift, tapped: the piece it wins.
             {"challenge-gift", Save::WithAChallenge,
              "2 tap-node timer_button.png\n4 tap-node gift_hot_offer_icon.png", "is yours!"},
             // A store of a later level, tapped on the city's map.
             {"city-sorry", Save::AsTheTutorialLeftIt, "0 tap-node town_button.png\n3 tap-node BUY",
              "It will be available at level"},
             // Past level 7 the machine's later cards open, with their larger experience.
             {"machine-menu-level8", Save::Level8, "0 tap-node pop-up-cloud-accesorries.png",
              "=+16xp"},
             // The second quest's guide leads through the title menu to the Profile button.
             {"profile-guide", Save::AsTheTutorialLeftIt,
              "0 tap-node quest_button_3.png\n2 tap-node button_guide.png\n"
              "4 tap-node main_meni_button.png",
              "picture profile_button.png"},
         }},
    };
    return groups;
}

// The tutorial's own screens, measured at these times of its run (HeadlessScenario's taps).
struct TutorialScreen {
    double time;
    const char* name;
    const char* mustShow;
    const char* hides = "";
};
const std::vector<TutorialScreen>& tutorialScreens() {
    static const std::vector<TutorialScreen> screens = {
        {1, "title", "picture play_button.png"},
        {6.5, "new-store", "Welcome"},
        // The shop closed, the clothes machine idle: its cloud asks for an order.
        {26.5, "machine-idle", "picture pop-up-cloud-clothes.png"},
        {14, "tutorial-shop", "Tap on the racks tab"},
        // The machine sewing the Red Pants: its cloud is its bar alone, the guide arrow on it.
        {33.5, "machine-sewing-bar", "picture repair_progress_background.png"},
        {37, "machine-status", "Red Pants"},
        // Sewn at once: the machine's cloud says so among its neighbours' clouds.
        {40.5, "machine-done", "READY"},
        {44, "machine-ready", "Place in Store"},
        {52, "level-up", "You have unlocked:"},
        {55, "achievement", "You earned an achievement"},

    };
    return screens;
}

// Labels (the screen and the label's whole text) that are not read, each with why: a
// reader of text misreads them however well they are drawn, or the screen shows them cut.
// A label that loses strokes as it is drawn never belongs here.
const std::map<std::pair<std::string, std::string>, std::string>& unreadable() {
    static const std::map<std::pair<std::string, std::string>, std::string> labels = {
        {{"mystery-boxes", "Giant Mystery Box"},
         "the list's third card lies half out of the list's window until it is scrolled in"},
        {{"special-offers", "Glass Stand"},
         "the list's third card lies half out of the list's window until it is scrolled in"},
        {{"special-offers", "1,250,000"},
         "the third card's price is cut by the list's window (the second card's reads)"},
        {{"special-offers", "900"}, "the old price, struck through: a line runs over its digits"},
        {{"special-offers", "2,200"}, "the old price, struck through: a line runs over its digits"},
    };
    return labels;
}

// Screens whose words are all pictures (the title's buttons), each with why: the labels the
// sweep finds there are the store's behind the screen's backdrop. Any other screen fails when
// none of its labels shows.
const std::map<std::string, std::string>& screensOfPictures() {
    static const std::map<std::string, std::string> screens = {
        {"title", "the title's buttons are pictures, drawn before the store has labels"},
        {"title-again", "the title over the store: its buttons are pictures"},
        {"profile-guide", "the title over the store, the guide's arrow on its Profile button"},
    };
    return screens;
}

class ScreenSweepTest : public HeadlessScenario,
                        public ::testing::WithParamInterface<std::tuple<const char*, std::string>> {
protected:
    std::string device() const { return std::get<0>(GetParam()); }
    // The device the game is played on now: the test's, or its reference device while the
    // sizes of its labels are taken.
    std::string playing() const { return reference_.empty() ? device() : reference_; }
    std::string reference_;

    // The first-run tutorial as a new player taps through it (HeadlessScenario's steps), on
    // any device: buttons and cards by their pictures and captions, the floor where the
    // store view's first frame shows its tiles. The pad shows the floor larger and lower.
    int playTheTutorialHere(const std::string& extra) {
        auto floor = [this](float x, float y) { return floorPoint(x, y); };
        const std::string script =
            "4.5 tap-node play_button.png\n"
            "9 tap-node Design\n"
            "12 tap-node ftab2.png\n"
            "15 tap-node item_bg_unlocked.png\n"
            "18 tap " +
            floor(242, 219) +
            "\n"
            "21 tap " +
            floor(242, 219) +
            "\n"
            "24 tap-node x_button_round.png\n"
            "28 tap " +
            floor(70, 202) +
            "\n"
            "31 tap-node catalog_item_bg.png\n"
            "35 tap " +
            floor(70, 202) +
            "\n"
            "38 tap-node Instant Sew\n"
            "42 tap " +
            floor(70, 202) +
            "\n"
            "45 tap-node Place in Store\n"
            "49 tap " +
            floor(253, 194) +
            "\n"
            "53 tap-node x_button_round.png\n";
        return run(60, script + extra, playing());
    }

    // A point of the floor given where the phone's store view shows it, on the device played
    // now: the pad shows the floor larger and lower.
    std::string floorPoint(float x, float y) const {
        std::ostringstream at;
        if (playing().starts_with("pad")) {
            at << std::lround(2.34f * x - 49) << " " << std::lround(2.34f * y + 13);
        } else {
            at << x << " " << y;
        }
        return at.str();
    }

    // The lines that measure a screen at `time`; where the screen names a picture only it shows
    // ("picture NAME"), the run fails unless that picture shows on the frame, after the
    // measures are written.
    std::string measureLines(double time, const std::string& name, const std::string& mustShow) {
        std::ostringstream line;
        if (!reference_.empty()) {
            line << time << " contrast " << file(name + ".ref.json").string() << "\n";
            return line.str();
        }
        // The scene read before the frame is drawn again: it must stand as the frame shows it.
        line << time << " dump " << file(name + ".dump.json").string() << "\n"
             << time << " goods " << file(name + ".goods.json").string() << "\n"
             << time << " contrast " << file(name + ".json").string() << "\n";
        if (mustShow.starts_with("picture "))
            line << time << " shows " << mustShow.substr(8) << "\n";
        // Pictures of the screens measured, for a developer who looks at what fails.
        if (const char* shots = std::getenv("BOUTIQUE_SWEEP_SHOTS")) {
            line << time << " screenshot " << shots << "/" << playing() << "-" << name << ".png\n";
        }
        return line.str();
    }

    // A shop tab as a player opens it: the strip of tabs along the foot of the screen (where
    // the shop opens) dragged until the tab is in the middle, then the tab tapped. The script
    // lines from `at`, and the time of the tap.
    std::pair<std::string, double> openShopTab(double at, int tab) const {
        const bool pad = playing().starts_with("pad");
        const double width = playing() == "tall" ? 568 : pad ? 1024 : 480;
        const double pitch = pad ? 181 : 85;  // a tab and the gap after it
        const double stripY = pad ? 730 : 301;
        const double offset = std::max(0.0, (tab + 0.5) * pitch - width / 2);
        const int drags = int(std::ceil(offset / (0.6 * width)));
        std::ostringstream out;
        for (int i = 0; i < drags; ++i) {
            const double from = 0.8 * width;
            out << at << " drag " << from << " " << stripY << " " << from - offset / drags << " "
                << stripY << " 0.5\n";
            at += 0.7;
        }
        at += 0.3;
        out << at << " tap-node ftab" << tab << ".png\n";
        return {out.str(), at};
    }

    // A quick stroke across the wheel of fortune from its left to its top, which spins it:
    // the wheel's middle lies at (145, 151) of its pop-up's 480 x 320 art, in the middle of
    // the screen (the pad's art is twice the size, drawn a fifteenth larger).
    std::string spinTheWheel(double at) const {
        const bool pad = playing().starts_with("pad");
        const double width = playing() == "tall" ? 568 : pad ? 1024 : 480;
        const double height = pad ? 768 : 320;
        const double scale = pad ? 2 * 1.0667 : 1;
        const double x = width / 2 + (145 - 240) * scale, y = height / 2 - (151 - 160) * scale;
        const double reach = 70 * scale;
        std::ostringstream out;
        out << at << " drag " << x - reach << " " << y << " " << x << " " << y - reach << " 0.1\n";
        return out.str();
    }

    // The floor dragged up by a third of the screen's height, from the middle of the screen:
    // what stands at the back comes up under the HUD's top bar.
    std::string scrollUp(double at) const {
        const Size screen = screenOf(playing());
        std::ostringstream out;
        out << at << " drag " << screen.width / 2 << " " << 0.7 * screen.height << " "
            << screen.width / 2 << " " << 0.37 * screen.height << " 0.5\n";
        return out.str();
    }

    // The script that opens a screen from the start and measures it three seconds after its
    // last line (`lastLine_` keeps that time).
    std::string screenScript(const SweepScreen& screen) {
        // The start: Play, then the day's bonus collected; the screen's lines follow at 10 s.
        // The rate prompt stands before the day's bonus: its screen plays the start itself.
        const bool atTitle = screen.save == Save::AtTheTitle || screen.save == Save::RatingDue;
        const double opened = atTitle ? 0 : 10;
        std::string script =
            atTitle ? "" : "3 tap-node play_button.png\n7 tap-node-if ok\n8 tap-node Collect\n";
        double last = 0;
        std::istringstream lines(screen.opens);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            double at = 0;
            std::string rest;
            words >> at;
            std::getline(words, rest);
            if (rest == " spin") {
                script += spinTheWheel(opened + at);
                last = std::max(last, at);
                continue;
            }
            if (rest.starts_with(" floor ")) {
                // A point of the floor as the phone's store view shows it.
                std::istringstream point(rest.substr(7));
                float x = 0, y = 0;
                point >> x >> y;
                std::ostringstream out;
                out << opened + at << " tap " << floorPoint(x, y) << "\n";
                script += out.str();
                last = std::max(last, at);
                continue;
            }
            if (rest == " scroll-up") {
                script += scrollUp(opened + at);
                last = std::max(last, at + 1);
                continue;
            }
            if (rest.starts_with(" tab ")) {
                const auto [lines, end] = openShopTab(opened + at, std::stoi(rest.substr(5)));
                script += lines;
                last = std::max(last, end - opened);
                continue;
            }
            last = std::max(last, at);
            std::ostringstream out;
            out << opened + at << rest << "\n";
            script += out.str();
        }
        lastLine_ = opened + last + 3;
        return script + measureLines(lastLine_, screen.name, screen.mustShow);
    }
    double lastLine_ = 0;

    // What does not read on the screen, one line each; empty when all of it reads.
    // Whether the measured label is a word of a machine's cloud that goes under the HUD or off
    // the screen with its machine (layout::cloudPartsCutWithTheirMachine), or under another
    // machine's cloud the HUD pushed down over it (cutOf): it is not looked at.
    static bool cutWithItsMachine(const std::vector<layout::Box>& cut, const Json& m) {
        const layout::Box b = layout::boxOf(m["rect"]);
        return std::any_of(cut.begin(), cut.end(), [&](const layout::Box& c) {
            return b.midX() >= c.x && b.midX() <= c.right() && b.midY() >= c.y &&
                   b.midY() <= c.bottom() && std::abs(b.width - c.width) < 1 &&
                   std::abs(b.height - c.height) < 1;
        });
    }
    // With them, the words of a cloud whose machine goes under the top bar that a cloud pushed
    // down by the HUD is drawn over (layout::cloudPartsUnderAPushedCloud).
    std::vector<layout::Box> cutOf(const std::string& name) {
        const Size screen = screenOf(device());
        const Json dump = load(name + ".dump.json");
        std::vector<layout::Box> cut =
            layout::cloudPartsCutWithTheirMachine(dump, screen.width, screen.height);
        for (const layout::Box& b :
             layout::cloudPartsUnderAPushedCloud(dump, screen.width, screen.height))
            cut.push_back(b);
        return cut;
    }

    std::string faultsOf(const std::string& name, const std::string& mustShow,
                         const std::string& hides) {
        std::string faults;
        const Json measures = load(name + ".json");
        const std::vector<layout::Box> cut = cutOf(name);
        // A screen whose words are all pictures names a picture only it shows ("picture
        // NAME"): the scene holds it visible, and the run's `shows` line found it showing on
        // the frame. "=TEXT" is a label of exactly that text, else a label holding the text.
        const bool picture = mustShow.starts_with("picture ");
        const bool exact = mustShow.starts_with("=");
        const std::string wanted = picture ? mustShow.substr(8)
                                   : exact ? mustShow.substr(1)
                                           : mustShow;
        bool found = picture && showsPicture(load(name + ".dump.json")["scene"], wanted);
        for (const auto& m : measures) {
            if (cutWithItsMachine(cut, m)) continue;
            const int ink = m["inkPixels"].get<int>();
            std::string text = m["text"];
            std::replace(text.begin(), text.end(), '\n', ' ');
            if (ink < LabelContrast::kFewestPixels) {
                const bool hidden =
                    ("|" + hides + "|").find("|" + m["text"].get<std::string>() + "|") !=
                    std::string::npos;
                if (offTheScreen(m) || m["veiled"].get<bool>() || hidden) continue;
                std::ostringstream why;
                why << "  \"" << text.substr(0, 40) << "\" shows no text: " << m["coveredPixels"]
                    << " text pixels covered";
                if (!m["coveredBy"].get<std::string>().empty())
                    why << " by " << m["coveredBy"].get<std::string>();
                faults += why.str() + "\n";
                continue;
            }
            if (!picture && (exact ? text == wanted : text.find(wanted) != std::string::npos))
                found = true;
            std::ostringstream why;
            const double ratio = m["contrast"];
            const float points = m["points"];
            if (ratio < LabelContrast::readableFor(points)) {
                const Json& word = m["worstWord"];
                why << "  \"" << text.substr(0, 40) << "\" (" << points << " pt) reads at " << ratio
                    << ":1 on its worst word";
                if (word["width"].get<float>() > 0)
                    why << " (at " << word["x"] << ", " << word["y"] << ")";
                why << "\n";
            }
            // A large letter reads as large text does: a descender's tail on a dark edge fails.
            const Json& letter = m["worstLetter"];
            if (const double worst = letter["ratio"];
                worst > 0 && worst < LabelContrast::kReadableLarge) {
                why << "  \"" << text.substr(0, 40) << "\" has a letter at (" << letter["x"] << ", "
                    << letter["y"] << ") reading at " << worst << ":1\n";
            }
            if (m["offPlatePixels"].get<int>() > LabelContrast::offPlateAllowance(ink)) {
                why << "  \"" << text.substr(0, 40) << "\" runs off its plate ("
                    << m["plate"].get<std::string>() << "): " << m["offPlatePixels"] << " of "
                    << ink << " text pixels\n";
            }
            if (m["coveredPixels"].get<int>() > LabelContrast::coveredAllowance(ink)) {
                why << "  \"" << text.substr(0, 40)
                    << "\" lies under another picture: " << m["coveredPixels"]
                    << " text pixels covered\n";
            }
            // A picture drawn over the label that meets its letters without covering a pixel
            // of them (a gem's tip against the last letter) still reads as part of the word.
            if (m["touchingPixels"].get<int>() > 0) {
                why << "  \"" << text.substr(0, 40) << "\" touches "
                    << m["touchedBy"].get<std::string>() << " drawn over it at "
                    << m["touchingPixels"] << " text pixels\n";
            }
            faults += why.str();
        }
        if (!found) faults += "  nothing shows \"" + mustShow + "\"\n";
        faults += layout::noLabelShownFaults(measures, screensOfPictures().contains(name));
        faults += unreadLabelsOf(name, measures);
        faults += goodsFaultsOf(load(name + ".goods.json"));
        const Json dump = load(name + ".dump.json");
        faults += layout::noticeFaults(dump, measures) + layout::cardFaults(dump, measures) +
                  layout::guideArrowFaults(dump) + layout::smallWordFaults(measures) +
                  layout::shortNumberFaults(measures) +
                  layout::edgeFaults(dump, measures, screenOf(device()).width,
                                     screenOf(device()).height) +
                  layout::pillFaults(dump, measures) + layout::ribbonFaults(dump, measures) +
                  layout::themePlateFaults(dump, measures) +
                  layout::labelUnderItsPopUpFaults(dump, measures) +
                  layout::cityFaults(dump, measures, screenOf(device()).width) +
                  layout::backdropFaults(dump, screenOf(device()).width,
                                         device() == "phone" || device() == "pad" ? 1 : 2);
        return faults;
    }

    // Each label that shows, read back off the letters the frame shows of it: a label whose
    // letters lose strokes as they are drawn ("Mystcry Boxcs") does not read as its text. The
    // labels are kept for readBack(), which reads every screen's of the test at once.
    std::string unreadLabelsOf(const std::string& name, const Json& measures) {
        const auto sheet = file(name + ".letters.png");
        if (const char* shots = std::getenv("BOUTIQUE_SWEEP_SHOTS")) {
            for (const char* kind : {".letters.png", ".json"}) {
                std::filesystem::copy_file(
                    file(name + kind),
                    std::filesystem::path(shots) / (playing() + "-" + name + kind),
                    std::filesystem::copy_options::overwrite_existing);
            }
        }
        std::vector<Json> asked;
        const std::vector<layout::Box> cut = cutOf(name);
        for (const auto& m : measures) {
            const int ink = m["inkPixels"].get<int>();
            if (ink < LabelContrast::kFewestPixels || m["veiled"].get<bool>() ||
                m["coveredPixels"].get<int>() > LabelContrast::coveredAllowance(ink) ||
                m["offPlatePixels"].get<int>() > LabelContrast::offPlateAllowance(ink) ||
                unreadable().contains({name, m["text"]}) || cutWithItsMachine(cut, m))
                continue;
            if (LabelReading::isRead(m)) asked.push_back(m);
        }
        toRead_.push_back({name, std::move(asked)});
        return "";
    }
    struct ToRead {
        std::string screen;
        std::vector<Json> measures;
    };
    std::vector<ToRead> toRead_;

    // The labels kept by unreadLabelsOf() read back, those of every screen in one reader's
    // call for each way of reading: for each screen with a label that does not read, its name
    // and those labels.
    std::string readBack() {
        std::vector<LabelReading::Sheet> sheets;
        for (const ToRead& screen : toRead_) {
            LabelReading::Sheet sheet{
                file(screen.screen + ".letters.png"), {}, file(screen.screen + ".read")};
            for (const Json& m : screen.measures) sheet.measures.push_back(&m);
            sheets.push_back(std::move(sheet));
        }
        const std::vector<std::string> read = LabelReading::misread(sheets, file("read"));
        std::string faults;
        for (std::size_t i = 0; i < toRead_.size(); ++i) {
            const std::string& name = toRead_[i].screen;
            // What was read, label by label, for a developer who looks at what fails.
            if (const char* shots = std::getenv("BOUTIQUE_SWEEP_SHOTS")) {
                std::filesystem::copy(
                    file(name + ".read"),
                    std::filesystem::path(shots) / (playing() + "-" + name + ".read"),
                    std::filesystem::copy_options::overwrite_existing |
                        std::filesystem::copy_options::recursive);
            }
            if (!read[i].empty()) faults += name + ", read back:\n" + read[i];
        }
        toRead_.clear();
        return faults;
    }

    // A node of the dump showing the picture (the pad's "-hd" and the tall phone's "-iphone5"
    // twins answer to the plain name), it and every node it lies in visible.
    static bool showsPicture(const Json& node, const std::string& name) {
        if (!node["visible"].get<bool>()) return false;
        std::string shown = node.value("picture", "");
        if (const auto hd = shown.rfind("-hd."); hd != std::string::npos) shown.erase(hd, 3);
        if (const auto tall = shown.rfind("-iphone5."); tall != std::string::npos)
            shown.erase(tall, 8);
        if (shown == name && node.value("opacity", 255) > 0) return true;
        for (const auto& child : node["children"]) {
            if (showsPicture(child, name)) return true;
        }
        return false;
    }

    // A label wholly off the screen (a card scrolled away, a strip still sliding in) is not
    // on it.
    bool offTheScreen(const Json& m) const {
        const Size screen = screenOf(device());
        const Json& r = m["rect"];
        const float x = r["x"], y = r["y"], w = r["width"], h = r["height"];
        return x + w <= 0 || y + h <= 0 || x >= screen.width || y >= screen.height;
    }
    static Size screenOf(const std::string& dev) {
        const bool pad = dev.starts_with("pad");
        return Size(dev == "tall" ? 568 : pad ? 1024 : 480, pad ? 768 : 320);
    }

    // The device whose labels another's are sized after: the retina and tall phones draw
    // theirs at the phone's size in points, the retina pad at the pad's.
    std::string referenceDevice() const {
        if (device() == "retina" || device() == "tall") return "phone";
        if (device() == "pad-retina") return "pad";
        return "";
    }

    // Each label that shows on both screens (by its words, however its lines break, in drawing
    // order) is drawn within a fifth of its size on the reference device: a caption laid on two
    // lines on one phone and shrunk onto one on the other is the same caption.
    std::string sizeFaultsOf(const std::string& name, const std::string& reference) {
        std::map<std::string, std::vector<float>> ours, theirs;
        auto gather = [](const Json& measures, std::map<std::string, std::vector<float>>& out) {
            for (const auto& m : measures) {
                std::string words = m["text"];
                std::replace(words.begin(), words.end(), '\n', ' ');
                if (m["inkPixels"].get<int>() >= LabelContrast::kFewestPixels)
                    out[words].push_back(m["points"].get<float>());
            }
        };
        gather(load(name + ".json"), ours);
        gather(load(name + ".ref.json"), theirs);
        std::string faults;
        for (const auto& [text, sizes] : ours) {
            const auto other = theirs.find(text);
            if (other == theirs.end()) continue;
            for (std::size_t i = 0; i < std::min(sizes.size(), other->second.size()); ++i) {
                const float want = other->second[i];
                if (std::abs(sizes[i] - want) <= 0.2f * want) continue;
                std::ostringstream why;
                why << "  \"" << text.substr(0, 40) << "\" is drawn at " << sizes[i]
                    << " pt, on the " << reference << " at " << want << " pt\n";
                faults += why.str();
            }
        }
        return faults;
    }

    // Each piece of merchandise on the floor meets the picture of what holds it.
    static std::string goodsFaultsOf(const Json& goods) {
        std::string faults;
        for (const Json& piece : goods) {
            if (piece["onHolder"].get<bool>()) continue;
            std::ostringstream why;
            why << "  a piece of " << piece["goodsId"]
                << (piece["hanging"] ? " hanging" : " standing") << " at (" << piece["contact"]["x"]
                << ", " << piece["contact"]["y"] << ") is off its "
                << piece["holder"].get<std::string>() << " " << piece["holderId"] << "\n";
            faults += why.str();
        }
        return faults;
    }

    void setTheSave(Save save, const std::string& machines = "SDB") {
        if (save == Save::AsTheTutorialLeftIt || save == Save::AtTheTitle) return;
        auto state = openTheSave();
        ASSERT_TRUE(state);
        if (save == Save::Level8 || save == Save::Level8WithAChallenge ||
            save == Save::WithACatwalk || save == Save::WithAnOffer ||
            save == Save::WithSpecialOffers)
            state->setPlayerLevel(8);
        if (save == Save::Level12) state->setPlayerLevel(12);
        if (save == Save::WithACatwalk) putACatwalkOnTheFloor(*state);
        if (save == Save::WithASpin) state->rewards.numOfFreeWheelSpins = 1;
        if (save == Save::EveryHolder) putEveryHolderOnTheFloor(*state);
        if (save == Save::WithAGift) putAGiftOnTheFloor(*state);
        if (save == Save::WithAnOffer) keepAnOffer();
        if (save == Save::WithSpecialOffers) keepSpecialOffers();
        if (save == Save::NeighbourAtWork) putMachinesInEveryState(*state, machines);
        if (save == Save::WithANeighbour || save == Save::WithMail || save == Save::NeighbourAtWork)
            meetTheNeighbour(*state);
        if (save == Save::WithMail) sendMiraMail();
        if (save == Save::MachinesReady) finishEveryMachine(*state);
        if (save == Save::MachinesEveryState) putMachinesInEveryState(*state, machines);
        if (save == Save::MachinesAtTheBackWall) putMachinesAtTheBackWall(*state, machines);
        setALaterSave(save, *state);
        if (save == Save::WithAChallenge || save == Save::Level8WithAChallenge) {
            state->prizeMode.isPrizeModeActive = true;
            state->prizeMode.prizeModeEndDate = now() + 86400;
            state->prizeMode.prizeNotificationDisplayed = false;
        }
        ASSERT_TRUE(GameStateBase::saveState(*state));
        world.reset();
    }

    // The saves of the later pop-ups.
    void setALaterSave(Save save, GameState& state) {
        if (save == Save::NearLevel20) {
            state.setPlayerLevel(19);
            state.setPlayerXp(GameState::getNextThresholdForLevel(20) - 1);
        }
        if (save == Save::PromotionReached) {
            state.setPlayerLevel(5);
            state.crossPromotion.activeCrossPromotionID = kGlamourLanePromotion;
            reachTheSiblingGame();
        }
        if (save == Save::RatingDue) {
            UserDefaults::resetStandard();
            auto& defaults = UserDefaults::standard();
            defaults.setIntegerForKey(AppRating::kLaunchesBeforePrompt + 1,
                                      AppRating::kLaunchCountKey);
            defaults.setDoubleForKey(now() - 2 * AppRating::kSecondsBeforePrompt,
                                     AppRating::kLaunchDateKey);
            ASSERT_TRUE(defaults.synchronize());
            UserDefaults::resetStandard();
        }
        if (save == Save::OfflineWithFriends) keepAFriendOffline();
    }
    static constexpr int kGlamourLanePromotion = 2;

    // Mira, with the promotions switched on by the remote settings as the game keeps them,
    // known to the stand-in social server, which tells the sibling game's level as 6.
    void reachTheSiblingGame() {
        if (!socialServer) socialServer = startSocialStandIn();
        ASSERT_TRUE(socialServer && socialServer->running()) << "python3 runs the stand-in";
        socialServer->resume();
        switchOnTheFirstCrossPromotion();
        UserDefaults::resetStandard();
        UserDefaults::standard().setObjectForKey(Value(std::string("Mira")),
                                                 SocialState::kUsernameKey);
        ASSERT_TRUE(UserDefaults::standard().synchronize());
        UserDefaults::resetStandard();
        seedMiraOnTheStandIn(world.path() / "data", socialServer->port(), "{'KS': {'level': 6}}");
    }

    // Mira's neighbour Nora as an earlier session kept her row, and the social server holding
    // every reply: it takes the game's calls and answers none.
    void keepAFriendOffline() {
        if (!socialServer) socialServer = startSocialStandIn();
        ASSERT_TRUE(socialServer && socialServer->running()) << "python3 runs the stand-in";
        socialServer->resume();
        const auto data = world.path() / "data";
        std::ofstream(data / "servers.json")
            << R"({"social": {"host": "127.0.0.1", "port": )" << socialServer->port() << "}}";
        UserDefaults::resetStandard();
        auto& defaults = UserDefaults::standard();
        defaults.setObjectForKey(Value(std::string("Mira")), SocialState::kUsernameKey);
        defaults.setObjectForKey(
            Value(Array{Value(Dictionary{{"username", Value(std::string("Nora"))},
                                         {"udid", Value(std::string("nora-device"))},
                                         {"storeName", Value(std::string("Velmora"))},
                                         {"playerLevel", Value(std::int64_t(9))}})}),
            SocialState::kFriendsKey);
        ASSERT_TRUE(defaults.synchronize());
        UserDefaults::resetStandard();
        socialServer->pause();
    }

    // Every rack and table of the catalogue joins the ground floor where it fits, each with a
    // batch of goods of its kind; the tutorial's rack and table are stocked too.
    static void putEveryHolderOnTheFloor(GameState& state) {
        ASSERT_FALSE(state.stores.empty());
        auto level = std::dynamic_pointer_cast<Level>(state.stores.front()->levelFloors()[0]);
        ASSERT_TRUE(level);
        constexpr int kPants = 10051;  // hang on racks
        constexpr int kShoes = 10201;  // stand on tables
        int placed = 0, holders = 0;
        for (const auto& record : GameProfile::get().getAllItems()) {
            const std::string kind = record->className();
            if (kind != "Rack" && kind != "Container") continue;
            ++holders;
            auto item = std::dynamic_pointer_cast<Container>(
                ItemClasses::createWithClassNameAndId(kind, record->objectId()));
            ASSERT_TRUE(item) << record->objectId();
            bool found = false;
            for (int y = 0; y < level->mapHeight() && !found; ++y) {
                for (int x = 0; x < level->mapWidth() && !found; ++x) {
                    const Point tile{float(x), float(y)};
                    item->setTilePositionAndDirection(tile, 1);
                    const Size size{float(item->tile_width_X()), float(item->tile_height_Y())};
                    if (level->placement().canPositionItemToPointWithSize(*item, tile, size)) {
                        level->addItemToTileWithDirection(item, tile, 1);
                        found = true;
                        ++placed;
                    }
                }
            }
        }
        EXPECT_EQ(placed, holders) << "every holder finds room on the floor";
        for (const auto& item : level->contents().itemsOnLevel()) {
            if (auto holder = std::dynamic_pointer_cast<Container>(item)) {
                holder->setNewContainedItem(Merchandise::create(
                    holder->type() == Container::kRackType ? kPants : kShoes, 300));
            }
        }
    }

    // Each machine of the ground floor has sewn a piece of what it makes, waiting to be placed.
    void finishEveryMachine(GameState& state) {
        ASSERT_FALSE(state.stores.empty());
        auto level = std::dynamic_pointer_cast<Level>(state.stores.front()->levelFloors()[0]);
        ASSERT_TRUE(level);
        int machines = 0;
        for (const auto& item : level->contents().itemsOnLevel()) {
            auto machine = std::dynamic_pointer_cast<Machine>(item);
            if (!machine) continue;
            const auto record = machine->machineItemObject();
            ASSERT_TRUE(record);
            const auto goods =
                GameProfile::get().getAllMerchandiseWithMerchClass(record->merchClass());
            ASSERT_FALSE(goods.empty()) << record->objectId();
            const double now = this->now();
            machine->setOrder(std::make_shared<OrderedItem>(goods.front()->objectId(),
                                                            SaveRange::stamp(now - 60)));
            machine->setEndTime(now - 1);
            machine->changeState(Machine::kReady);
            ++machines;
        }
        EXPECT_GE(machines, 2) << "machines stand side by side";
    }

    static std::shared_ptr<Level> groundFloor(GameState& state) {
        if (state.stores.empty()) return nullptr;
        return std::dynamic_pointer_cast<Level>(state.stores.front()->levelFloors()[0]);
    }
    static std::vector<std::shared_ptr<Machine>> machinesOn(const Level& level) {
        std::vector<std::shared_ptr<Machine>> machines;
        for (const auto& item : level.contents().itemsOnLevel()) {
            if (auto machine = std::dynamic_pointer_cast<Machine>(item))
                machines.push_back(machine);
        }
        return machines;
    }

    // Three machines of the ground floor side by side (a new one beside the tutorial's where
    // there are fewer), each, in the floor's order, at work for an hour more ('S'), done with
    // its order ('D') or broken half-way through it ('B'), as `order` gives them.
    void putMachinesInEveryState(GameState& state, const std::string& order) {
        const auto level = groundFloor(state);
        ASSERT_TRUE(level);
        std::vector<std::shared_ptr<Machine>> machines = machinesOn(*level);
        ASSERT_FALSE(machines.empty()) << "the tutorial leaves a machine";
        const Point first = machines.front()->tilePosition();
        // The nearest free tiles to the first machine, for the machines added.
        while (machines.size() < 3) {
            auto machine = std::dynamic_pointer_cast<Machine>(
                ItemClasses::createWithClassNameAndId("Machine", machines.front()->objectId()));
            ASSERT_TRUE(machine);
            std::optional<Point> best;
            for (int y = 0; y < level->mapHeight(); ++y) {
                for (int x = 0; x < level->mapWidth(); ++x) {
                    const Point tile{float(x), float(y)};
                    machine->setTilePositionAndDirection(tile, 1);
                    const Size size{float(machine->tile_width_X()),
                                    float(machine->tile_height_Y())};
                    if (!level->placement().canPositionItemToPointWithSize(*machine, tile, size))
                        continue;
                    auto far = [&](Point p) {
                        return std::abs(p.x - first.x) + std::abs(p.y - first.y);
                    };
                    if (!best || far(tile) < far(*best)) best = tile;
                }
            }
            ASSERT_TRUE(best) << "no room for a machine";
            machine->setTilePositionAndDirection(*best, 1);
            level->addItemToTileWithDirection(machine, *best, 1);
            machines.push_back(machine);
        }
        putInStates(machines, order);
    }

    // Each machine, in the floor's order, at work for an hour more ('S'), done with its order
    // ('D') or broken half-way through it ('B'), as `order` gives them.
    void putInStates(const std::vector<std::shared_ptr<Machine>>& machines,
                     const std::string& order) {
        const double now = this->now();
        for (std::size_t i = 0; i < machines.size(); ++i) {
            Machine& machine = *machines[i];
            const auto record = machine.machineItemObject();
            ASSERT_TRUE(record);
            const auto goods =
                GameProfile::get().getAllMerchandiseWithMerchClass(record->merchClass());
            ASSERT_FALSE(goods.empty()) << record->objectId();
            machine.setOrder(std::make_shared<OrderedItem>(goods.front()->objectId(),
                                                           SaveRange::stamp(now - 60)));
            machine.setEndTime(now + 3600);
            machine.setBrokenTime(std::nullopt);
            const char kind = order[i % order.size()];
            if (kind == 'S') machine.changeState(Machine::kProducing);
            if (kind == 'D') {
                machine.setEndTime(now - 1);
                machine.changeState(Machine::kReady);
            }
            if (kind == 'B') {
                machine.setBrokenTime(now - 30);
                machine.changeState(Machine::kBroken);
            }
        }
    }

    // As many machines as `order` names, in a row along the back wall (the right wall, on
    // y = 0) from the floor's back corner, each touching the wall, in the states `order`
    // gives, of the kind of the tutorial's machine; the floor's own machines leave it.
    void putMachinesAtTheBackWall(GameState& state, const std::string& order) {
        const auto level = groundFloor(state);
        ASSERT_TRUE(level);
        const std::vector<std::shared_ptr<Machine>> before = machinesOn(*level);
        ASSERT_FALSE(before.empty()) << "the tutorial leaves a machine";
        const auto tutorials = before.back();
        for (const auto& machine : before) {
            level->placement().removeLevelObjectOnMapMatrix(*machine);
            level->removeChild(machine.get());
        }
        std::vector<std::shared_ptr<Machine>> machines;
        for (int x = 0; x < level->mapWidth() && machines.size() < order.size(); ++x) {
            auto machine = std::dynamic_pointer_cast<Machine>(
                ItemClasses::createWithClassNameAndId("Machine", tutorials->objectId()));
            ASSERT_TRUE(machine);
            const Point tile{float(x), 0};
            machine->setTilePositionAndDirection(tile, 1);
            const Size size{float(machine->tile_width_X()), float(machine->tile_height_Y())};
            if (!level->placement().canPositionItemToPointWithSize(*machine, tile, size)) continue;
            level->addItemToTileWithDirection(machine, tile, 1);
            machines.push_back(machine);
        }
        ASSERT_EQ(machines.size(), order.size()) << "no room along the back wall";
        putInStates(machines, order);
    }

    // The stand-in social server, for the screens of a visit; started by the test.
    std::unique_ptr<EchoServer> socialServer;
    bool neighbourSeeded = false;

    // The game speaks to the stand-in server as Mira. The first time, the server learns of
    // her (by this installation's device id) and of Nora, her neighbour, whose store is a copy
    // of the player's own and whose guest book holds a short message and one near the longest
    // the server keeps (120 characters); of Lena, who is no neighbour of hers; of the two as
    // the street's featured players; and of a short and a long message in Mira's own book.
    void meetTheNeighbour(GameState& state) {
        ASSERT_TRUE(socialServer);
        const auto data = world.path() / "data";
        std::ofstream(data / "servers.json")
            << R"({"social": {"host": "127.0.0.1", "port": )" << socialServer->port() << "}}";
        UserDefaults::resetStandard();
        UserDefaults::standard().setObjectForKey(Value(std::string("Mira")),
                                                 SocialState::kUsernameKey);
        ASSERT_TRUE(UserDefaults::standard().synchronize());
        UserDefaults::resetStandard();
        if (neighbourSeeded) return;
        Data archived;
        ASSERT_TRUE(GameStateBase::saveState(state, &archived));
        const auto packed = Compression::gzipDeflate(archived);
        ASSERT_TRUE(packed);
        std::ofstream(file("nora.sav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(packed->data()),
                   static_cast<std::streamsize>(packed->size()));
        std::string udid;
        std::getline(std::ifstream(data / DesktopDeviceIdentity::kFileName), udid);
        ASSERT_FALSE(udid.empty()) << "the tutorial's run named its device";
        const std::string seed =
            "python3 -c \"import xmlrpc.client as x; x.ServerProxy('http://127.0.0.1:" +
            std::to_string(socialServer->port()) +
            "').standInSeed({'accounts': ["
            "{'username': 'Mira', 'udid': '" +
            udid +
            "', 'storeName': 'Mira', 'playerLevel': 2}, "
            "{'username': 'Nora', 'udid': 'nora-device', 'storeName': 'Velmora', "
            "'playerLevel': 9, 'save': x.Binary(open('" +
            file("nora.sav").string() +
            "', 'rb').read())}, "
            "{'username': 'Lena', 'udid': 'lena-device', 'storeName': 'Lumen', "
            "'playerLevel': 14}], "
            "'neighbors': [['Mira', 'Nora']], "
            "'featured': ['Nora', 'Lena'], "
            "'guestbook': ["
            "{'to': 'Nora', 'from': 'Nora', 'body': 'Thank you all for coming by! The new "
            "spring dresses hang at the back, and the shoes wait on the tables by the door.'}, "
            "{'to': 'Nora', 'from': 'Mira', 'body': 'See you at the show!'}, "
            "{'to': 'Mira', 'from': 'Nora', 'body': 'Lovely shop!'}, "
            "{'to': 'Mira', 'from': 'Lena', 'body': 'Your window made me stop on my way home; "
            "the red coats by the door are the best in the street. See you at the gala!'}]})\"";
        ASSERT_EQ(std::system(seed.c_str()), 0);
        neighbourSeeded = true;
    }

    // Mail waiting for Mira: Lena asks to be her friend and Nora sends her a gem. The
    // game takes its mail off the server once it has it, so each screen that shows it seeds
    // it again.
    void sendMiraMail() {
        std::string udid;
        std::getline(std::ifstream(world.path() / "data" / DesktopDeviceIdentity::kFileName), udid);
        ASSERT_FALSE(udid.empty());
        const std::string seed =
            "python3 -c \"import xmlrpc.client as x; x.ServerProxy('http://127.0.0.1:" +
            std::to_string(socialServer->port()) +
            "').standInSeed({'messages': ["
            "{'to': '" +
            udid +
            "', 'from': 'Lena', 'giftType': 5}, "
            "{'to': '" +
            udid + "', 'from': 'Nora', 'giftType': 1, 'giftValue': 1}]})\"";
        ASSERT_EQ(std::system(seed.c_str()), 0);
    }

    // A gift in the middle of the ground floor, where the store view's first frame shows it.
    static void putAGiftOnTheFloor(GameState& state) {
        ASSERT_FALSE(state.stores.empty());
        auto level = std::dynamic_pointer_cast<Level>(state.stores.front()->levelFloors()[0]);
        ASSERT_TRUE(level);
        constexpr int kGiftBox = 81000;
        auto gift = ItemClasses::createWithClassNameAndId("Gift", kGiftBox);
        ASSERT_TRUE(gift);
        for (int y = 4; y < level->mapHeight(); ++y) {
            for (int x = 4; x < level->mapWidth(); ++x) {
                const Point tile{float(x), float(y)};
                gift->setTilePositionAndDirection(tile, 1);
                if (level->placement().canPositionItemToPointWithSize(*gift, tile, Size(1, 1))) {
                    level->addItemToTileWithDirection(gift, tile, 1);
                    return;
                }
            }
        }
        FAIL() << "no room for a gift";
    }

    // What the game keeps of the server's reply that offers a limited-time deal: the length
    // of an offer's daily window among the remote settings, and the offer in the user
    // defaults, running for a day.
    void keepAnOffer() {
        Array settings{Value(Dictionary{{"key", Value(InAppOfferController::kOfferHoursPerPeriod)},
                                        {"value", Value("{\"value\": 20}")}})};
        QuorSettings::sharedQuorSettings().handleReply(Value(Dictionary{
            {"flags", Value(Dictionary{{"returnSettings", Value(true)}})},
            {"data",
             Value(Dictionary{{"settings", Value(settings)}, {"abtests", Value(Array{})}})}}));
        QuorSettings::purge();
        InAppOffer offer;
        offer.active = true;
        offer.name = std::string("Weekend deal");
        offer.offerUuid = std::string("weekend-1");
        offer.productIdToBuy = std::string("fashion_gems_2");
        offer.productIdToBuyOnSale = std::string("fashion_gems_2_sale");
        offer.rewardCoins = 300;
        offer.rewardGems = 5;
        offer.rewards = Array{Value(
            Dictionary{{"item", Value(std::int64_t(10051))}, {"amount", Value(std::int64_t(2))}})};
        offer.dailyInitializeTime = static_cast<std::int64_t>(now());
        offer.endTime = static_cast<std::int64_t>(now()) + 86400;
        offer.offerDurationSeconds = 86400;
        UserDefaults::resetStandard();
        auto& defaults = UserDefaults::standard();
        defaults.setObjectForKey(InAppOffer::dictWithObject(offer),
                                 InAppOfferController::kActiveInAppOfferKey);
        defaults.setBoolForKey(true, InAppOfferController::kFlowOffersEndedKey);
        ASSERT_TRUE(defaults.synchronize());
        UserDefaults::resetStandard();
    }

    // The special offers as the game keeps them from the server's reply: a rack, a table and
    // a long-named piece, at prices long enough to test their cells.
    static void keepSpecialOffers() {
        Dictionary offers;
        Array ids;
        for (int id : {19007, 20001, 20002}) {
            offers[std::to_string(id)] =
                Value(Dictionary{{"name", Value(std::string("Special deal"))},
                                 {"offerId", Value(std::int64_t(7))},
                                 {"priceCoins", Value(std::int64_t(id == 19007 ? 0 : 1250000))},
                                 {"priceGems", Value(std::int64_t(id == 19007 ? 8 : 0))}});
        }
        UserDefaults::resetStandard();
        auto& defaults = UserDefaults::standard();
        defaults.setObjectForKey(Value(offers), "currentOffersDict");
        defaults.setObjectForKey(Value(Array{Value(std::int64_t(7))}), "currentOffersIds");
        ASSERT_TRUE(defaults.synchronize());
        UserDefaults::resetStandard();
    }

    // A catwalk towards the front of the ground floor, its first show due.
    static void putACatwalkOnTheFloor(GameState& state) {
        ASSERT_TRUE(placeCatwalkTowardsTheFront(state)) << "no room for a catwalk";
    }
};

TEST_P(ScreenSweepTest, EveryLabelReadsOnItsPlateAndEveryPieceOnItsHolder) {
    const std::string group = std::get<1>(GetParam());
    const std::string reference = referenceDevice();
    std::string faults;
    if (group == "tutorial") {
        std::string extra;
        for (const auto& screen : tutorialScreens())
            extra += measureLines(screen.time, screen.name, screen.mustShow);
        ASSERT_EQ(playTheTutorialHere(extra), 0);
        if (!reference.empty()) {
            // A new player again, on the reference device.
            std::filesystem::remove_all(file("data"));
            reference_ = reference;
            std::string lines;
            for (const auto& screen : tutorialScreens())
                lines += measureLines(screen.time, screen.name, screen.mustShow);
            ASSERT_EQ(playTheTutorialHere(lines), 0);
            reference_.clear();
        }
        for (const auto& screen : tutorialScreens()) {
            std::string found = faultsOf(screen.name, screen.mustShow, screen.hides);
            if (!reference.empty()) found += sizeFaultsOf(screen.name, reference);
            if (!found.empty()) faults += std::string(screen.name) + ":\n" + found;
        }
        faults += readBack();
        EXPECT_TRUE(faults.empty()) << "on the " << device() << ":\n" << faults;
        return;
    }
    ASSERT_EQ(playTheTutorialHere(""), 0);
    keepTheSave();
    const auto& groups = sweepGroups();
    const auto it = std::find_if(groups.begin(), groups.end(),
                                 [&](const SweepGroup& g) { return g.name == group; });
    ASSERT_NE(it, groups.end());
    if (std::any_of(it->screens.begin(), it->screens.end(), [](const SweepScreen& s) {
            return s.save == Save::WithANeighbour || s.save == Save::WithMail ||
                   s.save == Save::NeighbourAtWork;
        })) {
        socialServer = startSocialStandIn();
        if (!socialServer) GTEST_SKIP() << "python3 is not installed";
        ASSERT_TRUE(socialServer->running());
    }
    for (const SweepScreen& screen : it->screens) {
        SCOPED_TRACE(screen.name);
        // On the test's device, then (where it has one) on its reference device.
        for (const std::string& on : {std::string(), reference}) {
            if (!on.empty() && reference.empty()) continue;
            reference_ = on;
            restoreTheSave();
            setTheSave(screen.save, screen.machines);
            const std::string script = screenScript(screen);
            ASSERT_EQ(run(lastLine_ + 1, script, playing()), 0);
        }
        reference_.clear();
        std::string found = faultsOf(screen.name, screen.mustShow, screen.hides);
        if (!reference.empty()) found += sizeFaultsOf(screen.name, reference);
        if (screen.save == Save::MachinesEveryState || screen.save == Save::MachinesAtTheBackWall) {
            const Size size = screenOf(device());
            found += layout::cloudFaults(load(std::string(screen.name) + ".dump.json"),
                                         load(std::string(screen.name) + ".json"), size.width,
                                         size.height, std::string(screen.machines).size());
        }
        if (std::string(screen.mustShow) == "=FIXING")
            found += layout::repairFaults(load(std::string(screen.name) + ".dump.json"),
                                          load(std::string(screen.name) + ".json"));
        if (!found.empty()) faults += std::string(screen.name) + ":\n" + found;
    }
    faults += readBack();
    EXPECT_TRUE(faults.empty()) << "on the " << device() << ":\n" << faults;
}

// The HUD's buttons stand at the screen's edges over the floor: the store view as the
// tutorial leaves it shows each expand arrow clear of every button, on every device.
class HudOverTheFloor : public ScreenSweepTest {
protected:
    static Rect rectOf(const Json& n) {
        const Json& r = n["rect"];
        return Rect(r["x"].get<float>(), r["y"].get<float>(), r["width"].get<float>(),
                    r["height"].get<float>());
    }
    // The pixels of a sprite's texture, read from its picture file (the larger screens' file
    // of that name where the plain one is not the texture's size).
    std::shared_ptr<PixelBuffer> texturePixels(const Json& sprite) {
        std::string name = sprite.value("texture", "");
        if (const auto slash = name.rfind('/'); slash != std::string::npos)
            name.erase(0, slash + 1);
        if (const auto found = textures_.find(name); found != textures_.end()) return found->second;
        std::string hd = name;
        if (const auto dot = hd.rfind('.'); dot != std::string::npos) hd.insert(dot, "-hd");
        std::shared_ptr<PixelBuffer> picture;
        for (const std::string& file : {name, hd}) {
            std::ifstream in(resourcesDir() / file, std::ios::binary);
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                                  std::istreambuf_iterator<char>());
            picture = PictureDecoder::decode(bytes.data(), bytes.size());
            if (picture && picture->width() == sprite["textureSize"]["width"].get<int>() &&
                picture->height() == sprite["textureSize"]["height"].get<int>())
                break;
            picture.reset();
        }
        EXPECT_TRUE(picture) << "the picture of " << sprite.dump().substr(0, 300);
        return textures_[name] = picture;
    }
    // Whether a sprite of the dump draws the screen point p: p in its box, on a pixel of the
    // part of its texture it shows that is not clear.
    bool spriteDrawsAt(const Json& n, Point p) {
        if (!n.contains("textureRect") || !n.value("visible", true)) return false;
        const Rect box = rectOf(n);
        if (!box.containsPoint(p) || box.size.width <= 0 || box.size.height <= 0) return false;
        const auto pixels = texturePixels(n);
        if (!pixels) return true;
        // From the picture's top left, as texture rows run.
        float across = (p.x - box.minX()) / box.size.width;
        float down = (p.y - box.minY()) / box.size.height;
        if (n.value("flipX", false)) across = 1 - across;
        if (n.value("flipY", false)) down = 1 - down;
        const Json& t = n["textureRect"];
        const float x = t["x"], y = t["y"], w = t["width"], h = t["height"];
        // A frame turned in its sheet lies with its width down the sheet.
        const bool turned = n.value("rotated", false);
        const int px =
            std::clamp(int(turned ? x + (1 - down) * h : x + across * w), 0, pixels->width() - 1);
        const int py =
            std::clamp(int(turned ? y + across * w : y + down * h), 0, pixels->height() - 1);
        return pixels->bytes()[(std::size_t(py) * pixels->width() + px) * 4 + 3] > 0;
    }
    std::map<std::string, std::shared_ptr<PixelBuffer>> textures_;
};

TEST_P(HudOverTheFloor, TheExpandArrowsLieClearOfTheButtons) {
    // The achievement that follows the tutorial closed first, and the day's bonus collected.
    std::string lines = "56 tap-node x_button_round.png\n57 tap-node Collect\n59 dump " +
                        file("floor.json").string() + "\n";
    if (const char* shots = std::getenv("BOUTIQUE_SWEEP_SHOTS"))
        lines += "59 screenshot " + std::string(shots) + "/" + device() + "-floor.png\n";
    ASSERT_EQ(playTheTutorialHere(lines), 0);
    const Json dump = load("floor.json");
    std::vector<Json> arrows, buttons;
    collect(
        dump["scene"],
        [](const Json& n) {
            return n["visible"] && n["kind"] == "SpriteMenuItem" &&
                   n.value("picture", "").starts_with("arrow_expand");
        },
        arrows);
    for (const Json& hud : find(dump, "HudLayer")) {
        collect(
            hud,
            [](const Json& n) {
                return n["visible"] && n["kind"] == "ImageMenuItem" && n["opacity"] > 0;
            },
            buttons);
    }
    ASSERT_EQ(arrows.size(), 2u);
    ASSERT_FALSE(buttons.empty());
    for (const Json& arrow : arrows) {
        for (const Json& button : buttons) {
            EXPECT_FALSE(rectOf(arrow).intersectsRect(rectOf(button)))
                << "on the " << device() << " the arrow at " << arrow["rect"].dump()
                << " lies under " << button.value("picture", "") << " at " << button["rect"].dump();
        }
    }
}

// With the floor dragged up so that four broken machines lie under the HUD's top bar, a touch
// that begins on a drawn pixel of the level bar (not a button) stays with the HUD: a tap there
// repairs no machine under it and takes no coins, on the screen or in the save, and a drag
// begun there leaves the floor where it is. Just under the bar's drawn edge, where its picture
// is see-through, a tap repairs the machine there and a drag moves the floor.
TEST_P(HudOverTheFloor, ATouchOnTheLevelBarReachesNoMachineUnderItAndOneBesideItsEdgeDoes) {
    ASSERT_EQ(playTheTutorialHere(""), 0);
    setTheSave(Save::MachinesAtTheBackWall, "BBBB");
    int price = 0;
    lookAtTheSave([&](GameState& state) {
        const auto machines = machinesOn(*groundFloor(state));
        ASSERT_EQ(machines.size(), 4u);
        price = machines.front()->repairPrice();
    });
    ASSERT_GT(price, 0);
    keepTheSave();
    const std::string start =
        "3 tap-node play_button.png\n7 tap-node-if ok\n8 tap-node Collect\n" + scrollUp(10);
    ASSERT_EQ(run(13, start + "12 dump " + file("probe.json").string() + "\n", device()), 0);

    // The level bar's picture, and the lowest point of it drawn in a column of the screen.
    const Json probe = load("probe.json");
    const auto bars = visible(
        probe, [](const Json& n) { return n.value("picture", "").starts_with("level_bar_back"); });
    ASSERT_EQ(bars.size(), 1u);
    const Json bar = bars[0];
    const Rect barBox = rectOf(bar);
    auto drawnEdgeAt = [&](float x) -> std::optional<float> {
        for (float y = barBox.maxY(); y >= barBox.minY(); y -= 0.25f) {
            if (spriteDrawsAt(bar, Point(x, y))) return y;
        }
        return std::nullopt;
    };
    // A column where the bar's drawn edge crosses a machine's picture: the machine draws just
    // above the edge (hidden by the bar) and just under it, and nothing else of the floor (no
    // other object, no cloud) draws at either point.
    std::vector<Json> objects;
    for (const Json& floor : find(probe, "Level")) {
        for (const Json& object : floor["children"]) {
            if (object.value("visible", true)) objects.push_back(object);
        }
    }
    std::vector<Json> clouds;
    collect(
        probe["scene"], [](const Json& n) { return n["kind"] == "MachineCloud"; }, clouds);
    auto drawnBy = [&](const Json& under, Point p) {
        std::vector<Json> sprites;
        collect(
            under, [](const Json& n) { return n.contains("textureRect"); }, sprites);
        return std::any_of(sprites.begin(), sprites.end(),
                           [&](const Json& n) { return spriteDrawsAt(n, p); });
    };
    std::optional<Point> onBar, beside;
    for (std::size_t m = 0; m < objects.size() && !onBar; ++m) {
        if (objects[m]["kind"] != "Machine" || objects[m]["children"].empty()) continue;
        const Json& picture = objects[m]["children"][0];
        auto machineOnly = [&](Point p) {
            if (!spriteDrawsAt(picture, p)) return false;
            for (std::size_t o = 0; o < objects.size(); ++o) {
                if (o != m && drawnBy(objects[o], p)) return false;
            }
            return std::none_of(clouds.begin(), clouds.end(),
                                [&](const Json& cloud) { return drawnBy(cloud, p); });
        };
        const Rect box = rectOf(picture);
        for (float x = box.minX() + 1; x < box.maxX() && !onBar; x += 1) {
            const auto edge = drawnEdgeAt(x);
            if (!edge) continue;
            const Point up(x, *edge - 2), down(x, *edge + 3);
            if (machineOnly(up) && machineOnly(down)) {
                onBar = up;
                beside = down;
            }
        }
    }
    ASSERT_TRUE(onBar) << "no machine lies under the level bar's drawn edge";
    ASSERT_TRUE(spriteDrawsAt(bar, *onBar));
    ASSERT_FALSE(spriteDrawsAt(bar, *beside));
    auto at = [](Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
    auto below = [](Point p) { return Point(p.x, p.y + 60); };
    auto levelAt = [&](const Json& dump) {
        const auto floors = find(dump, "Level");
        EXPECT_FALSE(floors.empty());
        return floors.empty() ? Point() : rectOf(floors[0]).origin;
    };
    auto repairing = [&] {
        int count = 0;
        lookAtTheSave([&](GameState& state) {
            for (const auto& machine : machinesOn(*groundFloor(state))) {
                count += machine->currentState() == Machine::kRepairing;
                EXPECT_TRUE(machine->currentState() == Machine::kRepairing ||
                            machine->currentState() == Machine::kBroken);
            }
        });
        return count;
    };
    auto savedCoins = [&] {
        long coins = -1;
        lookAtTheSave([&](GameState& state) { coins = state.playerMoney(); });
        return coins;
    };
    // A tap, then a drag downwards, each begun at `p`; the coins on the bar before the tap and
    // after it, and where the floor stood before the drag and after it.
    struct Touched {
        int coinsBefore, coinsAfter;
        Point floorBefore, floorAfter;
    };
    auto touchAt = [&](Point p) {
        restoreTheSave();
        std::string lines = "12 dump " + file("before.json").string() + "\n12 tap " + at(p) +
                            "\n13 dump " + file("tapped.json").string() + "\n13 drag " + at(p) +
                            " " + at(below(p)) + " 0.5\n14 dump " + file("dragged.json").string() +
                            "\n";
        if (const char* shots = std::getenv("BOUTIQUE_SWEEP_SHOTS")) {
            lines += "13 screenshot " + std::string(shots) + "/" + device() + "-hud-tap-" +
                     std::to_string(int(p.y)) + ".png\n";
        }
        EXPECT_EQ(run(15, start + lines, device()), 0);
        const Json before = load("before.json"), tapped = load("tapped.json");
        EXPECT_EQ(
            rectOf(visible(before,
                           [&](const Json& n) { return n.value("picture", "") == bar["picture"]; })
                       .at(0)),
            barBox)
            << "the bar stands where it stood";
        return Touched{numberOnTheBar(before, HudLayer::kCoinsBarTag),
                       numberOnTheBar(tapped, HudLayer::kCoinsBarTag), levelAt(tapped),
                       levelAt(load("dragged.json"))};
    };

    {
        SCOPED_TRACE("on the bar at " + at(*onBar));
        const Touched t = touchAt(*onBar);
        ASSERT_GT(t.coinsBefore, 0);
        EXPECT_EQ(t.coinsAfter, t.coinsBefore);
        EXPECT_EQ(t.floorAfter, t.floorBefore) << "the floor stays where it is";
        EXPECT_EQ(savedCoins(), t.coinsBefore);
        EXPECT_EQ(repairing(), 0);
    }
    {
        SCOPED_TRACE("beside the bar's edge at " + at(*beside));
        const Touched t = touchAt(*beside);
        ASSERT_GT(t.coinsBefore, 0);
        EXPECT_EQ(t.coinsAfter, t.coinsBefore - price);
        EXPECT_NE(t.floorAfter, t.floorBefore) << "the floor follows the finger";
        EXPECT_EQ(savedCoins(), t.coinsBefore - price);
        EXPECT_EQ(repairing(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, HudOverTheFloor,
                         ::testing::Combine(::testing::Values("phone", "retina", "tall", "pad",
                                                              "pad-retina"),
                                            ::testing::Values(std::string("store"))),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

std::vector<std::string> groupNames() {
    std::vector<std::string> names = {"tutorial"};
    for (const auto& group : sweepGroups()) names.push_back(group.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Devices, ScreenSweepTest,
                         ::testing::Combine(::testing::Values("phone", "retina", "tall", "pad",
                                                              "pad-retina"),
                                            ::testing::ValuesIn(groupNames())),
                         [](const auto& info) {
                             std::string name = std::string(std::get<0>(info.param)) + "_" +
                                                std::get<1>(info.param);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace boutique::test
