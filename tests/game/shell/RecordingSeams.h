/*
 * Four fakes stand in for the shell's social, commerce, update-client and server parts. Each gets
 * the same CallLog from its constructor, so entries from all four land in one sequence, in the
 * order the calls were made. Methods that only act append a "part.method" line, with any argument
 * after a space. Methods that answer return public fields, which a test assigns before the shell
 * asks. The transport also passes each request on to a FakeTransport and returns that fake's ids.
 */
#pragma once
// The parts below the application shell as it calls them (social and commerce in their slots,
// the update client, the servers), recording every call in one call log and answering what the
// test sets, so a test can check which steps ran and in what order.

#include <map>
#include <memory>
#include <string>

#include "foundation/FakeTransport.h"
#include "foundation/XmlRpcCodec.h"
#include "game/data/UpdateClient.h"
#include "game/kit/services/GameServices.h"
#include "platform/fake/CallLog.h"

namespace boutique::test {

// Booleans are logged as YES or NO. The ids set through setGamecenterId and setFacebookId are
// stored as well as logged, so the matching getter returns them afterwards. setGamecenterName and
// setEmail only log.
class RecordingSocial : public SocialService {
public:
    explicit RecordingSocial(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}

    void savegameRestorerStart() override { log_->add("social.savegameRestorerStart"); }
    void cleanFriendsAskedForHelpTime() override {
        log_->add("social.cleanFriendsAskedForHelpTime");
    }
    void cleanReceivedRequestsForInvitations() override {
        log_->add("social.cleanReceivedRequestsForInvitations");
    }
    void cleanFriendsIAskedForHelpTime() override {
        log_->add("social.cleanFriendsIAskedForHelpTime");
    }
    void cleanSentRequestsForInvitations() override {
        log_->add("social.cleanSentRequestsForInvitations");
    }
    void cleanSentFriendRequests() override { log_->add("social.cleanSentFriendRequests"); }
    void cleanSentInvitations() override { log_->add("social.cleanSentInvitations"); }
    void cleanSentHelp() override { log_->add("social.cleanSentHelp"); }
    void setShouldReceiveFromServer(bool v) override {
        log_->add(std::string("social.setShouldReceiveFromServer ") + (v ? "YES" : "NO"));
    }
    void setExiting(bool v) override {
        log_->add(std::string("social.setExiting ") + (v ? "YES" : "NO"));
    }
    void checkForNeededHelpOrInvitations() override {
        log_->add("social.checkForNeededHelpOrInvitations");
    }
    void refreshInvitationsRemaining() override { log_->add("social.refreshInvitationsRemaining"); }
    void checkOtherInstalls() override { log_->add("social.checkOtherInstalls"); }
    std::string username() override { return name; }
    std::size_t friendsCount() override { return friends; }
    std::string gamecenterId() override { return gcId; }
    void setGamecenterId(const std::string& id) override {
        log_->add("social.setGamecenterId " + id);
        // Storing the id makes a later gamecenterId() return it: setGamecenterId("G1") logs
        // "social.setGamecenterId G1", and then gamecenterId() gives "G1".
        gcId = id;
    }
    void setGamecenterName(const std::string& n) override {
        log_->add("social.setGamecenterName " + n);
    }
    void setShouldReloadAllFriends(bool v) override {
        log_->add(std::string("social.setShouldReloadAllFriends ") + (v ? "YES" : "NO"));
    }
    std::string facebookId() override { return fbId; }
    void setFacebookId(const std::string& id) override {
        log_->add("social.setFacebookId " + id);
        fbId = id;
    }
    void setEmail(const std::string& e) override { log_->add("social.setEmail " + e); }
    void setPushNotificationToken(const std::string& token) override {
        log_->add("social.setPushNotificationToken " + token);
    }
    void sendDeviceToken() override { log_->add("social.sendDeviceToken"); }
    // The player state's quick save ends with this upload.
    void sendSaveGameRcvGiftsMessages(const GzippedSave&, std::int64_t) override {
        log_->add("social.sendSaveGameRcvGiftsMessages");
    }
    // The end's wait for the upload, with its bound.
    void finishSendingSave(double seconds, const EndWaitWatch&) override {
        // The wait is logged in whole seconds, cut toward zero, so 2.9 logs
        // "social.finishSendingSave 2". The watch argument is ignored.
        log_->add("social.finishSendingSave " + std::to_string(int(seconds)));
    }

    // These are the answers for username, friendsCount, gamecenterId and facebookId. They start
    // empty or zero until a test sets them.
    std::string name;
    std::size_t friends = 0;
    std::string gcId;
    std::string fbId;

private:
    // This log is shared with the other fakes, so the order of calls across parts is kept.
    std::shared_ptr<CallLog> log_;
};

// The flags the shell reads are public fields that stay false until a test sets them. Every other
// call is logged under "commerce.".
class RecordingCommerce : public CommerceService {
public:
    explicit RecordingCommerce(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}

    // This call is logged as "commerce.appLaunched", not under the method's own name, so
    // expectations must use that text.
    void appRatingAppLaunched() override { log_->add("commerce.appLaunched"); }
    void addPaymentTransactionObserver() override {
        log_->add("commerce.addPaymentTransactionObserver");
    }
    bool isInAppOpened() override { return inAppOpened; }
    bool isSale() override { return sale; }
    bool hasActiveInAppOffer() override { return activeOffer; }
    void initBrandConnect() override { log_->add("commerce.initBrandConnect"); }
    void initOfferWallConnect() override { log_->add("commerce.initOfferWallConnect"); }
    void startSession(const std::string& sessionId, InfoForItem d) override {
        log_->add("commerce.startSession " + sessionId);
        // The session's InfoForItem is kept in delegate, replacing any earlier one, so a test can
        // call it as the commerce part would.
        delegate = std::move(d);
    }
    void startEvents() override { log_->add("commerce.startEvents"); }
    void reportEvent(const std::string& name) override {
        log_->add("commerce.reportEvent " + name);
    }
    void reportEventWithDictValue(const std::string& name, const Dictionary& value) override {
        // This shares the "commerce.reportEvent" line with the plain form, adding the dictionary's
        // description after the name. Only that trailing text tells the two forms apart.
        log_->add("commerce.reportEvent " + name + " " + Value(value).describe());
    }

    bool inAppOpened = false;
    bool sale = false;
    bool activeOffer = false;
    InfoForItem delegate;

private:
    std::shared_ptr<CallLog> log_;
};

// The game's servers as the shell's start-up reaches them: every request is logged by its
// XML-RPC method (its address when it is none) and stays unanswered.
class RecordingTransport : public Transport {
public:
    explicit RecordingTransport(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}

    RequestId send(HttpRequest request, ReplyHandler onReply) override {
        auto call = XmlRpcCodec::decodeCall(request.body);
        // When the body does not decode as an XML-RPC call, call is empty and the request's url is
        // logged after "server." instead.
        log_->add("server." + (call ? call->method : request.url));
        // The request is handed on unchanged and the FakeTransport's id is returned, so cancel
        // with that id reaches the same request.
        return requests_.send(std::move(request), std::move(onReply));
    }
    void cancel(RequestId id) override { requests_.cancel(id); }

private:
    std::shared_ptr<CallLog> log_;
    FakeTransport requests_;
};

// requestUpdate and mainCheckForOffers only log. updating and percentDownloaded read isUpdating
// and percent, which a test can change between frames, as RestoreProgressTest does with percent.
class RecordingUpdates : public UpdateClient {
public:
    explicit RecordingUpdates(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void requestUpdate() override { log_->add("updates.requestUpdate"); }
    void mainCheckForOffers() override { log_->add("updates.mainCheckForOffers"); }
    bool updating() override { return isUpdating; }
    float percentDownloaded() override { return percent; }

    bool isUpdating = false;
    float percent = 0;

private:
    std::shared_ptr<CallLog> log_;
};

}  // namespace boutique::test
