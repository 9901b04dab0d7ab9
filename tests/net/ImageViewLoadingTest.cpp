/*
 * Tests setImageWithURL, which shows a placeholder on an ImageView at once, loads the picture
 * through an ImageLoader, and puts it in only if the view still asks for that URL. Most tests use
 * a fake transport on a manual clock so arrival times are exact; the last loads over real sockets
 * through CurlTransport and checks the disk cache too.
 */
#include "platform/device/ImageViewLoading.h"

#include "ImageTestSupport.h"
#include "platform/core/RunLoop.h"
#include "platform/net/CurlTransport.h"
#include "platform/testing/FakeHttpTransport.h"
#include "platform/testing/LoopbackHttpServer.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testing::FakeHttpTransport;

namespace {

FakeHttpTransport::Reply picture(int width, double delay = 0) {
    return imageReply(solidPng(width, width, 0x204080ff), delay);
}

class ImageViewLoadingTest : public ::testing::Test {
protected:
    RunLoop loop{std::make_shared<ManualClock>()};
    std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>(loop);
    // An empty folder path makes disk writes fail, so caching here is by memory only.
    std::shared_ptr<ImageLoader> loader = std::make_shared<ImageLoader>("", HttpClient(transport, loop));
    std::shared_ptr<Image> placeholder = Image::fromPixels(1, 1, 1, std::make_shared<Image::Pixels>(4));
    std::shared_ptr<ImageView> view = ImageView::make(Rect{{0, 0}, {66, 66}});

    int shownWidth() const { return view->image() ? view->image()->pixelWidth() : 0; }
};

TEST_F(ImageViewLoadingTest, ShowsThePlaceholderAtOnceThenThePicture) {
    transport->enqueue("/photo.png", picture(8, 1.0));
    setImageWithURL(view, "http://img.example/photo.png", placeholder, *loader);
    EXPECT_EQ(view->image(), placeholder);
    loop.advance(0.9);
    EXPECT_EQ(view->image(), placeholder);
    loop.advance(0.2);
    EXPECT_EQ(shownWidth(), 8);

    // Already in memory: no placeholder flash, no request.
    auto other = ImageView::make();
    setImageWithURL(other, "http://img.example/photo.png", placeholder, *loader);
    // The picture is already in memory, so the second view gets the same Image object at once,
    // with no placeholder and no loop time.
    EXPECT_EQ(other->image(), view->image());
    EXPECT_EQ(transport->requests().size(), 1u);
}

TEST_F(ImageViewLoadingTest, ShowsOnlyThePictureTheViewStillAsksFor) {
    // A reused cell: the first picture arrives after the view was given another URL.
    transport->enqueue("/first", picture(10, 2.0));
    transport->enqueue("/second", picture(20, 0.5));
    setImageWithURL(view, "http://img.example/first", placeholder, *loader);
    // The first reply takes 2 s and the second 0.5 s: at 1 s the second shows, and at 3 s the
    // first has come but is ignored because the view now asks for the second.
    setImageWithURL(view, "http://img.example/second", placeholder, *loader);
    loop.advance(1);
    EXPECT_EQ(shownWidth(), 20);
    loop.advance(2);
    EXPECT_EQ(shownWidth(), 20);
    EXPECT_EQ(imageURL(*view), "http://img.example/second");
}

// A screen with nothing to load for a view gives it an image by hand; a picture asked for
// earlier and still on its way must not land over it.
TEST_F(ImageViewLoadingTest, anImageSetByHandIsNotReplacedByALoadAskedForEarlier) {
    auto other = Image::fromPixels(2, 2, 1, std::make_shared<Image::Pixels>(16));
    struct Case {
        const char* path;
        std::shared_ptr<Image> byHand;
    } cases[] = {
        {"/placeholder", placeholder},
        {"/another", other},
        {"/none", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string url = std::string("http://img.example") + c.path;
        transport->enqueue(c.path, picture(8, 1.0));
        setImageWithURL(view, url, placeholder, *loader);
        // Setting an image by hand clears the URL the view asks for, so the earlier load finishes
        // into the cache but not onto the view.
        view->setImage(c.byHand);
        EXPECT_EQ(imageURL(*view), "") << "the view no longer asks for it";
        loop.advance(2);
        EXPECT_EQ(view->image(), c.byHand);
        ASSERT_TRUE(loader->cachedImage(url)) << "the load itself went through";

        // Asked for again, it shows.
        setImageWithURL(view, url, placeholder, *loader);
        // Now in memory, so 0.1 s of loop time is enough.
        loop.advance(0.1);
        EXPECT_EQ(shownWidth(), 8);
    }
}

TEST_F(ImageViewLoadingTest, AFailedOrBrokenLoadKeepsThePlaceholder) {
    auto truncated = picture(30);
    truncated.body.resize(truncated.body.size() / 2);
    transport->enqueue("/lost", FakeHttpTransport::Reply::error(HttpErrorCode::NetworkConnectionLost));
    transport->enqueue("/truncated", truncated);
    // A lost connection, a truncated PNG and an empty URL each leave the placeholder in place.
    for (std::string url : {"http://img.example/lost", "http://img.example/truncated", ""}) {
        setImageWithURL(view, url, placeholder, *loader);
        loop.advance(1);
        EXPECT_EQ(view->image(), placeholder) << url;
    }
}

TEST_F(ImageViewLoadingTest, AViewGoneBeforeItsPictureIsLeftAlone) {
    transport->enqueue("/late", picture(8, 1.0));
    setImageWithURL(view, "http://img.example/late", placeholder, *loader);
    std::weak_ptr<ImageView> weak = view;
    // This was the only strong reference, so the view dies at once; the pending load may hold it
    // only weakly.
    view.reset();
    EXPECT_TRUE(weak.expired()) << "a load must not keep its view alive";
    loop.advance(2);
    EXPECT_TRUE(loader->cachedImage("http://img.example/late"));
}

TEST(ImageViewLoadingOverSocketsTest, LoadsAPictureFromAnImageHost) {
    platform::testing::LoopbackHttpServer server;
    server.serve("/upload/worker.png", {200, "image/png", solidPng(12, 12, 0xff8800ff)});
    RunLoop loop;
    ScratchFolder folder("image-view-loading");
    auto loader =
        std::make_shared<ImageLoader>(folder.path(), HttpClient(std::make_shared<CurlTransport>(loop), loop));
    auto view = ImageView::make();
    auto placeholder = Image::fromPixels(1, 1, 1, std::make_shared<Image::Pixels>(4));
    setImageWithURL(view, server.url("/upload/worker.png"), placeholder, *loader);
    // Runs until the picture replaces the placeholder, for at most 10 seconds.
    loop.runUntil([&] { return view->image() != placeholder; }, 10);
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->pixelWidth(), 12);
    EXPECT_TRUE(std::filesystem::exists(loader->diskCache().pathFor(server.url("/upload/worker.png"))));
}

} // namespace
