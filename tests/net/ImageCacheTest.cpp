#include "ImageTestSupport.h"
#include "platform/net/ImageDecoder.h"
#include "platform/net/ImageDiskCache.h"
#include "platform/net/ImageMemoryCache.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

std::shared_ptr<const Bitmap> bitmapOf(size_t bytes) {
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = static_cast<int>(bytes / 4);
    bitmap->height = 1;
    bitmap->rgba.resize(bytes);
    return bitmap;
}

TEST(ImageMemoryCacheTest, EvictsTheLeastRecentlyUsedToStayWithinItsBytes) {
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

    cache.put("huge", bitmapOf(301));
    EXPECT_FALSE(cache.get("huge"));
    EXPECT_TRUE(cache.get("big")) << "an image that cannot fit must not empty the cache";

    cache.put("big", bitmapOf(40)); // replacing keeps the byte count true
    EXPECT_EQ(cache.totalBytes(), 40u + cache.get("d")->byteCount());
}

TEST(ImageDiskCacheTest, NamesFilesByTheHexSha256OfTheUrl) {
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
    EXPECT_FALSE(ImageDiskCache("").write(url, "bytes"));
}

TEST(ImageDecoderTest, DecodesToRgbaAndRefusesDamagedBytes) {
    std::string png = solidPng(3, 2, 0xff000080);
    auto image = ImageDecoder::decode(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    ASSERT_EQ(image->byteCount(), 3u * 2u * 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(image->rgba.begin(), image->rgba.begin() + 4),
              (std::vector<std::uint8_t>{0xff, 0x00, 0x00, 0x80}));

    std::string corrupt = png;
    corrupt.replace(20, 20, std::string(20, '\x5a'));
    for (const std::string& bad :
         {png.substr(0, png.size() / 2), corrupt, std::string("<html>404</html>"), std::string()})
        EXPECT_FALSE(ImageDecoder::decode(bad)) << bad.size() << " bytes";
}

} // namespace
