#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Numbers read and written in one notation, a point for decimals, whatever locale the process
// runs in: GTK sets it from the environment, and strtod and printf follow it ("17,50").
class Number {
public:
    // The number strtod reads at the start of the text, as the C locale reads it; `used` gets
    // how many characters it took (0 when there is no number, which reads as 0).
    static double parse(std::string_view text, std::size_t* used = nullptr);
    // printf in the C locale: "%.2f" of 17.5 is "17.50" under any locale.
    static std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

} // namespace platform
