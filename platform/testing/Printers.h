#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Rect.h"

#include <ostream>

// How a failing comparison prints the platform's values, instead of their bytes. GoogleTest
// finds these by the values' namespace.
namespace platform {

void PrintTo(const Point& point, std::ostream* out);
void PrintTo(const Size& size, std::ostream* out);
void PrintTo(const Rect& rect, std::ostream* out);
void PrintTo(const Color& color, std::ostream* out);
void PrintTo(const IndexPath& path, std::ostream* out);

} // namespace platform
