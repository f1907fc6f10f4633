/*
 * Splits version texts at dots and reads each part's leading integer with strtol, so "3b" counts 3
 * and "x" counts 0.
 */
#include "game/kit/VersionText.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace boutique {

namespace {

int leadingInteger(const std::string& text) {
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

std::vector<std::string> splitAtDots(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = text.find('.', start);
        // With no dot left, npos as the length takes the rest of the text; an empty text or a
        // trailing dot yields one empty part, which counts 0.
        parts.push_back(text.substr(start, dot == std::string::npos ? dot : dot - start));
        if (dot == std::string::npos) return parts;
        start = dot + 1;
    }
}

}  // namespace

int VersionText::number(const std::string& version) {
    auto parts = splitAtDots(version);
    int result = 0;
    // Each part weighs a hundredth of the one before: "4.1.2" gives 40000 + 100 + 2; a part of 100
    // or more spills into the place above.
    int weight = 10000;
    for (std::size_t i = 0; i < std::min<std::size_t>(parts.size(), 3); ++i, weight /= 100)
        result += leadingInteger(parts[i]) * weight;
    return result;
}

int VersionText::compare(const std::string& a, const std::string& b) {
    auto pa = splitAtDots(a), pb = splitAtDots(b);
    // The shorter text's missing parts count 0, so "1.0" compares equal to "1".
    for (std::size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        int x = i < pa.size() ? leadingInteger(pa[i]) : 0;
        int y = i < pb.size() ? leadingInteger(pb[i]) : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace boutique
