/*
 * Tests ImageLoader against a FakeHttpTransport on a RunLoop with a ManualClock, so time moves
 * only when a test calls advance and replies land on their set delay. The tests cover loading once
 * and then from memory and disk, sharing one request between loads of the same URL in flight,
 * caching nothing on failure, and fetching again when the disk copy is damaged. Each test gets its
 * own scratch folder for the disk cache.
 */
#include "platform/net/ImageLoader.h"

#include "ImageTestSupport.h"
#include "platform/core/RunLoop.h"
#include "platform/testing/FakeHttpTransport.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testing::FakeHttpTransport;

namespace {

class ImageLoaderTest : public ::testing::Test {
protected:
    RunLoop loop{std::make_shared<ManualClock>()};
    std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>(loop);
    ScratchFolder folder{"image-loader"};
    const std::string url = "http://img.example/photo/7.png";

    std::shared_ptr<ImageLoader> makeLoader() {
        // Each loader shares the fixture's folder, so a second loader starts with empty memory but
        // the first one's disk files.
        return std::make_shared<ImageLoader>(folder.path(), HttpClient(transport, loop));
    }

    // Loads and runs the loop until the completion ran; "none" when it never did.
    std::string loadNow(ImageLoader& loader, const std::string& address) {
        std::string result = "none";
        loader.load(address, [&](std::shared_ptr<Image> image) {
            result = image ? std::to_string(image->pixelWidth()) + "x" + std::to_string(image->pixelHeight())
                           : "failed";
        });
        // One second of manual time lets a reply with no delay arrive and its completion run.
        loop.advance(1);
        return result;
    }
};

TEST_F(ImageLoaderTest, LoadsOnceThenFromMemoryThenFromDisk) {
    transport->enqueue(url, imageReply(solidPng(4, 3, 0x336699ff)));
    auto loader = makeLoader();
    EXPECT_EQ(loadNow(*loader, url), "4x3");
    EXPECT_TRUE(loader->cachedImage(url));
    EXPECT_TRUE(std::filesystem::exists(loader->diskCache().pathFor(url)));

    EXPECT_EQ(loadNow(*loader, url), "4x3");
    auto freshProcess = makeLoader(); // empty memory, same disk
    EXPECT_EQ(loadNow(*freshProcess, url), "4x3");
    // Three loads through two loaders made just one request: the rest came from memory or disk.
    EXPECT_EQ(transport->requests().size(), 1u);
}

TEST_F(ImageLoaderTest, LoadsOfOneUrlInFlightShareOneRequest) {
    // The reply is held back 0.5 s, so at 0.4 s no load has finished and by 0.6 s all three have,
    // from one request.
    transport->enqueue(url, imageReply(solidPng(2, 2, 0xffffffff), 0.5));
    auto loader = makeLoader();
    int done = 0;
    for (int i = 0; i < 3; ++i)
        loader->load(url, [&](std::shared_ptr<Image> image) { done += image ? 1 : 0; });
    loop.advance(0.4);
    EXPECT_EQ(done, 0);
    loop.advance(0.2);
    EXPECT_EQ(done, 3);
    EXPECT_EQ(transport->requests().size(), 1u);
}

TEST_F(ImageLoaderTest, AFailedOrUndecodableLoadGivesNothingAndCachesNothing) {
    std::string png = solidPng(8, 8, 0x00ff00ff);
    transport->enqueue("/truncated", imageReply(png.substr(0, png.size() / 2)));
    transport->enqueue("/html", imageReply("<html>not found</html>"));
    transport->enqueue("/lost", FakeHttpTransport::Reply::error(HttpErrorCode::NetworkConnectionLost));
    auto loader = makeLoader();
    for (std::string path : {"/truncated", "/html", "/lost"}) {
        std::string address = "http://img.example" + path;
        EXPECT_EQ(loadNow(*loader, address), "failed") << path;
        EXPECT_FALSE(loader->cachedImage(address));
        EXPECT_FALSE(std::filesystem::exists(loader->diskCache().pathFor(address))) << path;
    }
    // Nothing is enqueued for this URL, so the completion never runs and the result stays "none".
    EXPECT_EQ(loadNow(*loader, "http://img.example/never-answered"), "none");
}

TEST_F(ImageLoaderTest, ADamagedDiskFileIsFetchedAgain) {
    auto loader = makeLoader();
    // Bytes that do not decode are written where the loader looks first; it must fetch the URL and
    // overwrite them with the good PNG.
    ASSERT_TRUE(loader->diskCache().write(url, "half a picture"));
    std::string png = solidPng(5, 5, 0x000000ff);
    transport->enqueue(url, imageReply(png));
    EXPECT_EQ(loadNow(*loader, url), "5x5");
    EXPECT_EQ(transport->requests().size(), 1u);
    EXPECT_EQ(loader->diskCache().read(url), png);
}

} // namespace
