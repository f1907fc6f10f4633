#pragma once
// What only tests reach of the social client: the inbox records of the last batch, the ids
// waiting for a confirmation, and the neighbour being visited set without asking for a store.

#include <cstdint>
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
};

}  // namespace boutique
