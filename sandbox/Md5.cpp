/*
 * Hashes text with OpenSSL's EVP interface and writes the digest as lower-case hex, and checks
 * whether a text has that 32-digit hex shape in one chosen case.
 */
#include "sandbox/Md5.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <openssl/evp.h>
#include <stdexcept>

namespace sandbox {

std::string md5Hex(std::string_view text) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // Any failing step throws, so a build without MD5 cannot produce a partial digest.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), text.data(), text.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) {
        throw std::runtime_error("MD5 is not available");
    }
    std::string hex;
    // MD5 gives 16 bytes, and two digits each make 32 characters.
    for (unsigned int i = 0; i < length; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

bool isHexDigest(std::string_view text, bool upperCase) {
    const char first = upperCase ? 'A' : 'a';
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [first](char c) {
               // first + 5 reaches 'f' or 'F', so a digest with mixed letter case is rejected.
               return (c >= '0' && c <= '9') || (c >= first && c <= first + 5);
           });
}

} // namespace sandbox
