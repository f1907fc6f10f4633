// The keyboard's text input: typing goes to the field with the focus one character at a time,
// whole UTF-8 characters in and out, control characters and broken bytes dropped.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fake/FakeTextInput.h"

namespace boutique {
namespace {

TEST(TextInputTest, TypingReachesOnlyTheFocusedFieldOneCharacterAtATime) {
    FakeTextInput keyboard;
    auto field = std::make_shared<TextField>();
    std::vector<std::string> seen;
    int returns = 0;
    field->onEditingChanged = [&] { seen.push_back(field->text()); };
    field->onShouldReturn = [&] {
        ++returns;
        return true;
    };

    keyboard.insertText("lost");  // nobody has the focus
    EXPECT_EQ(field->text(), "");

    keyboard.becomeFirstResponder(field);
    EXPECT_TRUE(keyboard.keyboardUp());
    keyboard.insertText("Caf\xC3\xA9\n\x01\x7F\xC3");
    EXPECT_EQ(seen, (std::vector<std::string>{"C", "Ca", "Caf", "Caf\xC3\xA9"}));
    keyboard.deleteBackward();
    EXPECT_EQ(field->text(), "Caf");
    keyboard.pressReturn();
    EXPECT_EQ(returns, 1);

    keyboard.resignFirstResponder(field.get());
    EXPECT_FALSE(keyboard.keyboardUp());
    keyboard.insertText("x");
    keyboard.deleteBackward();
    EXPECT_EQ(field->text(), "Caf");
    EXPECT_EQ(seen.size(), 5u);
}

}  // namespace
}  // namespace boutique
