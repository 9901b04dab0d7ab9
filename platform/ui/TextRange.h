#pragma once

#include <cstddef>
#include <string>

namespace platform {

// A range in UTF-16 code units, the way the phone counted positions in a text.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;

    bool operator==(const TextRange&) const = default;

    static std::size_t lengthOf(const std::string& utf8);
    // The text with the range replaced; a range past the end is cut to the end.
    static std::string replace(const std::string& utf8, TextRange range, const std::string& replacement);
};

} // namespace platform
