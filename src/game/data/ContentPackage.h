#pragma once
// One downloaded content package applied to the documents folder: the zip is written into
// "downloadData" and unpacked there, every file is checked, the catalogue lists it changes are
// merged in that folder, and only then does each file take its place in "mdrData". File work
// only, so it runs on the update's worker thread; what the rest of the game must learn (new
// ids, changed walls or tiles) comes back in the result for the main thread to act on.
//
// A package comes from outside: its name is reduced to a base name, its entries are unpacked
// by the guarded zip extraction, and every list it brings is checked before anything of it
// reaches "mdrData", so a bad package changes nothing the catalogue reads.
//
// A package is applied whole or not at all, whenever the game stops. Before its first file
// takes its place, the journal ("downloadJournal.plist" in the documents folder) records what
// the update has applied so far (its version, the new ids, whether walls or tiles changed) and
// the folder its files wait in; the journal goes only once the user defaults hold that record.
// A start finds a journal left by a run that stopped in between: the files still waiting are
// put in place and the record is made (UpdateCommunicator::finishInterruptedUpdate). Then
// whatever else an interrupted package left (its zip, its unpacked folder, the temporaries of
// its writes) is removed.

#include <filesystem>
#include <functional>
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
        // Why the package was refused, in plain words ("its item20000.png is not a picture");
        // empty when it was applied.
        std::string refusal;
    };

    // What an update has applied so far, and the folder whose files are being put in place.
    struct Journal {
        double version = 0;
        bool texturesChanged = false;
        std::vector<int> newIds;
        std::string folder;  // a folder of "downloadData", by its name
    };

    // `filename` as the server sent it (may be empty). With a journal (the update's record so
    // far, already carrying this package's version), this package's ids and textures are
    // added to it and it is written before the package's files take their places.
    static Result processUpdate(const Data& zip, const std::string& filename,
                                Journal* journal = nullptr);

    // The merge of one list of records: a record with an id already present replaces it in
    // place, any other is appended and its id added to `newIds`. Linear in both lists; none
    // when the result would hold more than InputBudget::kMaxMergeRecords records (the reason
    // in *refusal when given, else logged).
    static std::optional<Array> upgrade(const Array& current, const Array& incoming,
                                        std::vector<int>& newIds, std::string* refusal = nullptr);

    // The journal a stopped run left; none when there is none or it cannot be read (then it
    // is removed: without its record the package is simply applied again).
    static std::optional<Journal> readJournal();
    static std::filesystem::path journalPath();
    // Puts the files still waiting in the journal's folder in their places; NO when one
    // could not be moved (the journal then stays, for the next start to try again).
    static bool placeWaitingFiles(const Journal& journal);
    static void removeJournal();
    // Everything an interrupted package leaves: the whole of "downloadData" (zips, unpacked
    // folders), and in "mdrData" the copies that were on their way ("<name>.incoming") and
    // the temporaries of lists written there ("<list>.plist.XXXXXX"). Logged when it finds any.
    static void removeLeftovers();

    // Test seam: called with the name of each point a package passes on its way ("unpacked",
    // "merged", "journal written", "file placed", and the communicator's "recorded"), where a
    // killed run may stop. UpdateKillTest cuts the run there.
    static void setStepHookForTesting(std::function<void(const std::string&)> hook);
    static void passedStep(const std::string& point);

    // The largest package accepted.
    static constexpr std::size_t kMaxPackageBytes = std::size_t{256} << 20;
};

}  // namespace boutique
