/*
 * Reads outside JSON in two passes: depth scans the raw text for bracket nesting outside string
 * literals, and read parses only when that count stays within maxDepth, returning a discarded
 * value otherwise.
 */
#include "platform/core/JsonReader.h"

#include <algorithm>

namespace platform {

int JsonReader::depth(std::string_view text) {
    int current = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Brackets inside strings are skipped through the inString and escaped flags, so
            // ["[["] counts depth 1; returning as soon as the depth passes maxDepth ends the scan
            // early.
            deepest = std::max(deepest, ++current);
            if (deepest > maxDepth)
                return deepest;
        } else if (c == ']' || c == '}') {
            // Clamped at zero so a stray closer cannot lower the count for openers that come after
            // it.
            current = std::max(0, current - 1);
        }
    }
    return deepest;
}

Value JsonReader::read(std::string_view text) {
    if (depth(text) > maxDepth)
        return Value(Value::value_t::discarded);
    return Value::parse(text, nullptr, false);
}

} // namespace platform
