// How a label's words are compared with what a reader of text read of them: a letter that
// lost a stroke fails at any length, and only a long word may slip, by one letter taken for
// its like.

#include <gtest/gtest.h>

#include "support/LabelReading.h"

namespace boutique::test {
namespace {

TEST(LabelReadingTest, ALongWordSlipsOnlyByALetterTakenForItsLike) {
    struct Case {
        const char* text;
        const char* read;
        bool reads;
    };
    const Case cases[] = {
        // Letters that lost a stroke as they were drawn: a G without its bar, an e without its
        // crossbar, in words of eight letters and more.
        {"Guestbook", "Cuestbook", false},
        {"Designer", "Dcsigner", false},
        {"Elevators and Stairs", "Elcvators and Stairs", false},
        {"Mystery Boxes", "Mystcry Boxes", false},
        // A letter dropped or added is no slip of a reader's either.
        {"Guestbook", "Guestbok", false},
        {"Guestbook", "Guestbooks", true},  // a run of the reading holds the word whole
        // One letter taken for its like, in a long word: an l for an I, an O for a 0.
        {"Instantly", "lnstantly", true},
        {"Level 1000000", "Level 1OOOOOO", false},  // more than one slip
        {"Reward 10000000", "Reward 1000O000", true},
        // A short word comes back whole, even by a slip.
        {"Instant", "lnstant", false},
        // Case, spaces and marks aside; a word run together with its neighbour is found.
        {"Tap on the racks tab", "TAP ON THE RACKSTAB.", true},
        // Words of fewer than three letters or digits are not asked...
        {"x2 Go", "", true},
        // ...but a short number with its percent sign, a sale's discount, comes back whole
        // with its sign.
        {"30%", "30%", true},
        {"30%", "SAVE 30 %", true},
        {"30%", "30", false},
        {"30%", "3O%", false},
        {"30%", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " read as " + c.read);
        const std::string wrong = LabelReading::wordsMisread(c.text, c.read);
        EXPECT_EQ(wrong.empty(), c.reads) << wrong;
    }
    EXPECT_EQ(LabelReading::wordsMisread("Purchase Guestbook", "Purchase Cuestbook"),
              "Guestbook (1 off)");
}

}  // namespace
}  // namespace boutique::test
