/*
 * Defines the named colours and a readable description. Named colours are built either as grey
 * levels through white or from 0–255 channels through rgb.
 */
#include "platform/ui/Color.h"

#include "platform/core/Number.h"

#include <cmath>

namespace platform {

Color Color::white(double whiteLevel, double alpha) {
    return {whiteLevel, whiteLevel, whiteLevel, alpha};
}

Color Color::lightGrayText() {
    // A grey level of 0.6 at full alpha.
    return white(0.6);
}

Color Color::systemRed() {
    return rgb(255, 59, 48);
}

Color Color::systemBlue() {
    return rgb(0, 122, 255);
}

Color Color::gray() {
    return white(0.5);
}

std::string Color::description() const {
    // Scales each channel back to 0–255 and rounds it, so systemBlue prints as rgba(0,122,255,1).
    return Number::format("rgba(%ld,%ld,%ld,%g)", std::lround(red * 255), std::lround(green * 255),
                          std::lround(blue * 255), alpha);
}

} // namespace platform
