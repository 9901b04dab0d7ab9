#include "platform/render/TextLayouts.h"

#include "platform/render/Painter.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "tests/render/Canvas.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <string>

using platform::LineBreakMode;
using platform::TextStyle;
using platform::render::TextLayouts;

namespace {

std::string repeated(const std::string& piece, std::size_t bytes) {
    std::string text;
    while (text.size() < bytes)
        text += piece;
    return text;
}

struct Line {
    int start;
    int top, bottom;
    int width;
};

Line lineAt(PangoLayout* layout, int index) {
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    for (int i = 0; i < index; ++i)
        pango_layout_iter_next_line(iter);
    Line line{};
    line.start = pango_layout_iter_get_index(iter);
    pango_layout_iter_get_line_yrange(iter, &line.top, &line.bottom);
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    line.width = logical.width;
    pango_layout_iter_free(iter);
    return line;
}

} // namespace

// A long text is laid out only as far as it shows; what shows is what the whole text's layout
// would show: the same lines, breaking at the same places, at the same heights, with the same
// ellipsis.
TEST(TextLayouts, ALongTextLaidOutAsFarAsItShowsShowsWhatItsWholeLayoutWould) {
    const struct {
        const char* name;
        std::string text;
    } texts[] = {
        {"digits without a blank", repeated("0123456789", 6000)},
        {"words", repeated("the worker came on time and cleaned the kitchen ", 6000)},
        {"Chinese", repeated("师傅准时到达，厨房打扫得很干净。", 6000)},
        {"short paragraphs", repeated("第一行 the first line\n", 6000)},
        {"blanks before closing marks", repeated("(a ) [bb ] 「你好」 , . ! ", 6000)},
        {"narrow glyphs", repeated("il.,;:|", 6000)},
        // Many bytes a line: more than a first guess of the narrowest glyphs lays out.
        {"digits among zero-width spaces", repeated("7\u200b\u200b\u200b", 40000)},
    };
    const struct {
        const char* name;
        TextStyle style;
        double width, height, reach;
    } boxes[] = {
        {"text view", {platform::Font::systemFont(12), LineBreakMode::WordWrap, 0, {}}, 335, 0, 93},
        {"label of any number of lines",
         {platform::Font::systemFont(14), LineBreakMode::WordWrap, 0, {}},
         200,
         60,
         60},
        {"label of two lines, truncated",
         {platform::Font::systemFont(17), LineBreakMode::TailTruncation, 2, platform::TextAlignment::Center},
         200,
         100,
         100},
        {"character wrap",
         {platform::Font::systemFont(14), LineBreakMode::CharacterWrap, 0, {}},
         150,
         80,
         80},
    };
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    platform::TextMeasure::prepareContext(context);
    for (const auto& text : texts) {
        for (const auto& box : boxes) {
            SCOPED_TRACE(std::string(text.name) + ", " + box.name);
            auto owner = platform::View::make();
            TextLayouts cut;
            const auto& shown =
                cut.layoutFor(*owner, 0, text.text, box.style, box.width, box.height, box.reach);
            EXPECT_FALSE(shown.complete);
            // The whole text laid out as the painter would without a reach.
            PangoLayout* all = pango_layout_new(context);
            platform::TextMeasure::configureLayout(all, text.text, box.style, box.width);
            if (box.style.numberOfLines == 0) {
                EXPECT_LT(pango_layout_get_line_count(shown.layout), pango_layout_get_line_count(all));
            }
            // A text view's height is that of the lines laid out; a label's is that of those shown.
            if (box.style.numberOfLines == 0 && box.height > 0) {
                TextLayouts whole;
                const auto& expected =
                    whole.layoutFor(*owner, 0, text.text, box.style, box.width, box.height);
                EXPECT_TRUE(expected.complete);
                EXPECT_DOUBLE_EQ(shown.height, expected.height);
                EXPECT_EQ(shown.overflows, expected.overflows);
            }
            int needed = 0;
            for (; needed < pango_layout_get_line_count(all); ++needed) {
                const Line expected = lineAt(all, needed);
                if (box.style.numberOfLines > 0 && needed >= box.style.numberOfLines)
                    break;
                if (expected.top / double(PANGO_SCALE) >= box.reach)
                    break;
                ASSERT_LT(needed, pango_layout_get_line_count(shown.layout));
                const Line got = lineAt(shown.layout, needed);
                EXPECT_EQ(got.start, expected.start) << "line " << needed;
                EXPECT_EQ(got.top, expected.top) << "line " << needed;
                EXPECT_EQ(got.bottom, expected.bottom) << "line " << needed;
                EXPECT_EQ(got.width, expected.width) << "line " << needed;
            }
            g_object_unref(all);
            EXPECT_GT(needed, 0);
        }
    }
    g_object_unref(context);
}

// A long text view lays out only the lines it shows, from the line its top cuts: typing at the
// end brings the end into view and lays out those few lines once per key, a paint with nothing
// changed lays out nothing, and neither does a change above what shows.
TEST(TextLayouts, TypingAtTheEndOfALongTextViewLaysOutOnlyTheLinesAtItsEnd) {
    auto root = platform::View::make({0, 0, 375, 667});
    root->setBackgroundColor(platform::Color::white());
    auto textView = platform::TextView::make({15, 80, 345, 101});
    const std::string text = repeated("the worker came on time and cleaned the kitchen ", 20000);
    textView->setText(text);
    root->addSubview(textView);
    Canvas canvas(375, 667);
    const TextLayouts& texts = canvas.painter().textLayouts();
    canvas.paint(*root);
    const std::size_t first = texts.layoutsBuilt();

    textView->insertText("x");
    ASSERT_GT(textView->contentOffset().y, 0) << "the end came into view";
    canvas.paint(*root);
    EXPECT_EQ(texts.layoutsBuilt(), first + 1);
    canvas.paint(*root);
    EXPECT_EQ(texts.layoutsBuilt(), first + 1);
    textView->insertText("y");
    EXPECT_FALSE(canvas.paintChanges(*root).empty());
    EXPECT_EQ(texts.layoutsBuilt(), first + 2);

    textView->setText("T" + textView->text().substr(1));
    canvas.paint(*root);
    EXPECT_EQ(texts.layoutsBuilt(), first + 2);
}
