/*
 * Reads and writes numbers in the C locale whatever the process locale is. parse hands strtod_l a
 * cached C locale object, while format switches only the calling thread's locale with uselocale
 * for the length of the call and restores it when InCLocale goes out of scope.
 */
#include "platform/core/Number.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace platform {
namespace {

locale_t cLocale() {
    // glibc hands back its built-in C locale object here; it is never freed.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// The calling thread reads and writes numbers in the C locale while it lives.
class InCLocale {
public:
    InCLocale() : previous_(uselocale(cLocale())) {}
    ~InCLocale() { uselocale(previous_); }
    InCLocale(const InCLocale&) = delete;
    InCLocale& operator=(const InCLocale&) = delete;

private:
    locale_t previous_;
};

} // namespace

double Number::parse(std::string_view text, std::size_t* used) {
    // strtod_l needs a NUL-terminated string and a string_view need not end in one, so the text is
    // copied first; used is then measured from the copy's start.
    const std::string terminated(text);
    char* end = nullptr;
    const double value = strtod_l(terminated.c_str(), &end, cLocale());
    if (used) {
        *used = static_cast<std::size_t>(end - terminated.c_str());
    }
    return value;
}

std::string Number::format(const char* format, ...) {
    const InCLocale inC;
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    // vsnprintf consumes a va_list, so a copy is kept for a second pass when the text outgrows the
    // 128-byte buffer: a length of 200 allocates 201 bytes, the extra one for the terminator.
    va_copy(again, arguments);
    char small[128];
    const int length = std::vsnprintf(small, sizeof small, format, arguments);
    va_end(arguments);
    std::string text;
    if (length < 0) {
        va_end(again);
        return text;
    }
    if (static_cast<std::size_t>(length) < sizeof small) {
        text.assign(small, static_cast<std::size_t>(length));
    } else {
        std::vector<char> large(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(large.data(), large.size(), format, again);
        text.assign(large.data(), static_cast<std::size_t>(length));
    }
    va_end(again);
    return text;
}

} // namespace platform
