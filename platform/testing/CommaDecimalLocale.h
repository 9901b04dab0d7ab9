#pragma once

#include <map>
#include <optional>
#include <string>

namespace platform::testing {

// The process locale set the way GTK sets it: LC_ALL=de_DE.UTF-8 in the environment, then
// setlocale(LC_ALL, ""), so that a bare printf writes "17,50" and strtod stops at the point.
// A machine without that locale gets it generated (localedef) into a folder that LOCPATH names,
// kept for later runs. The C locale and the environment come back when it ends.
class CommaDecimalLocale {
public:
    CommaDecimalLocale();
    ~CommaDecimalLocale();
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    // Whether it took: the C library's decimal point is now a comma.
    bool active() const;
    // What a child process needs in its environment to start under the same locale; empty
    // when the locale cannot be had.
    static std::map<std::string, std::string> environment();

private:
    std::optional<std::string> lcAll_;
    std::optional<std::string> locPath_;
};

} // namespace platform::testing
