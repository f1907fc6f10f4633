#pragma once
// What only tests reach of the social client: the inbox records of the last batch, the ids
// waiting for a confirmation, the neighbour being visited set without asking for a store, and
// the operations no part of the game calls (a reply handed in as if it came, the requests the
// client sends only on its own, a listener that hears every reply).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/social/ServerCommunicator.h"

namespace boutique {

class ServerCommunicatorTestPeer {
public:
    static const Array& giftsArray(const ServerCommunicator& client) { return client.giftsArray_; }
    static void setConfirmedGifts(ServerCommunicator& client, std::vector<std::int64_t> ids) {
        client.confirmedGiftsArray_ = std::move(ids);
    }
    static void setLoadedUserUDID(ServerCommunicator& client, std::string udid) {
        client.loadedUserUDID_ = std::move(udid);
    }
    static void setDeviceIds(ServerCommunicator& client, SocialDeviceIds ids) {
        client.setDeviceIds(std::move(ids));
    }
    static double timeOffset(const ServerCommunicator& client) { return client.timeOffset(); }
    static const std::vector<std::int64_t>& confirmedGifts(const ServerCommunicator& client) {
        return client.confirmedGifts();
    }
    static std::shared_ptr<ServerTimeDelegate> timeSceneDelegate(const ServerCommunicator& client) {
        return client.timeSceneDelegate();
    }
    static std::optional<Dictionary> createHeader(const ServerCommunicator& client) {
        return client.createHeader();
    }
    static GameServerClient::AccountValues accountValues(const ServerCommunicator& client) {
        return client.accountValues();
    }
    static void sendGiftConfirmation(ServerCommunicator& client) { client.sendGiftConfirmation(); }
    // The requests the client has sent so far, answered or not.
    static std::uint64_t requestsSent(const ServerCommunicator& client) {
        return client.sentCount_;
    }
    static void requestAvatar(ServerCommunicator& client, const std::string& udid) {
        client.requestAvatar(udid);
    }
    static void addFriend(ServerCommunicator& client, const std::string& name) {
        client.addFriend(name);
    }
    static void processAvatarRequest(ServerCommunicator& client, const std::string& udid) {
        client.processAvatarRequest(udid);
    }
    static void saveAvatarForUser(ServerCommunicator& client, const Data& picture,
                                  const std::string& udid) {
        client.saveAvatarForUser(picture, udid);
    }
    static std::optional<std::string> avatarFileName(const std::string& udid) {
        return ServerCommunicator::avatarFileName(udid);
    }
    static void requestGameStatData(ServerCommunicator& client) { client.requestGameStatData(); }
    static void processGameStatsData(ServerCommunicator& client, const Value& data) {
        client.processGameStatsData(data);
    }
    static std::int64_t levelReachedForGame(const ServerCommunicator& client, int game) {
        return client.levelReachedForGame(game);
    }
    static const Dictionary& gameStatsDict(const ServerCommunicator& client) {
        return client.gameStatsDict();
    }
    // A reply handed in as if it answered a request the client does not know.
    static void requestDidReceiveResponse(ServerCommunicator& client, const std::string& method,
                                          const Value& reply) {
        client.requestDidReceiveResponse(method, reply);
    }
    static void setReplyListener(ServerCommunicator& client,
                                 ServerCommunicator::ReplyListener listener) {
        client.setReplyListener(std::move(listener));
    }
};

}  // namespace boutique
