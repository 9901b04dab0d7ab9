/*
 * Tests ImageMemoryCache's least-recently-used eviction within a byte budget, ImageDiskCache's
 * naming of files by a hash of the URL along with its write, read and remove, and ImageDecoder's
 * acceptance of PNG, JPEG and GIF against damaged, non-image, other-format or oversized input.
 * bitmapOf makes images whose only meaningful property is their pixel byte count.
 */
#include "ImageTestSupport.h"
#include "platform/net/ImageDecoder.h"
#include "platform/net/ImageDiskCache.h"
#include "platform/net/ImageMemoryCache.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// An image whose pixels take this many bytes.
std::shared_ptr<Image> bitmapOf(size_t bytes) {
    // Width is bytes/4 and height 1, so 100 bytes makes a 25-pixel row backed by exactly 100 bytes
    // of pixels.
    return Image::fromPixels(static_cast<int>(bytes / 4), 1, 1, std::make_shared<Image::Pixels>(bytes));
}

TEST(ImageMemoryCacheTest, EvictsTheLeastRecentlyUsedToStayWithinItsBytes) {
    // A 300-byte budget holds exactly three 100-byte images.
    ImageMemoryCache cache(300);
    cache.put("a", bitmapOf(100));
    cache.put("b", bitmapOf(100));
    cache.put("c", bitmapOf(100));
    EXPECT_TRUE(cache.get("a")); // now b is the least recently used
    cache.put("d", bitmapOf(100));
    EXPECT_FALSE(cache.get("b"));
    EXPECT_TRUE(cache.get("a") && cache.get("c") && cache.get("d"));

    cache.put("big", bitmapOf(200)); // pushes out the two least recently used, a and c
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_LE(cache.totalBytes(), cache.capacity());
    EXPECT_TRUE(cache.get("big") && cache.get("d"));

    // 301 bytes exceeds the whole 300-byte budget, so it is refused instead of evicting big and d.
    cache.put("huge", bitmapOf(301));
    EXPECT_FALSE(cache.get("huge"));
    EXPECT_TRUE(cache.get("big")) << "an image that cannot fit must not empty the cache";

    // big and d held 200 + 100 = 300 bytes; replacing big with 40 bytes must leave 40 + 100 = 140,
    // not add to the old count.
    cache.put("big", bitmapOf(40)); // replacing keeps the byte count true
    EXPECT_EQ(cache.totalBytes(), 140u);
}

TEST(ImageDiskCacheTest, NamesFilesByTheHexSha256OfTheUrl) {
    // Names are 64 lowercase hex digits, so no part of a URL, such as the worker name checked
    // below, shows in the folder.
    EXPECT_EQ(ImageDiskCache::fileNameFor("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    ScratchFolder folder("image-disk-cache");
    ImageDiskCache cache(folder.path());
    const std::string url = "http://img.example/uploads/worker 7.png?token=secret";
    ASSERT_TRUE(cache.write(url, "bytes"));
    EXPECT_EQ(cache.read(url), "bytes");
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        std::string name = entry.path().filename().string();
        EXPECT_EQ(name, ImageDiskCache::fileNameFor(url));
        EXPECT_EQ(name.find("worker"), std::string::npos);
    }
    cache.remove(url);
    EXPECT_FALSE(cache.read(url));
    // A cache given an empty folder path reports failure on write.
    EXPECT_FALSE(ImageDiskCache("").write(url, "bytes"));
}

TEST(ImageDecoderTest, DecodesDownloadedBytesAndRefusesDamagedOrHugeOnes) {
    // Red with alpha 0x80; premultiplying scales the red channel from 0xff to 0x80.
    std::string png = solidPng(3, 2, 0xff000080);
    auto image = ImageDecoder::decode(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 3);
    EXPECT_EQ(image->pixelHeight(), 2);
    ASSERT_EQ(image->pixels()->size(), 3u * 2u * 4u);
    // Half-transparent red, premultiplied.
    EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(image->pixels()->data())[0], 0x80800000u);

    auto jpeg = ImageDecoder::decode(solidImage(17, 9, 0x336699ff, "jpeg"));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->pixelWidth(), 17);

    std::string corrupt = png;
    // Overwrites 20 bytes from offset 40, past the header, so the data no longer decodes.
    corrupt.replace(40, 20, std::string(20, '\x5a'));
    for (const std::string& bad :
         {png.substr(0, png.size() / 2), corrupt, std::string("<html>404</html>"), std::string()})
        EXPECT_FALSE(ImageDecoder::decode(bad)) << bad.size() << " bytes";

    // Formats gdk-pixbuf could read but image hosts do not serve never reach its loaders.
    for (const char* format : {"bmp", "ico", "tiff"}) {
        std::string other = solidImage(4, 4, 0x336699ff, format);
        ASSERT_FALSE(other.empty()) << format;
        EXPECT_FALSE(ImageDecoder::decode(other)) << format;
    }
    const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00\x21\xf9\x04\x01\x00"
                          "\x00\x00\x00\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
                          43);
    auto pixel = ImageDecoder::decode(gif);
    // The formats refused above are refused by choice, not because the decoder fails on every
    // non-PNG input.
    ASSERT_TRUE(pixel) << "GIF, which image hosts serve, still decodes";
    EXPECT_EQ(pixel->pixelWidth(), 1);

    // A few bytes that would need 100 MB of pixels.
    std::string huge = pngClaimingSize(5000, 5000);
    EXPECT_FALSE(ImageDecoder::decode(huge));
}

} // namespace
