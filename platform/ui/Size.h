#pragma once

namespace platform {

// A width and height in points; negative values are tolerated and read as their extent.
struct Size {
    double width = 0;
    double height = 0;

    bool operator==(const Size&) const = default;
};

} // namespace platform
