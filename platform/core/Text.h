#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// UTF-8 text seen the way the phone counted it (UTF-16 code units) and case mapping, through
// ICU. Malformed UTF-8 reads as U+FFFD.
class Text {
public:
    static std::size_t utf16Length(std::string_view utf8);
    static std::u16string toUtf16(std::string_view utf8);
    static std::string fromUtf16(std::u16string_view utf16);
    // Full Unicode case mapping, the same in every locale ("ß" upper-cases to "SS").
    static std::string uppercase(std::string_view utf8);
    static std::string lowercase(std::string_view utf8);
    // A-Z to a-z and no other byte: for protocol words (media types, tag names, hex digits),
    // which must not follow the locale or Unicode's rules.
    static std::string asciiLowercase(std::string_view text);
};

} // namespace platform
