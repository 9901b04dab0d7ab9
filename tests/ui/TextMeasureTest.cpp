/*
 * Tests TextMeasure's size and fits functions, and Label's sizeToFit, which must agree with them.
 * A zero in a bound means no limit in that direction: {0, 0} measures on one line, {100, 0} wraps
 * at 100 with any height, and {100, 30} also caps the height. fits answers whether every line
 * shows in a box without breaking text where it may not be broken, such as before a Chinese comma
 * or inside a number.
 */
#include "platform/ui/TextMeasure.h"

#include "platform/ui/Label.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(TextMeasure, WrapsWithinWidthAndGrowsWithLines) {
    Font font = Font::systemFont(16);
    std::string text = "您的网络不太给力，请稍后再试您的网络不太给力，请稍后再试";
    Size oneLine = TextMeasure::size("您的网络", font, {0, 0});
    // Four CJK glyphs at 16 points are each close to a full em wide, so the line is wider than 90
    // percent of 64.
    EXPECT_GT(oneLine.width, 4 * 16 * 0.9);
    EXPECT_GT(oneLine.height, 16);
    Size wrapped = TextMeasure::size(text, font, {100, 0});
    EXPECT_LE(wrapped.width, 100);
    // The long text needs at least four lines at width 100; the 1-point slack allows for rounding.
    EXPECT_GE(wrapped.height, 4 * oneLine.height - 1);
    Size twoLines = TextMeasure::size(text, font, {100, 0}, LineBreakMode::TailTruncation, 2);
    // A two-line limit with tail truncation gives two lines' height, give or take 2 points.
    EXPECT_NEAR(twoLines.height, 2 * oneLine.height, 2);
    Size capped = TextMeasure::size(text, font, {100, 30});
    EXPECT_EQ(capped.height, 30);
}

TEST(TextMeasure, BoldIsWiderAndEmptyIsZero) {
    std::string text = "Grab orders 接单";
    EXPECT_GT(TextMeasure::size(text, Font::boldSystemFont(14), {}).width,
              TextMeasure::size(text, Font::systemFont(14), {}).width);
    // Empty text measures zero even when a width is given.
    EXPECT_EQ(TextMeasure::size("", Font::systemFont(14), {100, 0}), (Size{0, 0}));
    // Bytes that are not UTF-8 keep the rest of the text.
    EXPECT_GT(TextMeasure::size(std::string("ab\xff") + "cd", Font::systemFont(14), {}).width,
              TextMeasure::size("ab", Font::systemFont(14), {}).width);
}

TEST(TextMeasure, LabelFitsItsText) {
    auto label = Label::make({0, 0, 10, 10});
    label->setFont(Font::systemFont(20));
    label->setText("您还没有订单呢");
    label->sizeToFit();
    // sizeToFit measures with no bounds, so the frame must equal an unbounded measurement of the
    // same text and font.
    EXPECT_EQ(label->frame().size, TextMeasure::size("您还没有订单呢", Font::systemFont(20), {}));
    EXPECT_FALSE(label->isUserInteractionEnabled());
}

TEST(TextMeasure, EachLineBreakModeKeepsWithinTheWidth) {
    Font font = Font::systemFont(16);
    double line = TextMeasure::size("aaaa", font, {}).height;
    // Room for "aaaa bb" but not for both words.
    double width = TextMeasure::size("aaaa bb", font, {}).width;
    Size words = TextMeasure::size("aaaa bbbb", font, {width, 0}, LineBreakMode::WordWrap);
    EXPECT_NEAR(words.height, 2 * line, 1);
    // Word wrap puts "bbbb" on a second line, so the result is as wide as the wider line.
    EXPECT_NEAR(words.width, TextMeasure::size("bbbb", font, {}).width, 1); // the wider word
    // A word longer than the width is broken between characters.
    Size characters = TextMeasure::size("aaaabbbbbbbb", font, {width, 0}, LineBreakMode::CharacterWrap);
    EXPECT_GE(characters.height, 2 * line - 1);
    EXPECT_LE(characters.width, width);
    // A one-line limit keeps the height at one line and truncates to the width.
    Size truncated = TextMeasure::size("aaaa bbbb", font, {width, 0}, LineBreakMode::TailTruncation, 1);
    EXPECT_NEAR(truncated.height, line, 1);
    EXPECT_LE(truncated.width, width);
}

TEST(TextMeasure, ChineseTextWrapsByItsLineBreakingRulesInEveryMode) {
    // Commas, full stops and closing brackets never begin a line; numbers stay whole.
    const std::string address = "北京市东城区东直门南大街甲3号院，进小区南门后右手第二栋楼4单元602室（请按门"
                                "铃，家中有老人行动不便，请耐心等候）。";
    for (auto mode : {LineBreakMode::CharacterWrap, LineBreakMode::WordWrap}) {
        TextStyle style;
        style.font = Font::systemFont(15.234375);
        style.lineBreakMode = mode;
        style.numberOfLines = 0;
        // Every width from 100 to 260 in 1-point steps, with an odd point size, so breaks land in
        // many places. Measuring with a 32767 height gives the laid-out height, and fits with that
        // height fails only if some line broke where it may not.
        for (double width = 100; width <= 260; width += 1) {
            const Size size = TextMeasure::size(address, style, {width, 32767});
            EXPECT_TRUE(TextMeasure::fits(address, style, {width, size.height}))
                << "a line breaks where Chinese may not, at width " << width << " in mode " << int(mode);
        }
    }
}

TEST(TextMeasure, TextFitsABoxWhenEveryLineShowsAndNoNumberIsBroken) {
    struct Case {
        const char* text;
        double points;
        int lines;
        Size box;
        bool fits;
    };
    const Case cases[] = {
        // A phone number in the order list's 100-point label at 375 points wide.
        {"15800004444", 16.40625, 0, {100, 40}, false},
        {"15800004444", 16.40625, 0, {120, 40}, true},
        // One line taller than its box still shows, as the painter shows the first line.
        {"接单", 17, 1, {87, 20}, true},
        {"接单成功请与客户电话确认", 17, 1, {100, 20}, false},
        {"接单成功请与客户电话确认", 17, 0, {100, 20}, false},
        {"接单成功请与客户电话确认", 17, 0, {100, 80}, true},
        {"接单成功请与客户电话确认", 17, 2, {100, 80}, false},
        {"", 17, 1, {0, 0}, true},
    };
    for (const auto& one : cases) {
        TextStyle style;
        style.font = Font::systemFont(one.points);
        style.numberOfLines = one.lines;
        EXPECT_EQ(TextMeasure::fits(one.text, style, one.box), one.fits)
            << one.text << " in " << one.box.width << " x " << one.box.height << ", " << one.lines
            << " lines";
    }
}
