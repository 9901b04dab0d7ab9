/*
 * Tests the Painter through the test Canvas. Each test builds a small view tree on a white 375 ×
 * 667 root from screen() and box(), paints it, and reads pixels back with at(), or counts them
 * inside or outside a rectangle with count(). Together the tests cover visibility, clipping,
 * transforms, opacity groups, borders, bounds scrolling, text layout and its cache, images and
 * content modes, damage-only repaints through paintChanges(), animation presentation time, the
 * status bar and cut-out views. Where a repaint is tested, its bytes are compared with a fresh
 * Canvas's full paint of the same tree.
 */
#include "platform/render/Painter.h"

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "tests/render/Canvas.h"

#include <cairo.h>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using platform::Color;
using platform::Rect;
using platform::View;

namespace {

// Colours compared exactly with at(); kHairline is the light grey used for the lines and borders
// below.
const Canvas::Pixel kWhite = Canvas::rgb(255, 255, 255);
const Canvas::Pixel kThemeRed = Canvas::rgb(252, 64, 77);
const Canvas::Pixel kHairline = Canvas::rgb(234, 234, 234);

// A white root the size of the screen, so any pixel nothing paints reads as white.
std::shared_ptr<View> screen() {
    auto root = View::make({0, 0, 375, 667});
    root->setBackgroundColor(Color::white());
    return root;
}

std::shared_ptr<View> box(const Rect& frame, const Color& color) {
    auto view = View::make(frame);
    view->setBackgroundColor(color);
    return view;
}

// Loose tests for anti-aliased edges; both require alpha above 0, so a cleared pixel never counts.
bool isRed(const Canvas::Pixel& p) {
    return p.r > 200 && p.g < 120 && p.b < 120 && p.a > 0;
}
bool isInk(const Canvas::Pixel& p) {
    return p.a > 0 && p.r < 160 && p.g < 160 && p.b < 160;
}

TEST(Painter, KnownViewsPaintTheirColoursAtTheirPixels) {
    auto root = screen();
    root->addSubview(box({10, 100, 100, 50}, Color::rgb(252, 64, 77)));
    root->addSubview(box({0, 63.5, 375, 0.5}, Color::rgb(234, 234, 234)));
    Canvas canvas(375, 667);
    canvas.paint(*root);

    // The probes hit the rectangle's middle, its exact top-left corner, half a point left of it,
    // and its right edge at 10 + 100, which lies outside.
    EXPECT_EQ(canvas.at(60, 125), kThemeRed);
    EXPECT_EQ(canvas.at(10, 100), kThemeRed);
    EXPECT_EQ(canvas.at(9.5, 125), kWhite);
    EXPECT_EQ(canvas.at(110, 125), kWhite);
    // A half-point line is exactly one device pixel row at scale 2.
    EXPECT_EQ(canvas.at(200, 63.5), kHairline);
    EXPECT_EQ(canvas.at(200, 63), kWhite);
    EXPECT_EQ(canvas.at(200, 64), kWhite);
}

TEST(Painter, HiddenOrTransparentViewsPaintNothingAndNeitherDoTheirSubviews) {
    struct Case {
        const char* name;
        bool hidden;
        double alpha;
    };
    // Alpha 0.005 is included: even a view that faint must paint nothing, its subviews included.
    for (const Case& c :
         {Case{"hidden", true, 1.0}, Case{"alpha 0", false, 0.0}, Case{"alpha 0.005", false, 0.005}}) {
        SCOPED_TRACE(c.name);
        auto root = screen();
        auto parent = box({50, 50, 200, 200}, Color::rgb(252, 64, 77));
        parent->addSubview(box({10, 10, 50, 50}, Color::rgb(0, 0, 255)));
        parent->setHidden(c.hidden);
        parent->setAlpha(c.alpha);
        root->addSubview(parent);
        Canvas canvas(375, 667);
        canvas.paint(*root);
        // Every pixel of the screen must still be white.
        EXPECT_EQ(canvas.count({0, 0, 375, 667}, true, [](const Canvas::Pixel& p) { return !(p == kWhite); }),
                  0);
    }
}

TEST(Painter, ARotatedChildPaintsNothingOutsideItsClippingParent) {
    auto root = screen();
    const Rect card{40, 100, 200, 120};
    auto parent = box(card, Color::white());
    parent->setClipsToBounds(true);
    // The ribbon's centre is (170, 30) in the card and its right end reaches past the card's
    // 200-point width, so rotated it must be cut off at the card's edge.
    auto ribbon = box({115, 20, 110, 20}, Color::rgb(252, 64, 77));
    ribbon->setTransform(platform::AffineTransform::rotation(M_PI / 4));
    parent->addSubview(ribbon);
    root->addSubview(parent);
    Canvas canvas(375, 667);
    canvas.paint(*root);

    EXPECT_GT(canvas.count(card, true, isRed), 500);
    // No red pixel outside the card.
    EXPECT_EQ(canvas.count(card, false, isRed), 0);
    // Turned by 45 degrees about its centre (170, 30): the band runs down to the right.
    EXPECT_TRUE(isRed(canvas.at(40 + 170 + 20, 100 + 30 + 20)));
    // The band's unrotated top-left corner, 2 points in, is no longer red once the band is turned.
    EXPECT_FALSE(isRed(canvas.at(40 + 115 + 2, 100 + 20 + 2)));
}

TEST(Painter, RoundedClippingCutsTheCorners) {
    auto root = screen();
    auto ring = box({100, 100, 70, 70}, Color::rgb(252, 64, 77));
    // A radius of 35 on a 70-point square makes a circle, and the child square under it is clipped
    // to that circle.
    ring->setCornerRadius(35);
    ring->setClipsToBounds(true);
    ring->addSubview(box({0, 0, 70, 70}, Color::rgb(252, 64, 77)));
    root->addSubview(ring);
    Canvas canvas(375, 667);
    canvas.paint(*root);
    // (101, 101) is about 48 points from the centre (135, 135), outside the 35 radius; (135,
    // 100.5) is half a point inside the top of the circle.
    EXPECT_EQ(canvas.at(101, 101), kWhite);
    EXPECT_EQ(canvas.at(135, 135), kThemeRed);
    EXPECT_EQ(canvas.at(135, 100.5), kThemeRed);
}

TEST(Painter, OpacityAppliesToAViewAndItsSubviewsAsOnePicture) {
    auto root = screen();
    // The parent has no background; its alpha applies to the two overlapping children as one
    // picture, not to each child.
    auto parent = View::make({0, 0, 200, 200});
    parent->addSubview(box({0, 0, 100, 100}, Color::rgb(255, 0, 0)));
    parent->addSubview(box({50, 50, 100, 100}, Color::rgb(0, 0, 255)));
    parent->setAlpha(0.5);
    root->addSubview(parent);
    Canvas canvas(375, 667);
    canvas.paint(*root);
    // Where they overlap only the blue one shows, at half strength over white.
    EXPECT_TRUE(near(canvas.at(75, 75), Canvas::rgb(128, 128, 255)));
    // Where only the red child lies, red at half strength over white.
    EXPECT_TRUE(near(canvas.at(25, 25), Canvas::rgb(255, 128, 128)));
}

TEST(Painter, BordersLieInsideTheFrameOverTheContent) {
    auto root = screen();
    auto card = box({10, 10, 100, 60}, Color::white());
    card->setBorderWidth(1);
    card->setBorderColor(Color::rgb(234, 234, 234));
    card->addSubview(box({0, 0, 100, 60}, Color::rgb(252, 64, 77)));
    root->addSubview(card);
    Canvas canvas(375, 667);
    canvas.paint(*root);
    // The 1-point border covers x 10 to 11 inside the frame, over the red subview that fills the
    // card; at x 11 red shows, and half a point left of the frame is white.
    EXPECT_EQ(canvas.at(10, 40), kHairline);
    EXPECT_EQ(canvas.at(10.5, 40), kHairline);
    EXPECT_EQ(canvas.at(11, 40), kThemeRed);
    EXPECT_EQ(canvas.at(9.5, 40), kWhite);
}

TEST(Painter, ScrolledContentMovesByTheBoundsOriginAndStaysInside) {
    auto root = screen();
    auto scroller = View::make({0, 100, 375, 200});
    scroller->setClipsToBounds(true);
    scroller->addSubview(box({0, 150, 375, 100}, Color::rgb(252, 64, 77)));
    scroller->addSubview(box({0, 0, 375, 60}, Color::rgb(252, 64, 77))); // scrolled out above
    // A bounds origin of y 100 moves the content up 100 points: the lower child at 150 shows at
    // scroller y 50, which is window y 150, and the upper one goes above the top and is clipped.
    scroller->setBounds({0, 100, 375, 200});
    root->addSubview(scroller);
    Canvas canvas(375, 667);
    canvas.paint(*root);
    EXPECT_EQ(canvas.at(100, 100 + 49), kWhite);
    EXPECT_EQ(canvas.at(100, 100 + 51), kThemeRed);
    EXPECT_EQ(canvas.count({0, 100, 375, 200}, false, isRed), 0);
}

TEST(Painter, TextPaintsInsideItsLabelsFrame) {
    struct Case {
        const char* name;
        Rect frame;
        int lines;
        platform::LineBreakMode mode;
        platform::TextAlignment alignment;
    };
    // Each layout holds more text than fits; ink must appear inside the frame and none outside it.
    const Case cases[] = {
        {"one line, tail truncated",
         {20, 100, 150, 30},
         1,
         platform::LineBreakMode::TailTruncation,
         platform::TextAlignment::Left},
        {"wrapping, more lines than fit",
         {20, 100, 120, 45},
         0,
         platform::LineBreakMode::WordWrap,
         platform::TextAlignment::Center},
        {"truncating, any number of lines",
         {20, 100, 120, 45},
         0,
         platform::LineBreakMode::TailTruncation,
         platform::TextAlignment::Right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = screen();
        auto label = platform::Label::make(c.frame);
        label->setText("请检查网络设置或稍后再试，朝阳区望京街道阜通东大街6号院，预约时间2026-12-14 09:30");
        label->setFont(platform::Font::systemFont(17));
        label->setNumberOfLines(c.lines);
        label->setLineBreakMode(c.mode);
        label->setTextAlignment(c.alignment);
        root->addSubview(label);
        Canvas canvas(375, 667);
        canvas.paint(*root);
        EXPECT_GT(canvas.count(c.frame, true, isInk), 100);
        EXPECT_EQ(canvas.count(c.frame, false, isInk), 0);
    }
}

// Any number of lines with the default tail truncation wraps, as an alert's message does, and
// truncates only what the frame cannot hold.
TEST(Painter, ALabelOfAnyNumberOfLinesWrapsBeforeItTruncates) {
    auto root = screen();
    auto label = platform::Label::make();
    label->setText("亲:网络似乎断开了与互联网的连接，请检查下网络");
    label->setFont(platform::Font::systemFont(13));
    label->setNumberOfLines(0);
    // A height of 0 in the size asked for lets the label work out how tall it must be to wrap its
    // text at 120 points wide.
    const platform::Size fits = label->sizeThatFits({120, 0});
    // One line's height, taken from the height of a single character in the same font.
    const double line = platform::TextMeasure::size("网", platform::Font::systemFont(13), {}).height;
    // More than two and a half lines, so the text wraps onto at least three.
    EXPECT_GT(fits.height, 2.5 * line);
    label->setFrame({20, 100, 120, fits.height});
    root->addSubview(label);
    Canvas canvas(375, 667);
    canvas.paint(*root);
    // Ink below the first two lines shows the third line is drawn rather than truncated away.
    EXPECT_GT(canvas.count({20, 100 + 2 * line, 120, fits.height - 2 * line}, true, isInk), 50);
    EXPECT_EQ(canvas.count(label->frame(), false, isInk), 0);
}

TEST(Painter, BundleImagesPaintPixelForPixelAtTwiceTheScale) {
    auto image = platform::Image::named("QD_Success");
    ASSERT_TRUE(image);
    // At scale 2 each image pixel maps to one device pixel, which is half a point.
    ASSERT_EQ(image->scale(), 2);
    auto root = screen();
    auto view = platform::ImageView::make(image);
    view->setFrame({30, 40, 80, 80});
    root->addSubview(view);
    Canvas canvas(375, 667);
    canvas.paint(*root);
    // The pixel buffer read as 32-bit values; the shifts below take alpha from the top byte and
    // red, green and blue from the next three.
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(image->pixels()->data());
    for (auto [px, py] : {std::pair{80, 80}, std::pair{60, 82}, std::pair{3, 3}}) {
        // px and py index image pixels; halving them gives the point offset inside the view at
        // (30, 40).
        const std::uint32_t value = pixels[py * image->pixelWidth() + px];
        const int a = value >> 24;
        // Over white: premultiplied colour plus what white shows through.
        auto over = [a](int c) { return c + (255 - a); };
        EXPECT_TRUE(
            near(canvas.at(30 + px / 2.0, 40 + py / 2.0),
                 Canvas::rgb(over((value >> 16) & 0xff), over((value >> 8) & 0xff), over(value & 0xff)), 1))
            << px << "," << py;
    }
}

// PNG bytes as an image host serves them: left half theme red, right half blue.
std::string twoColourPng(int width, int height) {
    // Draws with cairo into an ARGB32 surface, then encodes it as PNG; the stream callback appends
    // each chunk to the string passed as the closure.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 252 / 255.0, 64 / 255.0, 77 / 255.0);
    cairo_rectangle(cr, 0, 0, width / 2.0, height);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, width / 2.0, 0, width / 2.0, height);
    cairo_fill(cr);
    cairo_destroy(cr);
    std::string bytes;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

TEST(Painter, ADecodedNetworkImageFillsItsViewAtItsOwnScale) {
    // 40 × 20 pixels stretched to 160 × 80 points: the red half covers x 100 to 180 and the blue
    // half x 180 to 260.
    auto image = platform::Image::fromData(twoColourPng(40, 20));
    ASSERT_TRUE(image);
    auto root = screen();
    auto view = platform::ImageView::make(image);
    view->setFrame({100, 100, 160, 80});
    view->setContentMode(platform::ContentMode::ScaleToFill);
    root->addSubview(view);
    Canvas canvas(375, 667);
    canvas.paint(*root);
    // The probes sit 2 points inside a corner of each half, and 1 point outside the view's left
    // and right edges.
    EXPECT_EQ(canvas.at(102, 102), kThemeRed);
    EXPECT_EQ(canvas.at(175, 178), kThemeRed);
    EXPECT_EQ(canvas.at(185, 102), Canvas::rgb(0, 0, 255));
    EXPECT_EQ(canvas.at(258, 178), Canvas::rgb(0, 0, 255));
    EXPECT_EQ(canvas.at(99, 140), kWhite);
    EXPECT_EQ(canvas.at(261, 140), kWhite);
}

TEST(Painter, ContentModesPlaceTheImage) {
    auto image = platform::Image::named("QD_Success"); // 80 x 80, a red disc
    ASSERT_TRUE(image);
    struct Case {
        platform::ContentMode mode;
        double redX, whiteX; // along the middle row of a 200 x 80 view at x 0
    };
    // The 80-point disc in a 200 × 80 view. Aspect fit and Center place it at x 60 to 140 and fill
    // stretches it across all 200. Aspect fill scales it to 200 wide and crops it. Left and Right
    // put it at 0 to 80 and 120 to 200. A whiteX of -1 means there is no white probe.
    const Case cases[] = {
        {platform::ContentMode::ScaleAspectFit, 100, 30}, {platform::ContentMode::ScaleToFill, 30, -1},
        {platform::ContentMode::ScaleAspectFill, 15, -1}, {platform::ContentMode::Center, 100, 50},
        {platform::ContentMode::Left, 40, 100},           {platform::ContentMode::Right, 160, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto root = screen();
        auto view = platform::ImageView::make(image);
        view->setFrame({0, 200, 200, 80});
        view->setContentMode(c.mode);
        root->addSubview(view);
        Canvas canvas(375, 667);
        canvas.paint(*root);
        EXPECT_TRUE(isRed(canvas.at(c.redX, 240)));
        if (c.whiteX >= 0) {
            EXPECT_EQ(canvas.at(c.whiteX, 240), kWhite);
        }
    }
}

TEST(Painter, KeepsEachLabelsLayoutUntilItsTextFontOrWidthChanges) {
    auto root = screen();
    auto label = platform::Label::make({10, 10, 200, 30});
    label->setText("接单成功");
    root->addSubview(label);
    Canvas canvas(375, 667);
    // The painter's text layout cache, taken before the first paint; layoutsBuilt counts every
    // layout ever built and size() counts the ones it keeps.
    const auto& texts = canvas.painter().textLayouts();
    canvas.paint(*root);
    const std::size_t first = texts.layoutsBuilt();
    EXPECT_EQ(first, 1u);

    struct Step {
        const char* name;
        std::function<void()> change;
        std::size_t rebuilt;
    };
    // Colour, position and the same text again reuse the layout; new text, a new font or a new
    // width each build exactly one.
    const Step steps[] = {
        {"nothing", [] {}, 0},
        {"same text again", [&] { label->setText("接单成功"); }, 0},
        {"colour", [&] { label->setTextColor(Color::rgb(252, 64, 77)); }, 0},
        {"position",
         [&] {
             label->setFrame({20, 40, 200, 30});
         },
         0},
        {"text", [&] { label->setText("订单"); }, 1},
        {"font", [&] { label->setFont(platform::Font::boldSystemFont(20)); }, 1},
        {"width",
         [&] {
             label->setFrame({20, 40, 150, 30});
         },
         1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::size_t before = texts.layoutsBuilt();
        step.change();
        canvas.paint(*root);
        EXPECT_EQ(texts.layoutsBuilt() - before, step.rebuilt);
    }
    // Once the label is out of the tree and freed, the next paint drops its cached layout.
    label->removeFromSuperview();
    label.reset();
    canvas.paint(*root);
    EXPECT_EQ(texts.size(), 0u);
}

TEST(Painter, RepaintsOnlyTheAreaOfALabelWhoseTextChanged) {
    // Six bordered cards 90 points apart from y 70, each holding a tagged label at (10, 10); only
    // the third card's label takes the given text.
    auto build = [](const std::string& text) {
        auto root = screen();
        for (int i = 0; i < 6; ++i) {
            auto card = box({10, 70.0 + i * 90, 355, 80}, Color::white());
            card->setBorderWidth(1);
            card->setBorderColor(Color::rgb(234, 234, 234));
            auto label = platform::Label::make({10, 10, 300, 20});
            label->setText(i == 2 ? text : "钟点工");
            label->setTag(1);
            card->addSubview(label);
            root->addSubview(card);
        }
        return root;
    };
    auto root = build("月嫂");
    Canvas canvas(375, 667);
    canvas.paint(*root);
    // Nothing has changed since the full paint, so there is no damage.
    EXPECT_TRUE(canvas.paintChanges(*root).empty());

    // The third card's label, found by its tag.
    std::static_pointer_cast<platform::Label>(root->subviews()[2]->viewWithTag(1))->setText("育儿嫂-住家");
    const std::vector<Rect> damage = canvas.paintChanges(*root);
    ASSERT_FALSE(damage.empty());
    Rect all = damage.front();
    for (const Rect& area : damage)
        all = all.unionWith(area);
    // The damage is exactly the label's frame in the window: card 2 starts at y 70 + 2 × 90 = 250
    // and the label is 10 points in, giving (20, 260, 300, 20).
    EXPECT_EQ(all, Rect(20, 70 + 2 * 90 + 10, 300, 20));

    Canvas fresh(375, 667);
    auto expected = build("育儿嫂-住家");
    fresh.paint(*expected);
    // The repaint must match a full paint of a tree built with the new text.
    EXPECT_EQ(canvas.raw(), fresh.raw());
}

TEST(Painter, ShowsAnAnimationWhereItIsAtThePresentationTime) {
    auto root = screen();
    auto moving = box({0, 100, 50, 50}, Color::rgb(252, 64, 77));
    root->addSubview(moving);
    const double start = platform::RunLoop::main().clock().uptime();
    // A one-second linear animation moving the box 200 points right; the model value is already
    // the end frame.
    View::animate(1.0, 0, platform::AnimationCurve::Linear, [&] { moving->setFrame({200, 100, 50, 50}); });
    Canvas canvas(375, 667);

    canvas.paint(*root); // model values: already at the end
    EXPECT_TRUE(isRed(canvas.at(225, 125)));
    EXPECT_FALSE(isRed(canvas.at(25, 125)));

    // Half way through a linear move the box is at x 100 and covers 100 to 150, so only its centre
    // at 125 is red, not the start or end centres.
    canvas.painter().setPresentationTime(start + 0.5);
    canvas.paint(*root);
    EXPECT_TRUE(isRed(canvas.at(125, 125)));
    EXPECT_FALSE(isRed(canvas.at(225, 125)));
    EXPECT_FALSE(isRed(canvas.at(25, 125)));
}

// A background under opaque subviews is left unpainted where they cover it; the picture must
// be what a plain fill under them gives, which the same colour on a view behind the parent shows.
TEST(Painter, ABackgroundUnderItsSubviewsPaintsAsAPlainFillWould) {
    struct Case {
        const char* name;
        Rect parent;
        double scrolled; // the parent's bounds origin, down
        std::function<void(View&)> addChildren;
    };
    const Color grey = Color::rgb(200, 200, 200);
    // Returns a function that adds one coloured child to a parent, first applying an optional
    // change to the child.
    auto child = [](const Rect& frame, const Color& color, const std::function<void(View&)>& change = {}) {
        return [=](View& parent) {
            auto made = box(frame, color);
            if (change)
                change(*made);
            parent.addSubview(made);
        };
    };
    const Color blue = Color::rgb(0, 0, 255);
    // Each case varies how the children cover the grey parent: pixel alignment, translucency,
    // rounding, rotation, hiding, scrolling, and overlap past the edge.
    const Case cases[] = {
        {"on whole pixels", {20, 40, 300, 200}, 0, child({20, 20, 100, 50}, blue)},
        {"edges between pixels", {20, 40, 300, 200}, 0, child({10.25, 20.25, 100.5, 50.5}, blue)},
        {"a thinner child than a pixel", {20, 40, 300, 200}, 0, child({10, 20, 100, 0.25}, blue)},
        {"a translucent colour", {20, 40, 300, 200}, 0, child({20, 20, 100, 50}, Color::rgb(0, 0, 255, 0.5))},
        {"a translucent child",
         {20, 40, 300, 200},
         0,
         child({20, 20, 100, 50}, blue, [](View& v) { v.setAlpha(0.5); })},
        {"rounded corners",
         {20, 40, 300, 200},
         0,
         child({20, 20, 100, 50}, blue, [](View& v) { v.setCornerRadius(10); })},
        {"a turned child",
         {20, 40, 300, 200},
         0,
         child({20, 20, 100, 50}, blue,
               [](View& v) { v.setTransform(platform::AffineTransform::rotation(0.3)); })},
        {"a hidden child",
         {20, 40, 300, 200},
         0,
         child({20, 20, 100, 50}, blue, [](View& v) { v.setHidden(true); })},
        {"scrolled content", {20, 40, 300, 200}, 30.5, child({20, 20, 100, 50}, blue)},
        {"a parent between pixels", {20.25, 40.25, 300, 200}, 0, child({20, 20, 100, 50}, blue)},
        {"children over each other and past the edge",
         {20, 40, 300, 200},
         0,
         [&](View& parent) {
             child({-10, 20, 100, 50}, blue)(parent);
             child({50, 40, 300, 300}, Color::rgb(0, 255, 0))(parent);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds the tree two ways, with the grey on the parent itself or on a separate view
        // behind a clear parent; both must paint the same bytes.
        auto scene = [&](bool behind) {
            auto root = box({0, 0, 375, 667}, Color::clear());
            if (behind)
                root->addSubview(box(c.parent, grey));
            auto parent = box(c.parent, behind ? Color::clear() : grey);
            // Bounds origin set to the scroll amount, at the parent's own size.
            parent->setBounds({0, c.scrolled, c.parent.width(), c.parent.height()});
            c.addChildren(*parent);
            root->addSubview(parent);
            return root;
        };
        Canvas covered(375, 667), plain(375, 667);
        covered.paint(*scene(false));
        plain.paint(*scene(true));
        EXPECT_TRUE(covered.raw() == plain.raw());
        // Near the parent's right side and 5 points down no child covers it, so the grey itself
        // must show.
        EXPECT_EQ(covered.at(c.parent.x() + 290, c.parent.y() + 5), Canvas::rgb(200, 200, 200));
    }
}

TEST(Painter, ADamagedRepaintUnderTheStatusBarEqualsAFullPaint) {
    // A manual clock on the main run loop, so the status bar's time changes only when the test
    // advances it.
    auto clock = std::make_shared<platform::ManualClock>(1'450'000'000.0);
    platform::RunLoop::main().setClock(clock);
    auto build = [](const std::string& text) {
        auto root = screen();
        // A centred bold label starting at y 5, partly under the 20-point status bar.
        auto label = platform::Label::make({0, 5, 375, 40});
        label->setText(text);
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setFont(platform::Font::boldSystemFont(30));
        root->addSubview(label);
        return std::make_pair(root, label);
    };
    auto [root, label] = build("接单");
    Canvas canvas(375, 667);
    // Both canvases show the status bar, so the damage repaint and the full paint can be compared.
    canvas.painter().setShowsStatusBar(true);
    canvas.paint(*root);
    label->setText("我的订单");
    EXPECT_FALSE(canvas.paintChanges(*root).empty());
    Canvas fresh(375, 667);
    fresh.painter().setShowsStatusBar(true);
    fresh.paint(*build("我的订单").first);
    EXPECT_EQ(canvas.raw(), fresh.raw());

    // A new minute repaints the bar alone.
    clock->advanceBy(60);
    const std::vector<Rect> damage = canvas.paintChanges(*root);
    ASSERT_EQ(damage.size(), 1u);
    // Only the band 20 points high across the full width.
    EXPECT_EQ(damage.front(), Rect(0, 0, 375, 20));
    // Restores the system clock so later tests run on real time.
    platform::RunLoop::main().setClock(std::make_shared<platform::SystemClock>());
}

} // namespace

// A host's own widget shows below the painting where a cut-out view is; what lies under it in
// the tree is cleared away, and views above it (a toolbar, a dimmed alert) still paint over it.
TEST(Painter, ACutOutViewClearsWhatIsBelowItAndViewsAboveItStillPaint) {
    auto root = screen();
    // The page covers all but the top 20 points and is the view that gets cut out.
    auto page = box({0, 20, 375, 647}, Color::rgb(252, 64, 77));
    root->addSubview(page);
    auto bar = box({0, 623, 375, 44}, Color::rgb(0, 0, 0));
    root->addSubview(bar);
    // A 40% black overlay inside a container clipped to the top 300 points, so only that part of
    // the screen is dimmed.
    auto dim = box({0, 0, 375, 667}, Color::white(0, 0.4));
    auto dimmed = box({0, 0, 375, 300}, Color::clear());
    dimmed->addSubview(dim);
    dimmed->setClipsToBounds(true);
    root->addSubview(dimmed);
    Canvas canvas(375, 667);
    // setCutOut takes a predicate over views; here it picks out the page alone.
    canvas.painter().setCutOut([&](const View& view) { return &view == page.get(); });
    canvas.paint(*root);

    EXPECT_TRUE(near(canvas.at(187, 10), Canvas::rgb(153, 153, 153))) << "the white strip above, dimmed";
    EXPECT_EQ(canvas.at(187, 400), (Canvas::Pixel{0, 0, 0, 0})) << "the page shows through";
    EXPECT_EQ(canvas.at(187, 640), Canvas::rgb(0, 0, 0)) << "the bar is over the page";
    const Canvas::Pixel dimmedPage = canvas.at(187, 200);
    // Over the cleared page only the overlay is left, so the alpha is 0.4 × 255 = 102.
    EXPECT_EQ(dimmedPage.a, 102) << "the dimming lies over the page, which shows through it";

    // A repaint of a changed area keeps the page cut out.
    bar->setBackgroundColor(Color::rgb(0, 0, 255));
    // The bar's change damages its area, and the repaint must keep the page's pixels cleared
    // rather than painting the page there.
    EXPECT_FALSE(canvas.paintChanges(*root).empty());
    EXPECT_EQ(canvas.at(187, 640), Canvas::rgb(0, 0, 255));
    EXPECT_EQ(canvas.at(187, 400).a, 0);
}
