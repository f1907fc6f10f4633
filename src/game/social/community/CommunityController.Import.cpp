// The Facebook and Game Center friend import of the community pop-up.

#include "game/social/community/CommunityController.h"

#include <algorithm>

#include "foundation/UserDefaults.h"
#include "game/social/community/CommunityBackend.h"
#include "platform/Platform.h"

namespace boutique {

namespace {

const std::vector<std::string> kReadPermissions{"email", "user_location"};
constexpr const char* kFacebookProblem = "Problem connecting with Facebook...";
constexpr const char* kFacebookUnavailable = "Facebook is not available on this computer.";
constexpr const char* kGameCenterUnavailable = "Game Center is not available on this computer.";
constexpr const char* kNoGameCenterAccount =
    "It looks like you don't have game center account or you are not logged in. Please double "
    "check your game center!";

// Open and OpenTokenExtended both count as an open session, and each Facebook step checks this
// before it calls the platform, so a session that closed meanwhile ends the chain in
// facebookFailed.
bool sessionOpen() {
    const auto state = Platform::get().facebook().activeSessionState();
    return state == FacebookSessionState::Open || state == FacebookSessionState::OpenTokenExtended;
}

}  // namespace

// The button stays off once an id or a name is stored, or while a session is already open, so a
// linked account cannot be linked again from here.
bool CommunityController::facebookButtonEnabled() {
    return backend_->facebookId().empty() && backend_->facebookName().empty() && !sessionOpen();
}

// Offered only while Game Center exists on the device and its local player has not signed in yet.
bool CommunityController::gameCenterButtonEnabled() {
    auto& gameCenter = Platform::get().gameCenter();
    return gameCenter.isAvailable() && !gameCenter.localPlayerIsAuthenticated();
}

// Raises the wait count once for each linked service, so two linked accounts add 2, and stamps the
// import time under kLastImportKey, which open() compares with kImportPeriod to skip the import on
// later openings. With no service linked nothing is fetched, and the server lists are loaded at
// once instead.
void CommunityController::fetchFriends() {
    if (!checkInternetActive()) return;
    const bool facebook = !backend_->facebookId().empty();
    const bool gameCenter = !backend_->gamecenterId().empty();
    waitingCount_ += (facebook ? 1 : 0) + (gameCenter ? 1 : 0);
    // The stamp is written before any request leaves, so an import that fails still counts as done
    // for the whole period.
    UserDefaults::standard().setIntegerForKey(now(), kLastImportKey);
    backend_->setShouldReloadAllFriends(false);
    if (waitingCount_ == 0) {
        setCommunication(true);
        backend_->startFirstCommunication();
        return;
    }
    // An automatic import never shows the login dialog: allowLoginUI is false here and true only
    // after a tap.
    if (facebook) facebookRefresh(false);
    if (gameCenter) gameCenterAuthenticate();
}

bool CommunityController::gameCenterUnavailable() {
    return !Platform::get().gameCenter().isAvailable();
}

void CommunityController::facebookLoginFindFriendsClicked() {
    // Nothing to wait for where the service cannot be reached: the player is told so.
    if (!Platform::get().facebook().isAvailable()) {
        showAlert(kFacebookUnavailable, "Facebook");
        return;
    }
    // facebookCommunication_ keeps a second tap from starting a second chain while one is still
    // waiting for Facebook.
    if (!checkInternetActive() || facebookCommunication_) return;
    ++waitingCount_;
    facebookRefresh(true);
}

void CommunityController::gameCenterLoginFindFriendsClicked() {
    if (gameCenterUnavailable()) {
        showAlert(kGameCenterUnavailable, "Game Center");
        return;
    }
    if (!checkInternetActive() || gamecenterCommunication_) return;
    // Only a tapped connection shows Game Center failures: gameCenterFailed alerts only while this
    // flag is set, so the automatic import fails quietly.
    gcConnectClicked_ = true;
    ++waitingCount_;
    gameCenterAuthenticate();
}

// The status is not looked at: any answer to updateUser ends the wait and lowers the count.
void CommunityController::updateCompleteWithStatus(int status) {
    (void)status;
    setCommunication(false);
    lowerWaitingCount();
}

// --- Facebook ---------------------------------------------------------------------------------

void CommunityController::facebookFailed(const std::string& message) {
    // Clearing the flag lets the player start the Facebook chain again after the alert.
    facebookCommunication_ = false;
    setCommunication(false);
    showAlert(message, "Error");
    lowerWaitingCount();
}

// Chooses among three routes: with no open session it opens one; with a session lacking the
// "email" permission it asks for the permissions again; otherwise it reads the player's record
// straight away.
void CommunityController::facebookRefresh(bool allowLoginUI) {
    if (!sessionOpen()) {
        facebookOpenSession(allowLoginUI);
        return;
    }
    const auto permissions = Platform::get().facebook().sessionPermissions();
    if (std::find(permissions.begin(), permissions.end(), "email") != permissions.end()) {
        facebookFetchUserData();
    } else {
        facebookReauthorize();
    }
}

void CommunityController::facebookOpenSession(bool allowLoginUI) {
    // A session opened in the meantime needs no new one, and the wait started for it ends here.
    if (sessionOpen()) {
        setCommunication(false);
        lowerWaitingCount();
        return;
    }
    // The flag is set before the request leaves, so the callback below can tell its first answer
    // from later changes to the same session.
    facebookCommunication_ = true;
    setCommunication(true);
    auto alive = std::weak_ptr<bool>(alive_);
    Platform::get().facebook().openActiveSession(
        kReadPermissions, allowLoginUI,
        [alive, this](FacebookSessionState state, const std::string& error) {
            // alive_ is set to false in the destructor, so an answer arriving after the controller
            // is gone touches nothing.
            if (auto a = alive.lock(); !a || !*a) return;
            if (!facebookCommunication_) return;  // a later state change of the same session
            facebookCommunication_ = false;
            setCommunication(false);
            // Success needs both an empty error and an open state; any other combination is
            // reported as a settings problem.
            if (error.empty() && (state == FacebookSessionState::Open ||
                                  state == FacebookSessionState::OpenTokenExtended)) {
                facebookFetchUserData();
            } else {
                facebookFailed(
                    "Problem connecting with Facebook. Please check your Facebook "
                    "settings.");
            }
        });
}

// Asks the open session again for kReadPermissions, which includes "email", and then reads the
// record on success.
void CommunityController::facebookReauthorize() {
    if (!sessionOpen()) {
        facebookFailed(kFacebookProblem);
        return;
    }
    facebookCommunication_ = true;
    setCommunication(true);
    auto alive = std::weak_ptr<bool>(alive_);
    Platform::get().facebook().requestNewReadPermissions(kReadPermissions,
                                                         [alive, this](const std::string& error) {
                                                             if (auto a = alive.lock(); !a || !*a)
                                                                 return;
                                                             facebookCommunication_ = false;
                                                             setCommunication(false);
                                                             if (error.empty()) {
                                                                 facebookFetchUserData();
                                                             } else {
                                                                 facebookFailed(kFacebookProblem);
                                                             }
                                                         });
}

// Reads the player's Facebook record and stores its name, id and email in the backend. The
// greeting shows only on the first link, because the id is checked before it is written. A
// logged-in player goes on to the friend list; otherwise the record serves the login, and
// loginCompleteWithStatus can prefill the entry field from the stored name.
void CommunityController::facebookFetchUserData() {
    if (!sessionOpen()) {
        facebookFailed(kFacebookProblem);
        return;
    }
    facebookCommunication_ = true;
    setCommunication(true);
    auto alive = std::weak_ptr<bool>(alive_);
    Platform::get().facebook().requestMe(
        [alive, this](const std::optional<Dictionary>& record, const std::string& error) {
            if (auto a = alive.lock(); !a || !*a) return;
            facebookCommunication_ = false;
            setCommunication(false);
            if (!error.empty() || !record) {
                facebookFailed(kFacebookProblem);
                return;
            }
            const Value me(*record);
            if (backend_->facebookId().empty()) {
                showAlert(
                    "Congratulations! You have linked your Facebook account with the "
                    "Modaria.",
                    "Success!");
            }
            backend_->setFacebookName(me.getString("name"));
            backend_->setFacebookId(me.getString("id"));
            backend_->setEmail(me.getString("email"));
            if (loggedIn_) {
                facebookRetrieveFriends();
            } else {
                // The wait counted for this import ends here, and tryLogin takes over; a
                // successful login runs fetchFriends, which counts again.
                lowerWaitingCount();
                tryLogin();
            }
            notify();
        });
}

// Turns the Facebook friend list into id and name pairs for mergeFriends; an error ends the chain
// with an alert.
void CommunityController::facebookRetrieveFriends() {
    if (!sessionOpen()) {
        facebookFailed(kFacebookProblem);
        return;
    }
    facebookCommunication_ = true;
    setCommunication(true);
    auto alive = std::weak_ptr<bool>(alive_);
    Platform::get().facebook().requestMyFriends(
        [alive, this](const std::vector<Facebook::Friend>& friends, const std::string& error) {
            if (auto a = alive.lock(); !a || !*a) return;
            facebookCommunication_ = false;
            setCommunication(false);
            if (!error.empty()) {
                facebookFailed(kFacebookProblem);
                return;
            }
            std::vector<std::pair<std::string, std::string>> list;
            for (const auto& f : friends) list.emplace_back(f.id, f.name);
            mergeFriends(true, list);
        });
}

// --- Game Center ------------------------------------------------------------------------------

void CommunityController::endGameCenterStep() {
    gamecenterCommunication_ = false;
    setCommunication(false);
}

// The alert shows only for a tapped connection, while the wait count is lowered either way; the
// flag is then cleared so the next automatic step stays quiet.
void CommunityController::gameCenterFailed(const std::string& message, const std::string& title) {
    if (gcConnectClicked_) showAlert(message, title);
    lowerWaitingCount();
    gcConnectClicked_ = false;
}

// An unavailable Game Center always alerts, even on the automatic import. A local player who is
// already signed in skips the authentication request and goes straight to the next step.
void CommunityController::gameCenterAuthenticate() {
    auto& gameCenter = Platform::get().gameCenter();
    if (!gameCenter.isAvailable()) {
        showAlert("Game Center not available...", "Error");
        lowerWaitingCount();
        gcConnectClicked_ = false;
        return;
    }
    if (gameCenter.localPlayerIsAuthenticated()) {
        gameCenterAuthenticated();
        return;
    }
    gamecenterCommunication_ = true;
    setCommunication(true);
    auto alive = std::weak_ptr<bool>(alive_);
    gameCenter.authenticateWithCompletion([alive, this](bool authenticated) {
        if (auto a = alive.lock(); !a || !*a) return;
        endGameCenterStep();
        if (!authenticated) {
            gameCenterFailed(
                "Game Center authentication failed. Please sign in using Game "
                "Center application if problem persists.",
                "Error");
            return;
        }
        // On success the local player's id and alias are stored before going on, so the friend
        // step and the screen read the new identity.
        auto& gc = Platform::get().gameCenter();
        backend_->setGamecenterId(gc.localPlayerId());
        backend_->setGamecenterName(gc.localPlayerAlias());
        gameCenterAuthenticated();
        notify();
    });
}

// Makes the same choice as Facebook: when logged in, fetch the friends; when not, end this wait
// and try to log in with the new identity.
void CommunityController::gameCenterAuthenticated() {
    if (loggedIn_) {
        gameCenterRetrieveFriends();
    } else {
        lowerWaitingCount();
        tryLogin();
    }
}

void CommunityController::gameCenterRetrieveFriends() {
    auto& gameCenter = Platform::get().gameCenter();
    if (!gameCenter.localPlayerIsAuthenticated()) {
        gameCenterFailed(kNoGameCenterAccount, "Game Center Problem");
        return;
    }
    gamecenterCommunication_ = true;
    setCommunication(true);
    auto alive = std::weak_ptr<bool>(alive_);
    gameCenter.loadFriends(
        [alive, this](const std::vector<std::string>& ids, const std::string& error) {
            if (auto a = alive.lock(); !a || !*a) return;
            endGameCenterStep();
            if (!error.empty()) {
                gameCenterFailed(kNoGameCenterAccount, "Game Center Problem");
            } else if (ids.empty()) {
                lowerWaitingCount();
                gcConnectClicked_ = false;
            } else {
                gameCenterLoadPlayers(ids);
            }
        });
}

// Resolves the friend ids into aliases. gcConnectClicked_ is cleared before the request, so any
// failure after this point passes without an alert.
void CommunityController::gameCenterLoadPlayers(const std::vector<std::string>& ids) {
    auto& gameCenter = Platform::get().gameCenter();
    if (!gameCenter.localPlayerIsAuthenticated()) {
        gcConnectClicked_ = false;
        lowerWaitingCount();
        return;
    }
    gamecenterCommunication_ = true;
    setCommunication(true);
    gcConnectClicked_ = false;
    auto alive = std::weak_ptr<bool>(alive_);
    gameCenter.loadPlayers(ids, [alive, this](const std::vector<GameCenter::Player>& players,
                                              const std::string& error) {
        if (auto a = alive.lock(); !a || !*a) return;
        endGameCenterStep();
        // An error or an empty player list just ends the wait; nothing is merged.
        if (!error.empty() || players.empty()) {
            lowerWaitingCount();
            return;
        }
        std::vector<std::pair<std::string, std::string>> list;
        for (const auto& p : players) list.emplace_back(p.playerId, p.alias);
        mergeFriends(false, list);
    });
}

// --- Merging ----------------------------------------------------------------------------------

void CommunityController::mergeFriends(
    bool facebook, const std::vector<std::pair<std::string, std::string>>& list) {
    // New ids build up: an imported id joins the "new" list only if it is in neither the known
    // table nor that list. The known table itself is replaced by this import's names, so friends
    // missing from it drop out. Example: known {a}, new [b], import [(a,A),(c,C)] gives new [b,c]
    // and table {a:A,c:C}.
    Array newIds =
        facebook ? backend_->newFacebookFriendsIds() : backend_->newGameCenterFriendsIds();
    const Dictionary known = facebook ? backend_->facebookFriends() : backend_->gameCenterFriends();
    Dictionary names;
    for (const auto& [id, name] : list) {
        const bool listed = std::any_of(newIds.begin(), newIds.end(),
                                        [&id = id](const Value& v) { return v.asString() == id; });
        if (!known.contains(id) && !listed) newIds.push_back(Value(id));
        names[id] = Value(name);
    }
    if (facebook) {
        backend_->setNewFacebookFriendsIds(newIds);
        backend_->setFacebookFriends(names);
    } else {
        backend_->setNewGameCenterFriendsIds(newIds);
        backend_->setGameCenterFriends(names);
    }
    // At or above kFriendsLimit neighbours plus pending requests, updateUser runs without the
    // friends (sync false), and the limit alert shows at most once every kLimitAlertPeriod
    // seconds, stamped under kLimitAlertKey.
    bool sync = true;
    if (neighboursAndPending() > kFriendsLimit - 1) {
        sync = false;
        auto& defaults = UserDefaults::standard();
        const std::int64_t shown = defaults.integerForKey(kLimitAlertKey);
        if (now() - shown > kLimitAlertPeriod) {
            showAlert("You have reached maximum number of friends! You can only have " +
                          std::to_string(kFriendsLimit) +
                          " friends in your list! To add new friends, you should edit your "
                          "existing friends list!",
                      "Oh No!");
            defaults.setIntegerForKey(now(), kLimitAlertKey);
        }
    }
    // updateUser is called in both cases; its answer arrives in updateCompleteWithStatus, which
    // ends this wait.
    setCommunication(true);
    backend_->updateUser(sync);
}

}  // namespace boutique
