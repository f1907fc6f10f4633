/*
 * Runs the community pop-up between a screen, the social backend and the rest of the game. open()
 * attaches to the backend and chooses the tab, then logs in, loads the server lists or waits. The
 * player's taps become backend requests after the guards, and the answers come back through the
 * *WithStatus, *Received and *Removed methods, which end the wait and redraw through notify.
 * communication_ blocks new requests while one is out, and setCommunication's timer ends a wait
 * that gets no answer. The pending members (sentUsernameInvite_, pendingApprovals_,
 * pendingInvitations_, pendingAsks_, removingMessageId_) match each answer to its request and drop
 * strays, while alive_ silences callbacks that arrive after destruction.
 */
#include "game/social/community/CommunityController.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>

#include "engine/TextWidth.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "game/kit/ui/Alerts.h"
#include "game/social/community/CommunityBackend.h"

namespace boutique {

namespace {

// Each byte goes through unsigned char before tolower, because passing a negative char value to
// tolower is undefined.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Usernames and sent-request keys are compared this way, so "Anna" and "anna" count as the same
// player.
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return lower(a) == lower(b);
}

}  // namespace

// Nothing reaches the backend until open() attaches it.
CommunityController::CommunityController(std::shared_ptr<CommunityBackend> backend,
                                         std::shared_ptr<CommunityHost> host, Usage usage,
                                         bool zuno)
    : backend_(std::move(backend)), host_(std::move(host)), usage_(usage), zuno_(zuno) {}

// alive_ goes false first, so timers and platform callbacks still queued become no-ops; detach is
// skipped when exitMenu has already detached.
CommunityController::~CommunityController() {
    *alive_ = false;
    if (!closed_) backend_->detach();
    stopWaitingTimer();
    if (guestBookTimer_ != 0) RunLoop::main().cancel(guestBookTimer_);
}

// Wraps run-loop callbacks so they run only while this controller is alive.
template <typename F>
std::function<void()> CommunityController::guarded(F f) {
    return [alive = std::weak_ptr<bool>(alive_), f = std::move(f)] {
        if (auto a = alive.lock(); a && *a) f();
    };
}

// The screen is held weakly: with no screen, notify does nothing.
void CommunityController::notify() {
    if (auto screen = screen_.lock()) screen->refresh();
}

// Floors the game clock to whole seconds, so 1700.9 becomes 1700; inviteFriend's day and week
// limits and the import and alert periods compare these whole seconds.
std::int64_t CommunityController::now() {
    return static_cast<std::int64_t>(std::floor(backend_->time()));
}

// --- The frame --------------------------------------------------------------------------------

void CommunityController::open() {
    backend_->attach(*this);
    host_->setIsZuno(zuno_);
    loggedIn_ = !backend_->username().empty();
    alertVisible_ = communication_ = facebookCommunication_ = gamecenterCommunication_ = false;
    gcConnectClicked_ = shouldExit_ = false;
    waitingCount_ = 0;
    allMessages_.clear();
    if (loggedIn_) {
        // Asking for help always opens on Friends. Any other usage opens the tab kept in the
        // player state, falling back to Friends.
        activeTab_ = usage_ == kUsageAskForHelp ? kFriends : host_->communityActiveTab();
        if (std::find(tabs().begin(), tabs().end(), activeTab_) == tabs().end()) {
            activeTab_ = kFriends;
        }
        showActiveTab();
        const std::int64_t last = UserDefaults::standard().integerForKey(kLastImportKey);
        // The import is skipped when no reload was asked for and the last one lies within
        // kImportPeriod seconds, counting the boundary as within. Only the server lists are loaded
        // then, with the lists hidden until reloadMenu shows them.
        if (!backend_->shouldReloadAllFriends() && now() - last < kImportPeriod + 1) {
            if (backend_->shouldReceiveFromServer() && host_->internetReachable()) {
                listsHidden_ = true;
                setCommunication(true);
                backend_->startFirstCommunication();
            }
            notify();
            return;
        }
        // A due import clears the reload flag, hides the lists, and goes on to tryLogin, whose
        // successful answer runs fetchFriends.
        backend_->setShouldReloadAllFriends(false);
        listsHidden_ = true;
    } else {
        // Without an account only the register field is usable. The tutorial neighbour (zuno_)
        // needs no login, so no login is tried for it.
        enableTabs(false);
        activeTab_ = kFriends;
        showActiveTab();
        if (zuno_) {
            notify();
            return;
        }
    }
    tryLogin();
    notify();
}

std::vector<int> CommunityController::tabs() const {
    if (usage_ == kUsageAskForHelp) return {kFriends};
    return {kInbox, kFriends, kCommunity, kGuestbook};
}

// Friends needs only the tabs to be on; the other tabs also need an account.
bool CommunityController::tabEnabled(int tab) const {
    if (tab == kFriends) return tabsEnabled_;
    return tabsEnabled_ && loggedIn_;
}

// Both marks show only in normal usage, never while asking for help.
bool CommunityController::inboxMark() const {
    return usage_ == kUsageNormal && backend_->hasNewInboxItems();
}

bool CommunityController::guestbookMark() const {
    return usage_ == kUsageNormal && UserDefaults::standard().boolForKey(kNewGuestBookKey);
}

void CommunityController::disabledTabTapped(int tab) {
    const auto all = tabs();
    if (std::find(all.begin(), all.end(), tab) == all.end()) return;
    // While the keyboard is up the tabs wait for it; only a missing account is worth a word.
    if (keyboardUp_ || loggedIn_ || zuno_ || tab == kFriends) return;
    showAlert(
        "Choose your Quorin ID and tap Register to use your Inbox, the Community and "
        "the Guestbook.",
        "Quorin ID needed");
    notify();
}

void CommunityController::changeTab(int tab) {
    const auto all = tabs();
    if (std::find(all.begin(), all.end(), tab) == all.end() || !tabEnabled(tab)) return;
    centerNotification_.clear();
    host_->hideArrow();
    // Leaving the Guestbook ends its wait, so a late message list is dropped by guestBookReceived,
    // whose timer is already zero.
    if (activeTab_ == kGuestbook && tab != kGuestbook) guestBookRequestTimeout();
    activeTab_ = tab;
    showActiveTab();
    if (tab == kGuestbook) requestGuestBook();
    notify();
}

// Sets the centre notice for the tab and clears the tab's new-item mark, then stores the tab in
// the player state for the next opening.
void CommunityController::showActiveTab() {
    centerNotification_.clear();
    switch (activeTab_) {
        case kFriends: {
            const bool empty = friendRows().empty() && pendingRows().empty();
            // While the server lists are still expected the empty notice stays away, and a
            // tutorial visit never shows it.
            const bool waitingForLists = backend_->shouldReceiveFromServer() && loggedIn_;
            if (empty && !waitingForLists && !zuno_) {
                centerNotification_ =
                    "You have no friends. To add friends invite them using their Quorin ID, "
                    "your Facebook or Game Center account.";
            }
            break;
        }
        case kGuestbook:
            // Opening the Guestbook clears its mark even before the messages arrive.
            UserDefaults::standard().setBoolForKey(false, kNewGuestBookKey);
            if (allMessages_.empty() && !backend_->shouldReceiveFromServer()) {
                centerNotification_ = "You have no entries in your guestbook!";
            }
            break;
        case kInbox:
            backend_->setHasNewInboxItems(false);
            break;
        default:
            break;
    }
    host_->setCommunityActiveTab(activeTab_);
}

void CommunityController::stopWaitingTimer() {
    if (waitingTimer_ != 0) RunLoop::main().cancel(waitingTimer_);
    waitingTimer_ = 0;
}

// Each call restarts the timeout. If kWaitingSeconds pass with no setCommunication(false), the
// timer shows the stored lists and kNoAnswerNotice and sets serversSilent_, which makes
// giftClicked refuse until some answer arrives.
void CommunityController::setCommunication(bool waiting) {
    // An answer ends the wait: the servers speak again.
    if (!waiting) serversSilent_ = false;
    communication_ = waiting;
    stopWaitingTimer();
    host_->showActivity(waiting);
    if (!waiting) return;
    waitingTimer_ = RunLoop::main().callAfter(kWaitingSeconds, guarded([this] {
                                                  waitingTimer_ = 0;
                                                  host_->showActivity(false);
                                                  communication_ = false;
                                                  serversSilent_ = true;
                                                  // No answer: the stored lists show, and
                                                  // the pop-up says why nothing came, in its
                                                  // middle, without holding any touch.
                                                  listsHidden_ = false;
                                                  centerNotification_ = kNoAnswerNotice;
                                                  notify();
                                              }));
}

// Negative counts are stored as 0; when a logged-in player's last wait ends, the server lists are
// loaded.
void CommunityController::setWaitingCount(int count) {
    waitingCount_ = std::max(count, 0);
    if (loggedIn_ && count < 1) {
        setCommunication(true);
        backend_->startFirstCommunication();
    }
}

void CommunityController::showAlert(const std::string& message, const std::string& title,
                                    bool yesNo) {
    // Alerts never stack: one asked for while another is open is dropped, not queued, though flags
    // set beside it, such as shouldExit_, still take effect.
    if (alertVisible_) return;
    alertVisible_ = true;
    AlertRequest request{title, message, {}};
    if (yesNo) {
        request.buttons = {"Yes", "No"};
    } else {
        request.buttons = {"OK"};
    }
    Alerts::get().show(std::move(request), [alive = std::weak_ptr<bool>(alive_), this](int index) {
        if (auto a = alive.lock(); a && *a) alertAnswered(index);
    });
}

void CommunityController::alertAnswered(int buttonIndex) {
    // removeUsername_ is set only by removeFriendClicked's Yes/No alert; index 0 is "Yes".
    // exchange clears it first, so a later alert's OK cannot remove anyone.
    if (!removeUsername_.empty()) {
        const std::string name = std::exchange(removeUsername_, {});
        if (buttonIndex == 0) {
            setCommunication(true);
            backend_->removeFriend(name);
        }
    }
    alertVisible_ = false;
    // A failed connection check asked for the menu to close once its alert was answered.
    if (shouldExit_) exitMenu();
}

// Being offline both alerts and marks the menu to close after the alert, so each caller that gets
// false simply returns.
bool CommunityController::checkInternetActive() {
    if (host_->internetReachable()) return true;
    shouldExit_ = true;
    showAlert(
        "There is a problem with your internet connection. Please double check your internet "
        "access and try again...",
        "Internet Required!");
    return false;
}

// Ends the wait, shows the lists, drops the keyboard and recomputes the tab's notice; after
// exitMenu it does nothing.
void CommunityController::reloadMenu() {
    if (closed_) return;
    setCommunication(false);
    listsHidden_ = false;
    afterHideKeyboard();
    showActiveTab();
    notify();
}

void CommunityController::avatarReceived(const std::string& udid) {
    if (closed_) return;
    if (auto screen = screen_.lock()) screen->avatarArrived(udid);
}

// closed_ makes a second call do nothing. Waits and the guestbook request end first, then the host
// and backend are released, so no more answers reach this controller, and only after that does the
// screen close.
void CommunityController::exitMenu() {
    if (closed_) return;
    closed_ = true;
    host_->hideArrow();
    keyboardUp_ = false;
    stopWaitingTimer();
    host_->showActivity(false);
    guestBookRequestTimeout();
    host_->menuClosed();
    backend_->detach();
    if (auto screen = screen_.lock()) {
        screen->showKeyboard(false);
        screen->closeMenu();
    }
}

// --- Account row ------------------------------------------------------------------------------

bool CommunityController::isValidQuorinId(const std::string& text) {
    // Accepts only ASCII letters and digits, with at least one character: "anna7" passes, while
    // "anna_7", a space or any byte of 128 or above fails.
    if (text.empty()) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 128 && std::isalnum(u);
    });
}

std::string CommunityController::hint() const {
    return loggedIn_ ? "Enter friend's Quorin ID" : "Choose your Quorin ID";
}

std::string CommunityController::entryShown() const {
    // The hint shows only while the field is empty and the keyboard is down; while typing, the
    // empty text shows.
    return entryText_.empty() && !keyboardUp_ ? hint() : entryText_;
}

const std::string& CommunityController::buttonCaption() const {
    // The captions are static, so the returned reference outlives the call.
    static const std::string invite = "Invite", reg = "Register";
    return loggedIn_ ? invite : reg;
}

void CommunityController::textInputClicked() {
    host_->hideArrow();
    displayKeyboard(true);
}

// Tabs stay off while typing. clear is false when loginCompleteWithStatus has prefilled a
// suggested name that must survive.
void CommunityController::displayKeyboard(bool clear) {
    if (clear) entryText_.clear();
    keyboardUp_ = true;
    enableTabs(false);
    if (auto screen = screen_.lock()) screen->showKeyboard(true);
    notify();
}

std::string CommunityController::textFieldDidChange(const std::string& text) {
    // A text wider than kMaxEntryWidth in 14-point Helvetica is refused, and the previous text
    // goes back for the field to show.
    if (textWidthInPoints(text, "Helvetica", 14) > kMaxEntryWidth) return entryText_;
    entryText_ = text;
    notify();
    return entryText_;
}

void CommunityController::afterHideKeyboard() {
    const bool wasUp = keyboardUp_;
    keyboardUp_ = false;
    // Tabs are switched on here even without an account; tabEnabled still keeps the account-only
    // tabs shut.
    enableTabs(true);
    if (wasUp) {
        if (auto screen = screen_.lock()) screen->showKeyboard(false);
    }
}

void CommunityController::registerInviteClicked() {
    host_->hideArrow();
    afterHideKeyboard();
    const std::string text = entryText_;
    // The name is checked before the connection, so a bad name is reported even offline.
    if (!isValidQuorinId(text)) {
        showAlert("Try again using only letters and numbers!", "Invalid Quorin ID");
        notify();
        return;
    }
    if (!checkInternetActive()) return;
    // With an account the name is invited; without one it is registered, unless a request is
    // already waiting.
    if (loggedIn_) {
        inviteFriend(text);
    } else if (!communication_) {
        backend_->registerUser(text);
        setCommunication(true);
    }
    notify();
}

void CommunityController::tryLogin() {
    if (!checkInternetActive()) return;
    setCommunication(true);
    backend_->login();
}

// Shows the Quorin ID in the header, reports the quest action, and opens the tabs; the callers
// then start the friend import.
void CommunityController::successfulLogin() {
    loggedIn_ = true;
    entryText_.clear();
    headerText_ = "Your Quorin ID:  " + backend_->username();
    host_->reportSocialLogin();
    host_->hideArrow();
    enableTabs(true);
    notify();
}

void CommunityController::loginCompleteWithStatus(int status) {
    setCommunication(false);
    // Status 0 logs in and imports friends. Status 1 leaves the player without an account, and any
    // other status only ends the wait.
    if (status == 0) {
        successfulLogin();
        fetchFriends();
        return;
    }
    if (status != 1) return;
    loggedIn_ = false;
    // reloadMenu goes through afterHideKeyboard, which turns the tabs back on, so they are turned
    // off a second time after it.
    enableTabs(false);
    reloadMenu();
    enableTabs(false);
    std::string name;
    if (!backend_->facebookId().empty() && !backend_->facebookName().empty()) {
        name = backend_->facebookName();
    } else if (!backend_->gamecenterId().empty() && !backend_->gamecenterName().empty()) {
        name = backend_->gamecenterName();
    }
    if (name.empty()) return;
    // The suggested ID is the first word of the Facebook name, or failing that the Game Center
    // name: "Anna Smith" becomes "Anna", shown with the keyboard up and left uncleared.
    entryText_ = name.substr(0, name.find(' '));
    displayKeyboard(false);
}

// Status 0 registers and logs in, then imports friends; 1 means the ID is taken, and anything else
// is a general failure.
void CommunityController::registerCompleteWithStatus(int status) {
    setCommunication(false);
    if (status == 0) {
        successfulLogin();
        showAlert("Congratulations! You have registered with Quorin ID: " + backend_->username() +
                      ". Now you can share your Quorin ID with your friends!",
                  "Success");
        fetchFriends();
    } else if (status == 1) {
        showAlert("Quorin ID already exists, please try another one...", "Try Again!");
    } else {
        showAlert("Registration failed, please try again...", "Try Again!");
    }
    notify();
}

// --- Friends and Community --------------------------------------------------------------------

int CommunityController::levelStars(std::int64_t level) {
    // Level 12 gives 2 stars; level 30 and above gives the most, 5.
    if (level < 5) return 0;
    if (level < 10) return 1;
    if (level < 15) return 2;
    if (level < 20) return 3;
    if (level < 30) return 4;
    return 5;
}

std::optional<Dictionary> CommunityController::friendAt(int index) {
    // Reads the current list on each call, so a row index resolves against what the backend holds
    // now; out of range or not a record gives nullopt, and the callers then reload or ignore the
    // tap.
    const Array friends = backend_->friendsArray();
    if (index < 0 || static_cast<std::size_t>(index) >= friends.size()) return std::nullopt;
    if (!friends[static_cast<std::size_t>(index)].isDictionary()) return std::nullopt;
    return friends[static_cast<std::size_t>(index)].asDictionary();
}

std::vector<CommunityController::FriendRow> CommunityController::friendRows() {
    std::vector<FriendRow> rows;
    Array friends;
    // The tutorial visit shows only the built-in neighbour, at index 0.
    if (zuno_) {
        friends.push_back(Value(backend_->zunoDictionary()));
    } else {
        friends = backend_->friendsArray();
    }
    const Dictionary facebook = backend_->facebookFriends();
    const Dictionary help = backend_->requestsForHelp();
    const Dictionary asks = backend_->receivedRequestsForInvitation();
    // A skipped non-record still uses up its position, so row.index stays the position in
    // friendsArray that friendAt expects.
    for (std::size_t i = 0; i < friends.size(); ++i) {
        const Value& f = friends[i];
        if (!f.isDictionary()) continue;
        FriendRow row;
        row.index = static_cast<int>(i);
        row.udid = f.getString("udid");
        row.avatar = backend_->avatarForUser(row.udid);
        row.level = f.getInt("playerLevel");
        row.stars = levelStars(row.level);
        row.name = f.getString("username");
        const std::string fb = f.getString("facebookId");
        // A neighbour whose facebookId is in the imported Facebook table shows under the Facebook
        // name, with the Facebook mark.
        if (auto it = facebook.find(fb); !fb.empty() && it != facebook.end()) {
            row.name = it->second.asString();
            row.facebookMark = true;
        }
        // Names are cut to their first 18 bytes.
        if (row.name.size() > 18) row.name = row.name.substr(0, 18);
        // Rows read "Ask" when asking for help; otherwise "Help", pulsing, for a neighbour in
        // requestsForHelp, and the gift button pulses for a neighbour who asked for an invitation.
        if (usage_ == kUsageAskForHelp) {
            row.visitCaption = "Ask";
        } else {
            const bool asked = help.contains(row.udid);
            row.visitCaption = asked ? "Help" : "Visit";
            row.visitPulses = asked;
            row.giftPulses = asks.contains(row.udid);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> CommunityController::pendingRows() {
    std::vector<std::string> rows;
    for (const auto& [name, entry] : backend_->friendRequestsSent()) {
        // Only entries with status 30, the status a successful send writes, are pending; a
        // cancelled request drops out.
        if (entry.getInt("status") == 30) rows.push_back(name);
    }
    return rows;
}

std::vector<CommunityController::FriendRow> CommunityController::communityRows() {
    std::vector<FriendRow> rows;
    // The tutorial neighbour always comes first, then the featured users; visitCommunityClicked
    // rebuilds this same list to read the tapped row.
    Array all{Value(backend_->zunoDictionary())};
    for (const Value& v : backend_->featuredUsers()) all.push_back(v);
    for (std::size_t i = 0; i < all.size(); ++i) {
        FriendRow row;
        row.index = static_cast<int>(i);
        row.udid = all[i].getString("udid");
        row.name = all[i].getString("username");
        row.level = all[i].getInt("playerLevel");
        row.stars = levelStars(row.level);
        row.avatar = backend_->avatarForUser(row.udid);
        row.visitCaption = "Visit";
        rows.push_back(std::move(row));
    }
    return rows;
}

void CommunityController::refillSocialPoints() {
    auto& defaults = UserDefaults::standard();
    const double last = defaults.doubleForKey(kSocialPointsRefillKey);
    const double time = backend_->time();
    // Refills only when more than 86400 seconds have passed since the last refill. Points are set,
    // not added, to level+2 capped at 30: level 10 gives 12, and level 40 gives 30.
    if (time - last <= 86400) return;
    backend_->setSocialPoints(std::min(host_->playerLevel() + 2, 30));
    defaults.setDoubleForKey(time, kSocialPointsRefillKey);
}

void CommunityController::visitClicked(int index) {
    // Only the tutorial neighbour can be visited offline, and a tap while a request is out is
    // ignored.
    if (!zuno_ && !checkInternetActive()) return;
    if (communication_) return;
    // When asking for help, the tap hands the neighbour's udid to the host and closes the menu
    // without a visit.
    if (usage_ == kUsageAskForHelp) {
        auto neighbour = friendAt(index);
        if (!neighbour) {
            reloadMenu();
            return;
        }
        host_->askMachineForHelp(Value(*neighbour).getString("udid"));
        exitMenu();
        return;
    }
    refillSocialPoints();
    // A tutorial visit closes the menu first, then opens the neighbour's store from the local save
    // and moves the tutorial on.
    if (zuno_) {
        backend_->setAllowGifts(true);
        exitMenu();
        host_->visitTutorialNeighbour();
        if (host_->isInTutorial()) host_->tutorialNextStep();
        return;
    }
    auto neighbour = friendAt(index);
    if (!neighbour) {
        reloadMenu();
        return;
    }
    const Value n(*neighbour);
    // A neighbour's visit allows gifts and asks for their save; the request's answer is handled by
    // the backend, not here.
    backend_->setAllowGifts(true);
    setCommunication(true);
    backend_->requestSaveFromUser(n.getString("udid"), n.getString("username"));
}

void CommunityController::visitCommunityClicked(int index) {
    if (!checkInternetActive()) return;
    if (communication_) return;
    const auto rows = communityRows();
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) return;
    // Visits to community users allow no gifts, unlike visits to neighbours.
    backend_->setAllowGifts(false);
    setCommunication(true);
    const auto& row = rows[static_cast<std::size_t>(index)];
    backend_->requestSaveFromUser(row.udid, row.name);
}

void CommunityController::giftClicked(int index) {
    host_->hideArrow();
    if (!checkInternetActive()) return;
    if (communication_) return;
    // A gift goes through the servers: while they do not answer, the tap says so rather than
    // opening invitations that cannot be sent.
    if (serversSilent_) {
        showAlert(kNoAnswerNotice, kNoAnswerTitle);
        return;
    }
    auto neighbour = friendAt(index);
    if (!neighbour) return;
    // The target is kept in invitationUdid_, which invitationSend and invitationAsk read when the
    // invitation menu answers.
    invitationUdid_ = Value(*neighbour).getString("udid");
    if (auto screen = screen_.lock()) screen->openInvitationMenu(invitationUdid_);
}

void CommunityController::removeFriendClicked(int index) {
    if (!checkInternetActive()) return;
    if (communication_) return;
    auto neighbour = friendAt(index);
    if (!neighbour) return;
    // The name waits in removeUsername_ until the Yes/No alert is answered in alertAnswered; a
    // record without a name asks nothing.
    removeUsername_ = Value(*neighbour).getString("username");
    if (removeUsername_.empty()) return;
    showAlert("Do want to remove your friend?", "Friend remove", true);
}

void CommunityController::removeFriendCompleteWithStatus(int status) {
    setCommunication(false);
    // A successful removal reloads the lists from the server, when a connection is still there.
    if (status == 0) {
        if (checkInternetActive()) {
            backend_->startFirstCommunication();
            setCommunication(true);
        }
    } else if (status == 1) {
        showAlert("Unable to find anyone with that Quorin ID. Try again!", "Oh No!");
    } else {
        showAlert("Remove friend failed...", "Error");
    }
}

void CommunityController::cancelRequestClicked(const std::string& name) {
    // Cancels locally and redraws; the request leaves the pending list because it no longer has
    // status 30.
    backend_->cancelFriendRequest(name);
    showActiveTab();
    notify();
}

// --- Friend requests --------------------------------------------------------------------------

int CommunityController::numberOfRequestsWaiting() {
    return static_cast<int>(pendingRows().size());
}

// Neighbours and pending sent requests together are what kFriendsLimit bounds.
int CommunityController::neighboursAndPending() {
    return static_cast<int>(backend_->friendsArray().size()) + numberOfRequestsWaiting();
}

void CommunityController::inviteFriend(const std::string& name) {
    if (communication_) return;
    // Checks run in order: the limit, an existing neighbour, the player's own name, a request
    // already received from that name, and then the sent-request rules.
    if (neighboursAndPending() >= kFriendsLimit) {
        showAlert("You have already reached maximum number of " + std::to_string(kFriendsLimit) +
                      " friends! To add new friends, you should edit your existing friends list!",
                  "Friends limit!");
        return;
    }
    for (const Value& f : backend_->friendsArray()) {
        if (equalsIgnoringCase(f.getString("username"), name)) {
            showAlert("You two are already friends!", "Already Friends!");
            return;
        }
    }
    if (equalsIgnoringCase(backend_->username(), name)) {
        showAlert("Cannot invite yourself!", "Inviting yourself!");
        return;
    }
    for (const auto& [key, entry] : backend_->friendRequestsReceived()) {
        if (equalsIgnoringCase(key, name)) {
            showAlert("Friend request already received!", "Request received!");
            return;
        }
    }
    const std::int64_t time = now();
    // Sent requests are keyed by the lower-cased name, so any spelling of one name finds the same
    // entry.
    const std::string key = lower(name);
    const Dictionary sent = backend_->friendRequestsSent();
    if (auto it = sent.find(key); it != sent.end()) {
        const Value& entry = it->second;
        const std::int64_t since = time - entry.getInt("lastRequest");
        if (entry.getInt("status") == 30) {
            showAlert("You have already invited your friend!", "Already invited!");
            return;
        }
        // Every third request (requestCount 3, 6 and so on) locks that name for 604800 seconds,
        // one week: with a count of 3, a last request two days ago is refused, while one eight
        // days ago goes on to the daily check.
        if (entry.getInt("requestCount") % 3 == 0 && since <= 604799) {
            showAlert("You cannot invite " + name + " anymore!", "Invited too many times!");
            return;
        }
        // Otherwise a second request inside 86400 seconds of the last one is refused.
        if (since <= 86399) {
            showAlert("You have already invited your friend today! Try again tommorow.",
                      "Already invited!");
            return;
        }
    }
    // The key matches the answer, while the typed spelling is kept for the alert text.
    sentUsernameInvite_ = key;
    sentInviteName_ = name;
    setCommunication(true);
    // Type 5 is sent with no callback of its own: its answer comes through
    // friendRequestSentWithStatus, and a send that cannot leave is reported there at once as -1.
    if (!backend_->sendFashionMessage(0, 5, key, {})) friendRequestSentWithStatus(-1, key);
}

void CommunityController::friendRequestSentWithStatus(int status, const std::string& name) {
    // An answer counts only while a request is waiting; an empty name is taken as that request's
    // answer, and a different name is dropped.
    if (sentUsernameInvite_.empty()) return;
    if (!name.empty() && lower(name) != sentUsernameInvite_) {
        log("Community: an answer for a friend request that was not asked for is ignored");
        return;
    }
    setCommunication(false);
    entryText_.clear();
    const std::string key = std::exchange(sentUsernameInvite_, {});
    if (status == 0) {
        Dictionary sent = backend_->friendRequestsSent();
        std::int64_t count = 1;
        auto it = sent.find(key);
        // The count goes on from the old entry, so a third request stores requestCount 3 and the
        // next try meets the week lock.
        if (it != sent.end()) count = it->second.getInt("requestCount") + 1;
        // A pending entry could not have been sent again: the social client recorded this
        // answer itself already, and it is not counted twice.
        if (it == sent.end() || it->second.getInt("status") != 30) {
            sent[key] =
                Value(Dictionary{{"lastRequest", now()}, {"status", 30}, {"requestCount", count}});
            backend_->setFriendRequestsSent(sent);
        }
        reloadMenu();
        // The typed name leaves the field: the player hears that it went out, and where the
        // request now waits.
        showAlert("Your friend request to " + sentInviteName_ +
                      " is on its way. You will be neighbours once it is accepted.",
                  "Request sent!");
    } else if (status == 1) {
        showAlert("Unable to find anyone with that Quorin ID. Try again!", "Oh no!");
    } else {
        showAlert("Invite friend failed...", "Error");
    }
    notify();
}

void CommunityController::approveFriendRequestClicked(std::int64_t serverId) {
    // The limit is checked before the connection, so a full list is reported even offline.
    if (neighboursAndPending() >= kFriendsLimit) {
        showAlert("You have reached maximum number of friends! You can only have " +
                      std::to_string(kFriendsLimit) +
                      " friends in your list! To add new friends, you should edit your existing "
                      "friends list!",
                  "Oh No!");
        return;
    }
    // Without a connection the approval would be lost: it is not sent at all then.
    if (!checkInternetActive()) return;
    // The request is found by its serverId; a second approval of the same name while one is out
    // does nothing, and inboxRows hides that row's buttons meanwhile.
    for (const auto& [name, entry] : backend_->friendRequestsReceived()) {
        if (entry.getInt("serverId") != serverId) continue;
        for (const auto& pending : pendingApprovals_) {
            if (pending.first == name) return;
        }
        pendingApprovals_.emplace_back(name, entry);
        // Type 6 is the approval; its answer arrives through messageAnswered.
        if (!backend_->sendFashionMessage(0, 6, name, {})) {
            friendRequestApproveSent(name, -1);
            return;
        }
        notify();
        return;
    }
}

void CommunityController::friendRequestApproveSent(const std::string& name, int status) {
    // The answer's name is matched without regard to case, but the stored key is erased exactly as
    // written.
    auto it = std::find_if(pendingApprovals_.begin(), pendingApprovals_.end(),
                           [&](const auto& p) { return equalsIgnoringCase(p.first, name); });
    if (it == pendingApprovals_.end()) {
        log("Community: an approval answer for a request that was not accepted is ignored");
        return;
    }
    const std::string key = it->first;
    pendingApprovals_.erase(it);
    // On failure the received request stays, so it can be accepted again.
    if (status != 0) {
        showAlert("Accepting the friend request failed, please try again...", "Error");
        notify();
        return;
    }
    Dictionary received = backend_->friendRequestsReceived();
    received.erase(key);
    backend_->setFriendRequestsReceived(received);
    if (host_->internetReachable()) {
        backend_->startFirstCommunication();
        setCommunication(true);
    }
    notify();
}

void CommunityController::rejectFriendRequestClicked(std::int64_t serverId) {
    // Rejecting is local only: no message goes to the server, and only the first entry with that
    // serverId is removed.
    Dictionary received = backend_->friendRequestsReceived();
    for (auto it = received.begin(); it != received.end(); ++it) {
        if (it->second.getInt("serverId") != serverId) continue;
        received.erase(it);
        backend_->setFriendRequestsReceived(received);
        reloadMenu();
        return;
    }
}

// Routes the server's word on a message to its pending record: type 6 to approvals, 8 to the first
// invitation pending for that recipient, 7 to the first pending ask for them. Other types, and
// answers with no pending record, are ignored.
void CommunityController::messageAnswered(int type, const std::string& recipient, int status) {
    if (type == 6) {
        friendRequestApproveSent(recipient, status);
    } else if (type == 8) {
        for (const auto& pending : pendingInvitations_) {
            if (pending.udid == recipient) {
                invitationSentWithStatus(recipient, pending.id, status);
                return;
            }
        }
    } else if (type == 7) {
        for (const auto& [udid, id] : pendingAsks_) {
            if (udid == recipient) {
                invitationAskedWithStatus(recipient, id, status);
                return;
            }
        }
    }
}

void CommunityController::friendRequestsReceived() {
    reloadMenu();
}

// Accepted requests change the neighbour list, so the server lists are loaded again when a
// connection exists.
void CommunityController::friendRequestsApproved() {
    reloadMenu();
    if (host_->internetReachable()) {
        backend_->startFirstCommunication();
        setCommunication(true);
    }
}

// --- Inbox ------------------------------------------------------------------------------------

std::vector<CommunityController::InboxRow> CommunityController::inboxRows() {
    // Lists received friend requests first, tagged with their serverId, then the gift history,
    // skipping type 5. A history row is tagged with the sender's neighbour index only when the
    // sender is a current neighbour, and its Visit and Help buttons need that index.
    std::vector<InboxRow> rows;
    for (const auto& [name, entry] : backend_->friendRequestsReceived()) {
        const bool accepting =
            std::any_of(pendingApprovals_.begin(), pendingApprovals_.end(),
                        [&name = name](const auto& p) { return p.first == name; });
        InboxRow row;
        row.text = name + " wants to be your friend!";
        row.picture = "avatar:" + std::string(kAvatarPlaceholderUdid);
        row.button = accepting ? InboxRow::Button::None : InboxRow::Button::AcceptDecline;
        row.tag = entry.getInt("serverId");
        rows.push_back(std::move(row));
    }
    const Array friends = backend_->friendsArray();
    const Dictionary help = backend_->requestsForHelp();
    const Dictionary sentInvitations = backend_->invitationsSent();
    for (const Value& entry : backend_->receivedGiftsHistory()) {
        const int type = static_cast<int>(entry.getInt("giftType"));
        if (type == 5) continue;
        const std::string udid = entry.getString("udid");
        const std::string name =
            entry.contains("username") ? entry.getString("username") : kFallbackName;
        const std::int64_t value = entry.getInt("giftValue");
        std::optional<int> index;
        for (std::size_t i = 0; i < friends.size(); ++i) {
            if (equalsIgnoringCase(friends[i].getString("udid"), udid)) {
                index = static_cast<int>(i);
                break;
            }
        }
        InboxRow row;
        row.udid = udid;
        if (index) row.tag = *index;
        // An unknown invitation id gives an empty name and no picture.
        auto invitationName = [&] { return host_->invitationName(int(value)).value_or(""); };
        auto invitationPicture = [&] {
            if (!host_->invitationName(int(value))) return std::string();
            return "gift_invitation_" + std::to_string(host_->invitationType(int(value))) + ".png";
        };
        switch (type) {
            case 1:
                // A value below 2 reads as one gem: 1 gives "a gem", while 3 gives "3 gems".
                row.text = value < 2 ? name + " sent you a gem!"
                                     : name + " sent you " + std::to_string(value) + " gems!";
                row.picture = "diamond_icon.png";
                break;
            case 2: {
                std::optional<std::string> merch;
                if (entry.contains("merchId")) {
                    merch = host_->merchandiseName(static_cast<int>(entry.getInt("merchId")));
                }
                row.text = merch ? name + " helped you sew " + *merch + "!"
                                 : name + " helped you with sewing!";
                row.picture =
                    merch ? "merch:" + std::to_string(entry.getInt("merchId")) : "avatar:" + udid;
                if (index) row.button = InboxRow::Button::Visit;
                break;
            }
            case 3:
                row.text = name + " asked your help for sewing.";
                row.picture = "thumb31001.png";
                // Help is offered only while the sender is a neighbour, the item is unanswered,
                // and the help request is still stored.
                if (index && !entry.contains("giftAnswered") && help.contains(udid)) {
                    row.button = InboxRow::Button::Help;
                }
                break;
            case 4:
                row.text = name + " liked your items!";
                row.picture = "liked_icon.png";
                if (index) row.button = InboxRow::Button::Visit;
                break;
            case 6:
                row.text = name + " accepted your friend request!";
                row.picture = "avatar:" + udid;
                break;
            case 7: {
                row.text = name + " asked you for invitation for " + invitationName() + ".";
                row.picture = invitationPicture();
                row.invitationId = static_cast<int>(value);
                const Value sentTo =
                    sentInvitations.contains(udid) ? sentInvitations.at(udid) : Value();
                // Send is offered until the item is answered or this invitation has been sent to
                // that udid.
                if (!entry.contains("giftAnswered") && !sentTo.contains(std::to_string(value))) {
                    row.button = InboxRow::Button::Send;
                }
                break;
            }
            case 8:
                row.text =
                    "You received invitation for " + invitationName() + " from " + name + "!";
                row.picture = invitationPicture();
                break;
            default:
                continue;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Sets the target that invitationSend reads, then follows the gift menu's path.
void CommunityController::sendRequestedInvitation(const std::string& udid, int invitationId) {
    invitationUdid_ = udid;
    invitationSend(invitationId);
}

// --- Invitations ------------------------------------------------------------------------------

void CommunityController::invitationSend(int invitationId) {
    // The books are changed before sending: the invitation is marked sent with the time, the
    // sender's ask is removed, and one is taken from the remaining count. The pending record keeps
    // what undoInvitation needs, so remaining 3 becomes 2 now and goes back to 3 if the send
    // fails.
    const std::string udid = invitationUdid_;
    const std::string id = std::to_string(invitationId);
    Dictionary sent = backend_->invitationsSent();
    if (sent.contains(udid) && sent[udid].contains(id)) {
        showAlert("You have already sent this invitation to your friend. Try again tomorrow!",
                  "Already sent!");
        return;
    }
    for (const auto& p : pendingInvitations_) {
        // The same invitation to the same friend already waiting for its answer is not sent twice.
        if (p.udid == udid && p.id == invitationId) return;  // on its way already
    }
    const std::string name = host_->invitationName(invitationId).value_or("");
    Dictionary remaining = backend_->invitationsRemaining();
    // A missing count counts as 0, so that invitation cannot be sent.
    const std::int64_t left = remaining.contains(id) ? remaining[id].asInt() : 0;
    if (left <= 0) {
        showAlert("You have already sent all invitations for " + name + ".",
                  "Invitation not available");
        return;
    }
    // A message sent without a connection would be lost after the bookkeeping was done.
    if (!checkInternetActive()) return;
    PendingInvitation pending;
    pending.udid = udid;
    pending.id = invitationId;
    pending.remainingBefore = left;
    sent[udid].dictionary()[id] = Value(now());
    backend_->setInvitationsSent(sent);
    Dictionary asked = backend_->receivedRequestsForInvitation();
    if (asked.contains(udid)) {
        // The sender's whole ask record is saved before this id is erased, so an undo can put
        // every ask back.
        pending.askBefore = asked[udid];
        asked[udid].erase(id);
        if (asked[udid].size() == 0) asked.erase(udid);
        backend_->setReceivedRequestsForInvitation(asked);
    }
    remaining[id] = Value(left - 1);
    backend_->setInvitationsRemaining(remaining);
    pendingInvitations_.push_back(pending);
    setCommunication(true);
    // The open menu settles the answer itself (messageAnswered); after it closed, the answer
    // still puts the books right.
    auto answered = [backend = backend_, pending, alive = std::weak_ptr<bool>(alive_),
                     this](int status) {
        // While the menu is open, messageAnswered settles the answer. Once it has closed or been
        // destroyed, only the captured backend and pending copy are used, and the shared backend
        // pointer keeps the backend alive for this.
        if (auto a = alive.lock(); a && *a && !closed_) return;
        if (status != 0) {
            log("Community: an invitation sent from a closed menu failed; it may be sent again");
            undoInvitation(*backend, pending);
        }
    };
    // False means nothing left, which is handled as a lost message, -1, and undoes the books at
    // once.
    if (!backend_->sendFashionMessage(invitationId, 8, udid, std::move(answered))) {
        invitationSentWithStatus(udid, invitationId, -1);
        return;
    }
    notify();
}

// Reverses invitationSend's books: it removes the sent mark, dropping the udid when none are left,
// restores the saved asks, and adds one back to the remaining count, where a missing count becomes
// 1.
void CommunityController::undoInvitation(CommunityBackend& backend,
                                         const PendingInvitation& pending) {
    const std::string id = std::to_string(pending.id);
    Dictionary sent = backend.invitationsSent();
    if (sent.contains(pending.udid)) {
        sent[pending.udid].erase(id);
        if (sent[pending.udid].size() == 0) sent.erase(pending.udid);
        backend.setInvitationsSent(sent);
    }
    if (!pending.askBefore.isNull()) {
        Dictionary asked = backend.receivedRequestsForInvitation();
        asked[pending.udid] = pending.askBefore;
        backend.setReceivedRequestsForInvitation(asked);
    }
    Dictionary remaining = backend.invitationsRemaining();
    remaining[id] = Value((remaining.contains(id) ? remaining[id].asInt() : 0) + 1);
    backend.setInvitationsRemaining(remaining);
}

void CommunityController::invitationSentWithStatus(const std::string& udid, int invitationId,
                                                   int status) {
    auto it = std::find_if(
        pendingInvitations_.begin(), pendingInvitations_.end(),
        [&](const PendingInvitation& p) { return p.udid == udid && p.id == invitationId; });
    if (it == pendingInvitations_.end()) {
        log("Community: an invitation answer for an invitation not sent is ignored");
        return;
    }
    const PendingInvitation pending = *it;
    pendingInvitations_.erase(it);
    setCommunication(false);
    const std::string name = host_->invitationName(invitationId).value_or("");
    if (status == 0) {
        showAlert("You have sucessfully sent invitation for " + name + "!", "Invitation sent");
        // Marks the history's type-7 item for this invitation id answered, so its Send button goes
        // away on the reload.
        backend_->markHistoryItemAnsweredWithType(invitationId, 7);
        reloadMenu();
        return;
    }
    // Refused or lost: undo the bookkeeping so the player can send it again.
    undoInvitation(*backend_, pending);
    showAlert("Sending the invitation for " + name + " failed, please try again...", "Error");
    reloadMenu();
}

void CommunityController::invitationAsk(int invitationId) {
    // Old asks are cleaned first, so an expired ask no longer blocks a new one.
    backend_->cleanSentRequestsForInvitations();
    const std::string udid = invitationUdid_;
    const std::string id = std::to_string(invitationId);
    const std::string name = host_->invitationName(invitationId).value_or("");
    Dictionary asked = backend_->sentRequestsForInvitation();
    if (asked.contains(udid) && asked[udid].contains(id)) {
        showAlert("You have already asked your friend for this invitation.", "Already asked!");
        return;
    }
    const std::pair<std::string, int> ask{udid, invitationId};
    if (std::find(pendingAsks_.begin(), pendingAsks_.end(), ask) != pendingAsks_.end()) {
        return;  // on its way already
    }
    // The ask is kept once the server has it: one that cannot leave keeps nothing.
    if (!checkInternetActive()) return;
    // Unlike invitations, an ask changes no stored table until the server takes it: keepAsk runs
    // only on status 0.
    pendingAsks_.push_back(ask);
    setCommunication(true);
    // The open menu settles the answer itself (messageAnswered); an ask the server took after
    // the menu closed is kept all the same.
    auto answered = [backend = backend_, ask, alive = std::weak_ptr<bool>(alive_),
                     this](int status) {
        if (auto a = alive.lock(); a && *a && !closed_) return;
        if (status == 0) {
            keepAsk(*backend, ask.first, ask.second);
        } else {
            log("Community: an ask for an invitation from a closed menu failed; it may be asked "
                "again");
        }
    };
    if (!backend_->sendFashionMessage(invitationId, 7, udid, std::move(answered))) {
        invitationAskedWithStatus(udid, invitationId, -1);
        return;
    }
    notify();
}

void CommunityController::keepAsk(CommunityBackend& backend, const std::string& udid,
                                  int invitationId) {
    Dictionary asked = backend.sentRequestsForInvitation();
    asked[udid].dictionary()[std::to_string(invitationId)] = Value(backend.time());
    backend.setSentRequestsForInvitation(asked);
}

void CommunityController::invitationAskedWithStatus(const std::string& udid, int invitationId,
                                                    int status) {
    auto it = std::find(pendingAsks_.begin(), pendingAsks_.end(),
                        std::pair<std::string, int>{udid, invitationId});
    if (it == pendingAsks_.end()) {
        log("Community: an answer for an invitation not asked for is ignored");
        return;
    }
    pendingAsks_.erase(it);
    setCommunication(false);
    const std::string name = host_->invitationName(invitationId).value_or("");
    if (status != 0) {
        showAlert("Asking for " + name + " invitation failed, please try again...", "Error");
        notify();
        return;
    }
    keepAsk(*backend_, udid, invitationId);
    showAlert("You have sucessfully asked for " + name + " invitation!", "Invitation request sent");
}

// --- Guestbook --------------------------------------------------------------------------------

std::string CommunityController::guestBookDate(double unixSeconds) {
    // Formats a time in the device's local zone as day, month and four-digit year, each ending
    // with a dot.
    const std::time_t t = static_cast<std::time_t>(std::floor(unixSeconds));
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%d.%m.%Y.", &tm);
    return text;
}

std::vector<CommunityController::GuestBookRow> CommunityController::guestBookRows() const {
    std::vector<GuestBookRow> rows;
    for (const Value& m : allMessages_) {
        GuestBookRow row;
        row.name = m.getString("fromUsername");
        const Value& time = m["time"];
        // A message's time may be a date value or a number of seconds; both become Unix seconds.
        row.date = guestBookDate(time.isDate() ? time.asDate().toUnix() : time.asDouble());
        row.body = m.getString("body");
        rows.push_back(std::move(row));
    }
    return rows;
}

void CommunityController::requestGuestBook() {
    // Sets communication_ directly rather than through setCommunication, so the general no-answer
    // timer stays off. A nonzero guestBookTimer_ means a message list is awaited until
    // kGuestBookSeconds run out.
    communication_ = true;
    host_->showActivity(true);
    if (guestBookTimer_ != 0) RunLoop::main().cancel(guestBookTimer_);
    backend_->getMessages(backend_->udid());
    guestBookTimer_ = RunLoop::main().callAfter(kGuestBookSeconds, guarded([this] {
                                                    guestBookTimer_ = 0;
                                                    guestBookRequestTimeout();
                                                }));
}

void CommunityController::guestBookReceived(const Array& messages) {
    // A list arriving after the timeout, a tab change or closing is dropped.
    if (guestBookTimer_ == 0) return;  // nobody waits for it any more
    RunLoop::main().cancel(guestBookTimer_);
    guestBookTimer_ = 0;
    communication_ = false;
    host_->showActivity(false);
    allMessages_ = messages;
    if (activeTab_ == kGuestbook) showActiveTab();
    notify();
}

void CommunityController::guestBookRequestTimeout() {
    if (guestBookTimer_ != 0) RunLoop::main().cancel(guestBookTimer_);
    // Activity is hidden only if something was being waited for, so a call with nothing
    // outstanding changes nothing.
    const bool waited = guestBookTimer_ != 0 || communication_;
    guestBookTimer_ = 0;
    if (!waited) return;
    communication_ = false;
    host_->showActivity(false);
}

void CommunityController::removeGuestBookMessage(int row) {
    // One removal at a time: its id is kept so that only the matching answer settles it.
    if (communication_ || row < 0 || static_cast<std::size_t>(row) >= allMessages_.size()) return;
    communication_ = true;
    host_->showActivity(true);
    removingMessageId_ = allMessages_[static_cast<std::size_t>(row)].getInt("messageId");
    backend_->removeMessage(*removingMessageId_);
}

void CommunityController::guestBookMessageRemoved(int status) {
    // An answer without an id is applied to the removal that is waiting, if there is one.
    if (removingMessageId_) guestBookMessageRemoved(*removingMessageId_, status);
}

void CommunityController::guestBookMessageRemoved(std::int64_t messageId, int status) {
    if (!removingMessageId_) return;
    if (messageId != *removingMessageId_) {
        log("Community: a removal answer for another guest-book message is ignored");
        return;
    }
    removingMessageId_.reset();
    communication_ = false;
    host_->showActivity(false);
    if (status == 0) {
        // Only success removes the message from the cached list, along with any other entry that
        // has the same id.
        allMessages_.erase(
            std::remove_if(allMessages_.begin(), allMessages_.end(),
                           [&](const Value& m) { return m.getInt("messageId") == messageId; }),
            allMessages_.end());
    } else {
        showAlert("Removing the message failed, please try again...", "Error");
    }
    if (activeTab_ == kGuestbook) showActiveTab();
    notify();
}

void CommunityController::visitUserFromGuestBook(int row) {
    // The sender's store is opened with the udid and name stored in the message.
    if (communication_ || row < 0 || static_cast<std::size_t>(row) >= allMessages_.size()) return;
    const Value& m = allMessages_[static_cast<std::size_t>(row)];
    setCommunication(true);
    backend_->requestSaveFromUser(m.getString("fromUdid"), m.getString("fromUsername"));
}

}  // namespace boutique
