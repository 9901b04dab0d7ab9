#include "platform/render/Snapshot.h"
#include "platform/testing/ShownText.h"
#include "platform/testing/TemporaryFolder.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"
#include "tests/render/Canvas.h"

#include <algorithm>
#include <cairo.h>
#include <cstring>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <string>

namespace {

using platform::Rect;

// A joined emoji (woman, zero-width joiner, girl) and a face between two Chinese characters.
const std::string name = "王👩‍👧😀芳";

bool installed(const char* family) {
    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
    bool found = false;
    for (int i = 0; i < count && !found; ++i)
        found = std::strcmp(pango_font_family_get_name(families[i]), family) == 0;
    g_free(families);
    return found;
}

// A pixel of colour, not of black, white or the grey of text edges between them.
bool coloured(int r, int g, int b) {
    return std::max({r, g, b}) - std::min({r, g, b}) > 60;
}

class ColourEmoji : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(installed("Noto Color Emoji"))
            << "the colour emoji font is missing: scripts/deps installs fonts-noto-color-emoji";
        root->setBackgroundColor(platform::Color::white());
        label->setFont(platform::Font::systemFont(20));
        label->setText(name);
        // As wide as measured: the measure and the painted text agree when all of it shows.
        const auto size = platform::TextMeasure::size(name, label->font(), {});
        label->setFrame({10, 10, size.width, size.height});
        root->addSubview(label);
    }

    std::shared_ptr<platform::View> root = platform::View::make({0, 0, 200, 60});
    std::shared_ptr<platform::Label> label = platform::Label::make();
};

TEST_F(ColourEmoji, aJoinedEmojiAndAFaceShowWholeInColourOnTheScreenAndInASnapshot) {
    EXPECT_EQ(platform::testing::shownText(*label), name) << "measured as wide as it paints";
    EXPECT_EQ(platform::testing::missingGlyphs(*label), 0) << "no glyph drawn as a box";

    Canvas canvas(200, 60);
    canvas.paint(*root);
    const int painted =
        canvas.count(label->frame(), true, [](const Canvas::Pixel& p) { return coloured(p.r, p.g, p.b); });
    // Two emoji of 20 points at scale 2 have far more than this many pixels of colour.
    EXPECT_GT(painted, 200);

    platform::testing::TemporaryFolder folder;
    const std::string file = folder.file("emoji.png");
    ASSERT_TRUE(platform::render::snapshotView(*root, file, 2));
    cairo_surface_t* read = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
    const unsigned char* data = cairo_image_surface_get_data(read);
    const int stride = cairo_image_surface_get_stride(read);
    int inFile = 0;
    for (int y = 0; y < cairo_image_surface_get_height(read); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(read); ++x) {
            const unsigned char* p = data + y * stride + x * 4; // B, G, R, A in memory
            inFile += coloured(p[2], p[1], p[0]) ? 1 : 0;
        }
    cairo_surface_destroy(read);
    EXPECT_EQ(inFile, painted) << "the snapshot holds the painted colours";
}

} // namespace
