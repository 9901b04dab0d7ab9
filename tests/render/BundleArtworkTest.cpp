/*
 * Checks the bundled resources. Each named picture must exist as a PNG at its size in points and
 * as an @2x PNG at twice that size. The three alert sounds must be PCM WAV files that differ from
 * one another. Both tests read files from the source tree's resources folder.
 */
#include "platform/core/BuildInfo.h"

#include <cairo.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

std::filesystem::path resources() {
    // PELORIN_SOURCE_DIR is supplied by the build.
    return std::filesystem::path(PELORIN_SOURCE_DIR) / "resources";
}

struct PngSize {
    int width = 0;
    int height = 0;
};

PngSize pngSize(const std::filesystem::path& path) {
    // For a missing or unreadable file, cairo returns an error surface, which still has to be
    // destroyed.
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    PngSize size;
    // Failure leaves 0×0, so the size checks fail instead of crashing.
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
        size = {cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
    cairo_surface_destroy(surface);
    return size;
}

// Every picture the screens ask for by name, with the size in points the screens show it at
// (or the size the artwork was drawn for where a screen only fits it into a button).
struct NamedImage {
    const char* name;
    int width;
    int height;
};

constexpr NamedImage kNamedImages[] = {
    {"SY_GrabNorm", 25, 25},
    {"SY_GrabSelect", 25, 25},
    {"SY_OrderNorm", 25, 25},
    {"SY_OrderSelect", 25, 25},
    {"SY_MyNorm", 25, 25},
    {"SY_MySelect", 25, 25},
    {"Navigation_Back", 30, 44},
    {"QD_Refresh", 24, 24},
    {"QD_Success", 80, 80},
    {"QD_Contact", 42, 42},
    {"NoOrder", 125, 70},
    {"Default_Square", 80, 80},
    {"Network01", 90, 90},
    {"Shop_Remind", 127, 72},
    {"MY_PasswordChange", 22, 22},
    {"MY_MessageWarm", 22, 22},
    {"MY_Suggess", 22, 22},
    {"MY_AbountOur", 22, 22},
    {"MY_StartNoSelect", 60, 28},
    {"MY_StartSelect", 60, 28},
    {"S_jianhao", 40, 30},
    {"S_jia", 40, 30},
    {"S_jian1", 25, 20},
    {"S_jian2", 25, 20},
    {"serviceLogo", 100, 100},
    {"advert_back", 47, 44},
    {"advert_more", 47, 44},
    {"advert_stop", 47, 44},
    {"back", 18, 18},
    {"forward", 18, 18},
    {"icon_gd05", 18, 18},
    {"nav_r_button_bg", 50, 30},
    {"RefreshMascot01", 70, 70},
    {"RefreshMascot02", 70, 70},
    {"RefreshMascot03", 70, 70},
    {"RefreshMascot04", 70, 70},
    {"RefreshMascot05", 70, 70},
};

TEST(BundleArtwork, EveryNamedImageExistsAtOneAndTwoTimesItsSize) {
    for (const NamedImage& image : kNamedImages) {
        SCOPED_TRACE(image.name);
        const PngSize one = pngSize(resources() / (std::string(image.name) + ".png"));
        const PngSize two = pngSize(resources() / (std::string(image.name) + "@2x.png"));
        EXPECT_EQ(one.width, image.width);
        EXPECT_EQ(one.height, image.height);
        EXPECT_EQ(two.width, 2 * image.width);
        EXPECT_EQ(two.height, 2 * image.height);
    }
}

// A missing file reads as an empty string, which fails the size assertion.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BundleArtwork, AlertSoundsArePlainPcmWavesThatDiffer) {
    const char* names[] = {"NewServiceOrders", "ServiceOrdersHaveBeenUpdated",
                           "ServiceOrdersHaveBeenCanceled"};
    std::string previous;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string wav = readFile(resources() / (std::string(name) + ".wav"));
        ASSERT_GT(wav.size(), 44u + 22050u); // header plus at least half a second of 16-bit mono
        EXPECT_EQ(wav.substr(0, 4), "RIFF");
        EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
        // Byte 20 is the low byte of the format code, and 1 means PCM.
        EXPECT_EQ(wav[20], 1) << "PCM";
        EXPECT_EQ(wav.substr(36, 4), "data");
        // Each sound is compared only with the one before it.
        EXPECT_NE(wav, previous);
        previous = wav;
    }
}

} // namespace
