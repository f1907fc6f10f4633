#pragma once
// The rules of the community pop-up, without drawing anything: which tabs exist and which are
// usable, the waiting state and the friend-import count, one alert at a time, the account
// row (the Quorin ID entry, registration and login), the rows of the Friends, Community,
// Inbox and Guestbook tabs, friend requests, invitations, the guest book and the Facebook and
// Game Center friend import. The view (CommunityMenu) draws what this answers and hands the
// player's touches here; the social client's answers come here too (the delegate calls).
//
// Alerts go through the kit's alert service; Facebook and Game Center through the platform's
// services (unavailable on the desktop). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/RunLoop.h"
#include "foundation/Value.h"

namespace boutique {

class CommunityBackend;
class CommunityHost;

// What the controller asks of its view.
class CommunityScreen {
public:
    virtual ~CommunityScreen() = default;
    // Something shown changed: rebuild the shown tab and the account row from the controller.
    virtual void refresh() = 0;
    virtual void closeMenu() = 0;
    // Brings the keyboard up for the entry or takes it down.
    virtual void showKeyboard(bool shown) = 0;
    // The invitation pop-up for a neighbour, over the menu.
    virtual void openInvitationMenu(const std::string& udid) = 0;
    // A neighbour's picture arrived: the rows showing that neighbour draw it.
    virtual void avatarArrived(const std::string& udid) { (void)udid; }
};

class CommunityController {
public:
    enum Usage { kUsageNormal = 100, kUsageAskForHelp = 101 };
    enum Tab { kFriends = 1000, kCommunity = 2000, kGuestbook = 3000, kInbox = 4000 };
    static constexpr int kFriendsLimit = 75;
    // How long a request may hold the pop-up before the player is told that no server answers.
    static constexpr double kWaitingSeconds = 6;
    static constexpr const char* kNoAnswerNotice =
        "The Quorin servers do not answer just now. Check your connection and try again in a "
        "while.";
    // The title of the notice when something the player taps needs the servers that do not
    // answer.
    static constexpr const char* kNoAnswerTitle = "No answer";
    static constexpr double kGuestBookSeconds = 10;
    static constexpr std::int64_t kImportPeriod = 86400;
    static constexpr std::int64_t kLimitAlertPeriod = 432000;
    static constexpr float kMaxEntryWidth = 120;
    static constexpr const char* kLastImportKey = "communityLastFbGcFriendsCheckTime";
    static constexpr const char* kNewGuestBookKey = "newGuestBookMsg";
    static constexpr const char* kSocialPointsRefillKey = "lastSocialPointsAddTimestampQuor";
    static constexpr const char* kLimitAlertKey = "__quorsocial_maxFriendsLimitSyncAlertLastShown";
    static constexpr const char* kFallbackName = "Vevurud Uvizi";
    static constexpr const char* kAvatarPlaceholderUdid = "fakeUdidForDefaultAvatar";

    CommunityController(std::shared_ptr<CommunityBackend> backend,
                        std::shared_ptr<CommunityHost> host, Usage usage, bool zuno);
    ~CommunityController();
    CommunityController(const CommunityController&) = delete;
    CommunityController& operator=(const CommunityController&) = delete;

    void setScreen(std::weak_ptr<CommunityScreen> screen) { screen_ = std::move(screen); }
    CommunityBackend& backend() { return *backend_; }
    CommunityHost& host() { return *host_; }

    // --- The frame ----------------------------------------------------------------------------
    // The opening: the tab to show, the daily friend check, the log-in.
    void open();
    // The tabs of this usage, left to right.
    std::vector<int> tabs() const;
    bool tabEnabled(int tab) const;
    // A tap on a tab that is out of use: without an account it says what the tab waits for.
    void disabledTabTapped(int tab);
    int activeTab() const { return activeTab_; }
    // A touch on a tab; ignored for a disabled tab.
    void changeTab(int tab);
    void enableTabs(bool enabled) { tabsEnabled_ = enabled; }
    Usage usage() const { return usage_; }
    bool zuno() const { return zuno_; }
    bool loggedIn() const { return loggedIn_; }
    // The lists are hidden while the opening communication runs.
    bool listsHidden() const { return listsHidden_; }
    const std::string& centerNotification() const { return centerNotification_; }
    bool inboxMark() const;
    bool guestbookMark() const;

    void setCommunication(bool waiting);
    bool communication() const { return communication_; }
    // The last wait for the servers ended with no answer, and none came since.
    bool serversSilent() const { return serversSilent_; }
    void setWaitingCount(int count);
    int waitingCount() const { return waitingCount_; }
    // At most one alert of the menu on screen; later ones are dropped.
    void showAlert(const std::string& message, const std::string& title, bool yesNo = false);
    bool alertVisible() const { return alertVisible_; }
    void alertAnswered(int buttonIndex);
    // The reachability test: without a network the "Internet Required!" alert, which closes
    // the menu when dismissed.
    bool checkInternetActive();
    void reloadMenu();
    // The social client kept a neighbour's picture that was asked for.
    void avatarReceived(const std::string& udid);
    void exitMenu();
    bool closed() const { return closed_; }

    // --- Account row --------------------------------------------------------------------------
    static bool isValidQuorinId(const std::string& text);
    const std::string& headerText() const { return headerText_; }
    // The entry's text, or its hint when empty.
    const std::string& entryText() const { return entryText_; }
    std::string entryShown() const;
    const std::string& buttonCaption() const;
    bool keyboardUp() const { return keyboardUp_; }
    void textInputClicked();
    void displayKeyboard(bool clear);
    // The keyboard typed: the new text is taken when it is at most 120 points wide in the
    // 14-point system font; answers the text the field keeps.
    std::string textFieldDidChange(const std::string& text);
    void afterHideKeyboard();
    void registerInviteClicked();
    void tryLogin();
    void successfulLogin();
    void loginCompleteWithStatus(int status);
    void registerCompleteWithStatus(int status);

    // --- Friends and Community ----------------------------------------------------------------
    struct FriendRow {
        int index = 0;
        std::string udid, name, avatar;
        bool facebookMark = false;
        std::int64_t level = 0;
        int stars = 0;
        std::string visitCaption;
        bool visitPulses = false, giftPulses = false;
    };
    static int levelStars(std::int64_t level);
    std::vector<FriendRow> friendRows();
    // The lower-cased names of the sent requests still pending.
    std::vector<std::string> pendingRows();
    std::vector<FriendRow> communityRows();
    void visitClicked(int index);
    void visitCommunityClicked(int index);
    void giftClicked(int index);
    void removeFriendClicked(int index);
    void removeFriendCompleteWithStatus(int status);
    void cancelRequestClicked(const std::string& name);
    // Usage 100: the daily refill of social points, on the touch of a visit.
    void refillSocialPoints();

    // --- Friend requests ----------------------------------------------------------------------
    int numberOfRequestsWaiting();
    int neighboursAndPending();
    // The "Invite" branch of the account button, with the typed name.
    void inviteFriend(const std::string& name);
    // The server's answer to a request; `name` is the lower-cased name it answers for, when
    // the client knows it (an answer for another name is ignored).
    void friendRequestSentWithStatus(int status, const std::string& name = {});
    void approveFriendRequestClicked(std::int64_t serverId);
    void rejectFriendRequestClicked(std::int64_t serverId);
    // The server's answer to an approval (type 6) for the requester `name`: 0 takes the request
    // out of the received table, anything else leaves it there to be accepted again.
    void friendRequestApproveSent(const std::string& name, int status);
    // The social client's word on a message the player sent: `status` is the server's answer
    // (0 taken, else refused), or -1 when the request failed on its way. Approvals (type 6)
    // and invitations (type 8) are completed or undone by it.
    void messageAnswered(int type, const std::string& recipient, int status);
    void friendRequestsReceived();
    void friendRequestsApproved();
    const std::string& sentUsernameInvite() const { return sentUsernameInvite_; }

    // --- Inbox --------------------------------------------------------------------------------
    struct InboxRow {
        enum class Button { None, AcceptDecline, Visit, Help, Send };
        std::string text;
        std::string picture;  // a picture file, "avatar:<udid>" or "merch:<id>"
        Button button = Button::None;
        std::int64_t tag = 0;  // request: serverId; visit and help: neighbour index
        std::string udid;
        int invitationId = 0;
    };
    std::vector<InboxRow> inboxRows();
    void sendRequestedInvitation(const std::string& udid, int invitationId);

    // --- Invitations --------------------------------------------------------------------------
    void setInvitationUdid(std::string udid) { invitationUdid_ = std::move(udid); }
    const std::string& invitationUdid() const { return invitationUdid_; }
    void invitationSend(int invitationId);
    void invitationAsk(int invitationId);
    // The server's confirmation of an invitation sent (type 8) to `udid`: 0 completes the
    // send, anything else undoes its bookkeeping.
    void invitationSentWithStatus(const std::string& udid, int invitationId, int status);
    // The server's answer to an ask for an invitation (type 7) sent to `udid`: 0 keeps the ask
    // (no second one for five days), anything else says it failed and keeps nothing.
    void invitationAskedWithStatus(const std::string& udid, int invitationId, int status);

    // --- Guestbook ----------------------------------------------------------------------------
    struct GuestBookRow {
        std::string name, date, body;
    };
    static std::string guestBookDate(double unixSeconds);
    std::vector<GuestBookRow> guestBookRows() const;
    const Array& allMessages() const { return allMessages_; }
    void requestGuestBook();
    void guestBookReceived(const Array& messages);
    void guestBookRequestTimeout();
    void removeGuestBookMessage(int row);
    // The answer to a removal: the row goes on status 0 only. Without the id it answers the
    // removal under way.
    void guestBookMessageRemoved(std::int64_t messageId, int status);
    void guestBookMessageRemoved(int status);
    void visitUserFromGuestBook(int row);
    bool guestBookLoading() const { return guestBookTimer_ != 0; }

    // --- Friend import ------------------------------------------------------------------------
    bool facebookButtonEnabled();
    bool gameCenterButtonEnabled();
    // Game Center cannot be reached here: its button is greyed but still answers a tap.
    bool gameCenterUnavailable();
    void fetchFriends();
    void facebookLoginFindFriendsClicked();
    void gameCenterLoginFindFriendsClicked();
    void updateCompleteWithStatus(int status);
    // Merges a received friend list into the stored tables and sends the account update.
    void mergeFriends(bool facebook, const std::vector<std::pair<std::string, std::string>>& list);

private:
    void notify();
    void stopWaitingTimer();
    void showActiveTab();
    std::string hint() const;
    std::optional<Dictionary> friendAt(int index);
    std::int64_t now();
    void lowerWaitingCount() { setWaitingCount(waitingCount_ - 1); }
    void facebookRefresh(bool allowLoginUI);
    void facebookOpenSession(bool allowLoginUI);
    void facebookReauthorize();
    void facebookFetchUserData();
    void facebookRetrieveFriends();
    void facebookFailed(const std::string& message);
    void gameCenterAuthenticate();
    void gameCenterAuthenticated();
    void gameCenterRetrieveFriends();
    void gameCenterLoadPlayers(const std::vector<std::string>& ids);
    void gameCenterFailed(const std::string& message, const std::string& title);
    void endGameCenterStep();
    template <typename F>
    std::function<void()> guarded(F f);

    std::shared_ptr<CommunityBackend> backend_;
    std::shared_ptr<CommunityHost> host_;
    std::weak_ptr<CommunityScreen> screen_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    Usage usage_;
    bool zuno_;
    bool loggedIn_ = false;
    bool closed_ = false;
    int activeTab_ = kFriends;
    bool tabsEnabled_ = true;
    bool listsHidden_ = false;
    std::string centerNotification_;
    bool communication_ = false;
    // The last wait ended with no answer, and none came since.
    bool serversSilent_ = false;
    RunLoop::TaskId waitingTimer_ = 0;
    int waitingCount_ = 0;
    bool alertVisible_ = false;
    bool shouldExit_ = false;
    std::string removeUsername_;
    std::string headerText_;
    std::string entryText_;
    bool keyboardUp_ = false;
    std::string sentUsernameInvite_;
    // The name as the player typed it, for the word that the request went out.
    std::string sentInviteName_;
    std::string invitationUdid_;
    // Invitations handed to the server and not yet confirmed: udid, id, the remaining count
    // and the received ask taken away, to put back when the server refuses.
    struct PendingInvitation {
        std::string udid;
        int id = 0;
        Value sentBefore, askBefore;
        std::int64_t remainingBefore = 0;
    };
    std::vector<PendingInvitation> pendingInvitations_;
    static void undoInvitation(CommunityBackend& backend, const PendingInvitation& pending);
    static void keepAsk(CommunityBackend& backend, const std::string& udid, int invitationId);
    // Asks for an invitation handed to the server and not yet answered: udid and id.
    std::vector<std::pair<std::string, int>> pendingAsks_;
    // Approvals handed to the server: requester name and the received entry.
    std::vector<std::pair<std::string, Value>> pendingApprovals_;
    Array allMessages_;
    RunLoop::TaskId guestBookTimer_ = 0;
    std::optional<std::int64_t> removingMessageId_;
    bool facebookCommunication_ = false;
    bool gamecenterCommunication_ = false;
    bool gcConnectClicked_ = false;
};

}  // namespace boutique
