#pragma once
// One neighbour as the game reads it from the neighbour struct the server sends (and the
// neighbour list keeps): "udid", "username", "playerAlias", "storeName", "playerLevel",
// "socialRating", "facebookId". A member that is missing, or of another kind, gives 0 or "".

#include <cstdint>
#include <string>

#include "foundation/Value.h"

namespace boutique {

class Friend {
public:
    static Friend friendFromDict(const Value& neighbor);

    std::int64_t level() const { return level_; }
    void setLevel(std::int64_t level) { level_ = level; }
    std::int64_t socialRating() const { return socialRating_; }
    void setSocialRating(std::int64_t rating) { socialRating_ = rating; }
    const std::string& storeName() const { return storeName_; }
    void setStoreName(std::string name) { storeName_ = std::move(name); }
    const std::string& username() const { return username_; }
    void setUsername(std::string name) { username_ = std::move(name); }
    const std::string& playerAlias() const { return playerAlias_; }
    void setPlayerAlias(std::string alias) { playerAlias_ = std::move(alias); }
    const std::string& udid() const { return udid_; }
    void setUdid(std::string udid) { udid_ = std::move(udid); }
    const std::string& facebookId() const { return facebookId_; }
    void setFacebookId(std::string id) { facebookId_ = std::move(id); }

private:
    std::int64_t level_ = 0;
    std::int64_t socialRating_ = 0;
    std::string storeName_;
    std::string username_;
    std::string playerAlias_;
    std::string udid_;
    std::string facebookId_;
};

}  // namespace boutique
