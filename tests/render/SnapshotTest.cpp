/*
 * Checks that window and view snapshots are written as PNG files whose pixel size is the screen's
 * or the view's size times the scale. A window shot is expected to have a dark status bar band on
 * top, and a view shot is expected to be readable by its owner only. The fixture hands out paths
 * in a temporary folder named for this process and deletes that folder after each test. It also
 * resets the main screen to 375×667 at scale 2. Read loads a PNG through cairo so the tests can
 * count dark pixels in bands of rows.
 */
#include "platform/render/Snapshot.h"

#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <cairo.h>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SnapshotTest : public testing::Test {
protected:
    void TearDown() override {
        platform::Screen::main().configure({375, 667}, 2);
        std::filesystem::remove_all(folder_);
    }
    // Creates the folder on first use, so a test that writes nothing leaves nothing for TearDown
    // to remove.
    std::string path(const std::string& name) {
        std::filesystem::create_directories(folder_);
        return (folder_ / name).string();
    }

    // Width, height and the count of dark pixels in the band of rows [top, bottom) in pixels.
    struct Read {
        int width = 0, height = 0;
        int dark(int top, int bottom) const;
        cairo_surface_t* surface = nullptr;
        // Owns the surface that read() creates, releasing it when the Read leaves scope.
        ~Read() { cairo_surface_destroy(surface); }
    };
    static void read(const std::string& file, Read& out) {
        out.surface = cairo_image_surface_create_from_png(file.c_str());
        out.width = cairo_image_surface_get_width(out.surface);
        out.height = cairo_image_surface_get_height(out.surface);
    }

    // The process id in the name keeps test processes running side by side from sharing or
    // deleting each other's files.
    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("render-snapshots-" + std::to_string(::getpid()));
};

// Reads each pixel as four bytes at row offset y times stride, taking the fourth byte as alpha. A
// pixel counts as dark when it is mostly opaque and its other three bytes are all below 80. Rows
// at or past height are skipped, so a bottom beyond the image is clamped.
int SnapshotTest::Read::dark(int top, int bottom) const {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int count = 0;
    for (int y = top; y < bottom && y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = data + y * stride + x * 4;
            if (p[3] > 200 && p[0] < 80 && p[1] < 80 && p[2] < 80)
                ++count;
        }
    return count;
}

TEST_F(SnapshotTest, AWindowSnapshotIsTheScreenTimesItsScaleWithAStatusBarOnTop) {
    struct Case {
        double width, height, scale;
    };
    for (const Case& c : {Case{320, 568, 2}, Case{375, 667, 2}, Case{414, 736, 3}}) {
        SCOPED_TRACE(c.width);
        platform::Screen::main().configure({c.width, c.height}, c.scale);
        auto window = platform::Window::make();
        auto content = platform::View::make(platform::Screen::main().bounds());
        content->setBackgroundColor(platform::Color::white());
        window->addSubview(content);
        const std::string file = path("window.png");
        ASSERT_TRUE(platform::render::snapshotWindow(*window, file));
        Read png;
        read(file, png);
        EXPECT_EQ(png.width, c.width * c.scale);
        EXPECT_EQ(png.height, c.height * c.scale);
        // The bar is 20 points tall, so at scale 3 it covers rows 0 to 59. The content is white,
        // so any dark pixel must lie inside the bar.
        const int barBottom = static_cast<int>(20 * c.scale);
        EXPECT_GT(png.dark(0, barBottom), 50);
        EXPECT_EQ(png.dark(barBottom, png.height), 0);
    }
}

// A picture of a screen shows the worker's data, so the file is the user's alone whatever the umask.
TEST_F(SnapshotTest, AViewSnapshotIsItsBoundsTimesTheScaleAskedInAPrivateFile) {
    auto view = platform::View::make({30, 40, 120.5, 60});
    view->setBackgroundColor(platform::Color::rgb(252, 64, 77));
    // With umask 0022 a newly created file would normally get group and other read bits. Requiring
    // exactly owner read and write shows that snapshotView sets the mode itself.
    const mode_t umaskBefore = ::umask(0022);
    for (double scale : {1.0, 2.0, 3.0}) {
        const std::string file = path("view.png");
        ASSERT_TRUE(platform::render::snapshotView(*view, file, scale));
        Read png;
        read(file, png);
        // The odd width must be rounded. At scale 1, 120.5 becomes 121, and at scale 3, 361.5
        // becomes 362.
        EXPECT_EQ(png.width, std::lround(120.5 * scale));
        EXPECT_EQ(png.height, 60 * scale);
        EXPECT_EQ(std::filesystem::status(file).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    ::umask(umaskBefore);
    // A folder that cannot be written to must make the call report failure rather than throw.
    EXPECT_FALSE(platform::render::snapshotView(*view, "/nonexistent-folder/x.png", 2));
}

} // namespace
