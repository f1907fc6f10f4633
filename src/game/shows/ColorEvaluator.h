#pragma once
// Whether two merchandise colours go together, from the square table of the resource file
// "color_table": rows and columns are colour indices (blue 0 ... gray 10), the entry in row a,
// column b says whether colour a goes with colour b (the table need not be symmetric). The
// fashion show's grade asks it for the three pairs of an outfit.
//
// The file is plain text: the count N, then N x N whole numbers row by row, separated by any
// white space; an entry counts as compatible when its lowest 8 bits are not all zero. The
// downloaded copy is read first. A table we cannot trust (N outside 1..64, fewer entries than
// N x N, something that is no number) is refused with a log line and the bundled one is read;
// when that fails too every pair answers NO. Read once, on the first question; main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace boutique {

class ColorEvaluator {
public:
    static constexpr const char* kFileName = "color_table";
    static constexpr int kMaxColors = 64;
    // More than a full table of 64 x 64 wide numbers with generous spacing needs.
    static constexpr std::size_t kMaxFileBytes = 256 * 1024;

    struct Table {
        int numColors = 0;
        std::vector<std::int32_t> entries;  // numColors x numColors, row by row
    };

    // The shared evaluator, reading its table on first use.
    static ColorEvaluator& get();
    // Forgets the shared evaluator, so the next question reads the file again (tests, and a
    // content update that brings a new table).
    static void purge();

    // Asks the shared evaluator.
    static bool testColor1AndColor2(int first, int second);
    // NO for an index outside the table (negative ones included).
    bool test(int first, int second) const;
    int numColors() const { return table_.numColors; }

    // The table in `text`, or none with the reason in `why`.
    static std::optional<Table> parse(std::string_view text, std::string* why = nullptr);

private:
    ColorEvaluator();
    void loadColorTable();
    static std::optional<Table> readAt(const std::string& path, std::string* why);

    Table table_;
};

}  // namespace boutique
