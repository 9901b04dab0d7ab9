#pragma once

#include <string>
#include <string_view>

namespace platform {

// Which addresses a web view may go to, and which the system browser may be asked to open.
// Web pages may only lead to http, https and about; everything else (javascript:, file:,
// data:, tel: and the like) is refused, and only http and https go to the browser.
class NavigationPolicy {
public:
    // The lower-case scheme, or "" when the address has none.
    static std::string scheme(std::string_view url);
    static bool allowsNavigation(std::string_view url);
    static bool opensInSystemBrowser(std::string_view url);
};

} // namespace platform
