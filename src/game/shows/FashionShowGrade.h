#pragma once
// How a fashion show scores an outfit, apart from the screens that show it.
//
// The grade: 0 when a piece is missing; otherwise 6, plus 5 when the top shares an occasion
// with the theme, 5 for the bottom, 3 for the shoes, plus 2, 1 and 2 when the colours of top
// and bottom, top and shoes, bottom and shoes go together (the first piece giving the colour
// table's row), plus 3, 2 and 1 when the same pairs share a collection: 6 to 30.
//
// The three judges' ratings: 10, 10, 10 for 30; otherwise, with u = the grade / 3 clamped to
// 2..10 and two random bits b1, b2, rating 1 = clamp(u + b1); rating 2 = clamp(u + b2) when
// rating 1 <= u (b2 drawn only then), else clamp(u); rating 3 = clamp(grade - r1 - r2). They
// need not add up to the grade.
//
// The award: the reward level g = (int)(grade / 3.0f + 0.5f), 100 g coins and g experience;
// the success sound from grade 24, the failure sound up to grade 9.

#include <array>
#include <cstdint>
#include <functional>

#include "game/data/ShowAward.h"

namespace boutique {

class FashionShowThemeObject;
struct SelectedMerchandise;

class FashionShowGrade {
public:
    static constexpr int kBaseGrade = 6;
    static constexpr int kMaxGrade = ShowAward::kMaxGrade;

    // What the outfit has in common with the theme and within itself.
    struct Matches {
        bool topOccasion = false, bottomOccasion = false, shoesOccasion = false;
        // Colour pairs: top-bottom, top-shoes, bottom-shoes.
        bool colorTopBottom = false, colorTopShoes = false, colorBottomShoes = false;
        // Collection pairs, the same order.
        bool collectionTopBottom = false, collectionTopShoes = false, collectionBottomShoes = false;
    };
    using Ratings = std::array<int, 3>;
    // A random bit source: any 32-bit draw; its lowest bit counts.
    using Draw = std::function<std::uint32_t()>;
    using ColorTest = std::function<bool(int first, int second)>;

    // The matches of a complete outfit; `colors` answers the colour pairs.
    static Matches matchesOf(const SelectedMerchandise& outfit, const FashionShowThemeObject& theme,
                             const ColorTest& colors);
    static int gradeOf(const Matches& matches);
    // 0 for an incomplete outfit, else gradeOf(matchesOf(...)).
    static int gradeOf(const SelectedMerchandise& outfit, const FashionShowThemeObject& theme,
                       const ColorTest& colors);

    static int normalizeGrade(int value);
    // All zero for grade 0 (an incomplete outfit).
    static Ratings ratingsFor(int grade, const Draw& draw);

    // The award is the player data's rule (ShowAward), which bounds what a save may owe.
    static int rewardLevel(int grade) { return ShowAward::rewardLevel(grade); }
    static int coinsFor(int grade) { return ShowAward::coinsFor(grade); }
    static int xpFor(int grade) { return ShowAward::xpFor(grade); }

    enum class Sound { None, Success, Failure };
    static Sound soundFor(int grade);
};

}  // namespace boutique
