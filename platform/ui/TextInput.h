#pragma once

#include "platform/ui/TextRange.h"

#include <string>
#include <vector>

namespace platform {

// What the keyboard talks to: the text field or text view that holds the focus. Every
// key goes through the same delegate checks as the phone's keyboard.
class TextInput {
public:
    virtual ~TextInput() = default;
    // A key at the end of the text; backspace removes the last character.
    void insertText(const std::string& text);
    void deleteBackward();
    virtual void returnKey() = 0;

    // The keys a typist presses for a text: one per user-perceived character.
    static std::vector<std::string> keysFor(const std::string& text);

protected:
    virtual const std::string& inputText() const = 0;
    // Asks the delegate, then changes the text and tells whoever listens.
    virtual void replaceText(TextRange range, const std::string& replacement) = 0;
};

} // namespace platform
