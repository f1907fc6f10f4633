#pragma once
// The keyboard's text input. A screen that wants typed text makes a hidden TextField and gives
// it the focus (becomeFirstResponder); the keyboard then goes to it: each typed character and
// each Backspace changes its text and calls its editing-changed call-back, and Return (the Done
// key) calls its return call-back. Taking the focus away (resignFirstResponder) ends the typing.
//
// The desktop's input is SDL's text input: the window runner hands over SDL's text events and
// the Backspace and Return keys; the headless runner's script can type as well. Tests install a
// FakeTextInput to see the keyboard come and go. Main thread only.

#include <functional>
#include <memory>
#include <string>

namespace boutique {

class TextField {
public:
    const std::string& text() const { return text_; }
    // Sets the text without an editing-changed call, as a program does.
    void setText(std::string text) { text_ = std::move(text); }
    // Removes the last character (a whole UTF-8 sequence); nothing when empty.
    void deleteLastCharacter();

    // Called after every change the keyboard makes.
    std::function<void()> onEditingChanged;
    // The Done key: answers YES when the field should give up the keyboard.
    std::function<bool()> onShouldReturn;
    // Forgets both call-backs, so the field reaches nobody any more.
    void detach();

private:
    std::string text_;
};

class TextInput {
public:
    static TextInput& get();
    // A null argument puts the desktop's input back.
    static void set(std::shared_ptr<TextInput> input);

    virtual ~TextInput() = default;

    // Gives `field` the focus and brings up the keyboard.
    void becomeFirstResponder(const std::shared_ptr<TextField>& field);
    // Takes the focus from `field` (nothing when it does not have it) and hides the keyboard.
    void resignFirstResponder(const TextField* field);
    std::shared_ptr<TextField> firstResponder() const { return focused_.lock(); }

    // The keyboard. Typed text goes in one character at a time, each an editing change;
    // control characters are dropped. Without a field that has the focus nothing happens.
    void insertText(const std::string& utf8);
    void deleteBackward();
    void pressReturn();

protected:
    virtual void showKeyboard() {}
    virtual void hideKeyboard() {}

private:
    std::weak_ptr<TextField> focused_;
};

// SDL's text input: the keyboard is on while a field has the focus.
class DesktopTextInput : public TextInput {
protected:
    void showKeyboard() override;
    void hideKeyboard() override;
};

}  // namespace boutique
