#pragma once

#include "platform/core/Value.h"

#include <string_view>

namespace platform {

// The one way in for JSON from outside the process: server replies, pushes, the files the app
// keeps and the stand-in server's bodies. Nothing the app reads nests deeper than a few levels,
// and a limit keeps every recursive walk of a value (writing, comparing, logging) small.
class JsonReader {
public:
    static constexpr int maxDepth = 32;

    // The value the text holds; discarded when it is not JSON or nests deeper than maxDepth.
    static Value read(std::string_view text);
    // How deep the text's arrays and objects nest (0 for a scalar), without parsing it;
    // stops counting past maxDepth + 1.
    static int depth(std::string_view text);
};

} // namespace platform
