#pragma once
// One timed or flow offer: a pack of the store sold with extra coins, gems and catalogue items,
// live for a number of seconds from its activation and on show in a daily window. Read from
// and written to the dictionary the content server sends and the user defaults keep.

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/Value.h"

namespace boutique {

struct InAppOffer {
    bool active = true;
    bool isFlowOffer = false;
    // Unix seconds in 64 bits, so that an offer runs and counts down in any year.
    std::int64_t endTime = 0;              // end of life
    std::int64_t dailyInitializeTime = 0;  // start of the visible window
    std::optional<std::string> name;
    std::optional<std::string> offerUuid;
    std::int32_t offerDurationSeconds = 0;
    std::int32_t rewardGems = 0;
    std::int32_t rewardCoins = 0;
    bool activeOnSale = false;
    std::optional<std::string> productIdToBuy;        // the normal pack, for display
    std::optional<std::string> productIdToBuyOnSale;  // the pack the offer sells
    Array rewards;                                    // {"item": id, "amount": count}

    // A record read from a dictionary; an absent "endTime" (0) is worked out from the
    // recorded activation of its uuid (or now) plus its duration.
    static InAppOffer objectWithDict(const Value& dict);
    static Value dictWithObject(const InAppOffer& offer);

    // The visible end: the window's end or the end of life, whichever comes first.
    std::int64_t getFakeEndTime() const;
    // Records now as the activation of its uuid ("allInAppOffersStartTime").
    void setAsProcessed() const;
};

}  // namespace boutique
