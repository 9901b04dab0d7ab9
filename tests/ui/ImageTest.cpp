/*
 * Checks that images load from the directory named by the PELORIN_RESOURCES environment variable,
 * prefer the @2x file, are cached and come out premultiplied, that they decode from raw bytes, and
 * that an ImageView steps through animation frames on the run loop's clock. The fixture writes
 * solid-colour PNGs into a temporary directory, points the variable at it, empties the image cache
 * and installs a manual clock. Teardown undoes each of these steps so that no cached image, file
 * or clock carries over into the next test.
 */
#include "platform/ui/Image.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/ImageView.h"

#include <cstdlib>
#include <filesystem>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Writes a PNG of one colour; alpha 128 shows premultiplication.
void writePng(const std::filesystem::path& path, int width, int height, guint32 rgba) {
    // gdk_pixbuf_fill takes the colour packed as 0xRRGGBBAA, so the caller's value gives red,
    // green, blue and alpha in that byte order.
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
    gdk_pixbuf_fill(pixbuf, rgba);
    ASSERT_TRUE(gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr));
    g_object_unref(pixbuf);
}

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running at the same time from writing
        // into or deleting each other's directory.
        dir = std::filesystem::temp_directory_path() / ("pelorin-images-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "nested");
        writePng(dir / "Back.png", 10, 10, 0xff000080);
        writePng(dir / "Back@2x.png", 20, 30, 0xff000080);
        writePng(dir / "nested" / "Only.png", 4, 4, 0x00ff00ff);
        setenv("PELORIN_RESOURCES", dir.c_str(), 1);
        // Clearing here matters because a cached image from an earlier test could point at a file
        // of that test's directory.
        Image::clearCache();
        clock = std::make_shared<ManualClock>();
        RunLoop::main().setClock(clock);
    }
    void TearDown() override {
        unsetenv("PELORIN_RESOURCES");
        Image::clearCache();
        std::filesystem::remove_all(dir);
        RunLoop::main().setClock(std::make_shared<SystemClock>());
    }
    std::filesystem::path dir;
    std::shared_ptr<ManualClock> clock;
};

} // namespace

TEST_F(ImageTest, NamedPrefersDoubleScaleAndPremultiplies) {
    auto image = Image::named("Back");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->size(), (Size{10, 15}));
    EXPECT_EQ(Image::named("Back.png"), Image::named("Back.png")); // cached
    auto explicitScale = Image::named("Back@2x");
    ASSERT_TRUE(explicitScale);
    EXPECT_EQ(explicitScale->pixelWidth(), 20);
    // The first pixel is read as one 32-bit word; the test expects alpha 0x80 in its top byte and
    // red in the next, with red 0xff scaled by alpha 0x80 down to 0x80.
    std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(image->pixels()->data())[0];
    EXPECT_EQ(pixel >> 24, 0x80u);
    EXPECT_EQ((pixel >> 16) & 0xff, 0x80u); // full red at half alpha
    auto nested = Image::named("Only");
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->scale(), 1);
    EXPECT_EQ(Image::named("Missing"), nullptr);
}

TEST_F(ImageTest, FromDataDecodesAndRefusesGarbage) {
    gchar* bytes = nullptr;
    gsize length = 0;
    ASSERT_TRUE(g_file_get_contents((dir / "Back.png").c_str(), &bytes, &length, nullptr));
    auto image = Image::fromData(std::string_view(bytes, length));
    g_free(bytes);
    ASSERT_TRUE(image);
    // Bytes carry no file name and so no @2x suffix, so the 10-pixel PNG comes out as 10 points.
    EXPECT_EQ(image->size(), (Size{10, 10}));
    EXPECT_EQ(Image::fromData("<html>not an image</html>"), nullptr);
}

TEST_F(ImageTest, AnimationCyclesOnTheClockAndStopsAfterRepeats) {
    auto view = ImageView::make(Rect{0, 0, 70, 70});
    auto still = Image::named("Back");
    auto other = Image::named("Only");
    view->setImage(still);
    view->setAnimationImages({still, other});
    view->setAnimationDuration(0.2);
    view->setAnimationRepeatCount(2);
    // Two frames over 0.2 s give 0.1 s each: at 0.15 s the second frame shows, at 0.25 s the
    // second cycle is back on frame 0, and two repeats end at 0.4 s, so at 0.45 s the view has
    // stopped and shows the still image again.
    view->startAnimating();
    EXPECT_EQ(view->displayedImage(), still);
    RunLoop::main().advance(0.15);
    EXPECT_EQ(view->displayedImage(), other);
    RunLoop::main().advance(0.1);
    EXPECT_EQ(view->currentFrameIndex(), 0);
    RunLoop::main().advance(0.2);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->displayedImage(), still);
}
