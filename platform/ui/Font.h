#pragma once

#include <string>

namespace platform {

// The system font (the bundled CJK face) at a size in points, regular or bold.
struct Font {
    std::string family = familyName();
    double pointSize = 17;
    bool bold = false;

    bool operator==(const Font&) const = default;

    static Font systemFont(double size) { return Font{familyName(), size, false}; }
    static Font boldSystemFont(double size) { return Font{familyName(), size, true}; }
    static std::string familyName() { return "Noto Sans CJK SC"; }
    std::string description() const;
};

} // namespace platform
