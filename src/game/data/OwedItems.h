#pragma once
// Catalogue items the player was given while storage was full, owed until storage has room:
// the user-defaults list "inAppOfferItemsForStorage" of {"item": id, "amount": units still
// owed} records, one record per item. Quests, the reward calendar and the offers' extras add
// to it; the offer controller serves it at start, at its checks and when storage frees up.
// Main thread only.

#include <cstdint>

namespace boutique {

class GameState;

class OwedItems {
public:
    static constexpr const char* kKey = "inAppOfferItemsForStorage";

    // Owes `units` more of the item (nothing for fewer than 1).
    static void owe(int itemId, std::int64_t units);
    // Puts owed units into storage (at its end) while it has room, counting each record down;
    // records of items the catalogue lacks stay owed, records of no units go. Equal items
    // written as several records by older games are joined. Answers the units stored.
    static int serve(GameState& state);
    // The units still owed, over every record.
    static std::int64_t unitsOwed();
};

}  // namespace boutique
