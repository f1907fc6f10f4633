/*
 * Scores an outfit by the rule set out in the header. matchesOf gathers nine yes/no facts, and
 * gradeOf weighs them into a grade. ratingsFor splits the grade into three judge numbers, and
 * soundFor picks a sound from it. The random draw and the colour test are passed in, so these
 * functions read only their arguments.
 */
#include "game/shows/FashionShowGrade.h"

#include <algorithm>

#include "game/data/FashionShowThemeObject.h"
#include "game/data/MerchandiseObject.h"
#include "game/shows/SelectedMerchandise.h"

namespace boutique {

FashionShowGrade::Matches FashionShowGrade::matchesOf(const SelectedMerchandise& outfit,
                                                      const FashionShowThemeObject& theme,
                                                      const ColorTest& colors) {
    Matches m;
    // An incomplete outfit leaves all nine matches false. The outfit overload of gradeOf returns 0
    // before reaching here.
    if (!outfit.isComplete()) return m;
    const MerchandiseObject& top = *outfit.top;
    const MerchandiseObject& bottom = *outfit.bottom;
    const MerchandiseObject& shoes = *outfit.shoes;
    // One shared occasion is enough to set a piece's flag. A theme with no occasions leaves all
    // three false.
    for (int occasion : theme.occasionTypes()) {
        m.topOccasion = m.topOccasion || top.isForOccasion(occasion);
        m.bottomOccasion = m.bottomOccasion || bottom.isForOccasion(occasion);
        m.shoesOccasion = m.shoesOccasion || shoes.isForOccasion(occasion);
    }
    // An empty colour test leaves the three colour pairs false.
    if (colors) {
        m.colorTopBottom = colors(top.color(), bottom.color());
        m.colorTopShoes = colors(top.color(), shoes.color());
        m.colorBottomShoes = colors(bottom.color(), shoes.color());
    }
    // Pieces without a collection (0) count as one collection.
    m.collectionTopBottom = top.collectionId() == bottom.collectionId();
    m.collectionTopShoes = top.collectionId() == shoes.collectionId();
    m.collectionBottomShoes = bottom.collectionId() == shoes.collectionId();
    return m;
}

// For example, top and bottom fit the occasion, with matching top-bottom colour and collection: 6
// + 5 + 5 + 2 + 3 = 21. With everything matching, the grade is 30.
int FashionShowGrade::gradeOf(const Matches& m) {
    int grade = kBaseGrade;
    grade += m.topOccasion ? 5 : 0;
    grade += m.bottomOccasion ? 5 : 0;
    grade += m.shoesOccasion ? 3 : 0;
    grade += m.colorTopBottom ? 2 : 0;
    grade += m.colorTopShoes ? 1 : 0;
    grade += m.colorBottomShoes ? 2 : 0;
    grade += m.collectionTopBottom ? 3 : 0;
    grade += m.collectionTopShoes ? 2 : 0;
    grade += m.collectionBottomShoes ? 1 : 0;
    return grade;
}

int FashionShowGrade::gradeOf(const SelectedMerchandise& outfit,
                              const FashionShowThemeObject& theme, const ColorTest& colors) {
    if (!outfit.isComplete()) return 0;
    return gradeOf(matchesOf(outfit, theme, colors));
}

int FashionShowGrade::normalizeGrade(int value) {
    return std::clamp(value, 2, 10);
}

FashionShowGrade::Ratings FashionShowGrade::ratingsFor(int grade, const Draw& draw) {
    if (grade <= 0) return {0, 0, 0};
    if (grade >= kMaxGrade) return {10, 10, 10};
    // An empty draw gives 0 for every bit.
    auto bit = [&draw] { return draw ? static_cast<int>(draw() & 1u) : 0; };
    // For example, grade 21 gives u = 7. With bit 1, r0 = 8, which is above u, so r1 = 7 with no
    // draw and r2 = 21 - 15 = 6. With bits 0 and 0, all three are 7.
    const int u = normalizeGrade(grade / 3);
    Ratings r{};
    r[0] = normalizeGrade(u + bit());
    r[1] = r[0] <= u ? normalizeGrade(u + bit()) : normalizeGrade(u);
    r[2] = normalizeGrade(grade - r[0] - r[1]);
    return r;
}

FashionShowGrade::Sound FashionShowGrade::soundFor(int grade) {
    // Grades 10 to 23 play no sound.
    if (grade >= 24) return Sound::Success;
    if (grade <= 9) return Sound::Failure;
    return Sound::None;
}

}  // namespace boutique
