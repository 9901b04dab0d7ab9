/*
 * Checks that a number holds only dial characters and dashes, turns it into a tel: URL and hands
 * it to the installed dialler, or to the shared URL opener when none is installed.
 */
#include "platform/device/PhoneCall.h"

#include "platform/core/Log.h"
#include "platform/device/UrlOpener.h"

#include <algorithm>

namespace platform {
namespace {

bool isDialCharacter(char c) {
    return (c >= '0' && c <= '9') || std::string_view("+*#,;").find(c) != std::string_view::npos;
}

// A dash only separates groups of digits for the eye; a tel: address may hold it.
bool isAllowed(char c) {
    return isDialCharacter(c) || c == '-';
}

// A function-local static; an empty function means no dialler is installed.
PhoneCall::Dialler& dialler() {
    static PhoneCall::Dialler value;
    return value;
}

} // namespace

std::optional<std::string> PhoneCall::dialString(std::string_view number) {
    // The second test refuses numbers with no dial character at all, so "" and "--" both give
    // nothing; an accepted number is returned unchanged, dashes kept.
    if (!std::all_of(number.begin(), number.end(), isAllowed) ||
        std::none_of(number.begin(), number.end(), isDialCharacter))
        return std::nullopt;
    return std::string(number);
}

std::optional<std::string> PhoneCall::telURL(std::string_view number) {
    auto dial = dialString(number);
    if (!dial)
        return std::nullopt;
    return "tel:" + *dial;
}

bool PhoneCall::call(std::string_view number) {
    auto url = telURL(number);
    if (!url) {
        log("phone: refused to call a number that holds characters other than dial characters");
        return false;
    }
    if (dialler())
        return dialler()(*url);
    // Reached only when setDialler has not installed a non-empty function.
    return UrlOpener::shared()->openURL(*url);
}

void PhoneCall::setDialler(Dialler value) {
    dialler() = std::move(value);
}

} // namespace platform
