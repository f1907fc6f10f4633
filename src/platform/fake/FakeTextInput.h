#pragma once
// A keyboard that counts how often it was brought up and put away; tests type through the
// TextInput calls themselves.

#include "platform/TextInput.h"

namespace boutique {

class FakeTextInput : public TextInput {
public:
    int shown = 0;
    int hidden = 0;
    bool keyboardUp() const { return shown > hidden; }

protected:
    void showKeyboard() override { ++shown; }
    void hideKeyboard() override { ++hidden; }
};

}  // namespace boutique
