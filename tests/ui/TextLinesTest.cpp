#include "platform/ui/TextLines.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <random>
#include <vector>

using namespace platform;

namespace {

constexpr double width = 335;

std::string repeated(const std::string& piece, std::size_t bytes) {
    std::string text;
    while (text.size() < bytes)
        text += piece;
    return text;
}

TextStyle style12() {
    TextStyle style;
    style.font = Font::systemFont(12);
    return style;
}

// The lines of the whole text laid out at once, as the truth.
std::vector<TextLines::Line> wholeLayout(const std::string& text, const TextStyle& style) {
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    TextMeasure::prepareContext(context);
    PangoLayout* layout = pango_layout_new(context);
    TextMeasure::configureLayout(layout, text, style, width);
    std::vector<TextLines::Line> lines;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        int top = 0, bottom = 0;
        pango_layout_iter_get_line_yrange(iter, &top, &bottom);
        lines.push_back({static_cast<std::size_t>(pango_layout_iter_get_index(iter)),
                         top / double(PANGO_SCALE), bottom / double(PANGO_SCALE)});
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    g_object_unref(layout);
    g_object_unref(context);
    return lines;
}

void expectSameLines(const TextLines& found, const std::string& text, const std::string& what) {
    const auto truth = wholeLayout(text, style12());
    ASSERT_EQ(found.lines().size(), truth.size()) << what;
    for (std::size_t i = 0; i < truth.size(); ++i) {
        EXPECT_EQ(found.lines()[i].start, truth[i].start) << what << ", line " << i;
        EXPECT_NEAR(found.lines()[i].top, truth[i].top, 1e-6) << what << ", line " << i;
        EXPECT_NEAR(found.lines()[i].bottom, truth[i].bottom, 1e-6) << what << ", line " << i;
    }
    EXPECT_NEAR(found.height(), truth.back().bottom, 1e-6) << what;
}

} // namespace

// Texts several windows long, of every kind that wraps differently: the lines found a window at a
// time are the whole layout's.
TEST(TextLines, AreTheLinesOfTheWholeTextLaidOutAtOnce) {
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"empty", ""},
        {"one line", "the worker came"},
        {"words", repeated("the worker came on time and cleaned the kitchen ", 6000)},
        {"digits", repeated("0123456789", 6000)},
        {"Chinese with closing marks", repeated("师傅准时到达，打扫了厨房（很干净）。", 6000)},
        {"paragraphs and blank lines",
         repeated("第一段：师傅准时\n\n第二段 the worker came on time and more\n", 6000)},
        {"a trailing line break", "两行\n"},
    };
    for (const auto& [what, text] : texts) {
        TextLines lines;
        lines.update(text, style12(), width);
        expectSameLines(lines, text, what);
    }
}

// Typing at the end, a paste, deletions and a change in the middle are followed line for line.
TEST(TextLines, FollowEveryChangeOfTheText) {
    TextLines lines;
    std::string text = repeated("师傅准时上门，the worker came on time 0123456789012345 ", 5000);
    lines.update(text, style12(), width);
    for (const std::string key :
         {"好", " ", "x", "\n", "，", "长长长长长长长长长长长长长长长长长长长长长长长长长长长长"}) {
        text += key;
        lines.update(text, style12(), width);
        expectSameLines(lines, text, "after typing '" + key + "'");
    }
    text += repeated("0123456789", 3000);
    lines.update(text, style12(), width);
    expectSameLines(lines, text, "after a paste");
    for (int i = 0; i < 40; ++i)
        text.pop_back();
    lines.update(text, style12(), width);
    expectSameLines(lines, text, "after deleting");
    text.replace(700, 3, "The");
    lines.update(text, style12(), width);
    expectSameLines(lines, text, "after a change in the middle");
    text = "短";
    lines.update(text, style12(), width);
    expectSameLines(lines, text, "after a new text");
}

// Edits in the middle of a long text, where the lines after the change are the old ones moved:
// a key that leaves the breaks alone, one that moves every break after it, a line break, a
// deletion across lines, a paste of many lines and a change that makes the text shorter.
TEST(TextLines, FollowEditsInTheMiddleLineForLine) {
    struct Edit {
        const char* what;
        std::size_t at;
        std::size_t removed;
        std::string inserted;
    };
    const std::vector<Edit> edits = {
        {"a letter in a word", 30000, 0, "x"},
        {"a Chinese character", 20001, 0, "好"},
        {"a blank that moves the breaks after it", 15000, 0, " "},
        {"a line break", 40000, 0, "\n"},
        {"a backspace", 40000, 1, ""},
        {"a deletion across lines", 10000, 900, ""},
        {"a paste of many lines", 5000, 0, repeated("第一段 the worker\n", 3000)},
        {"a word of the start", 0, 3, "The"},
        {"a key before the end", 1, 0, "7"},
    };
    TextLines lines;
    std::string text = repeated("师傅准时上门，the worker came on time 0123456789012345 ", 60000);
    lines.update(text, style12(), width);
    for (const Edit& edit : edits) {
        // Both ends on a character's start, so the text stays UTF-8.
        auto characterStart = [&](std::size_t index) {
            while (index > 0 && index < text.size() &&
                   (static_cast<unsigned char>(text[index]) & 0xC0) == 0x80)
                --index;
            return std::min(index, text.size());
        };
        const std::size_t start = characterStart(edit.at);
        std::size_t end = std::min(start + edit.removed, text.size());
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        text.replace(start, end - start, edit.inserted);
        lines.update(text, style12(), width);
        expectSameLines(lines, text, edit.what);
    }
}

// Many small edits anywhere, of pieces that wrap differently (words, a long word, Chinese, line
// breaks, joined emoji, flags whose pairing hangs on what stands before them): after each the lines
// are the whole layout's. The seed is fixed, so a failure comes back the same.
TEST(TextLines, FollowRandomEditsAnywhere) {
    const std::vector<std::string> pieces = {"the ",
                                             "worker ",
                                             "came",
                                             " ",
                                             "  ",
                                             "\n",
                                             "\n\n",
                                             "师傅准时上门，",
                                             "0123456789",
                                             "supercalifragilisticexpialidocious",
                                             "👨‍👩‍👧",
                                             "🇨🇳🇯🇵",
                                             "🇨",
                                             "(",
                                             "12.50",
                                             "—",
                                             "e\u0301"};
    std::mt19937 random(37);
    std::string text = repeated("师傅 the worker came 🇨🇳 on time, 0123 (ok)\n", 3000);
    TextLines lines;
    lines.update(text, style12(), width);
    for (int edit = 0; edit < 300; ++edit) {
        auto characterStart = [&](std::size_t index) {
            while (index > 0 && index < text.size() &&
                   (static_cast<unsigned char>(text[index]) & 0xC0) == 0x80)
                --index;
            return std::min(index, text.size());
        };
        const std::size_t start = characterStart(random() % (text.size() + 1));
        std::size_t end = characterStart(std::min(text.size(), start + random() % 3 * (random() % 40)));
        end = std::max(end, start);
        std::string inserted;
        for (auto count = random() % 3; count > 0; --count)
            inserted += pieces[random() % pieces.size()];
        const std::string what = "edit " + std::to_string(edit) + " at " + std::to_string(start);
        text.replace(start, end - start, inserted);
        lines.update(text, style12(), width);
        expectSameLines(lines, text, what);
        if (::testing::Test::HasFailure())
            return;
    }
}

TEST(TextLines, TheLineAtAPointIsTheOneStandingThere) {
    TextLines lines;
    lines.update("一\n二\n三", style12(), width);
    const auto& all = lines.lines();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(lines.lineAt(-5).start, 0u);
    EXPECT_EQ(lines.lineAt(all[1].top).start, all[1].start);
    EXPECT_EQ(lines.lineAt(all[1].bottom - 0.1).start, all[1].start);
    EXPECT_EQ(lines.lineAt(1000).start, all[2].start);
}

// Bytes that are not UTF-8 are laid out as U+FFFD, three bytes each: the lines are found in that
// text, which is the one whose line starts they give.
TEST(TextLines, OfATextWithInvalidBytesAreThoseOfItsValidText) {
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"one invalid byte", "师傅\xff准时"},
        {"a few among words", repeated("the worker \xff came \xfe\xfd on time ", 3000)},
        {"many, with a text longer when made valid", repeated("\xff\xfe\xfd\xfc ", 15000)},
        {"a cut character at the end", repeated("师傅准时到达，", 2000) + "\xe5\xb8"},
    };
    for (const auto& [what, text] : texts) {
        TextLines lines;
        lines.update(text, style12(), width);
        const std::string valid = TextMeasure::validText(text);
        EXPECT_TRUE(lines.text() == valid) << what;
        expectSameLines(lines, text, what);
        for (const auto& line : lines.lines())
            EXPECT_LE(line.start, valid.size()) << what;
    }
}
