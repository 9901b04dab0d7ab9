#pragma once

#include <string>
#include <string_view>

namespace platform {

// Standard digests through libcrypto.
class Digest {
public:
    // MD5 of the bytes as 32 upper-case hex digits (what the server expects of passwords).
    static std::string md5Hex(std::string_view bytes);
};

inline std::string md5Hex(std::string_view bytes) {
    return Digest::md5Hex(bytes);
}

} // namespace platform
