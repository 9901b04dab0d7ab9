/*
 * Declares a colour value type with components from 0 to 1. The rgb helper converts 0–255 channel
 * values into that range.
 */
#pragma once

#include <string>

namespace platform {

// Colour components in 0–1, alpha included; screens speak RGB in 0–255.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    // Defaults to zero, so a default-constructed colour, which is what clear returns, is
    // transparent black.
    double alpha = 0;

    // Compares all four components exactly.
    bool operator==(const Color&) const = default;

    static constexpr Color rgb(double r255, double g255, double b255, double alpha = 1) {
        // Example: rgb(255, 59, 48) gives red 1 and green about 0.231, with alpha left unscaled.
        return {r255 / 255.0, g255 / 255.0, b255 / 255.0, alpha};
    }
    static Color white(double whiteLevel = 1, double alpha = 1);
    static Color clear() { return {}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color lightGrayText();
    static Color systemRed();
    static Color systemBlue();
    static Color gray();
    static Color pureRed() { return {1, 0, 0, 1}; }

    Color withAlpha(double newAlpha) const { return {red, green, blue, newAlpha}; }
    // Only alpha decides this, so any colour with alpha 0 or below counts as clear, whatever its
    // channels.
    bool isClear() const { return alpha <= 0; }
    std::string description() const;
};

} // namespace platform
