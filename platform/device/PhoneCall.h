#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Placing a call from a number the app shows: only dial characters ever reach the dialler.
class PhoneCall {
public:
    // The number as passed, when it makes a tel: address: digits, +, *, #, comma, semicolon and
    // dashes only, not dashes alone. Nothing when a blank or anything else is in it.
    static std::optional<std::string> dialString(std::string_view number);
    // "tel:" and the dial string.
    static std::optional<std::string> telURL(std::string_view number);

    // Validates and hands the tel: URL to the dialler; a refused number is logged only.
    static bool call(std::string_view number);

    // Where valid tel: URLs go; by default the shared URL opener. The desktop host may
    // show the number in an overlay instead.
    using Dialler = std::function<bool(const std::string& telURL)>;
    static void setDialler(Dialler dialler);
};

} // namespace platform
