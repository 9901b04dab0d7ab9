#pragma once

#include "platform/core/Value.h"

#include <compare>
#include <string>

namespace platform {

// A row within a section of a table.
struct IndexPath {
    int section = 0;
    int row = 0;

    auto operator<=>(const IndexPath&) const = default;

    // As a value, so a button's one user-info slot can hold either a text or a path.
    Value toValue() const { return Value{{"section", section}, {"row", row}}; }
    // A value that is not a path reads as section 0, row 0; `ok` tells the two apart.
    static IndexPath fromValue(const Value& value, bool* ok = nullptr);
    static bool isIndexPath(const Value& value);
    std::string description() const;
};

} // namespace platform
