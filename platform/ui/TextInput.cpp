/*
 * Provides editing behaviour shared by text views. It keeps caret_ as a byte index that setCaret()
 * always snaps to a character boundary, and turns key presses, pastes and caret moves into calls
 * on the hooks a subclass supplies: inputText(), replaceText(), caretIndexAt(), caretIndexFor(),
 * takeFocus() and caretDidMove(). Deletes always cover one whole character. The selection is
 * exposed in UTF-16 units and always has length zero at the caret. keysFor() splits a string into
 * one string per character with ICU.
 */
#include "platform/ui/TextInput.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/TextBoundaries.h"

#include <algorithm>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

namespace platform {

void TextInput::insertText(const std::string& text) {
    // Inserts by replacing the empty range at the caret; the subclass's replaceText() moves the
    // caret.
    replaceText(caret_, caret_, text);
}

void TextInput::deleteBackward() {
    // Removes the whole character before the caret, e.g. an emoji together with its modifier.
    if (caret_ > 0)
        replaceText(TextBoundaries::previous(inputText(), caret_), caret_, "");
}

void TextInput::deleteForward() {
    if (caret_ < inputText().size())
        replaceText(caret_, TextBoundaries::next(inputText(), caret_), "");
}

bool TextInput::paste(const std::string& text) {
    // Nothing is inserted when the text is empty or Keyboard::mayType() rejects it.
    if (text.empty() || !Keyboard::mayType(text))
        return false;
    insertText(text);
    return true;
}

void TextInput::moveCaret(CaretMove move) {
    const std::string& text = inputText();
    std::size_t index = caret_;
    switch (move) {
    case CaretMove::Left:
        index = TextBoundaries::previous(text, caret_);
        break;
    case CaretMove::Right:
        index = TextBoundaries::next(text, caret_);
        break;
    case CaretMove::Up:
    case CaretMove::Down:
    case CaretMove::LineStart:
    case CaretMove::LineEnd:
        // What these moves mean depends on the subclass's line layout.
        index = caretIndexFor(move);
        break;
    }
    setCaret(index);
    caretDidMove();
}

bool TextInput::focusAt(Point location) {
    // Where the tap landed in the text as it stood when tapped: a field that begins editing may
    // then scroll its text.
    const std::size_t index = caretIndexAt(location);
    // The tap position is taken before focus changes. If focus is refused, the caret stays where
    // it was.
    if (!takeFocus())
        return false;
    setCaret(index);
    caretDidMove();
    return true;
}

TextRange TextInput::selectedRange() const {
    return {TextBoundaries::utf16Offset(inputText(), caret_), 0};
}

void TextInput::setSelectedRange(TextRange range) {
    // Only the location is used, since the caret has no selection length.
    setCaret(TextBoundaries::byteIndex(inputText(), range.location));
    caretDidMove();
}

void TextInput::setCaret(std::size_t index) {
    caret_ = TextBoundaries::atOrBefore(inputText(), index);
}

void TextInput::keepToCharacters(std::size_t& from, std::size_t& to) const {
    // to is snapped first, so from is clamped to it; from 5 and to 3 both become 3.
    to = TextBoundaries::atOrBefore(inputText(), to);
    from = TextBoundaries::atOrBefore(inputText(), std::min(from, to));
}

std::vector<std::string> TextInput::keysFor(const std::string& text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    std::vector<std::string> keys;
    UErrorCode status = U_ZERO_ERROR;
    // Unlike TextBoundaries, each call makes its own iterator. If that fails, the whole text
    // becomes one key.
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        keys.push_back(text);
        return keys;
    }
    characters->setText(unicode);
    // Indices are UTF-16 units of the converted copy. "e" plus a combining accent plus "x" gives
    // two keys, and an empty text gives none.
    for (int32_t start = characters->first(), end = characters->next(); end != icu::BreakIterator::DONE;
         start = end, end = characters->next()) {
        std::string key;
        unicode.tempSubStringBetween(start, end).toUTF8String(key);
        keys.push_back(std::move(key));
    }
    return keys;
}

} // namespace platform
