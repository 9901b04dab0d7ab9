/*
 * Implements lenient readers for Value that turn any JSON kind into a number, bool or text instead
 * of throwing, with unreadable kinds giving 0, false or an empty string. Strings go through
 * hand-written scanners: leadingNumber finds the longest decimal prefix and hands only that slice
 * to Number::parse, and leadingInteger accumulates digits and saturates on overflow. objectForKey
 * returns a reference, so an absent key resolves to one shared static null rather than a
 * temporary; textForKey runs its result through describe.
 */
#include "platform/core/Value.h"

#include "platform/core/Number.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace platform {
namespace {

const Value& nullValue() {
    // A function-local static, so the reference objectForKey returns stays valid for the rest of
    // the program.
    static const Value null;
    return null;
}

// The leading decimal number of a text after blanks, as strtod reads it in the C locale
// without hex, infinity or NaN forms (the phone's scanner accepts none of them).
double leadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t digits = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
    }
    // No digit before or after the point, as in "+", "." or "-.e5", gives 0 without calling
    // Number::parse.
    if (i == digits || (i == digits + 1 && text[digits] == '.'))
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-'))
            ++e;
        // The exponent counts only when a digit follows the e and its sign; in "2e" or "2e+" i
        // stays before the e, so only "2" is parsed.
        if (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) {
            while (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e])))
                ++e;
            i = e;
        }
    }
    // The slice starts at the sign, after the blanks: for "  -3.5e2kg" it is "-3.5e2".
    return Number::parse(std::string_view(text).substr(start, i - start));
}

long long leadingInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long result = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        int digit = text[i] - '0';
        // Tests whether result*10+digit would pass the maximum before computing it: with result
        // 922337203685477580 and digit 8, (max-8)/10 is 922337203685477579, which is smaller, so
        // it saturates; digit 7 still fits and yields the maximum.
        if (result > (std::numeric_limits<long long>::max() - digit) / 10)
            return negative ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
        result = result * 10 + digit;
    }
    return negative ? -result : result;
}

long long clampToInteger(double d) {
    if (std::isnan(d))
        return 0;
    // Bounds just inside ±2^63 (about 9.223e18) keep the cast below in range; anything at or
    // beyond ±9.2e18 saturates.
    if (d >= 9.2e18)
        return std::numeric_limits<long long>::max();
    if (d <= -9.2e18)
        return std::numeric_limits<long long>::min();
    // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<long long>(d);
}

} // namespace

bool isMissing(const Value& value) {
    return value.is_null() || value.is_discarded();
}

long long integerValue(const Value& value) {
    if (value.is_number_integer())
        return value.get<long long>();
    if (value.is_number_unsigned())
        return static_cast<long long>(value.get<unsigned long long>());
    if (value.is_number_float())
        return clampToInteger(value.get<double>());
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    // A string yields only its leading integer part: "12.9" gives 12 because the scan stops at the
    // point, and "abc" gives 0.
    if (value.is_string())
        return leadingInteger(value.get_ref<const std::string&>());
    return 0;
}

double doubleValue(const Value& value) {
    if (value.is_number())
        return value.get<double>();
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_string())
        return leadingNumber(value.get_ref<const std::string&>());
    return 0;
}

float floatValue(const Value& value) {
    return static_cast<float>(doubleValue(value));
}

bool boolValue(const Value& value) {
    if (value.is_boolean())
        return value.get<bool>();
    // A number is true when it is not zero, fractions included (0.5 is true).
    if (value.is_number())
        return value.get<double>() != 0;
    if (!value.is_string())
        return false;
    // A text as the phone scans it: blanks, one optional sign, any zeros, then Y/y/T/t
    // or a digit 1-9; nothing else counts ("0.5" is false, "-1" and "007" are true).
    const auto& text = value.get_ref<const std::string&>();
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    while (i < text.size() && text[i] == '0')
        ++i;
    // An all-zero text such as "000" runs off the end of the string and gives false.
    return i < text.size() && std::string_view("tTyY123456789").find(text[i]) != std::string_view::npos;
}

std::string describe(const Value& value) {
    if (isMissing(value))
        return "";
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number_integer() || value.is_number_unsigned())
        return value.dump();
    if (value.is_number_float()) {
        double d = value.get<double>();
        // Whole floats below 1e15 print without a fraction, so 3.0 gives "3"; larger or fractional
        // values are formatted with %.15g.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return std::to_string(static_cast<long long>(d));
        return Number::format("%.15g", d);
    }
    if (value.is_boolean())
        return value.get<bool>() ? "1" : "0";
    // Text from outside may hold malformed UTF-8; it prints as U+FFFD rather than throwing.
    return value.dump(4, ' ', false, Value::error_handler_t::replace);
}

const Value& objectForKey(const Value& dictionary, std::string_view key) {
    if (!dictionary.is_object())
        return nullValue();
    auto it = dictionary.find(key);
    if (it == dictionary.end())
        return nullValue();
    return *it;
}

std::string textForKey(const Value& dictionary, std::string_view key) {
    return describe(objectForKey(dictionary, key));
}

} // namespace platform
