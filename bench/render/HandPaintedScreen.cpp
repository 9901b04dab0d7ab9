/*
 * Paints the order screen directly with Cairo and Pango. The constructor makes every text layout
 * and loads every image once, so paint() only draws. Texts are gathered through addText into
 * fixedTexts_; the constructor moves the bar texts aside so the same vector can collect each
 * card's title and rows before they move into cardTexts_, then puts the bars back. paint fills the
 * background, draws the cards, then the navigation bar and the bottom bar over them. The
 * destructor releases each layout, surface and the context.
 */
#include "bench/render/HandPaintedScreen.h"

#include "bench/render/OrderScreen.h"

#include <cmath>

using namespace orderscreen;

namespace {
// The theme red as 0 to 1 components for cairo_set_source_rgb.
constexpr double kRed[] = {252 / 255.0, 64 / 255.0, 77 / 255.0};
// Cards are inset by 10 on each side.
constexpr double kCardWidth = kWidth - 20;
} // namespace

HandPaintedScreen::HandPaintedScreen()
    : context_(pango_font_map_create_context(pango_cairo_font_map_get_default())) {
    // With hint metrics off, glyph advances are not rounded to whole pixels.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);

    // The order of these calls fixes the indices the bars read: 0 is the title, 1 is "开工", and 2
    // onward are the tab titles. Tab 0 gets the red and the others grey 174/255.
    addText("Pelorin", kNavTitleSize, false, (kWidth - 200) / 2, 20, 200, 44, PANGO_ALIGN_CENTER, 0);
    addText("开工", 15, false, 10, 20, 80, 44, PANGO_ALIGN_LEFT, -1);
    for (size_t i = 0; i < kTabs.size(); ++i)
        addText(kTabs[i].title, kTabTitleSize, false, i * kWidth / 3 + 10, kHeight - kBarHeight + 30,
                kWidth / 3 - 20, kBarHeight - 30, PANGO_ALIGN_CENTER, i == 0 ? -1 : 174 / 255.0);
    // Moves the bar texts aside so fixedTexts_ can collect one card's texts at a time.
    std::vector<Text> bars = std::move(fixedTexts_);
    for (const Card& card : cards()) {
        fixedTexts_.clear();
        // The title stops 105 short of the card's width, which leaves room for the corner ribbon.
        addText(card.title, kTitleSize, true, 10, 0, kCardWidth - 105, 30, PANGO_ALIGN_LEFT, 0);
        for (int r = 0; r < kRows; ++r) {
            // Rows start 38 below the card's top and are 22 apart: row 0 at 38, row 1 at 60.
            addText(card.names[r], kRowSize, false, 10, 38 + r * 22, 70, 18, PANGO_ALIGN_LEFT, 0.4);
            addText(card.contents[r], kRowSize, false, 85, 38 + r * 22, kCardWidth - 95, 18, PANGO_ALIGN_LEFT,
                    0.2);
        }
        cardTexts_.push_back(std::move(fixedTexts_));
        // The ribbon layout is 110 wide, the width of the rotated band that paintCard draws.
        ribbons_.push_back(makeLayout(card.ribbon, kRibbonSize, true, 110, PANGO_ALIGN_CENTER));
    }
    fixedTexts_ = std::move(bars);
    refresh_ = loadImage("QD_Refresh");
    for (const Tab& tab : kTabs)
        tabImages_.push_back(loadImage(tab.image));
}

HandPaintedScreen::~HandPaintedScreen() {
    for (const Text& text : fixedTexts_)
        g_object_unref(text.layout);
    for (const auto& texts : cardTexts_)
        for (const Text& text : texts)
            g_object_unref(text.layout);
    for (PangoLayout* layout : ribbons_)
        g_object_unref(layout);
    cairo_surface_destroy(refresh_);
    for (cairo_surface_t* image : tabImages_)
        cairo_surface_destroy(image);
    g_object_unref(context_);
}

// Sizes and width are in user units scaled by PANGO_SCALE; text wider than width is ellipsized at
// the end. The caller owns the returned layout, which the destructor unrefs.
PangoLayout* HandPaintedScreen::makeLayout(const std::string& text, double size, bool bold, double width,
                                           PangoAlignment alignment) const {
    PangoLayout* layout = pango_layout_new(context_);
    PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC");
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text.c_str(), -1);
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_alignment(layout, alignment);
    return layout;
}

// grey < 0 stands for the theme red.
void HandPaintedScreen::addText(const std::string& text, double size, bool bold, double x, double y, double w,
                                double h, PangoAlignment alignment, double grey) {
    PangoLayout* layout = makeLayout(text, size, bold, w, alignment);
    // A negative grey selects the theme red; any other value is used for all three components.
    const bool red = grey < 0;
    fixedTexts_.push_back(
        {layout, x, y, h, red ? kRed[0] : grey, red ? kRed[1] : grey, red ? kRed[2] : grey});
}

cairo_surface_t* HandPaintedScreen::loadImage(const std::string& name) {
    // The @2x image with device scale 2 draws at half its pixel size in user units.
    cairo_surface_t* image = cairo_image_surface_create_from_png(resource(name + "@2x.png").c_str());
    cairo_surface_set_device_scale(image, 2, 2);
    return image;
}

void HandPaintedScreen::paintText(cairo_t* cr, const Text& text) {
    int width = 0, height = 0;
    pango_layout_get_size(text.layout, &width, &height);
    cairo_set_source_rgb(cr, text.r, text.g, text.b);
    // Centres the layout vertically in its box: in a 44-high box at y 20, a layout 20 high starts
    // at 20 + (44 − 20) / 2 = 32.
    cairo_move_to(cr, text.x, text.y + (text.height - height / double(PANGO_SCALE)) / 2);
    pango_cairo_show_layout(cr, text.layout);
}

void HandPaintedScreen::paintNavigationBar(cairo_t* cr) const {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, kWidth, kNavHeight);
    cairo_fill(cr);
    paintText(cr, fixedTexts_[0]);
    paintText(cr, fixedTexts_[1]);
    // The refresh image sits 38 from the right edge and 30 from the top.
    cairo_set_source_surface(cr, refresh_, kWidth - 14 - 24, 20 + 10);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, kHairline, kHairline, kHairline);
    cairo_rectangle(cr, 0, kNavHeight - 0.5, kWidth, 0.5);
    cairo_fill(cr);
}

void HandPaintedScreen::paintBottomBar(cairo_t* cr) const {
    const double top = kHeight - kBarHeight;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, top, kWidth, kBarHeight);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, kHairline, kHairline, kHairline);
    cairo_rectangle(cr, 0, top, kWidth, 0.5);
    cairo_fill(cr);
    for (size_t i = 0; i < kTabs.size(); ++i) {
        // (kWidth / 3 − 25) / 2 centres a 25-wide icon within its third of the bar.
        cairo_set_source_surface(cr, tabImages_[i], i * kWidth / 3 + (kWidth / 3 - 25) / 2, top + 3);
        cairo_paint(cr);
        paintText(cr, fixedTexts_[2 + i]);
    }
}

void HandPaintedScreen::paintCard(cairo_t* cr, int index) const {
    cairo_save(cr);
    // Each card starts 10 in, below the navigation bar, one cell height per index plus a 10
    // margin.
    cairo_translate(cr, 10, kNavHeight + index * kCellHeight + 10);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, kCardWidth, kCardHeight);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 0, kCardWidth, kCardHeight);
    // Clipping to the card keeps the rotated ribbon inside the card's corner.
    cairo_clip(cr);
    for (const Text& text : cardTexts_[index])
        paintText(cr, text);
    cairo_set_source_rgb(cr, kHairline, kHairline, kHairline);
    cairo_rectangle(cr, 0, 30, kCardWidth, 0.5);
    cairo_fill(cr);

    cairo_save(cr);
    // Moves the origin to the ribbon's centre, 30 from the card's right edge and 30 from the top;
    // the 110 × 20 band is drawn centred on it and turned 45°.
    cairo_translate(cr, kCardWidth - 85 + 55, 20 + 10);
    cairo_rotate(cr, M_PI / 4);
    cairo_set_source_rgb(cr, kRed[0], kRed[1], kRed[2]);
    cairo_rectangle(cr, -55, -10, 110, 20);
    cairo_fill(cr);
    // White text in a box 20 high from −10, so it is centred on the band.
    paintText(cr, {ribbons_[index], -55, -10, 20, 1, 1, 1});
    cairo_restore(cr);

    // The border goes over the content, as a layer's border does.
    cairo_set_source_rgb(cr, kHairline, kHairline, kHairline);
    cairo_set_line_width(cr, 1);
    // Inset by half the line width, so the 1-wide stroke covers 0 to 1 and stays inside the clip.
    cairo_rectangle(cr, 0.5, 0.5, kCardWidth - 1, kCardHeight - 1);
    cairo_stroke(cr);
    // Pops the card's translation and clip.
    cairo_restore(cr);
}

// Cards are drawn before the bars so the bars cover any card that reaches under them.
void HandPaintedScreen::paint(cairo_t* cr) const {
    cairo_set_source_rgb(cr, 242 / 255.0, 242 / 255.0, 242 / 255.0);
    cairo_paint(cr);
    for (int i = 0; i < kCards; ++i)
        paintCard(cr, i);
    paintNavigationBar(cr);
    paintBottomBar(cr);
}
