#pragma once

#include "platform/ui/TextRange.h"

#include <cstddef>
#include <string>

namespace platform {

// Caret positions in a UTF-8 text: byte indices between user-perceived characters (a CJK
// character, an emoji with its modifiers and joiners, a letter with its accents), so a caret
// never stands inside one. Each call looks only near the index it is given, so a position in a
// long text costs no more than one in a short text (the UTF-16 conversions excepted).
class TextBoundaries {
public:
    // The boundary before `index` (0 at the start) and the one after it (the size at the end).
    static std::size_t previous(const std::string& text, std::size_t index);
    static std::size_t next(const std::string& text, std::size_t index);
    // `index` if it is a boundary, else the boundary before it (after it) that is nearest.
    static std::size_t atOrBefore(const std::string& text, std::size_t index);
    static std::size_t atOrAfter(const std::string& text, std::size_t index);

    // The phone counts positions in UTF-16 units: those before byte `index`, and the byte
    // index of a UTF-16 position (cut to the text's end; inside a character, its start).
    static std::size_t utf16Offset(const std::string& text, std::size_t index);
    static std::size_t byteIndex(const std::string& text, std::size_t utf16);
    static TextRange utf16Range(const std::string& text, std::size_t from, std::size_t to);
};

} // namespace platform
