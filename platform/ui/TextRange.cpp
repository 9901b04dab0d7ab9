/*
 * Converts between the UTF-8 strings the code holds and the UTF-16 positions TextRange counts, by
 * way of ICU's UnicodeString.
 */
#include "platform/ui/TextRange.h"

#include <algorithm>
#include <unicode/unistr.h>

namespace platform {

std::size_t TextRange::lengthOf(const std::string& utf8) {
    // Counted in UTF-16 units: "é" is 2 bytes in UTF-8 but 1 unit, and a character beyond the
    // Basic Multilingual Plane is 4 bytes but 2 units.
    return static_cast<std::size_t>(icu::UnicodeString::fromUTF8(utf8).length());
}

std::string TextRange::replace(const std::string& utf8, TextRange range, const std::string& replacement) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
    auto length = static_cast<std::size_t>(text.length());
    // Both ends are cut to the text: location 5 with length 10 in a 7-unit text replaces units 5
    // and 6.
    std::size_t start = std::min(range.location, length);
    std::size_t count = std::min(range.length, length - start);
    text.replace(static_cast<int32_t>(start), static_cast<int32_t>(count),
                 icu::UnicodeString::fromUTF8(replacement));
    std::string result;
    text.toUTF8String(result);
    return result;
}

} // namespace platform
