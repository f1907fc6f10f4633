#pragma once
// Remote settings: tuning switches and numbers read by key. The defaults come from
// "settings.plist" among the resources; the maker's settings server may override any
// key with a server setting, and an A/B-test value wins over both. The server's values
// are cached on the device so that they apply from the next start without a network.
//
// Every setting is an entry (a dictionary): a plain value sits under "value", a list
// under "0", "1", ..., a dictionary keeps its own keys.

#include <memory>
#include <string>
#include <string_view>

#include "foundation/Value.h"
#include "foundation/XmlRpcClient.h"

namespace boutique {

class QuorSettings {
public:
    static constexpr double kRequestInterval = 3600;  // seconds of game time

    // Created on first use; lives as long as the process (purge is for tests).
    static QuorSettings& sharedQuorSettings();
    static void purge();

    // Makes sure the settings exist and asks the server when it is due.
    static void startSettings();

    // The entry's "value", its member `index`, or the whole entry; null when the key
    // has no entry anywhere. The first source that has the key is used whole.
    static Value settingForValue(std::string_view key);
    static Value settingForValueAtIndex(std::string_view key, std::string_view index);
    static Value settingDictForValue(std::string_view key);

    // The application resigns active / becomes active (followed through the platform's
    // notifications from creation on).
    void pauseSession();
    void resumeSession();

    // Handles a reply of the server's "settings" method (also used by tests).
    void handleReply(const Value& reply);
    // Whether a request is due: more than an hour of game time since the last accepted reply.
    bool isRequestDue() const;
    // The request's three parameters: header, flags, data.
    Value requestParameters() const;

    QuorSettings(const QuorSettings&) = delete;
    QuorSettings& operator=(const QuorSettings&) = delete;
    ~QuorSettings();

private:
    QuorSettings();

    Value entryForKey(std::string_view key) const;
    void loadLocalSettings();
    void loadCache();
    void saveCache() const;
    void checkForUpdate();
    void sendRequest();

    std::unique_ptr<XmlRpcClient> client_;
    Dictionary localSettings_;
    Dictionary serverSettings_;
    Dictionary serverABtests_;
    bool requestInFlight_ = false;
    // Owns the life-cycle observers: they end with this object.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace boutique
