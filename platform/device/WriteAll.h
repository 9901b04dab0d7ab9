#pragma once

#include <string_view>

namespace platform {

// Writes every byte to a file or socket, retrying short writes. A peer that hung up gives
// false, never SIGPIPE.
bool writeAll(int fd, std::string_view bytes);

} // namespace platform
