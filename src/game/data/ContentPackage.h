#pragma once
// One downloaded content package applied to the documents folder: the zip is written into
// "downloadData", unpacked there, its catalogue lists merged into the copies in "mdrData" and
// its other files copied beside them. File work only, so it runs on the update's worker
// thread; what the rest of the game must learn (new ids, changed walls or tiles) comes back
// in the result for the main thread to act on.
//
// A package comes from outside: its name is reduced to a base name, its entries are unpacked
// by the guarded zip extraction, and every list it brings is checked before it takes the
// place of the copy in "mdrData", so a bad package changes nothing the catalogue reads.

#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace boutique {

class ContentPackage {
public:
    struct Result {
        bool ok = false;
        bool texturesChanged = false;  // walls or tiles were merged
        std::vector<int> newIds;       // records the merge appended
    };

    // `filename` as the server sent it (may be empty).
    static Result processUpdate(const Data& zip, const std::string& filename);

    // The merge of one list of records: a record with an id already present replaces it in
    // place, any other is appended and its id added to `newIds`. Linear in both lists; none
    // (logged) when the result would hold more than InputBudget::kMaxMergeRecords records.
    static std::optional<Array> upgrade(const Array& current, const Array& incoming,
                                        std::vector<int>& newIds);

    // The largest package accepted.
    static constexpr std::size_t kMaxPackageBytes = std::size_t{256} << 20;
};

}  // namespace boutique
