/*
 * Tests TRVNServiceCell, the cell built from the layout for a service type, placed on the screen
 * and filled from an order record. The fixture records each price the cell hands to its order
 * block, so tests can check that only a confirmed quote leaves the cell. Cases cover the quote
 * entry with its validation and confirmation alerts, and which rows each service shows and where.
 * They also cover how wrapping text grows rows and how sizes scale with the screen width.
 */
#include "OrderListFixture.h"
#include "orders/TRVNGrabView.h"
#include "orders/TRVNServiceCell.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace {

// One service cell on the screen, as the detail hands it out, with its price callback recorded.
class DetailCells : public OrderListFixture {
protected:
    // Builds the cell for a service type, 400 high at y 64 across the screen's width, and fills it
    // from a record kept in shown. Every price its order block receives is appended to handed;
    // later refreshes reuse the same record.
    std::shared_ptr<TRVNServiceCell> show(long long type, const Value& fields) {
        auto cell = TRVNServiceCell::make(*TRVNServiceCell::layoutFor(type));
        cell->setFrame({0, 64, screenView()->bounds().width(), 400});
        screenView()->addSubview(cell);
        shown = orderRecord(fields);
        cell->refreshView(shown, {0, 0});
        cell->setOrderBlock([this](const std::string& price) { handed.push_back(price); });
        return cell;
    }
    // A sized row's height for a text on this screen: its measured height across the whole row
    // past the name, at least 20.
    static double sizedHeight(const std::string& text) {
        const double f = platform::Screen::layoutScale();
        // The layout scale is the screen width over 320. At 375 wide that is 1.171875, so the
        // width is 375 - 70.3125 - 20 = 284.6875.
        const double width = platform::Screen::main().bounds().width() - 60 * f - 20;
        return std::max(20.0,
                        TRVNTool::calculationTextSize(text, platform::Font::systemFont(13 * f),
                                                      {width, 32767}, platform::LineBreakMode::CharacterWrap)
                            .height);
    }
    // The entry counts as shown only when the price field, the confirm button and the status
    // panel's separator are all visible.
    bool entryShown(const TRVNServiceCell& cell) const {
        return !cell.priceField()->isHidden() && !cell.confirmButton()->isHidden() &&
               !cell.statusPanel()->viewWithTag(TRVNServiceCell::separatorTag)->isHidden();
    }

    // The record the cell displays, kept so a test can change it and refresh the same cell.
    std::shared_ptr<TRVNOrder> shown;
    // Each price passed to the cell's order block, in the order handed.
    std::vector<std::string> handed;
};

TEST_F(DetailCells, anApplianceCleaningOrderAsksForItsQuoteOnlyWhileTaken) {
    // Status 1 with a price of 35 still shows 待报价, since no quote has been made yet.
    auto cell = show(3, {{"status", "1"}, {"price", "35"}});
    EXPECT_EQ(cell->reuseIdentifier(), "TRVNOrderDetailViewControllerWash");
    EXPECT_EQ(cell->statusLabel()->text(), "已接单");
    EXPECT_EQ(cell->priceRow()->labelContent->text(), "待报价");
    EXPECT_TRUE(entryShown(*cell));
    EXPECT_EQ(cell->priceField()->text(), "");
    EXPECT_EQ(cell->priceField()->placeholder(), "请输入订单金额");
    EXPECT_EQ(cell->priceField()->keyboardType(), platform::KeyboardType::DecimalPad);
    EXPECT_EQ(cell->confirmButton()->currentTitle(), "确认");
    // With the entry shown, the field runs from 10 to 275 and the button from 285 to 365, 10 apart
    // and 10 from the right edge.
    EXPECT_EQ(cell->confirmButton()->frame(), platform::Rect(285, 100.5, 80, 35));
    EXPECT_EQ(cell->priceField()->frame(), platform::Rect(10, 100.5, 265, 35));
    // The 155-high status panel ends at 165, and the details panel starts 10 below it at 175.
    EXPECT_EQ(cell->statusPanel()->frame(), platform::Rect(0, 10, 375, 155));
    EXPECT_DOUBLE_EQ(cell->detailsPanel()->frame().y(), 175);

    shown->setOrderStatus(std::string("2"));
    cell->refreshView(shown, {0, 0});
    EXPECT_EQ(cell->statusLabel()->text(), "待付款");
    EXPECT_EQ(cell->priceRow()->labelContent->text(), "￥35.00");
    EXPECT_TRUE(cell->priceField()->isHidden());
    EXPECT_TRUE(cell->confirmButton()->isHidden());
    // Without the entry the panel shrinks by 60 to 95, and the details move up the same 60 to 115.
    EXPECT_EQ(cell->statusPanel()->frame(), platform::Rect(0, 10, 375, 95));
    EXPECT_DOUBLE_EQ(cell->detailsPanel()->frame().y(), 115);
}

TEST_F(DetailCells, onlyAPlainPriceAboveZeroReachesTheConfirmation) {
    auto cell = show(3, {{"status", "1"}});
    struct Case {
        const char* text;
        bool accepted;
    };
    // Accepted: digits with at most one interior point and a value above zero. Refused: empty,
    // zero in any spelling, a leading or trailing point, a sign, a comma, and full-width digits.
    const Case cases[] = {
        {"12", true},   {"12.5", true}, {"0.5", true},  {"", false},   {"0", false},   {"00", false},
        {"0.0", false}, {".5", false},  {"12.", false}, {"-3", false}, {"1,5", false}, {"１２", false},
    };
    for (const auto& c : cases) {
        cell->priceField()->setText(c.text);
        ASSERT_TRUE(sim->tap(cell->confirmButton())) << c.text;
        const auto shownAlerts = alerts();
        // Each tap shows exactly one alert; only accepted texts get the confirmation's tag, the
        // rest a plain error.
        ASSERT_EQ(shownAlerts.size(), 1u) << c.text;
        EXPECT_EQ(shownAlerts[0]->title(), "温馨提示");
        EXPECT_EQ(shownAlerts[0]->message(), c.accepted ? "确认后不能再修改" : "请输入正确的价格") << c.text;
        EXPECT_EQ(shownAlerts[0]->tag() == TRVNServiceCell::confirmAlertTag, c.accepted) << c.text;
        closeAlerts();
        EXPECT_EQ(cell->priceField()->text(), c.text) << "the typed text stays";
    }
    EXPECT_TRUE(handed.empty()) << "nothing goes on without the confirmation's 确定";
}

TEST_F(DetailCells, aPriceWhoseSumWithTheTipCannotBeShownGetsTheSameRefusal) {
    struct Case {
        std::string text;
        const char* tip;
        bool accepted;
    };
    const Case cases[] = {
        {std::string(400, '9'), "0", false},     // reads as infinity
        {std::string(300, '9'), "0", false},     // finite, 300 digits before the point
        {"1" + std::string(9, '0'), "0", false}, // ten digits
        {"999999999.99", "0", true},
        {"999999999.995", "0", false}, // shows as 1000000000.00
        {"999999995", "5", false},     // the sum has ten digits
        {"999999994.99", "5", true},
        {"12.5", "5", true},
    };
    for (const auto& c : cases) {
        // A fresh cell per case carries that case's tip, and it is removed afterwards so cells do
        // not pile up on the screen.
        auto cell = show(3, {{"status", "1"}, {"tip", c.tip}});
        cell->priceField()->setText(c.text);
        ASSERT_TRUE(sim->tap(cell->confirmButton())) << c.text;
        // A sum beyond 999999999.99 gets the same message as malformed text, on the same tap. For
        // example, 999999995 + 5 has ten digits before the point.
        EXPECT_EQ(alertMessages(),
                  std::vector<std::string>{c.accepted ? "确认后不能再修改" : "请输入正确的价格"})
            << c.text << " + " << c.tip;
        closeAlerts();
        cell->removeFromSuperview();
    }
}

TEST_F(DetailCells, theConfirmationHandsOnTheTextOfTheTapAndCancelHandsOnNothing) {
    // Types 2 and 4 ask with a question mark; button 0 cancels and button 1 hands the price on.
    for (long long type : {2, 4}) {
        handed.clear();
        auto cell = show(type, {{"status", "1"}, {"types", std::to_string(type)}});
        cell->priceField()->setText("12");
        ASSERT_TRUE(sim->tap(cell->confirmButton()));
        EXPECT_EQ(alertMessages(), std::vector<std::string>{"确认后不能再修改?"}) << type;
        ASSERT_TRUE(sim->tapAlertButton(0));
        EXPECT_TRUE(handed.empty()) << "取消";

        sim->advance(platform::PopupView::leaveSeconds); // the alert fades out first
        ASSERT_TRUE(sim->tap(cell->confirmButton())) << "a second tap asks again";
        // The field changes while the alert is up, yet the text captured at the tap, 12, is what
        // goes on, not 99.
        cell->priceField()->setText("99");
        ASSERT_TRUE(sim->tapAlertButton(1));
        EXPECT_EQ(handed, std::vector<std::string>{"12"}) << "the text as it was at the tap";
        cell->removeFromSuperview();
        // The fade-out is waited for so the next type's alert count starts clean.
        sim->advance(platform::PopupView::leaveSeconds);
    }
}

TEST_F(DetailCells, theReturnKeyAndATouchOutsideEndTheEditingOfThePrice) {
    auto cell = show(4, {{"status", "1"}});
    ASSERT_TRUE(sim->tap(cell->priceField()));
    ASSERT_TRUE(cell->priceField()->isFirstResponder());
    ASSERT_TRUE(sim->pressReturn());
    EXPECT_FALSE(cell->priceField()->isFirstResponder());

    ASSERT_TRUE(sim->tap(cell->priceField()));
    // Tapping another label in the cell also ends the editing.
    ASSERT_TRUE(sim->tap(cell->serviceLabel()));
    EXPECT_FALSE(cell->priceField()->isFirstResponder());
}

// Where the details panel ends, by service, for an address and a remark of one 20-point line
// each; a taller line adds what it takes beyond 20.
TEST_F(DetailCells, eachServiceShowsItsRowsAndItsPanelEndsWhereTheTableSays) {
    struct Case {
        long long type;
        const char* status;
        bool remark;
        double bottom;
        std::vector<int> rows; // shown, top to bottom
    };
    // Rows are tags 23 to 29; bottom is the panel's maxY when the address and the remark each fit
    // one 20-point line.
    const Case cases[] = {
        {1, "1", false, 245, {23, 24, 25}},
        {1, "2", true, 275, {23, 24, 25, 26}},
        {2, "1", false, 275, {23, 24}},
        {2, "2", true, 245, {23, 24, 25}},
        {3, "1", true, 335, {23, 24, 25, 26}},
        {3, "3", false, 245, {23, 24, 25}},
        {4, "1", false, 335, {23, 24, 25, 26}},
        {4, "2", true, 305, {23, 24, 25, 26, 27}},
        {5, "1", false, 305, {23, 24, 25, 26, 27, 28}},
        {5, "3", true, 335, {23, 24, 25, 26, 27, 28, 29}},
        {6, "1", false, 275, {23, 25, 26, 27, 28}},
        {7, "2", true, 305, {23, 25, 26, 27, 28, 29}},
    };
    for (const auto& c : cases) {
        auto cell = show(c.type, {{"types", std::to_string(c.type)},
                                  {"status", c.status},
                                  {"beizhu", c.remark ? "请带鞋套" : ""},
                                  {"field003", "F3"},
                                  {"field004", "5000"},
                                  {"field005", "无"},
                                  {"field006", "是"}});
        // Adds each wrapped text's excess over 20: always the address, the remark only when
        // present. For example, an address measuring 40 moves the expected bottom down by 20.
        const double taller = sizedHeight(TRVNOrder::text(shown->orderAddress())) - 20 +
                              (c.remark ? sizedHeight("请带鞋套") - 20 : 0);
        EXPECT_DOUBLE_EQ(cell->detailsPanel()->frame().maxY(), c.bottom + taller)
            << c.type << "/" << c.status;
        std::vector<int> visible;
        // Visible rows stack from 30, each 10 below the previous visible row's bottom, so the
        // first sits at 40; hidden or absent tags leave the stack where it was.
        double top = 30;
        for (int tag = 23; tag <= 29; ++tag) {
            auto row = cell->row(tag);
            if (!row || row->isHidden()) {
                continue;
            }
            visible.push_back(tag);
            EXPECT_DOUBLE_EQ(row->frame().y(), top + 10) << c.type << " row " << tag;
            top = row->frame().maxY();
        }
        EXPECT_EQ(visible, c.rows) << c.type << "/" << c.status;
        cell->removeFromSuperview();
    }
}

TEST_F(DetailCells, theHiringServicesShowTheirOwnFieldsAndWidenTheRowsAboveTheAddress) {
    struct Case {
        long long type;
        int tag;
        const char* name;
        const char* content;
    };
    const Case cases[] = {
        {5, 23, "房屋面积:", "120平米"},      {5, 24, "做饭口味:", "清淡"},
        {5, 25, "宠       物:", "猫"},        {5, 26, "是否住家:", "是"},
        {6, 23, "宝宝信息:", "120平米,清淡"}, {6, 26, "是否住家:", "是"},
        {7, 23, "预产时间:", "2015-06-01"},   {7, 26, "是否住家:", "清淡"},
        {7, 27, "面试时间:", nullptr},
    };
    // 70.3125 is the name width at the 375 scale, 60 × 1.171875.
    const double rowWidth = 355;
    const double name = 70.3125;
    for (const auto& c : cases) {
        auto cell = show(c.type, {{"types", std::to_string(c.type)},
                                  {"field001", "1433124000"},
                                  {"field002", c.type == 7 ? "1433124000" : "120平米"},
                                  {"field003", "清淡"},
                                  {"field004", "5000"},
                                  {"field005", "猫"},
                                  {"field006", "是"}});
        // Refreshes on the same cell change nothing more.
        cell->refreshView(shown, {0, 0});
        cell->refreshView(shown, {0, 0});
        auto row = cell->row(c.tag);
        ASSERT_NE(row, nullptr) << c.type << " row " << c.tag;
        EXPECT_EQ(row->labelName->text(), c.name);
        if (c.content) {
            EXPECT_EQ(row->labelContent->text(), c.content) << c.type << " row " << c.tag;
        }
        // Rows above the address get 355 - 2 × 70.3125 + 40 = 254.375.
        EXPECT_DOUBLE_EQ(row->labelContent->frame().width(), rowWidth - 2 * name + 40)
            << c.type << " " << c.tag;
        EXPECT_EQ(cell->priceRow()->labelName->text(), "心理价位:");
        EXPECT_EQ(cell->priceRow()->labelContent->text(), "5000");
        // The price row's content gets 200 - 140.625 + 40 = 99.375.
        EXPECT_DOUBLE_EQ(cell->priceRow()->labelContent->frame().width(), 200 - 2 * name + 40);
        // For these hiring services the status panel is 65 high and the details panel starts at
        // 85.
        EXPECT_EQ(cell->statusPanel()->frame().height(), 65);
        EXPECT_DOUBLE_EQ(cell->detailsPanel()->frame().y(), 85);
        EXPECT_DOUBLE_EQ(cell->row(28)->labelContent->frame().width(), rowWidth - name)
            << "the address takes the whole row past the name";
        EXPECT_EQ(cell->row(24) != nullptr, c.type == 5) << "only the nanny has a row 24";
        cell->removeFromSuperview();
    }
}

TEST_F(DetailCells, aWrappingAddressOrRemarkGrowsItsRowAndMovesTheRowsBelow) {
    const std::string longText(90, 'x');
    // For type 4 the address is row 24 and the fault description row 26.
    auto cell = show(4, {{"types", "4"}, {"status", "2"}, {"address", longText}, {"beizhu", longText}});
    auto address = cell->row(24);
    const double measured = sizedHeight(longText);
    // Ninety x's must span over two lines, or the growth below would not be tested.
    ASSERT_GT(measured, 2 * sizedHeight("x")) << "the text must need several lines";
    EXPECT_DOUBLE_EQ(address->frame().height(), measured);
    EXPECT_DOUBLE_EQ(address->labelContent->frame().height(), measured);
    EXPECT_DOUBLE_EQ(address->labelName->frame().height(), 20);
    EXPECT_DOUBLE_EQ(cell->row(25)->frame().y(), address->frame().maxY() + 10);
    EXPECT_DOUBLE_EQ(cell->row(26)->frame().height(), 20) << "the fault description stays one line";
    // Both texts grow, so the bottom is 265 plus both measured heights; at one 20-point line each
    // this gives 305, as in the table for type 4, status 2 with a remark.
    EXPECT_DOUBLE_EQ(cell->detailsPanel()->frame().maxY(), 265 + 2 * measured);
}

TEST_F(DetailCells, sizesFollowTheScreenWidth) {
    struct Case {
        platform::Size screen;
        double name;
        double font;
        double priceName;
    };
    // At 320 the scale is 1. At 375 every size is 1.171875 times larger: name 60 → 70.3125, font
    // 13 → 15.234375, price name 30 → 35.15625.
    const Case cases[] = {{{320, 568}, 60, 13, 30}, {{375, 667}, 70.3125, 15.234375, 35.15625}};
    for (const auto& c : cases) {
        // The screen changes before the cell is built, so its layout reads the new width.
        startPhone(c.screen);
        auto cell = show(1, {{"types", "1"}, {"status", "1"}, {"price", "88"}, {"field002", "3"}});
        EXPECT_DOUBLE_EQ(cell->row(23)->labelName->frame().width(), c.name) << c.screen.width;
        EXPECT_DOUBLE_EQ(cell->row(23)->labelContent->font().pointSize, c.font);
        EXPECT_DOUBLE_EQ(cell->statusLabel()->font().pointSize, c.font);
        EXPECT_DOUBLE_EQ(cell->priceRow()->labelName->frame().width(), c.priceName);
        EXPECT_DOUBLE_EQ(cell->priceRow()->labelContent->frame().x(), c.priceName);
        EXPECT_EQ(cell->priceRow()->labelContent->text(), "￥88.00") << "part-time hours take no quote";
        EXPECT_EQ(cell->row(25)->labelContent->text(), "3小时");
        // Type 1 has no price field at all, not just a hidden one.
        EXPECT_EQ(cell->priceField(), nullptr);
    }
}

} // namespace
