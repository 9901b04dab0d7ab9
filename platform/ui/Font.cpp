#include "platform/ui/Font.h"

#include <cstdio>

namespace platform {

std::string Font::description() const {
    char text[128];
    std::snprintf(text, sizeof text, "%s%s %g", family.c_str(), bold ? " Bold" : "", pointSize);
    return text;
}

} // namespace platform
