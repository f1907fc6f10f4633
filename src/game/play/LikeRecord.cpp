/*
 * Reads and writes the per-neighbour like table in the user defaults and accepts any stored shape:
 * a missing or non-table level reads as no entry. check refuses first when no like remains, then
 * when the stored lastLikeTime is less than kLikeAgainPeriod seconds before now. record rewrites
 * the whole top-level table with the item's new stamp and its incremented count.
 */
#include "game/play/LikeRecord.h"

#include "foundation/UserDefaults.h"
#include "foundation/Value.h"

namespace boutique {

namespace {

// Item keys are stored as decimal text because the dictionary keys are strings, so -5 becomes
// "-5".
std::string keyOf(std::int32_t itemKey) {
    return std::to_string(itemKey);
}

// The item's entry as stored; null when there is none (or the stored record is no table).
Value storedEntry(const std::string& neighbor, std::int32_t itemKey) {
    const Value all = UserDefaults::standard().objectForKey(LikeRecord::kKey);
    if (!all.isDictionary()) return Value();
    const Value& items = all[neighbor];
    if (!items.isDictionary()) return Value();
    return items[keyOf(itemKey)];
}

}  // namespace

LikeRecord::Entry LikeRecord::entry(const std::string& neighbor, std::int32_t itemKey) {
    const Value stored = storedEntry(neighbor, itemKey);
    Entry e;
    if (!stored.isDictionary()) return e;
    // A field that is not a number leaves its default of 0.
    if (stored["lastLikeTime"].isNumber()) e.lastLikeTime = stored["lastLikeTime"].asInt();
    if (stored["likeCount"].isNumber()) e.likeCount = stored["likeCount"].asInt();
    return e;
}

LikeRecord::Verdict LikeRecord::check(const std::string& neighbor, std::int32_t itemKey,
                                      std::int64_t likesRemaining, std::int64_t now) {
    if (likesRemaining < 1) return Verdict::NoLikesLeft;
    const Value stored = storedEntry(neighbor, itemKey);
    // Example: an item liked at 1000 and checked at 80000 gives a gap of 79000, which is under
    // 86400, so it is refused; at 87400 the gap equals 86400 and the like is allowed. An entry
    // with no numeric lastLikeTime never blocks.
    if (stored.isDictionary() && stored["lastLikeTime"].isNumber() &&
        now - stored["lastLikeTime"].asInt() < kLikeAgainPeriod) {
        return Verdict::AlreadyLiked;
    }
    return Verdict::Allowed;
}

void LikeRecord::record(const std::string& neighbor, std::int32_t itemKey, std::int64_t now) {
    auto& defaults = UserDefaults::standard();
    // Read, changed as a copy and stored whole.
    Value all = defaults.objectForKey(kKey);
    if (!all.isDictionary()) all = Value(Dictionary{});
    Value& items = all.dictionary()[neighbor];
    if (!items.isDictionary()) items = Value(Dictionary{});
    // Read before the new entry is written, so likeCount counts up from the stored value, or from
    // 0 when there is none.
    const Entry before = entry(neighbor, itemKey);
    items.dictionary()[keyOf(itemKey)] =
        Value(Dictionary{{"lastLikeTime", Value(now)}, {"likeCount", Value(before.likeCount + 1)}});
    defaults.setObjectForKey(std::move(all), kKey);
}

}  // namespace boutique
