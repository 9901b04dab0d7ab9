/*
 * Hashes the bytes with libcrypto's one-shot EVP call for MD5 and spells the result as upper-case
 * hex; the result is empty text when libcrypto refuses.
 */
#include "platform/core/Digest.h"

#include "platform/core/Log.h"

#include <openssl/evp.h>

namespace platform {

std::string Digest::md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) {
        log("digest: MD5 is not available from libcrypto");
        return {};
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(length * 2);
    // Each byte gives two digits, high nibble first: 0x3c gives "3C".
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0f];
    }
    return hex;
}

} // namespace platform
