#pragma once

#include "platform/ui/Color.h"

// The four colours every screen shares.
namespace palette {

// Buttons, counts, amounts and whatever is selected.
inline constexpr platform::Color themeRed = platform::Color::rgb(252, 64, 77);
// Hairlines, separators and field borders.
inline constexpr platform::Color hairline = platform::Color::rgb(234, 234, 234);
// Secondary texts, placeholders and the grey lines under them.
inline constexpr platform::Color greyText = platform::Color::rgb(174, 174, 174);
// Screen and panel backgrounds.
inline constexpr platform::Color background = platform::Color::rgb(246, 246, 246);

} // namespace palette
