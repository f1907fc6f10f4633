// The rules of the community pop-up through its controller: the frame (tabs of each usage,
// the daily friend check, the waiting state and count, one alert at a time), the account
// entry, the lists and visits, friend requests with their limits and periods, the inbox texts,
// invitations, the guest book and the friend import with scripted Facebook and Game Center.

#include <gtest/gtest.h>

#include "game/social/CommunityFixture.h"
#include "game/social/community/CommunityController.h"

namespace boutique::test {
namespace {

using Controller = CommunityController;

// --- Frame ------------------------------------------------------------------------------------

TEST_F(CommunityFixture, AskForHelpUsageHasOnlyTheFriendsTabWhateverWasRemembered) {
    backend->user = "anna";
    host->activeTab = Controller::kGuestbook;
    auto& c = make(Controller::kUsageAskForHelp);
    c.open();
    // Ask-for-help usage offers one tab, the friends list, and opens on it, even though the host
    // remembered the guest book.
    EXPECT_EQ(c.tabs(), std::vector<int>{Controller::kFriends});
    EXPECT_EQ(c.activeTab(), Controller::kFriends);
    // Switching to a tab the usage does not offer is refused, and the friends tab stays active.
    c.changeTab(Controller::kInbox);
    EXPECT_EQ(c.activeTab(), Controller::kFriends);

    // A controller made with the default usage in the same setup lists four tabs; the expected
    // order is given as their raw values.
    auto& normal = make();
    normal.open();
    EXPECT_EQ(normal.tabs(), (std::vector<int>{4000, 1000, 2000, 3000}));
}

// The import check is strict: exactly one day (86400 s) since the last import does not log in
// again, while 86401 s does.
TEST_F(CommunityFixture, OpeningComparesTheLastImportWithADay) {
    // Each case gives the seconds since the last import, whether the server is to answer, and the
    // requests the open must send.
    struct Case {
        double sinceImport;
        bool receive;
        std::vector<std::string> sent;
    } cases[] = {
        {86400, false, {}},
        {86400, true, {"startFirstCommunication"}},
        {86401, false, {"login"}},
    };
    // Requests are cleared on each pass and a new controller is made, so each open is judged
    // alone.
    for (const auto& k : cases) {
        backend->user = "anna";
        backend->requests.clear();
        backend->receiveFromServer = k.receive;
        // Stores the last import as the backend clock minus the case's age. For example, clock −
        // 86401 in the third case is over a day old and so asks for a login.
        UserDefaults::standard().setIntegerForKey(
            static_cast<std::int64_t>(backend->clock - k.sinceImport), Controller::kLastImportKey);
        make().open();
        // At exactly a day with no server answer expected, nothing is sent. With receiveFromServer
        // set, only the list fetch goes out and no login.
        EXPECT_EQ(backend->requests, k.sent) << k.sinceImport << " " << k.receive;
    }
}

TEST_F(CommunityFixture, WithoutAnAccountOnlyFriendsIsUsableAndTheMenuLogsIn) {
    auto& c = make();
    c.open();
    // With no account, the open asks the backend to log in, and the inbox and community tabs stay
    // disabled.
    EXPECT_EQ(backend->requests, std::vector<std::string>{"login"});
    EXPECT_FALSE(c.tabEnabled(Controller::kInbox));
    EXPECT_FALSE(c.tabEnabled(Controller::kCommunity));
    // Changing to a disabled tab is refused and leaves the friends tab active.
    c.changeTab(Controller::kInbox);
    EXPECT_EQ(c.activeTab(), Controller::kFriends);

    backend->requests.clear();
    // The second argument is set, which the message names the tutorial neighbour's menu. Opening
    // it sends no login, and the host's zuno flag is set instead.
    make(Controller::kUsageNormal, true).open();
    EXPECT_TRUE(backend->requests.empty()) << "the tutorial neighbour's menu does not log in";
    EXPECT_TRUE(host->zuno);
}

TEST_F(CommunityFixture, WaitingCountNeverGoesBelowZeroAndItsEndFetchesTheLists) {
    auto& c = openLoggedIn();
    // A negative count is clamped to 0. Reaching zero ends the waiting: it sends
    // startFirstCommunication and puts the controller into its communicating state.
    c.setWaitingCount(-1);
    EXPECT_EQ(c.waitingCount(), 0);
    EXPECT_EQ(backend->requests, std::vector<std::string>{"startFirstCommunication"});
    EXPECT_TRUE(c.communication());

    backend->requests.clear();
    // A count above zero is still waiting, so no list fetch goes out.
    c.setWaitingCount(2);
    EXPECT_TRUE(backend->requests.empty());
}

// A server that does not answer holds the pop-up a few seconds, then the player is told.
TEST_F(CommunityFixture, WaitingEndsAfterAFewSecondsWithANoticeAndRestartsWhenEnteredAgain) {
    const double wait = Controller::kWaitingSeconds;
    // Guards the constant itself: the pop-up must not hold the player for more than 8 seconds.
    ASSERT_LE(wait, 8.0) << "the player waits longer than a few seconds";
    auto& c = openLoggedIn();
    // Each entry into the communicating state starts the no-answer timer afresh.
    c.setCommunication(true);
    Clock::advance(wait - 1);
    RunLoop::main().poll();
    // Re-entered after wait − 1 seconds, then another wait − 1 passes. With a 5 s wait, 8 s pass
    // in all but only 4 s since the restart, so the timer has not fired.
    c.setCommunication(true);
    Clock::advance(wait - 1);
    RunLoop::main().poll();
    EXPECT_TRUE(c.communication()) << "the second entry restarted the wait";
    EXPECT_NE(c.centerNotification(), Controller::kNoAnswerNotice);
    // 1.1 more seconds makes the time since the restart (wait − 1) + 1.1, just past the wait, so
    // the timeout fires on this poll.
    Clock::advance(1.1);
    RunLoop::main().poll();
    EXPECT_FALSE(c.communication());
    // The timeout leaves the communicating state and turns the host's activity indicator off.
    EXPECT_FALSE(host->activity);
    // The notice goes to the centre label, not to an alert, so nothing blocks touches.
    EXPECT_EQ(c.centerNotification(), Controller::kNoAnswerNotice);
    EXPECT_TRUE(alerts->shown().empty()) << "the notice holds no touch";

    // An answer in time ends the wait without a word.
    auto& answered = openLoggedIn();
    // Leaving the communicating state before the wait ends disarms the timer, so no notice appears
    // even after wait + 1 s.
    answered.setCommunication(true);
    answered.setCommunication(false);
    Clock::advance(wait + 1);
    RunLoop::main().poll();
    EXPECT_NE(answered.centerNotification(), Controller::kNoAnswerNotice);

    // The lists hidden for the opening communication show what is stored when no answer came.
    backend->receiveFromServer = true;
    UserDefaults::standard().setIntegerForKey(static_cast<std::int64_t>(backend->clock),
                                              Controller::kLastImportKey);
    auto& again = make();
    again.open();
    EXPECT_TRUE(again.listsHidden());
    // When that fetch times out, the stored lists are shown again instead of staying hidden.
    Clock::advance(wait + 0.1);
    RunLoop::main().poll();
    EXPECT_FALSE(again.listsHidden());
}

// A friend's gift goes through the servers: once a wait ended with no answer, its button says
// that no server answers instead of opening invitations that cannot be sent; an answer since
// opens them again.
TEST_F(CommunityFixture, AGiftTappedWhileNoServerAnswersSaysSo) {
    backend->friends = {MemoryBackend::neighbour("bob")};
    auto& c = openLoggedIn();
    c.setCommunication(true);
    // Running past the wait with no answer marks the servers as silent.
    Clock::advance(Controller::kWaitingSeconds + 0.1);
    RunLoop::main().poll();
    ASSERT_TRUE(c.serversSilent());
    // While the servers are silent, a gift tap shows the notice as an alert and opens no
    // invitation screen.
    c.giftClicked(0);
    ASSERT_EQ(alerts->shown().size(), 1u);
    EXPECT_EQ(alerts->shown().back().request.message, Controller::kNoAnswerNotice);
    EXPECT_TRUE(screen->invitationFor.empty());
    dismiss();

    // A full enter-and-leave of the communicating state counts as an answer and clears the silent
    // mark. The next gift then opens the invitation without a new alert.
    c.setCommunication(true);
    c.setCommunication(false);
    EXPECT_FALSE(c.serversSilent());
    c.giftClicked(0);
    EXPECT_EQ(alerts->shown().size(), 1u);
    EXPECT_FALSE(screen->invitationFor.empty()) << "with the servers answering, the gift opens";
}

TEST_F(CommunityFixture, OneAlertAtATime) {
    auto& c = openLoggedIn();
    c.showAlert("first", "One");
    // A second alert asked for while the first is up is dropped, not queued. After dismissing,
    // only the third one appears.
    c.showAlert("second", "Two");
    EXPECT_EQ(alerts->titles(), std::vector<std::string>{"One"});
    dismiss();
    c.showAlert("third", "Three");
    EXPECT_EQ(alerts->titles(), (std::vector<std::string>{"One", "Three"}));
}

TEST_F(CommunityFixture, NoInternetAlertClosesTheMenuWhenDismissed) {
    auto& c = openLoggedIn();
    // Offline, a visit shows the internet alert. The menu stays open until the alert is dismissed,
    // then closes and tells the host once.
    host->online = false;
    c.visitClicked(0);
    EXPECT_EQ(lastTitle(), "Internet Required!");
    EXPECT_FALSE(screen->closed);
    dismiss();
    EXPECT_TRUE(screen->closed);
    EXPECT_EQ(host->calls, std::vector<std::string>{"menuClosed"});
}

// --- Account ----------------------------------------------------------------------------------

TEST_F(CommunityFixture, QuorinIdsAreAsciiLettersAndDigitsOnly) {
    // An underscore, a space, bytes outside ASCII and the empty string each fail the check.
    // Mixed-case letters with digits pass.
    for (const char* bad : {"an_na", "an na", "Ann\xc3\xa9", ""}) {
        EXPECT_FALSE(Controller::isValidQuorinId(bad)) << bad;
    }
    EXPECT_TRUE(Controller::isValidQuorinId("AnNa2015"));

    auto& c = make();
    c.open();
    backend->requests.clear();
    // An invalid id stops registration at an alert before any request is sent.
    c.textFieldDidChange("an_na");
    c.registerInviteClicked();
    EXPECT_EQ(lastTitle(), "Invalid Quorin ID");
    EXPECT_TRUE(backend->requests.empty());
    dismiss();
    c.textFieldDidChange("AnNa2015");
    // The open's login left the controller communicating, so that state is ended first.
    // Registering the valid id then sends registerUser with the id as typed.
    c.setCommunication(false);
    c.registerInviteClicked();
    EXPECT_EQ(backend->requests, std::vector<std::string>{"registerUser AnNa2015"});
}

TEST_F(CommunityFixture, TypingThatMakesTheEntryTooWideIsTakenBack) {
    auto& c = make();
    c.open();
    std::string text;
    // Each call offers the last accepted text plus one wide letter and keeps what the controller
    // returns. Once the entry would be too wide the letter is dropped, so 40 tries end below 40
    // characters.
    for (int i = 0; i < 40; ++i) text = c.textFieldDidChange(text + "W");
    EXPECT_LT(text.size(), 40u);
    // The entry the controller holds matches the last text it returned.
    EXPECT_EQ(c.entryText(), text);
}

TEST_F(CommunityFixture, LoginStatusOneProposesANameFromFacebookThenGameCenter) {
    struct Case {
        std::string fbId, fbName, gcId, gcName, proposal;
    } cases[] = {
        {"fb1", "Mary Ann Smith", "g1", "Cool Cat", "Mary"},
        {"", "Mary Ann Smith", "g1", "Cool Cat", "Cool"},
        {"", "", "", "", ""},
    };
    // Facebook comes first when its id is set, giving the first word of its name, "Mary". With no
    // Facebook id, the Game Center name's first word, "Cool", is used. With nothing linked, the
    // entry stays empty.
    for (const auto& k : cases) {
        backend->fbId = k.fbId;
        backend->fbName = k.fbName;
        backend->gcId = k.gcId;
        backend->gcName = k.gcName;
        screen->keyboard = false;
        auto& c = make();
        c.open();
        c.loginCompleteWithStatus(1);
        EXPECT_EQ(c.entryText(), k.proposal);
        // The keyboard is raised only when a name was proposed, and status 1 never logs in.
        EXPECT_EQ(screen->keyboard, !k.proposal.empty());
        EXPECT_FALSE(c.loggedIn());
    }
}

TEST_F(CommunityFixture, LoginStatusTwoOnlyEndsTheWaiting) {
    auto& c = make();
    c.open();
    EXPECT_TRUE(c.communication());
    // Status 2 only ends the open's wait: no login and no alert.
    c.loginCompleteWithStatus(2);
    EXPECT_FALSE(c.communication());
    EXPECT_FALSE(c.loggedIn());
    EXPECT_TRUE(alerts->shown().empty());
}

TEST_F(CommunityFixture, RegistrationAnswers) {
    struct Case {
        int status;
        std::string title;
        bool loggedIn;
    } cases[] = {{0, "Success", true}, {1, "Try Again!", false}, {5, "Try Again!", false}};
    for (const auto& k : cases) {
        alerts->clear();
        host->loginReports = 0;
        backend->user.clear();
        auto& c = make();
        c.open();
        // The account name is stored only in the success case, so the header has a name to show.
        if (k.status == 0) backend->user = "AnNa";
        c.registerCompleteWithStatus(k.status);
        EXPECT_EQ(lastTitle(), k.title);
        EXPECT_EQ(c.loggedIn(), k.loggedIn);
        // The host counts one login report per successful registration and none on failure.
        EXPECT_EQ(host->loginReports, k.loggedIn ? 1 : 0) << "quest action 15";
        if (k.loggedIn) {
            // The header has two spaces after the colon, and once registered the button reads
            // Invite.
            EXPECT_EQ(c.headerText(), "Your Quorin ID:  AnNa");
            EXPECT_EQ(c.buttonCaption(), "Invite");
        }
    }
}

// --- Lists and visits -------------------------------------------------------------------------

TEST_F(CommunityFixture, FriendRowsNameStarsAndMarks) {
    // A 25-letter name at level 28, and bob at level 4 linked to the Facebook id "fb-bob".
    backend->friends = {MemoryBackend::neighbour("abcdefghijklmnopqrstuvwxy", 28),
                        MemoryBackend::neighbour("bob", 4, "fb-bob")};
    backend->fbFriends = {{"fb-bob", "Robert Facebook"}};
    // A help entry for bob's udid turns his visit button into a pulsing Help.
    backend->help = {{"bob-udid", 1}};
    auto& c = openLoggedIn();
    auto rows = c.friendRows();
    ASSERT_EQ(rows.size(), 2u);
    // Names are cut to their first 18 characters, so "abcdefghijklmnopqrstuvwxy" becomes
    // "abcdefghijklmnopqr".
    EXPECT_EQ(rows[0].name, "abcdefghijklmnopqr");
    EXPECT_EQ(rows[0].stars, 4);
    EXPECT_EQ(rows[0].visitCaption, "Visit");
    // A friend whose Facebook id is known in fbFriends is shown under the Facebook name, with the
    // mark.
    EXPECT_EQ(rows[1].name, "Robert Facebook");
    EXPECT_TRUE(rows[1].facebookMark);
    EXPECT_EQ(rows[1].visitCaption, "Help");
    EXPECT_TRUE(rows[1].visitPulses);

    // In ask-for-help usage, even without opening, every row's button reads Ask and nothing
    // pulses.
    auto& ask = make(Controller::kUsageAskForHelp);
    for (const auto& row : ask.friendRows()) {
        EXPECT_EQ(row.visitCaption, "Ask");
        EXPECT_FALSE(row.visitPulses || row.giftPulses);
    }
    // Stars follow the level: 28 gives 4 and 30 gives 5, while 5 gives 1.
    EXPECT_EQ(Controller::levelStars(30), 5);
    EXPECT_EQ(Controller::levelStars(5), 1);
}

TEST_F(CommunityFixture, PendingRowsAndTheNoFriendsMessage) {
    // Only the entry with status 30 is listed as pending; the one with status 32 is left out.
    backend->sentRequests = {{"pat", Dictionary{{"status", 30}}},
                             {"old", Dictionary{{"status", 32}}}};
    auto& c = openLoggedIn();
    EXPECT_EQ(c.pendingRows(), std::vector<std::string>{"pat"});

    backend->sentRequests.clear();
    // While the server is to answer, a reload leaves the centre empty rather than saying there are
    // no friends.
    backend->receiveFromServer = true;
    c.reloadMenu();
    EXPECT_EQ(c.centerNotification(), "") << "still waiting for the server's lists";
    backend->receiveFromServer = false;
    // With no answer pending and no friends, the centre holds the no-friends message.
    c.reloadMenu();
    EXPECT_NE(c.centerNotification().find("You have no friends."), std::string::npos);
}

TEST_F(CommunityFixture, CommunityListAlwaysStartsWithTheTutorialNeighbour) {
    auto& c = openLoggedIn();
    auto rows = c.communityRows();
    // Even with no friends, the community list holds one row, the tutorial neighbour.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].udid, "zuno_udid");
    // Visiting that row asks the backend for that udid's save and turns gifts off.
    c.visitCommunityClicked(0);
    EXPECT_EQ(backend->requests, std::vector<std::string>{"requestSave zuno_udid VevurudUvizi"});
    EXPECT_FALSE(backend->allowGifts);
}

TEST_F(CommunityFixture, SocialPointsRefillOncePerDayOnAVisit) {
    struct Case {
        int level;
        std::int64_t points;
    } cases[] = {{28, 30}, {3, 5}};
    for (const auto& k : cases) {
        // A stored refill time of 0 lies long past, so the visit refills.
        UserDefaults::standard().setDoubleForKey(0, Controller::kSocialPointsRefillKey);
        backend->friends = {MemoryBackend::neighbour("bob")};
        host->level = k.level;
        auto& c = openLoggedIn();
        c.visitClicked(0);
        EXPECT_EQ(backend->points, k.points);
        // The refill comes with the normal save request for the visited friend and adds no request
        // of its own.
        EXPECT_EQ(backend->requests, std::vector<std::string>{"requestSave bob-udid bob"});
    }
    // Points are zeroed and the clock moved on by exactly 86400 s. Per the message, this still
    // counts as within the day, so the visit adds nothing.
    backend->points = 0;
    backend->clock += 86400;
    auto& c = openLoggedIn();
    c.visitClicked(0);
    EXPECT_EQ(backend->points, 0) << "a second visit within a day changes nothing";
}

TEST_F(CommunityFixture, RowIndexesOutsideTheNeighbourListAreRefused) {
    backend->friends = {MemoryBackend::neighbour("bob")};
    auto& c = openLoggedIn();
    const int before = screen->refreshes;
    // Visit, gift and remove all refuse a row one past the end, a negative row and a row far out:
    // no request, alert or invitation follows.
    c.visitClicked(1);
    c.visitClicked(-1);
    c.giftClicked(5);
    c.removeFriendClicked(5);
    EXPECT_TRUE(backend->requests.empty());
    EXPECT_TRUE(alerts->shown().empty());
    EXPECT_TRUE(screen->invitationFor.empty());
    // A visit to a row outside the list still reloads the menu.
    EXPECT_GT(screen->refreshes, before) << "a visit outside the list reloads the menu";

    auto& ask = make(Controller::kUsageAskForHelp);
    // In ask-for-help usage an out-of-range row calls nothing on the host. Row 0 asks the host for
    // help with that friend's udid and then closes the menu.
    ask.visitClicked(3);
    EXPECT_TRUE(host->calls.empty());
    ask.visitClicked(0);
    EXPECT_EQ(host->calls, (std::vector<std::string>{"askMachineForHelp bob-udid", "menuClosed"}));
}

TEST_F(CommunityFixture, TutorialNeighbourIsVisitedFromTheLocalSave) {
    // Tutorial on, network unreachable and host offline all at once.
    host->tutorial = true;
    network->status = NetworkStatus::NotReachable;
    host->online = false;
    auto& c = make(Controller::kUsageNormal, true);
    c.open();
    // The visit closes the menu, loads the neighbour from the local save and moves the tutorial
    // on, in that order, without any backend request.
    c.visitClicked(0);
    EXPECT_EQ(host->calls, (std::vector<std::string>{"menuClosed", "visitTutorialNeighbour",
                                                     "tutorialNextStep"}));
    EXPECT_TRUE(backend->requests.empty());
}

TEST_F(CommunityFixture, RemovingAFriendAsksFirst) {
    backend->friends = {MemoryBackend::neighbour("bob")};
    auto& c = openLoggedIn();
    c.removeFriendClicked(0);
    EXPECT_EQ(lastTitle(), "Friend remove");
    // Answer 1 (No) removes nothing; answer 0 sends the removal for that friend.
    alerts->answer(1);
    EXPECT_TRUE(backend->requests.empty()) << "No removes nothing";
    c.removeFriendClicked(0);
    alerts->answer(0);
    EXPECT_EQ(backend->requests, std::vector<std::string>{"removeFriend bob"});
    // A successful removal fetches the lists again.
    c.removeFriendCompleteWithStatus(0);
    EXPECT_EQ(backend->requests.back(), "startFirstCommunication");
}

// --- Friend requests --------------------------------------------------------------------------

TEST_F(CommunityFixture, FriendRequestRulesInTheirOrder) {
    // One day and one week in seconds: the periods after which a repeated request may go.
    const double day = 86400, week = 604800;
    struct Case {
        const char* what;
        int neighbours, pending;
        std::string name;
        std::optional<Dictionary> entry;  // the sent table's entry for the name
        std::string title;                // empty: sent
    } cases[] = {
        {"70 + 5", 70, 5, "zed", {}, "Friends limit!"},
        {"70 + 4", 70, 4, "zed", {}, ""},
        {"limit before friends", 75, 0, "N0", {}, "Friends limit!"},
        {"already friends", 1, 0, "N0", {}, "Already Friends!"},
        {"yourself", 0, 0, "ANNA", {}, "Inviting yourself!"},
        {"received", 0, 0, "Rita", {}, "Request received!"},
        {"pending", 0, 0, "zed", Dictionary{{"status", 30}, {"requestCount", 1}},
         "Already invited!"},
        {"count 1 at 86399", 0, 0, "zed",
         Dictionary{{"status", 32}, {"requestCount", 1}, {"lastRequest", day - 1}},
         "Already invited!"},
        {"count 1 at 86400", 0, 0, "zed",
         Dictionary{{"status", 32}, {"requestCount", 1}, {"lastRequest", day}}, ""},
        {"count 3 at 604799", 0, 0, "zed",
         Dictionary{{"status", 32}, {"requestCount", 3}, {"lastRequest", week - 1}},
         "Invited too many times!"},
        {"count 3 at 604800", 0, 0, "zed",
         Dictionary{{"status", 32}, {"requestCount", 3}, {"lastRequest", week}}, ""},
        {"count 2 at 90000", 0, 0, "zed",
         Dictionary{{"status", 32}, {"requestCount", 2}, {"lastRequest", 90000}}, ""},
    };
    // The first two cases show that the limit counts neighbours and pending requests together: 70
    // + 5 = 75 is refused, while 70 + 4 = 74 goes. The third case shows the limit is checked
    // before the already-friends rule.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        backend->friends.clear();
        backend->sentRequests.clear();
        backend->addNeighbours(k.neighbours);
        // Each neighbour's name gets "n" in place of its first character. The typed "N0" then
        // finds the first neighbour only because names are compared without regard to case.
        for (auto& f : backend->friends) f.set("username", "n" + f.getString("username").substr(1));
        backend->addPending(k.pending);
        // A received request from rita makes the typed "Rita" the request-received case, again
        // regardless of case.
        backend->receivedRequests = {{"rita", Dictionary{{"serverId", 9}}}};
        alerts->clear();
        auto& c = openLoggedIn();
        // With status 32 the count of earlier requests sets the wait. After one, 86399 s is too
        // soon and 86400 s is enough. After three, 604799 s is refused and 604800 s goes. After
        // two, 90000 s, past a day but short of a week, is enough.
        if (k.entry) {
            Dictionary entry = *k.entry;
            // "lastRequest" holds how long ago it was: the table holds the time itself.
            entry["lastRequest"] = Value(static_cast<std::int64_t>(backend->clock) -
                                         Value(entry["lastRequest"]).asInt());
            // The entry is stored under the lowercase "zed", whichever case the player types.
            backend->sentRequests["zed"] = Value(entry);
        }
        c.inviteFriend(k.name);
        if (k.title.empty()) {
            EXPECT_TRUE(alerts->shown().empty());
            // A request that goes is the message request naming "zed", with no alert.
            EXPECT_EQ(backend->requests,
                      std::vector<std::string>{"message 5 0 " + std::string("zed")});
        } else {
            EXPECT_EQ(alerts->titles(), std::vector<std::string>{k.title});
            EXPECT_TRUE(backend->requests.empty());
        }
    }
}

TEST_F(CommunityFixture, ASentRequestIsRecordedOnlyWhenTheServerTookIt) {
    // Three earlier requests, the last a week (604800 s) before 1.7e9, so a new request to "Zed"
    // is let through.
    backend->sentRequests["zed"] = Value(Dictionary{
        {"status", 32}, {"requestCount", 3}, {"lastRequest", std::int64_t(1.7e9 - 604800)}});
    auto& c = openLoggedIn();
    c.inviteFriend("Zed");
    // An answer naming another player leaves the count at 3 and shows nothing.
    c.friendRequestSentWithStatus(0, "bob");
    EXPECT_EQ(backend->sentRequests["zed"].getInt("requestCount"), 3)
        << "an answer for another name is not acted on";
    EXPECT_TRUE(alerts->shown().empty());
    // The matching answer raises the count to 4, marks the entry pending (status 30) and lists it.
    c.friendRequestSentWithStatus(0, "zed");
    EXPECT_EQ(backend->sentRequests["zed"].getInt("requestCount"), 4);
    EXPECT_EQ(backend->sentRequests["zed"].getInt("status"), 30);
    EXPECT_EQ(c.pendingRows(), std::vector<std::string>{"zed"});
    // The typed name leaves the field, and the player hears where it went.
    ASSERT_EQ(alerts->titles(), std::vector<std::string>{"Request sent!"});
    // The alert quotes the name as typed, "Zed", though the table key is lowercase.
    EXPECT_NE(alerts->shown()[0].request.message.find("Zed"), std::string::npos);
    dismiss();

    // The social client may have recorded the answer before the menu hears it.
    backend->sentRequests["amy"] =
        Value(Dictionary{{"status", 32}, {"requestCount", 1}, {"lastRequest", std::int64_t(0)}});
    c.inviteFriend("amy");
    backend->sentRequests["amy"] = Value(
        Dictionary{{"status", 30}, {"requestCount", 2}, {"lastRequest", std::int64_t(1.7e9)}});
    // An answer without a name that arrives after the client's own record leaves the count at 2
    // rather than counting it twice.
    c.friendRequestSentWithStatus(0);
    EXPECT_EQ(backend->sentRequests["amy"].getInt("requestCount"), 2);
    dismiss();

    backend->sentRequests.clear();
    c.inviteFriend("nobody");
    // Status 1 is a failure: "Oh no!" appears and nothing is recorded in the sent table.
    c.friendRequestSentWithStatus(1);
    EXPECT_EQ(lastTitle(), "Oh no!");
    EXPECT_TRUE(backend->sentRequests.empty());
}

TEST_F(CommunityFixture, AcceptingKeepsTheRequestUntilTheServerConfirms) {
    backend->receivedRequests = {{"rita", Dictionary{{"serverId", 9}}}};
    auto& c = openLoggedIn();
    // Accepting sends the approval but keeps the request until the server confirms it.
    c.approveFriendRequestClicked(9);
    EXPECT_EQ(backend->requests, std::vector<std::string>{"message 6 0 rita"});
    EXPECT_TRUE(backend->receivedRequests.contains("rita"));
    EXPECT_EQ(c.inboxRows().at(0).button, Controller::InboxRow::Button::None)
        << "no second accept while one is on its way";
    // While the approval is in flight the row shows no button, and a second tap sends nothing.
    c.approveFriendRequestClicked(9);
    EXPECT_EQ(backend->requests.size(), 1u);

    // Status 2 fails: the request stays and its accept and decline buttons come back.
    c.friendRequestApproveSent("rita", 2);
    EXPECT_TRUE(backend->receivedRequests.contains("rita")) << "a failed approval keeps it";
    EXPECT_EQ(c.inboxRows().at(0).button, Controller::InboxRow::Button::AcceptDecline);

    // The failure's alert is dismissed first so the next one can show.
    dismiss();
    c.approveFriendRequestClicked(9);
    // Status 0 removes the request and fetches the lists again.
    c.friendRequestApproveSent("rita", 0);
    EXPECT_FALSE(backend->receivedRequests.contains("rita"));
    EXPECT_EQ(backend->requests.back(), "startFirstCommunication");

    backend->receivedRequests = {{"rita", Dictionary{{"serverId", 9}}}};
    // Offline, accepting sends nothing and keeps the request.
    host->online = false;
    backend->requests.clear();
    c.approveFriendRequestClicked(9);
    EXPECT_TRUE(backend->requests.empty()) << "nothing is sent without a connection";
    EXPECT_TRUE(backend->receivedRequests.contains("rita"));
}

TEST_F(CommunityFixture, TheClientsWordOnASentMessageCompletesOrUndoesIt) {
    backend->friends = {MemoryBackend::neighbour("bob")};
    backend->receivedRequests = {{"rita", Dictionary{{"serverId", 9}}}};
    backend->remaining = {{"7", 1}};
    auto& c = openLoggedIn();
    // An approval and an invitation to bob are in flight together, the invitation spending the one
    // remaining of type 7.
    c.approveFriendRequestClicked(9);
    c.setInvitationUdid("bob-udid");
    c.invitationSend(7);
    // Status −1 means the message was lost on its way. The approval is kept, and the invitation's
    // spending is undone back to 1.
    c.messageAnswered(6, "rita", -1);
    c.messageAnswered(8, "bob-udid", -1);
    EXPECT_TRUE(backend->receivedRequests.contains("rita")) << "lost on its way: kept";
    EXPECT_EQ(backend->remaining["7"].asInt(), 1) << "lost on its way: undone";
    while (alerts->hasWaiting()) dismiss();

    // Sent again and answered with 0, the request goes, the invitation stays spent and the success
    // alert is shown.
    c.approveFriendRequestClicked(9);
    c.invitationSend(7);
    c.messageAnswered(6, "rita", 0);
    c.messageAnswered(8, "bob-udid", 0);
    EXPECT_FALSE(backend->receivedRequests.contains("rita"));
    EXPECT_EQ(backend->remaining["7"].asInt(), 0);
    EXPECT_EQ(lastTitle(), "Invitation sent");
}

TEST_F(CommunityFixture, AcceptingAtTheLimitKeepsItAndDecliningSendsNothing) {
    // 75 neighbours put the player at the friends limit.
    backend->addNeighbours(75);
    backend->receivedRequests = {{"rita", Dictionary{{"serverId", 9}}},
                                 {"sam", Dictionary{{"serverId", 10}}}};
    auto& c = openLoggedIn();
    // Accepting at the limit is refused with an alert, and rita's request is kept.
    c.approveFriendRequestClicked(9);
    EXPECT_EQ(lastTitle(), "Oh No!");
    EXPECT_TRUE(backend->receivedRequests.contains("rita"));
    // Declining removes sam's request locally, with no request to the backend.
    c.rejectFriendRequestClicked(10);
    EXPECT_FALSE(backend->receivedRequests.contains("sam"));
    EXPECT_TRUE(backend->requests.empty());
}

// --- Inbox ------------------------------------------------------------------------------------

TEST_F(CommunityFixture, InboxRowsAndTheirTexts) {
    backend->friends = {MemoryBackend::neighbour("bob")};
    backend->help = {{"bob-udid", 1}};
    backend->receivedRequests = {{"rita", Dictionary{{"serverId", 9}}},
                                 {"sam", Dictionary{{"serverId", 10}}}};
    // Rows list the two friend requests first, then the history entries in order, each read by its
    // giftType.
    backend->history = {
        Value(Dictionary{
            {"giftType", 1}, {"udid", "bob-udid"}, {"username", "bob"}, {"giftValue", 1}}),
        Value(Dictionary{{"giftType", 1}, {"udid", "x"}, {"username", "bob"}, {"giftValue", 3}}),
        Value(Dictionary{{"giftType", 2}, {"udid", "bob-udid"}, {"username", "bob"}}),
        Value(Dictionary{
            {"giftType", 2}, {"udid", "bob-udid"}, {"username", "bob"}, {"merchId", 101}}),
        Value(Dictionary{{"giftType", 3}, {"udid", "gone-udid"}, {"username", "gone"}}),
        Value(Dictionary{{"giftType", 3}, {"udid", "bob-udid"}, {"username", "bob"}}),
        Value(Dictionary{{"giftType", 5}, {"udid", "bob-udid"}}),
        Value(Dictionary{{"giftType", 4}, {"udid", "x"}}),
        Value(Dictionary{
            {"giftType", 7}, {"udid", "bob-udid"}, {"username", "bob"}, {"giftValue", 7}}),
        Value(Dictionary{
            {"giftType", 8}, {"udid", "bob-udid"}, {"username", "bob"}, {"giftValue", 99}}),
    };
    auto& c = openLoggedIn();
    using B = Controller::InboxRow::Button;
    const struct {
        std::string text;
        B button;
    } expected[] = {
        {"rita wants to be your friend!", B::AcceptDecline},
        {"sam wants to be your friend!", B::AcceptDecline},
        {"bob sent you a gem!", B::None},
        {"bob sent you 3 gems!", B::None},
        {"bob helped you with sewing!", B::Visit},
        {"bob helped you sew Red Dress!", B::Visit},
        {"gone asked your help for sewing.", B::None},
        {"bob asked your help for sewing.", B::Help},
        {"Vevurud Uvizi liked your items!", B::None},
        {"bob asked you for invitation for Gala.", B::Send},
        {"You received invitation for  from bob!", B::None},
    };
    // Twelve inputs give eleven rows: the giftType 4 entry yields no row.
    const auto rows = c.inboxRows();
    ASSERT_EQ(rows.size(), std::size(expected));
    // Type 1 counts gems: 1 gives "a gem", 3 gives "3 gems". Type 2 names the item when merchId is
    // set. Type 3 offers Help only for a current friend, and type 7 offers Send. Type 8 with
    // giftValue 99 leaves the invitation name empty, hence the double space.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].text, expected[i].text);
        EXPECT_EQ(rows[i].button, expected[i].button) << rows[i].text;
    }
    // Row 4, bob's sewing help, shows bob's avatar; row 9, the invitation ask, shows an invitation
    // picture.
    EXPECT_EQ(rows[4].picture, "avatar:bob-udid");
    EXPECT_EQ(rows[9].picture, "gift_invitation_2.png");
}

// --- Invitations ------------------------------------------------------------------------------

TEST_F(CommunityFixture, InvitationsAreCountedWhenTheServerConfirms) {
    backend->friends = {MemoryBackend::neighbour("bob"), MemoryBackend::neighbour("cid")};
    backend->remaining = {{"7", 1}};
    // bob has asked for invitation 7, and one of that invitation remains.
    backend->invitationAsksReceived = {{"bob-udid", Dictionary{{"7", 1}}}};
    backend->history = {Value(
        Dictionary{{"giftType", 7}, {"udid", "bob-udid"}, {"username", "bob"}, {"giftValue", 7}})};
    auto& c = openLoggedIn();
    c.setInvitationUdid("bob-udid");
    // Sending spends the remaining invitation and clears bob's ask at once, before any answer.
    c.invitationSend(7);
    EXPECT_EQ(backend->requests, std::vector<std::string>{"message 8 7 bob-udid"});
    EXPECT_TRUE(alerts->shown().empty()) << "no success before the server's answer";
    EXPECT_EQ(backend->remaining["7"].asInt(), 0);
    EXPECT_FALSE(backend->invitationAsksReceived.contains("bob-udid"));

    // The server's confirmation brings the success alert, records one answered entry and takes the
    // Send button off bob's row.
    c.invitationSentWithStatus("bob-udid", 7, 0);
    EXPECT_EQ(lastTitle(), "Invitation sent");
    EXPECT_EQ(backend->answered.size(), 1u);
    EXPECT_EQ(c.inboxRows().at(0).button, Controller::InboxRow::Button::None);
    dismiss();

    // bob cannot get the same invitation twice, and cid cannot get one since none remain. Neither
    // attempt sends a request.
    c.invitationSend(7);
    EXPECT_EQ(lastTitle(), "Already sent!");
    dismiss();
    c.setInvitationUdid("cid-udid");
    c.invitationSend(7);
    EXPECT_EQ(lastTitle(), "Invitation not available");
    EXPECT_EQ(backend->requests.size(), 1u);
}

TEST_F(CommunityFixture, ARefusedOrUnreachableInvitationUndoesItsBookkeeping) {
    backend->friends = {MemoryBackend::neighbour("bob")};
    backend->remaining = {{"7", 2}};
    backend->invitationAsksReceived = {{"bob-udid", Dictionary{{"7", 1}}}};
    auto& c = openLoggedIn();
    c.setInvitationUdid("bob-udid");
    // Offline, the send stops at the internet alert before anything is spent.
    host->online = false;
    c.invitationSend(7);
    EXPECT_EQ(lastTitle(), "Internet Required!");
    EXPECT_TRUE(backend->requests.empty());
    EXPECT_EQ(backend->remaining["7"].asInt(), 2);

    // A fresh controller sends online, and the spending drops the count from 2 to 1.
    auto& again = openLoggedIn();
    host->online = true;
    again.setInvitationUdid("bob-udid");
    again.invitationSend(7);
    // An answer about another udid changes nothing.
    again.invitationSentWithStatus("someone-else", 7, 0);
    EXPECT_EQ(backend->remaining["7"].asInt(), 1) << "an answer about another player is ignored";
    // Status 1 undoes the send: the count is back to 2, bob leaves the sent table and his ask is
    // restored.
    again.invitationSentWithStatus("bob-udid", 7, 1);
    EXPECT_EQ(backend->remaining["7"].asInt(), 2);
    EXPECT_FALSE(backend->invitationsSentTable.contains("bob-udid"));
    EXPECT_TRUE(backend->invitationAsksReceived.contains("bob-udid"));
}

TEST_F(CommunityFixture, AskingForAnInvitationOncePerFiveDays) {
    auto& c = openLoggedIn();
    c.setInvitationUdid("bob-udid");
    // An ask is kept only once it is answered with 0, and only then does its alert show.
    c.invitationAsk(7);
    c.messageAnswered(7, "bob-udid", 0);
    EXPECT_EQ(lastTitle(), "Invitation request sent");
    dismiss();
    // A second ask within the period is refused with an alert and sends nothing.
    c.invitationAsk(7);
    EXPECT_EQ(lastTitle(), "Already asked!");
    dismiss();
    // 432001 s, one second past five days, allows a new ask, so two ask requests go in all.
    backend->clock += 432001;
    c.invitationAsk(7);
    c.messageAnswered(7, "bob-udid", 0);
    EXPECT_EQ(lastTitle(), "Invitation request sent");
    EXPECT_EQ(backend->requests,
              (std::vector<std::string>{"message 7 7 bob-udid", "message 7 7 bob-udid"}));
}

// An ask that never reached the server keeps nothing and says why, as a send does: offline,
// refused, or lost on its way; one the server took is kept and said.
TEST_F(CommunityFixture, AnAskForAnInvitationIsKeptOnlyOnceTheServerHasIt) {
    auto& c = openLoggedIn();
    c.setInvitationUdid("bob-udid");
    host->online = false;
    // Offline, the ask stops at the internet alert with no request and nothing kept.
    c.invitationAsk(7);
    EXPECT_EQ(lastTitle(), "Internet Required!");
    EXPECT_TRUE(backend->requests.empty());
    EXPECT_TRUE(backend->invitationAsksSent.empty());

    auto& again = openLoggedIn();
    host->online = true;
    again.setInvitationUdid("bob-udid");
    const std::size_t alertsBefore = alerts->shown().size();
    again.invitationAsk(7);
    again.invitationAsk(7);  // still on its way: not asked twice
    EXPECT_EQ(backend->requests, std::vector<std::string>{"message 7 7 bob-udid"});
    EXPECT_EQ(alerts->shown().size(), alertsBefore) << "no success before the server's answer";
    EXPECT_TRUE(backend->invitationAsksSent.empty());
    // Lost (−1) and refused (1) answers both show Error and keep nothing. Each leaves the player
    // free to ask again, which sends another request.
    for (int status : {-1, 1}) {
        SCOPED_TRACE(status);
        again.messageAnswered(7, "bob-udid", status);
        EXPECT_EQ(lastTitle(), "Error");
        EXPECT_TRUE(backend->invitationAsksSent.empty());
        dismiss();
        again.invitationAsk(7);
    }
    again.messageAnswered(7, "bob-udid", 0);
    EXPECT_EQ(lastTitle(), "Invitation request sent");
    EXPECT_TRUE(backend->invitationAsksSent["bob-udid"].contains("7"));
    // The first ask and two re-asks make three requests.
    EXPECT_EQ(backend->requests.size(), 3u);
}

// --- Guest book -------------------------------------------------------------------------------

TEST_F(CommunityFixture, GuestBookDatesAndRemovalOnSuccessOnly) {
    // The zone is fixed so the date does not depend on the machine; it reads day.month.year with a
    // trailing dot.
    world.setTimeZone("UTC0");
    EXPECT_EQ(Controller::guestBookDate(1425340800 + 3600), "03.03.2015.");
    auto& c = openLoggedIn();
    // Opening the guest book asks the backend for the player's messages.
    c.changeTab(Controller::kGuestbook);
    EXPECT_EQ(backend->requests, std::vector<std::string>{"getMessages me-udid"});
    c.guestBookReceived({Value(Dictionary{{"messageId", 4},
                                          {"fromUsername", "bob"},
                                          {"fromUdid", "bob-udid"},
                                          {"time", Date::fromUnix(1425340800 + 3600)},
                                          {"body", "Nice!"}})});
    ASSERT_EQ(c.guestBookRows().size(), 1u);
    EXPECT_EQ(c.guestBookRows()[0].date, "03.03.2015.");

    // A second tap while the first removal is in flight sends nothing.
    c.removeGuestBookMessage(0);
    c.removeGuestBookMessage(0);
    EXPECT_EQ(backend->requests.back(), "removeMessage 4");
    EXPECT_EQ(backend->requests.size(), 2u) << "one removal at a time";
    // Status 1 keeps the row, and the alert it raises is dismissed next.
    c.guestBookMessageRemoved(4, 1);
    EXPECT_EQ(c.guestBookRows().size(), 1u) << "a failed removal keeps the row";
    dismiss();
    c.removeGuestBookMessage(0);
    // Status 0 removes the row.
    c.guestBookMessageRemoved(4, 0);
    EXPECT_TRUE(c.guestBookRows().empty());
    // An index outside the now empty list sends nothing.
    c.removeGuestBookMessage(3);
    EXPECT_EQ(backend->requests.size(), 3u);
}

TEST_F(CommunityFixture, LeavingTheGuestBookCancelsItsLoad) {
    auto& c = openLoggedIn();
    c.changeTab(Controller::kGuestbook);
    EXPECT_TRUE(c.guestBookLoading());
    // Leaving the tab ends the load and turns the activity indicator off.
    c.changeTab(Controller::kFriends);
    EXPECT_FALSE(c.guestBookLoading());
    EXPECT_FALSE(host->activity);
    // An answer that arrives afterwards is dropped, so no messages are stored.
    c.guestBookReceived({Value(Dictionary{{"messageId", 1}})});
    EXPECT_TRUE(c.allMessages().empty()) << "a late answer is not waited for";
}

// --- Import -----------------------------------------------------------------------------------

TEST_F(CommunityFixture, BothServicesLinkedFetchTheNeighboursOnceAfterBothImports) {
    // Both services are linked: a Facebook session is open and Game Center is signed in.
    backend->user = "anna";
    backend->fbId = "fb-anna";
    backend->gcId = "G:1";
    facebook->state = FacebookSessionState::Open;
    facebook->permissions = {"email", "user_location"};
    facebook->friends = {{"fb-bob", "Bob"}, {"fb-cid", "Cid"}};
    gameCenter->available = true;
    gameCenter->authenticated = true;
    gameCenter->friendIds = {"G:2"};
    gameCenter->players = {{"G:2", "Dot"}};
    auto& c = make();
    c.open();  // no import time stored: more than a day ago
    EXPECT_EQ(backend->requests, std::vector<std::string>{"login"});
    // Login success starts the imports. Facebook's import waits for its record request to be
    // answered.
    c.loginCompleteWithStatus(0);
    // The record request of Facebook waits for its answer.
    ASSERT_TRUE(facebook->hasPendingMeRequest());
    facebook->answerMe(Dictionary{{"id", "fb-anna"}, {"name", "Anna A"}, {"email", "a@b"}});
    // Each service's import sends its own update, so two are waited for.
    EXPECT_EQ(c.waitingCount(), 2);
    EXPECT_EQ(backend->requests,
              (std::vector<std::string>{"login", "updateUser YES", "updateUser YES"}));
    // The first finished update leaves one waiting and sends nothing more.
    c.updateCompleteWithStatus(0);
    EXPECT_EQ(c.waitingCount(), 1);
    EXPECT_EQ(backend->requests.back(), "updateUser YES");
    c.updateCompleteWithStatus(0);
    // The second brings the count to zero, and the lists are fetched exactly once.
    EXPECT_EQ(backend->requests.back(), "startFirstCommunication");
    EXPECT_EQ(
        std::count(backend->requests.begin(), backend->requests.end(), "startFirstCommunication"),
        1);
    // Both Facebook friends were new, and the Game Center friend is stored by id with its name.
    EXPECT_EQ(backend->newFbIds.size(), 2u);
    EXPECT_EQ(backend->gcFriends.at("G:2").asString(), "Dot");
}

TEST_F(CommunityFixture, MergingKeepsKnownFriendsOutOfTheNewIdsAndDropsTheGoneOnes) {
    backend->fbFriends = {{"fb-bob", "Bob"}, {"fb-gone", "Gone"}};
    auto& c = openLoggedIn();
    // Ids already in fbFriends stay out of newFbIds, ids missing from the fetched list are
    // removed, and known ones are kept.
    c.mergeFriends(true, {{"fb-bob", "Bob"}, {"fb-new", "New"}});
    EXPECT_EQ(backend->newFbIds, Array{Value("fb-new")});
    EXPECT_FALSE(backend->fbFriends.contains("fb-gone"));
    EXPECT_TRUE(backend->fbFriends.contains("fb-bob"));
}

TEST_F(CommunityFixture, AtTheLimitTheUpdateGoesWithoutIdsAndTheAlertOncePerFiveDays) {
    // 74 neighbours plus 1 pending make 75, the limit.
    backend->addNeighbours(74);
    backend->addPending(1);
    auto& c = openLoggedIn();
    // At the limit the update goes with NO and no ids, and the player is told.
    c.mergeFriends(false, {{"G:9", "Nine"}});
    EXPECT_EQ(backend->requests, std::vector<std::string>{"updateUser NO"});
    EXPECT_EQ(alerts->titles(), std::vector<std::string>{"Oh No!"});
    dismiss();
    // Exactly 432000 s later the alert is not repeated; one second more shows it again.
    backend->clock += 432000;
    c.mergeFriends(false, {{"G:9", "Nine"}});
    EXPECT_EQ(alerts->shown().size(), 1u);
    backend->clock += 1;
    c.mergeFriends(false, {{"G:9", "Nine"}});
    EXPECT_EQ(alerts->shown().size(), 2u);
}

TEST_F(CommunityFixture, FacebookButtonWithoutAnAccountLinksThenLogsIn) {
    auto& c = make();
    c.open();
    // Status 2 ends the open's wait without an account.
    c.loginCompleteWithStatus(2);
    backend->requests.clear();
    // The tap starts one wait for the Facebook link.
    c.facebookLoginFindFriendsClicked();
    EXPECT_EQ(c.waitingCount(), 1);
    facebook->permissions = {"email"};
    // Once the session opens and the record is answered, the Facebook id is stored, the button
    // disabled and success shown. The login request follows and the wait ends.
    facebook->changeState(FacebookSessionState::Open);
    facebook->answerMe(Dictionary{{"id", "fb-anna"}, {"name", "Anna A"}, {"email", "a@b"}});
    EXPECT_EQ(lastTitle(), "Success!");
    EXPECT_EQ(backend->fbId, "fb-anna");
    EXPECT_FALSE(c.facebookButtonEnabled());
    EXPECT_EQ(backend->requests, std::vector<std::string>{"login"});
    EXPECT_EQ(c.waitingCount(), 0);
}

TEST_F(CommunityFixture, GameCenterFailuresAreToldOnlyWhenThePlayerAsked) {
    backend->gcId = "G:1";
    gameCenter->available = true;
    auto& c = openLoggedIn();
    // An automatic fetch whose Game Center sign-in fails tells the player nothing and still
    // fetches the lists.
    c.fetchFriends();
    gameCenter->completeAuthentication(false);
    EXPECT_TRUE(alerts->shown().empty());
    EXPECT_EQ(backend->requests.back(), "startFirstCommunication");

    // The same failure after the player tapped the Game Center button is told.
    c.gameCenterLoginFindFriendsClicked();
    gameCenter->completeAuthentication(false);
    EXPECT_EQ(lastTitle(), "Error");
    dismiss();

    // An unavailable Game Center is told even on an automatic fetch.
    gameCenter->available = false;
    c.fetchFriends();
    EXPECT_EQ(lastTitle(), "Error") << "Game Center not available... is always told";
    EXPECT_EQ(alerts->shown().back().request.message, "Game Center not available...");
}

TEST_F(CommunityFixture, GameCenterWithoutFriendsStillFetchesTheLists) {
    backend->gcId = "G:1";
    gameCenter->available = true;
    gameCenter->authenticated = true;
    auto& c = openLoggedIn();
    // Signed in but with no friends, the fetch goes straight to the lists, leaving nothing waited
    // for.
    c.fetchFriends();
    EXPECT_EQ(backend->requests, std::vector<std::string>{"startFirstCommunication"});
    EXPECT_EQ(c.waitingCount(), 0);
}

}  // namespace
}  // namespace boutique::test
