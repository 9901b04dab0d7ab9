/*
 * Converts UTF-8 to and from UTF-16 and maps case by passing text through ICU's UnicodeString with
 * toIcu and fromIcu. Case mapping uses the root locale, so results never change with the user's
 * locale. Only asciiLowercase avoids ICU and works byte by byte.
 */
#include "platform/core/Text.h"

#include "platform/core/IcuSupport.h"

#include <unicode/locid.h>

namespace platform {

using icu_support::fromIcu;
using icu_support::toIcu;

std::size_t Text::utf16Length(std::string_view text) {
    return static_cast<std::size_t>(toIcu(text).length());
}

std::u16string Text::toUtf16(std::string_view text) {
    auto units = toIcu(text);
    return std::u16string(units.getBuffer(), static_cast<std::size_t>(units.length()));
}

std::string Text::fromUtf16(std::u16string_view text) {
    return fromIcu(icu::UnicodeString(text.data(), static_cast<int32_t>(text.size())));
}

std::string Text::uppercase(std::string_view text) {
    return fromIcu(toIcu(text).toUpper(icu::Locale::getRoot()));
}

std::string Text::lowercase(std::string_view text) {
    return fromIcu(toIcu(text).toLower(icu::Locale::getRoot()));
}

std::string Text::asciiLowercase(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            // Bytes of multi-byte UTF-8 sequences are 0x80 or above, so they never fall in A-Z and
            // pass through unchanged.
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

} // namespace platform
