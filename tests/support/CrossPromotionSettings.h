#pragma once
// The remote settings that switch the cross-promotions on, and the first of them, kept as the
// game keeps the settings server's reply.

#include <string>

#include "foundation/Value.h"
#include "game/data/QuorSettings.h"

namespace boutique::test {

inline void switchOnTheFirstCrossPromotion() {
    Array entries{Value(Dictionary{{"key", Value(std::string("isCrossPromotionEnabled"))},
                                   {"value", Value(std::string("{\"value\": true}"))}}),
                  Value(Dictionary{{"key", Value(std::string("activeCrossPromotions"))},
                                   {"value", Value(std::string("{\"0\": true}"))}})};
    QuorSettings::sharedQuorSettings().handleReply(Value(Dictionary{
        {"flags", Value(Dictionary{{"returnSettings", Value(true)}})},
        {"data", Value(Dictionary{{"settings", Value(entries)}, {"abtests", Value(Array{})}})}}));
    QuorSettings::purge();
}

}  // namespace boutique::test
