#pragma once

#include <string>
#include <string_view>

namespace sandbox {

// The MD5 digest of the text's bytes as 32 lower-case hex digits, the form in which
// the platform stores and compares passwords.
std::string md5Hex(std::string_view text);

// True for exactly 32 hex digits of the given case ('a'-'f' or 'A'-'F').
bool isHexDigest(std::string_view text, bool upperCase);

} // namespace sandbox
