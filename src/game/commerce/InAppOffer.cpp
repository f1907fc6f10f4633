/*
 * Converts an offer between the dictionary form used by the content server and the user defaults
 * and the struct, clamping counts to 32 bits and times to the span a date can name. setAsProcessed
 * records an activation time per uuid in the kAllStartTimesKey dictionary. objectWithDict reads
 * that same dictionary back to rebuild a missing end of life. getFakeEndTime cuts that end short
 * at the daily visible window, whose length in hours comes from a remote setting.
 */
#include "game/commerce/InAppOffer.h"

#include <algorithm>
#include <cmath>

#include "foundation/DateSpan.h"
#include "foundation/UserDefaults.h"
#include "game/commerce/InAppOfferController.h"
#include "game/data/QuorSettings.h"
#include "game/social/ServerCommunicator.h"

namespace boutique {

namespace {

// Saturates instead of wrapping: a count of 5,000,000,000 becomes 2,147,483,647, and
// -5,000,000,000 becomes INT32_MIN.
std::int32_t int32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// The clock's second. The stored times of an offer are whole seconds in 64 bits: those the
// user defaults hold keep their form, and a clock past 2038 goes on counting.
std::int64_t offerNowSeconds() {
    return static_cast<std::int64_t>(std::trunc(ServerCommunicator::time()));
}

// A time of a record, from the content server or the user defaults: within the years a date
// names, so that sums with durations and windows cannot overflow.
std::int64_t offerTime(std::int64_t v) {
    return std::clamp(v, DateSpan::kFirstSecond, DateSpan::kLastSecond);
}

// Only a string value counts; a number or an absent key gives nullopt, so dictWithObject later
// writes no key for it.
std::optional<std::string> text(const Value& dict, std::string_view key) {
    const Value& v = dict[key];
    if (v.isString()) return v.asString();
    return std::nullopt;
}

}  // namespace

InAppOffer InAppOffer::objectWithDict(const Value& dict) {
    InAppOffer offer;
    // An absent "active" reads as false, not as the struct's default of true; a present value goes
    // through getBool.
    offer.active = dict["active"].isNull() ? false : dict.getBool("active");
    offer.isFlowOffer = dict.getBool("isFlowOffer");
    offer.endTime = offerTime(dict.getInt("endTime"));
    offer.dailyInitializeTime = offerTime(dict.getInt("dailyInitializeTime"));
    offer.name = text(dict, "name");
    offer.offerUuid = text(dict, "uuid");
    offer.offerDurationSeconds = int32(dict.getInt("secondsActive"));
    offer.rewardGems = int32(dict.getInt("gems"));
    offer.rewardCoins = int32(dict.getInt("coins"));
    offer.activeOnSale = dict.getBool("inSale");
    offer.productIdToBuy = text(dict, "in_app_main");
    offer.productIdToBuyOnSale = text(dict, "in_app_sale");
    if (dict["items"].isArray()) offer.rewards = dict["items"].asArray();
    // Only a record without an end of its own gets one here. For example, a stored start of 1,000
    // and "secondsActive" 3,600 give an endTime of 4,600. The start is clamped and the duration is
    // 32-bit, so the sum stays in range.
    if (offer.endTime == 0) {
        std::int64_t start = offerNowSeconds();
        if (offer.offerUuid) {
            const Dictionary starts =
                UserDefaults::standard().dictionaryForKey(InAppOfferController::kAllStartTimesKey);
            if (auto found = starts.find(*offer.offerUuid); found != starts.end()) {
                start = offerTime(found->second.asInt());
            }
        }
        // With no uuid, or no recorded start for it, the offer's life counts from the current
        // clock second.
        offer.endTime = start + offer.offerDurationSeconds;
    }
    return offer;
}

Value InAppOffer::dictWithObject(const InAppOffer& offer) {
    Dictionary d;
    d["active"] = Value(offer.active);
    d["isFlowOffer"] = Value(offer.isFlowOffer);
    d["endTime"] = Value(offer.endTime);
    d["dailyInitializeTime"] = Value(offer.dailyInitializeTime);
    if (offer.name) d["name"] = Value(*offer.name);
    if (offer.offerUuid) d["uuid"] = Value(*offer.offerUuid);
    d["coins"] = Value(offer.rewardCoins);
    d["gems"] = Value(offer.rewardGems);
    d["secondsActive"] = Value(offer.offerDurationSeconds);
    if (offer.productIdToBuy) d["in_app_main"] = Value(*offer.productIdToBuy);
    if (offer.productIdToBuyOnSale) d["in_app_sale"] = Value(*offer.productIdToBuyOnSale);
    d["inSale"] = Value(offer.activeOnSale);
    // "items" is always written, as an empty array when there are no rewards, so a round trip
    // through objectWithDict keeps the array form.
    d["items"] = Value(offer.rewards);
    return Value(std::move(d));
}

std::int64_t InAppOffer::getFakeEndTime() const {
    // Clamping the hours to ±1,000,000 keeps hours * 3600 within about 3.6e9, well inside 64 bits.
    const std::int64_t hours = std::clamp<std::int64_t>(
        QuorSettings::settingForValue(InAppOfferController::kOfferHoursPerPeriod).asInt(), -1000000,
        1000000);
    const std::int64_t windowEnd = std::int64_t{dailyInitializeTime} + hours * 3600;
    // For example, a window start of 10,000 with 2 hours gives 17,200; with an endTime of 15,000
    // the result is 15,000.
    return std::min<std::int64_t>(windowEnd, endTime);
}

void InAppOffer::setAsProcessed() const {
    // An offer without a uuid leaves no record, so wasOfferPreviouslyActive can never skip it.
    if (!offerUuid) return;
    auto& defaults = UserDefaults::standard();
    // This reads, changes and writes back the whole dictionary; a second call for the same uuid
    // overwrites the earlier start.
    Dictionary starts = defaults.dictionaryForKey(InAppOfferController::kAllStartTimesKey);
    starts[*offerUuid] = Value(offerNowSeconds());
    defaults.setObjectForKey(Value(std::move(starts)), InAppOfferController::kAllStartTimesKey);
}

}  // namespace boutique
