/*
 * Reads a URL's scheme and decides from it whether a web view may load the address and whether the
 * system browser should open it; http and https count only when an authority follows.
 */
#include "platform/device/NavigationPolicy.h"

#include <cctype>

namespace platform {
namespace {

bool isSchemeCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// http and https need an authority: "http:/x" or "https://" lead nowhere.
bool hasHost(std::string_view url, std::size_t schemeLength) {
    std::string_view rest = url.substr(schemeLength + 1);
    return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/' && rest[2] != '?' && rest[2] != '#';
}

bool isWeb(std::string_view url) {
    std::string s = NavigationPolicy::scheme(url);
    return (s == "http" || s == "https") && hasHost(url, s.size());
}

} // namespace

// The scheme must start with a letter and hold only letters, digits, +, - and . up to the first
// colon; with no colon the result is "".
std::string NavigationPolicy::scheme(std::string_view url) {
    if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0])))
        return "";
    std::string result;
    for (char c : url) {
        if (c == ':')
            return result;
        if (!isSchemeCharacter(c))
            return "";
        result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return "";
}

bool NavigationPolicy::allowsNavigation(std::string_view url) {
    // about: is allowed here but never goes to the system browser.
    return isWeb(url) || scheme(url) == "about";
}

bool NavigationPolicy::opensInSystemBrowser(std::string_view url) {
    return isWeb(url);
}

} // namespace platform
