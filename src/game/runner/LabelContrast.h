#pragma once
// How well each label on the screen reads against what is drawn under it, measured on the
// frame the game's renderer draws: the screen is drawn once as it is and once more for each
// label with that label left out, and once with the label in a probe colour far from its
// own. A pixel whose colour follows the probe almost all the way is covered by the text; its
// text colour (the font picture's colour tinted by the label's, blended at the label's opacity
// over what lies under it, as the frame shows a faded label) is compared with the pixel of the
// frame drawn without the label, by the WCAG contrast ratio. A pixel the text's picture
// covers but the probe does not reach lies under another picture (a pop-up over the HUD) and
// does not count. A pixel the probe moves only part of the way, where hiding the pictures
// drawn after the label lets the text show whole, lies under a see-through picture: the text
// reads there as the frame shows it (a word faded behind a pale glass reads faded), but behind
// a pop-up's veil it counts as covered. A label is read word by word, each word by its own pixels,
// and reads as well as its worst word: a word drawn over a picture reads no better for the rest of
// its line reading well, nor a second line that runs off a cream plate onto white for the first. A
// large letter is read on its own as well, by the ratio nineteen in twenty of its pixels reach: a
// descender whose tail lies on a picture's dark edge does not pass for the rest of its word.
//
// The label's plate is the nearest picture drawn before it under the middle of its text; the
// text pixels where that picture does not show (or off the screen) lie off its plate. A
// picture shows where hiding it, or drawing it in a probe colour, changes the frame with what
// it holds hidden, and hiding only what it holds does not: a cell the very colour of the panel
// under it changes nothing when hidden, and a gift on a panel is not the panel.
// `contrast FILE` in a runner script writes the measures as JSON, and beside it (FILE with
// the extension ".letters.png") the letters of every label as the frame shows them, one label
// under another on a white sheet, for a reader of text to read back.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "foundation/Geometry.h"

namespace boutique {

class Node;

struct LabelContrastMeasure {
    std::string text;
    // On screen in script points, origin top left.
    Rect rect;
    // The box of the text pixels that show, in the same points: where the words are drawn
    // (a label's rect spans its wrap width, whatever its lines' alignment); empty when none
    // shows.
    Rect textBox;
    // The text's colour: its picture's (the colour of most of its opaque pixels) tinted by
    // the label's, at full opacity (a faded label is judged by this colour blended over what
    // lies under it).
    Color3B ink;
    // Text pixels that show, and those under another picture.
    int inkPixels = 0;
    int coveredPixels = 0;
    // Each line's ratio, top line first: that of its worst word (the ratio nine in ten of the
    // word's showing text pixels reach or pass; a line whose words are each too small to tell
    // is read whole); a line with too few showing pixels to tell is left out (0).
    std::vector<double> lines;
    // The worst word's ratio (the label's, read whole, when no word has pixels enough), the
    // box of that word's text pixels (points, origin top left) and the lowest ratio of any
    // one text pixel.
    double contrast = 0;
    Rect worstWord;
    double worst = 0;
    // The worst large letter's ratio (the one nineteen in twenty of its showing text pixels
    // reach or pass; 0 when no letter of a label drawn glyph by glyph is large enough to
    // tell) and the box of its pixels (points, origin top left).
    double worstLetter = 0;
    Rect worstLetterBox;
    // The size of the text in points of the screen (a font's nominal size, as drawn), and the
    // size its label asks for: its font's nominal size (on the plain phone, a larger screen's
    // twin of a font at the phone's size), before any scale of it or the nodes it lies in (a
    // shrink to fit, a cloud drawn small for a floor seen whole).
    float points = 0;
    float asked = 0;
    // The text is drawn turned (the label or a node it lies in is rotated or skewed): its
    // lines do not run along the screen's rows.
    bool turned = false;
    // Text pixels off the label's plate (or off the screen), and the plate's kind and
    // picture; no plate when nothing is drawn under the text's middle.
    int offPlatePixels = 0;
    std::string plate;
    // What covers most of the covered text pixels (the topmost picture that shows there),
    // none when no text pixel is covered; and whether a picture spanning the whole screen is
    // drawn after the label (a pop-up's veil, a screen's backdrop over what lies behind it).
    std::string coveredBy;
    // Text pixels a picture drawn after the label lies against (it shows on a pixel next to
    // them) though it covers none of them: a gem whose tip meets a letter's stroke reads as
    // part of the word; and the topmost such picture.
    int touchingPixels = 0;
    std::string touchedBy;
    bool veiled = false;
    // The kinds of the nodes the label lies in, outermost first, joined by '/'
    // ("GameScene/HudLayer/UnlockMerchMenu/Sprite"): which screen or pop-up it belongs to.
    std::string within;
    // The letters as the frame shows them: a grey picture of the text's box on the screen
    // (pixels, rows from the top), black where the frame takes the text's colour all the way
    // and white where the label leaves the frame as it is (an outline in another colour
    // included), so that nothing but the label's own strokes is read. Empty when the text
    // lies off the screen.
    int lettersWidth = 0;
    int lettersHeight = 0;
    std::vector<std::uint8_t> letters;
    // The rows of the letters sheet the letters take (enlarged), -1 when not on a sheet, and
    // the lines of text they hold.
    int sheetTop = -1;
    int sheetHeight = 0;
    int sheetLines = 0;
};

class LabelContrast {
public:
    // The ratio a label needs to read, and the fewest showing text pixels a label needs to
    // be measured at all (a label hidden under a pop-up is not on the screen).
    static constexpr double kReadable = 4.5;
    static constexpr int kFewestPixels = 12;
    // Text this large (points) reads at a lower ratio.
    static constexpr float kLargeText = 18;
    static constexpr double kReadableLarge = 3.0;
    static double readableFor(float points) {
        return points >= kLargeText ? kReadableLarge : kReadable;
    }

    // WCAG 2 relative luminance and contrast ratio of sRGB colours.
    static double luminance(Color3B c);
    static double contrast(Color3B a, Color3B b);

    // A label lies under another picture when more of its text pixels than this are covered
    // (a letter's edge may touch a picture's outline), and runs off its plate when more than
    // this lie off it (a letter's edge may touch the plate's outline, but a row of descenders
    // hanging off it is too many).
    static int coveredAllowance(int inkPixels) { return std::max(4, inkPixels / 50); }
    static int offPlateAllowance(int inkPixels) { return std::max(4, inkPixels / 400); }

    // Every label of the running scene and the overlays that shows (it and its parents
    // visible, not see-through, with text), in drawing order; none without a renderer. A
    // frame the renderer does not draw fails the whole measure (std::runtime_error, naming
    // the frame): the labels after it would be left out unseen.
    static std::vector<LabelContrastMeasure> measureScreen();
    static std::string json(const std::vector<LabelContrastMeasure>& measures);

    // A picture shows when at least this share of the pixels it draws (it and what it holds,
    // with whatever is drawn after it hidden) show on the frame as it draws them (labels
    // aside): one behind a near-black veil or under another pop-up's panel does not, though
    // it is visible to the scene.
    static constexpr double kShownShare = 0.5;
    // The share of the picture's pixels that show, 0 when it draws none or it does not show
    // (it or a node it lies in hidden); a frame not drawn fails (std::runtime_error).
    static double shownShare(Node& picture);
    // Whether the first node that shows whose picture or frame name, label text or kind is
    // `query` (as a tap finds it) shows on the frame; else false with `why` saying so.
    static bool shows(const std::string& query, std::string& why);
    // The letters of the measures that show (not veiled, with enough text pixels) one under
    // another on a white sheet (grey bytes, `width`
    // wide), each enlarged until its lines stand about kReadLine pixels high, the size readers
    // of text read best; each measure's sheet rows are set.
    static constexpr int kReadLine = 40;
    static std::vector<std::uint8_t> lettersSheet(std::vector<LabelContrastMeasure>& measures,
                                                  int& width, int& height);
    // Writes the screen's measures and their letters sheet; false (logged) when it cannot,
    // a frame the measure needs not drawn included.
    static bool write(const std::string& path);
};

}  // namespace boutique
