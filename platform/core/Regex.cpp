/*
 * Compiles the pattern anew on every call with ICU, then has a matcher test the converted text,
 * treating any compile or match error as no match.
 */
#include "platform/core/Regex.h"

#include "platform/core/IcuSupport.h"

#include <unicode/regex.h>

namespace platform {

bool Regex::matchesWhole(std::string_view pattern, std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icu_support::toIcu(pattern), 0, where, status));
    if (U_FAILURE(status)) {
        log("regex: invalid pattern \"" + std::string(pattern) + "\" at offset " +
            std::to_string(where.offset) + ": " + u_errorName(status));
        return false;
    }
    icu::UnicodeString subject = icu_support::toIcu(text);
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(subject, status));
    if (U_FAILURE(status))
        return false;
    // matches() must cover the whole subject, unlike find(), which gives the whole-text rule.
    bool matched = matcher->matches(status);
    return U_SUCCESS(status) && matched;
}

} // namespace platform
