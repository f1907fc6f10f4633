#pragma once
// Floors named in a line of the log: "floor 2", "floors 0, 1 and 3", so that what a save or a
// clock did alike to several floors is told once for them all.

#include <string>
#include <vector>

namespace boutique {

inline std::string floorsNamed(const std::vector<int>& floors) {
    std::string named = floors.size() > 1 ? "floors " : "floor ";
    for (std::size_t n = 0; n < floors.size(); ++n) {
        named += (n == 0                   ? ""
                  : n + 1 == floors.size() ? " and "
                                           : ", ") +
                 std::to_string(floors[n]);
    }
    return named;
}

}  // namespace boutique
