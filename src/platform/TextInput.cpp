#include "platform/TextInput.h"

#include <SDL.h>

namespace boutique {

namespace {

std::shared_ptr<TextInput>& installed() {
    static std::shared_ptr<TextInput> input;
    return input;
}

// The byte length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

void TextField::deleteLastCharacter() {
    if (text_.empty()) return;
    std::size_t end = text_.size() - 1;
    // Back over continuation bytes to the start of the last character.
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
    text_.erase(end);
}

void TextField::detach() {
    onEditingChanged = nullptr;
    onShouldReturn = nullptr;
}

TextInput& TextInput::get() {
    auto& input = installed();
    if (!input) input = std::make_shared<DesktopTextInput>();
    return *input;
}

void TextInput::set(std::shared_ptr<TextInput> input) {
    installed() = std::move(input);
}

void TextInput::becomeFirstResponder(const std::shared_ptr<TextField>& field) {
    if (!field) return;
    focused_ = field;
    showKeyboard();
}

void TextInput::resignFirstResponder(const TextField* field) {
    auto current = focused_.lock();
    if (!current || current.get() != field) return;
    focused_.reset();
    hideKeyboard();
}

void TextInput::insertText(const std::string& utf8) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t n = sequenceLength(lead);
        bool valid = i + n <= utf8.size() && !(n == 1 && (lead < 0x20 || lead >= 0x7F));
        for (std::size_t k = 1; valid && k < n; ++k) {
            valid = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        }
        // Control characters and broken sequences are dropped a byte at a time.
        if (!valid) {
            ++i;
            continue;
        }
        const std::string character = utf8.substr(i, n);
        i += n;
        // The field may lose the focus or go away in the call-back of the last character.
        auto field = focused_.lock();
        if (!field) return;
        field->setText(field->text() + character);
        if (auto changed = field->onEditingChanged) changed();
    }
}

void TextInput::deleteBackward() {
    auto field = focused_.lock();
    if (!field || field->text().empty()) return;
    field->deleteLastCharacter();
    if (auto changed = field->onEditingChanged) changed();
}

void TextInput::pressReturn() {
    auto field = focused_.lock();
    if (!field) return;
    auto shouldReturn = field->onShouldReturn;
    if (shouldReturn) shouldReturn();
}

void DesktopTextInput::showKeyboard() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void DesktopTextInput::hideKeyboard() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

}  // namespace boutique
