/*
 * Formats a font as its family, an optional Bold, then its size.
 */
#include "platform/ui/Font.h"

#include "platform/core/Number.h"
namespace platform {

std::string Font::description() const {
    // Example: a bold 15-point font prints as its family followed by "Bold 15".
    return Number::format("%s%s %g", family.c_str(), bold ? " Bold" : "", pointSize);
}

} // namespace platform
