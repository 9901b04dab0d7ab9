#pragma once

#include <string>
#include <vector>

namespace platform {

// What the keyboard talks to: the text field or text view that holds the focus. Every
// key goes through the same delegate checks as the phone's keyboard.
class TextInput {
public:
    virtual ~TextInput() = default;
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    virtual void returnKey() = 0;

    // The keys a typist presses for a text: one per user-perceived character.
    static std::vector<std::string> keysFor(const std::string& text);
};

} // namespace platform
