/*
 * Stores downloaded image bytes as one file per URL in a folder, each named by fileNameFor's hex
 * digest, so the same URL always maps to the same path. read and remove go straight to that path,
 * while write goes through a temporary file in the same folder and renames it into place. Each
 * operation does nothing or reports failure when the folder is empty.
 */
#include "platform/net/ImageDiskCache.h"

#include "platform/core/AppPaths.h"

#include <array>
#include <fstream>
#include <iterator>
#include <openssl/evp.h>
#include <unistd.h>

namespace platform {

ImageDiskCache::ImageDiskCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::string ImageDiskCache::fileNameFor(const std::string& url) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // SHA-256 gives 32 bytes, so length becomes 32 and the name is 64 lowercase hex characters.
    EVP_Digest(url.data(), url.size(), digest.data(), &length, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string name;
    for (unsigned int i = 0; i < length; ++i) {
        name += hex[digest[i] >> 4];
        name += hex[digest[i] & 0xf];
    }
    return name;
}

std::filesystem::path ImageDiskCache::pathFor(const std::string& url) const {
    return folder_ / fileNameFor(url);
}

std::optional<std::string> ImageDiskCache::read(const std::string& url) const {
    if (!isEnabled())
        return std::nullopt;
    std::ifstream in(pathFor(url), std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool ImageDiskCache::write(const std::string& url, std::string_view bytes) const {
    if (!isEnabled())
        return false;
    if (!AppPaths::ensureDirectory(folder_))
        return false;
    std::error_code ec;
    auto target = pathFor(url);
    auto temporary = target;
    // The process id in the suffix keeps two processes that write the same URL from sharing one
    // temporary file.
    temporary += ".part" + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        // The stream is closed at the end of this block, so all bytes are flushed before the
        // rename.
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
            return false;
    }
    // On POSIX a rename replaces an existing target in one step, so a reader sees either the old
    // file or the whole new one.
    std::filesystem::rename(temporary, target, ec);
    if (!ec)
        return true;
    std::filesystem::remove(temporary, ec);
    return false;
}

void ImageDiskCache::remove(const std::string& url) const {
    std::error_code ec;
    if (isEnabled())
        std::filesystem::remove(pathFor(url), ec);
}

} // namespace platform
