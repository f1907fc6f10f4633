/*
 * Keeps a queue of items owed to the player in user defaults, stored as records of item id and
 * amount, and moves them into storage when there is room. owe adds to an item's entry. serve
 * drains the queue into the game state's storage as far as its capacity allows and writes back
 * what is left. unitsOwed sums what remains. Every change rereads and rewrites the whole stored
 * list.
 */
#include "game/data/OwedItems.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/ItemObject.h"

namespace boutique {

namespace {

// A stored count far above any reward; a damaged file asks for no more than this per item.
constexpr std::int64_t kMaxUnits = 100000;

using Queue = std::vector<std::pair<int, std::int64_t>>;

// The stored records, joined per item, in the order each item first appears.
Queue read() {
    Queue queue;
    for (const auto& record : UserDefaults::standard().arrayForKey(OwedItems::kKey)) {
        if (!record.isDictionary()) continue;
        const auto item = record.getInt("item");
        const auto units = std::clamp<std::int64_t>(record.getInt("amount"), 0, kMaxUnits);
        // Records are skipped when the id is non-positive or too large for int, or when the amount
        // is zero or negative; amounts above 100000 clamp to it.
        if (item <= 0 || item > INT32_MAX || units < 1) continue;
        auto found = std::find_if(queue.begin(), queue.end(),
                                  [&](const auto& entry) { return entry.first == item; });
        if (found == queue.end()) {
            queue.emplace_back(static_cast<int>(item), units);
        } else {
            // Records for the same item merge, with the sum capped again: 80000 plus 50000 stores
            // 100000.
            found->second = std::min(kMaxUnits, found->second + units);
        }
    }
    return queue;
}

void write(const Queue& queue) {
    auto& defaults = UserDefaults::standard();
    if (queue.empty()) {
        defaults.removeObjectForKey(OwedItems::kKey);
        return;
    }
    Array records;
    for (const auto& [item, units] : queue) {
        records.emplace_back(
            Dictionary{{"item", Value(std::int64_t{item})}, {"amount", Value(units)}});
    }
    defaults.setObjectForKey(Value(std::move(records)), OwedItems::kKey);
}

}  // namespace

void OwedItems::owe(int itemId, std::int64_t units) {
    if (units < 1 || itemId <= 0) return;
    Queue queue = read();
    auto found = std::find_if(queue.begin(), queue.end(),
                              [&](const auto& entry) { return entry.first == itemId; });
    if (found == queue.end()) {
        queue.emplace_back(itemId, std::min(units, kMaxUnits));
    } else {
        found->second = std::min(kMaxUnits, found->second + units);
    }
    write(queue);
}

int OwedItems::serve(GameState& state) {
    const Value stored = UserDefaults::standard().objectForKey(kKey);
    // When nothing is stored there is nothing to serve, and defaults are left untouched.
    if (!stored.isArray() || stored.asArray().empty()) return 0;
    Queue queue = read();
    int storedUnits = 0;
    for (auto& [item, units] : queue) {
        // Items the catalogue no longer knows stay queued, untouched.
        if (!GameProfile::get().getItemWithId(item)) continue;
        while (units > 0 && state.canAddToStorage()) {
            state.addToStorage(item);
            --units;
            ++storedUnits;
        }
    }
    // Only fully delivered items leave the queue, while partly served ones keep their remainder;
    // an empty queue removes the key altogether.
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [](const auto& entry) { return entry.second < 1; }),
                queue.end());
    write(queue);
    if (storedUnits > 0) log("Owed items put into storage: " + std::to_string(storedUnits));
    return storedUnits;
}

std::int64_t OwedItems::unitsOwed() {
    std::int64_t total = 0;
    for (const auto& entry : read()) total += entry.second;
    return total;
}

}  // namespace boutique
