/*
 * Unit-tests the card row view and the empty-list placeholder on simulated phones of several
 * widths. Each test starts a phone with startPhone before making a view, and the expected frames
 * and fonts differ with that phone's width. Most expected values are the 320-point ones scaled by
 * width/320.
 */
#include "GrabFixture.h"
#include "orders/TRVNGrabView.h"
#include "orders/TRVNNoOrder.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextMeasure.h"

using platform::Rect;

// Adds nothing to the fixture; it only names this suite.
class OrderRows : public GrabFixture {};

TEST_F(OrderRows, RowLabelsFollowTheScreensScaleAndTheRemarkUsesTheUnscaledOffset) {
    struct Case {
        platform::Size screen;
        double name; // the scaled name width
        double font; // the scaled font size
    };
    // Widths and fonts scale by screen width over 320. At 375 the factor is 1.171875, so 60
    // becomes 70.3125 and 13 becomes 15.234375. At 414 it is 1.29375, giving 77.625 and 16.81875.
    const Case cases[] = {
        {{320, 568}, 60, 13}, {{375, 667}, 70.3125, 15.234375}, {{414, 736}, 77.625, 16.81875}};
    for (const auto& c : cases) {
        startPhone(c.screen);
        auto row = TRVNGrabView::make({10, 51, 335, 20});
        SCOPED_TRACE(c.screen.width);
        EXPECT_EQ(row->labelName->frame(), (Rect{0, 0, c.name, 20}));
        // Content fills the row between the name column and a column of equal width on the right:
        // at 375, 335 - 2 × 70.3125 = 194.375.
        EXPECT_EQ(row->labelContent->frame(), (Rect{c.name, 0, 335 - 2 * c.name, 20}));
        // The remark starts 60 points from the row's right end at every width (335 - 60 = 275),
        // while its width still scales.
        EXPECT_EQ(row->labelRemarks->frame(), (Rect{275, 0, c.name, 20}));
        for (const auto& label : {row->labelName, row->labelContent, row->labelRemarks})
            EXPECT_DOUBLE_EQ(label->font().pointSize, c.font);
    }
}

TEST_F(OrderRows, At375TheRowOfACardIsSplitAsItsOwnersExpect) {
    startPhone({375, 667});
    auto row = TRVNGrabView::make({10, 51, 335, 20});
    // The row holds exactly three labels, with the name first and the remark last.
    ASSERT_EQ(row->subviews().size(), 3u);
    EXPECT_EQ(row->subviews()[0], row->labelName);
    EXPECT_EQ(row->subviews()[2], row->labelRemarks);
    EXPECT_DOUBLE_EQ(row->labelContent->frame().size.width, 194.375);
    // 275 + 70.3125 = 345.3125, ten points beyond the 335-wide row.
    EXPECT_DOUBLE_EQ(row->labelRemarks->frame().maxX(), 345.3125); // past the row's right edge
    EXPECT_EQ(row->labelName->textColor(), platform::Color::rgb(174, 174, 174));
    EXPECT_EQ(row->labelRemarks->textColor(), platform::Color::systemRed());
    EXPECT_EQ(row->labelRemarks->textAlignment(), platform::TextAlignment::Right);
    EXPECT_TRUE(row->labelRemarks->isHidden());
    EXPECT_FALSE(row->labelContent->isHidden());
    // Content wraps onto as many lines as it needs, while the name stays on one line.
    EXPECT_EQ(row->labelContent->numberOfLines(), 0);
    EXPECT_EQ(row->labelName->numberOfLines(), 1);
}

TEST_F(OrderRows, ContentFitsTheWholeRowUnlessARemarkKeepsTheLastColumn) {
    const std::string address = "北京市朝阳区示例路1号院3号楼3单元201室";
    struct Case {
        platform::Size screen;
        double rowWidth;
        double plain; // content width and height without a remark
        double plainHeight;
        double remarked; // with one
        double remarkedHeight;
    };
    // Plain content is the row minus one name column (280 - 60 = 220, 335 - 70.3125 = 264.6875). A
    // remark with text takes a second column (280 - 120 = 160, 194.375 at 375). The heights are
    // those of the wrapped address.
    const Case cases[] = {{{320, 568}, 280, 220, 38, 160, 38}, {{375, 667}, 335, 264.6875, 45, 194.375, 45}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.width);
        startPhone(c.screen);
        auto row = TRVNGrabView::make({10, 51, c.rowWidth, 20});
        row->labelContent->setText(address);
        // The first fitContent sees the remark shown but empty, and content still spans the whole
        // row, so an empty remark keeps no column.
        row->labelRemarks->setHidden(false);
        row->fitContent();
        EXPECT_EQ(row->labelContent->frame(), (Rect{TRVNGrabView::nameWidth(), 0, c.plain, c.plainHeight}));
        EXPECT_DOUBLE_EQ(row->frame().height(), c.plainHeight);

        row->labelRemarks->setText("加急");
        row->fitContent();
        EXPECT_EQ(row->labelContent->frame(),
                  (Rect{TRVNGrabView::nameWidth(), 0, c.remarked, c.remarkedHeight}));
        EXPECT_DOUBLE_EQ(row->frame().height(), c.remarkedHeight);
        // fitContent leaves the remark at the row's width minus 60.
        EXPECT_DOUBLE_EQ(row->labelRemarks->frame().x(), c.rowWidth - 60) << "the remark keeps its place";
        for (const auto& label : {row->labelContent, row->labelRemarks})
            EXPECT_TRUE(platform::TextMeasure::fits(label->text(), label->textStyle(), label->bounds().size));
    }
}

TEST_F(OrderRows, PlaceholderCentresItsPictureAndStacksTheTwoLines) {
    struct Case {
        platform::Size screen;
        Rect frame;
        Rect picture;
        double line1;
        double line2;
    };
    // The picture is centred and scales like the rows. At 320 it is 125 × 70 at x = (320 - 125) /
    // 2 = 97.5. At 375 it is 146.484375 × 82.03125 at x = 114.2578125. The first line sits 10
    // points below the picture (137 + 70 + 10 = 217), and the second sits 25 points below the
    // first.
    const Case cases[] = {
        {{320, 568}, {0, 64, 320, 454}, {97.5, 137, 125, 70}, 217, 242},
        {{375, 667}, {0, 64, 375, 553}, {114.2578125, 174.46875, 146.484375, 82.03125}, 266.5, 291.5},
    };
    for (const auto& c : cases) {
        startPhone(c.screen);
        SCOPED_TRACE(c.screen.width);
        auto placeholder = TRVNNoOrder::make(c.frame);
        // The picture is expected as the placeholder's first subview.
        auto picture = std::dynamic_pointer_cast<platform::ImageView>(placeholder->subviews().at(0));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->frame(), c.picture);
        ASSERT_TRUE(picture->image());
        EXPECT_EQ(placeholder->labelPrompt1()->frame(), (Rect{10, c.line1, c.frame.size.width - 20, 20}));
        EXPECT_EQ(placeholder->labelPrompt2()->frame(), (Rect{10, c.line2, c.frame.size.width - 20, 20}));
        EXPECT_DOUBLE_EQ(placeholder->labelPrompt1()->font().pointSize, 20);
        EXPECT_DOUBLE_EQ(placeholder->labelPrompt2()->font().pointSize, 16);
        EXPECT_EQ(placeholder->backgroundColor(), platform::Color::rgb(246, 246, 246));
    }
}

TEST_F(OrderRows, PlaceholderTakesTwoLinesFromAnArrayOfAtLeastTwo) {
    startPhone({375, 667});
    auto placeholder = TRVNNoOrder::make({0, 64, 375, 553});
    auto lines = [&] {
        return std::pair{placeholder->labelPrompt1()->text(), placeholder->labelPrompt2()->text()};
    };
    EXPECT_EQ(lines(), (std::pair<std::string, std::string>{"暂无订单", "点击右上角刷新或等待推送消息"}));
    // An array of one entry changes nothing, and the default lines stay.
    placeholder->setArrayContent({"收工"});
    EXPECT_EQ(lines(), (std::pair<std::string, std::string>{"暂无订单", "点击右上角刷新或等待推送消息"}));
    // With three entries only the first two are used.
    placeholder->setArrayContent({"一", "二", "三"});
    EXPECT_EQ(lines(), (std::pair<std::string, std::string>{"一", "二"}));

    screenView()->addSubview(placeholder);
    // hideView takes the placeholder out of its superview rather than only hiding it.
    placeholder->hideView();
    EXPECT_FALSE(placeholder->superview());
}
