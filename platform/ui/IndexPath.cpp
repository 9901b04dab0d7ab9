/*
 * Converts a section and row pair to and from a two-key Value and formats it as "[section, row]".
 */
#include "platform/ui/IndexPath.h"

#include <cstdio>

namespace platform {

bool IndexPath::isIndexPath(const Value& value) {
    // Needs exactly the two integer keys, so an object with any extra key is rejected.
    return value.is_object() && value.size() == 2 && value.contains("section") && value.contains("row") &&
           value["section"].is_number_integer() && value["row"].is_number_integer();
}

IndexPath IndexPath::fromValue(const Value& value, bool* ok) {
    bool valid = isIndexPath(value);
    if (ok) {
        *ok = valid;
    }
    if (!valid) {
        return {};
    }
    return {value["section"].get<int>(), value["row"].get<int>()};
}

std::string IndexPath::description() const {
    char text[32];
    std::snprintf(text, sizeof text, "[%d, %d]", section, row);
    return text;
}

} // namespace platform
