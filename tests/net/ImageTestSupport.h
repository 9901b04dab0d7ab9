#pragma once

#include "platform/testing/FakeHttpTransport.h"

#include <cstdint>
#include <filesystem>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <string>
#include <unistd.h>

// A picture of one colour (0xRRGGBBAA) in a format an image host serves ("png", "jpeg").
inline std::string solidImage(int width, int height, std::uint32_t rgba, const char* format) {
    bool alpha = std::string(format) == "png";
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, width, height);
    gdk_pixbuf_fill(pixbuf, rgba);
    gchar* buffer = nullptr;
    gsize size = 0;
    gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, format, nullptr, nullptr);
    std::string bytes(buffer, size);
    g_free(buffer);
    g_object_unref(pixbuf);
    return bytes;
}

inline std::string solidPng(int width, int height, std::uint32_t rgba) {
    return solidImage(width, height, rgba, "png");
}

// An image host's reply carrying the bytes.
inline platform::testing::FakeHttpTransport::Reply imageReply(std::string bytes, double delay = 0) {
    platform::testing::FakeHttpTransport::Reply reply;
    reply.contentType = "image/png";
    reply.body = std::move(bytes);
    reply.delay = delay;
    return reply;
}

// A small PNG whose header claims another size, as a hostile or broken host might send.
inline std::string pngClaimingSize(std::uint32_t width, std::uint32_t height) {
    std::string png = solidPng(1, 1, 0xffffffff);
    auto put = [&](size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = static_cast<char>(v >> (24 - 8 * i));
    };
    put(16, width); // the IHDR chunk's data starts at byte 16
    put(20, height);
    std::uint32_t crc = 0xffffffff; // over the chunk's type and data, bytes 12 to 28
    for (size_t i = 12; i < 29; ++i) {
        crc ^= static_cast<unsigned char>(png[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xedb88320 ^ (crc >> 1) : crc >> 1;
    }
    put(29, crc ^ 0xffffffff);
    return png;
}

// A folder of its own under the temporary directory, removed at the end of the test.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path_);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
