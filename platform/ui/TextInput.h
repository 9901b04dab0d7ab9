#pragma once

#include "platform/ui/Point.h"
#include "platform/ui/TextRange.h"

#include <string>
#include <vector>

namespace platform {

// What the keyboard talks to: the text field or text view that holds the focus. Every
// change goes through the same delegate checks as the phone's keyboard, and happens at the
// caret, which stands between two user-perceived characters (the phone's empty selection).
class TextInput {
public:
    enum class CaretMove { Left, Right, Up, Down, LineStart, LineEnd };

    virtual ~TextInput() = default;
    // A key, or a phrase of the input method, goes in at the caret, which then stands after it.
    void insertText(const std::string& text);
    // Backspace removes the character before the caret, Delete the one after it.
    void deleteBackward();
    void deleteForward();
    // A paste is one change, as typing it would be: refused whole when the field's pad has no
    // key for part of it (a price takes no letters), and seen by the delegate like a key.
    bool paste(const std::string& text);
    virtual void returnKey() = 0;

    void moveCaret(CaretMove move);
    // A tap at a point of the input (in its own coordinates): it takes the focus, and the caret
    // goes where the tap landed. False when the input did not take the focus.
    bool focusAt(Point location);
    // The caret as a byte index into the text.
    std::size_t caretIndex() const { return caret_; }
    // The caret as the phone's model has it: an empty selection, in UTF-16 units.
    TextRange selectedRange() const;
    void setSelectedRange(TextRange range);

    // The keys a typist presses for a text: one per user-perceived character.
    static std::vector<std::string> keysFor(const std::string& text);

protected:
    virtual const std::string& inputText() const = 0;
    // Asks the delegate about putting `replacement` in place of the bytes [from, to) and, when it
    // agrees, changes the text with the caret after what went in, and tells whoever listens.
    virtual void replaceText(std::size_t from, std::size_t to, const std::string& replacement) = 0;
    virtual bool takeFocus() = 0;
    // The caret position nearest to a point of the input.
    virtual std::size_t caretIndexAt(Point location) = 0;
    // Where Up, Down, LineStart and LineEnd take the caret.
    virtual std::size_t caretIndexFor(CaretMove move) = 0;
    // The caret moved while the text stayed: it is painted anew and kept in view.
    virtual void caretDidMove() = 0;
    // Puts the caret at a byte index (cut to the text, moved off the inside of a character).
    void setCaret(std::size_t index);
    // Cuts the bytes [from, to) to the text and moves both ends off the inside of a character.
    void keepToCharacters(std::size_t& from, std::size_t& to) const;

    std::size_t caret_ = 0;
};

} // namespace platform
