#pragma once
// The player's likes of neighbours' items, kept in the user defaults under
// "__quorsocial_likeData": neighbour udid -> (item key as text -> {"lastLikeTime" whole
// seconds on the game clock, "likeCount"}). It is never pruned, so an item liked in one visit
// stays liked for a day across visits. The rule of a like lives here, free of the scene: a
// player with no like left is told so first, then an item liked less than a day ago is
// refused.

#include <cstdint>
#include <string>

namespace boutique {

class LikeRecord {
public:
    static constexpr const char* kKey = "__quorsocial_likeData";
    static constexpr std::int64_t kLikeAgainPeriod = 86400;

    enum class Verdict { Allowed, NoLikesLeft, AlreadyLiked };
    static Verdict check(const std::string& neighbor, std::int32_t itemKey,
                         std::int64_t likesRemaining, std::int64_t now);
    // Stamps the like at `now` and counts it; every other entry stays as it was.
    static void record(const std::string& neighbor, std::int32_t itemKey, std::int64_t now);

    // What the record holds for the item: its last like and how many there were (0 when none).
    struct Entry {
        std::int64_t lastLikeTime = 0;
        std::int64_t likeCount = 0;
    };
    static Entry entry(const std::string& neighbor, std::int32_t itemKey);
};

}  // namespace boutique
