#pragma once

#include <string_view>

namespace platform {

// Regular expressions with ICU's syntax and Unicode classes (\d is any decimal digit).
class Regex {
public:
    // Whether the pattern matches the whole text. An invalid pattern matches nothing and
    // is logged (the text never is: it may be a password).
    static bool matchesWhole(std::string_view pattern, std::string_view text);
};

inline bool matchesWhole(std::string_view pattern, std::string_view text) {
    return Regex::matchesWhole(pattern, text);
}

} // namespace platform
