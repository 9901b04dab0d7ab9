#include "platform/ui/TextInput.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

namespace platform {

void TextInput::insertText(const std::string& text) {
    replaceText({TextRange::lengthOf(inputText()), 0}, text);
}

void TextInput::deleteBackward() {
    if (!inputText().empty()) {
        replaceText(TextRange::lastCharacter(inputText()), "");
    }
}

std::vector<std::string> TextInput::keysFor(const std::string& text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    std::vector<std::string> keys;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        keys.push_back(text);
        return keys;
    }
    characters->setText(unicode);
    for (int32_t start = characters->first(), end = characters->next(); end != icu::BreakIterator::DONE;
         start = end, end = characters->next()) {
        std::string key;
        unicode.tempSubStringBetween(start, end).toUTF8String(key);
        keys.push_back(std::move(key));
    }
    return keys;
}

} // namespace platform
