#pragma once

#include <array>
#include <string>

// The content both painters draw: a 375 x 667 screen with a navigation bar, a bottom bar and six
// order cards, each with a title, two rows, a hairline, a border and a turned corner ribbon.
namespace orderscreen {

inline constexpr double kWidth = 375;
inline constexpr double kHeight = 667;
inline constexpr double kScale = 2;
inline constexpr double kNavHeight = 64;
inline constexpr double kBarHeight = 49;
inline constexpr double kCellHeight = 92;
inline constexpr double kCardHeight = 82;
inline constexpr int kCards = 6;
inline constexpr int kRows = 2;
inline constexpr double kTitleSize = 15;
inline constexpr double kRowSize = 13;
inline constexpr double kRibbonSize = 13;
inline constexpr double kNavTitleSize = 20;
inline constexpr double kTabTitleSize = 15;
inline constexpr double kHairline = 234 / 255.0;

struct Card {
    std::string title;
    std::array<std::string, kRows> names;
    std::array<std::string, kRows> contents;
    std::string ribbon;
};

const std::array<Card, kCards>& cards();

struct Tab {
    const char* title;
    const char* image;
};
inline constexpr std::array<Tab, 3> kTabs = {Tab{"接单", "SY_GrabSelect"}, Tab{"订单", "SY_OrderNorm"},
                                             Tab{"我的", "SY_MyNorm"}};

std::string resource(const std::string& name);

} // namespace orderscreen
