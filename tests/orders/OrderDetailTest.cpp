/*
 * Tests the order detail screen pushed over a plain list screen in the fixture's navigation
 * controller: the first row's cell and height for each order type, how that row grows with a
 * wrapped address or a remark, long texts cut or shown whole, the footer action each order allows,
 * quoting and payment confirmation against scripted server replies, and leaving the screen. `open`
 * builds both an order record, kept in `shared` so tests can see what the detail changes on it,
 * and the raw dictionary, then pushes the detail without animation. Looped cases pop the detail
 * and run until idle before the next `open`. A server reply must be enqueued before the tap that
 * sends its request, and `settle` advances simulated time past the reply's delay.
 */
#include "LongTexts.h"
#include "OrderListFixture.h"
#include "common/LoadingView.h"
#include "common/NSStringVerification.h"
#include "common/TRVNNames.h"
#include "orders/TRVNGrabView.h"
#include "orders/TRVNOrderDetailViewController.h"
#include "orders/TRVNServiceCell.h"
#include "platform/testing/CommaDecimalLocale.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace {

// The detail pushed over a list screen, as the order list pushes it.
class OrderDetailScreen : public OrderListFixture {
protected:
    // An empty view controller becomes the navigation root, so the detail is always pushed over it
    // and tests can check the stack comes back to it.
    void SetUp() override {
        OrderListFixture::SetUp();
        list = std::make_shared<platform::ViewController>();
        showInNavigation(list);
    }
    // The tab defaults to "1". Running until idle before returning lets the table lay out and make
    // its cells, which the row and cell helpers read.
    std::shared_ptr<TRVNOrderDetailViewController> open(const Value& fields, const std::string& tab = "1") {
        detail = std::make_shared<TRVNOrderDetailViewController>();
        shared = orderRecord(fields);
        detail->setOrderModel(shared);
        detail->setDictArray(order(fields));
        detail->setStrType(tab);
        navigation->pushViewController(detail, false);
        sim->runUntilIdle();
        return detail;
    }
    // Heights come from the table's own rects for section 0, not from the cells' frames.
    double rowHeight(int row) const { return detail->tableView()->rectForRowAtIndexPath({0, row}).height(); }
    double footerHeight() const { return detail->tableView()->rectForFooterInSection(0).height(); }
    // The footer's button when a worker can see it.
    std::shared_ptr<platform::Button> footerButton() const {
        auto footer = detail->tableView()->footerViewForSection(0);
        if (!footer || footerHeight() < TRVNOrderDetailViewController::footerHeight) {
            return nullptr;
        }
        for (const auto& view : footer->subviews()) {
            auto button = std::dynamic_pointer_cast<platform::Button>(view);
            if (button && !button->isHidden()) {
                return button;
            }
        }
        return nullptr;
    }
    std::shared_ptr<TRVNServiceCell> serviceCell() const {
        return std::dynamic_pointer_cast<TRVNServiceCell>(detail->tableView()->cellForRowAtIndexPath({0, 0}));
    }
    // Button 1 of the alert confirms the quote; in the confirmation test button 0 cancels.
    void quote(const std::string& price) {
        auto cell = serviceCell();
        ASSERT_NE(cell, nullptr);
        cell->priceField()->setText(price);
        ASSERT_TRUE(sim->tap(cell->confirmButton()));
        ASSERT_TRUE(sim->tapAlertButton(1));
    }

    std::shared_ptr<platform::ViewController> list;
    std::shared_ptr<TRVNOrderDetailViewController> detail;
    std::shared_ptr<TRVNOrder> shared;
};

// On a 375-point screen a line of the rows' 15.234375-point font is 23 points high, so a text of
// one line takes 33 points of the first row, two lines 55 and three 77; no remark takes 10.
TEST_F(OrderDetailScreen, threeRowsWhoseFirstIsTheServicesCellAndItsHeight) {
    // Types "9" and "abc" both fall to the generic cell, whose first row is 110 like the third.
    // The second row is 80 for every type.
    struct Case {
        const char* type;
        const char* status;
        const char* identifier;
        double height; // with a one-line address and no remark
    };
    const Case cases[] = {
        {"1", "1", "TRVNOrderDetailViewControllerParttime", 268},
        {"2", "1", "TRVNOrderDetailViewControllerDryclear", 288},
        {"3", "2", "TRVNOrderDetailViewControllerWash", 258},
        {"4", "1", "TRVNOrderDetailViewControllerRepair", 348},
        {"5", "1", "TRVNOrderDetailViewControllerNany", 318},
        {"6", "3", "TRVNOrderDetailViewControllerMaternityParental", 288},
        {"7", "1", "TRVNOrderDetailViewControllerMaternityMatron", 288},
        {"9", "1", "TRVNOrderDetailViewController1", 110},
        {"abc", "1", "TRVNOrderDetailViewController1", 110},
    };
    for (const auto& c : cases) {
        open({{"types", c.type}, {"status", c.status}, {"address", "朝阳区建国路88号"}, {"beizhu", ""}});
        ASSERT_EQ(detail->tableView()->numberOfRowsInSection(0), 3);
        EXPECT_EQ(detail->tableView()->cellForRowAtIndexPath({0, 0})->reuseIdentifier(), c.identifier)
            << c.type;
        EXPECT_DOUBLE_EQ(rowHeight(0), c.height) << c.type;
        EXPECT_DOUBLE_EQ(rowHeight(1), 80);
        EXPECT_DOUBLE_EQ(rowHeight(2), 110);
        navigation->popViewController(false);
        sim->runUntilIdle();
    }
}

TEST_F(OrderDetailScreen, aRemarkAndAWrappedAddressAddTheirMeasuredHeights) {
    struct Case {
        std::string address;
        const char* remark;
        double height; // of a part-time order's first row
    };
    // Traced from the part-time base of 268 with a one-line address and no remark: a one-line
    // remark adds 33 and drops the 10, giving 291; a two-line address adds 55 - 33 = 22, giving
    // 290; a three-line address adds 44 to 291, giving 335.
    const Case cases[] = {
        {"朝阳区建国路88号", "请带鞋套", 291},
        {"北京市朝阳区建国路88号院3号楼2单元1101室", "", 290},
        {std::string(100, 'x'), "请带鞋套", 335},
    };
    for (const auto& c : cases) {
        open({{"types", "1"}, {"address", c.address}, {"beizhu", c.remark}});
        EXPECT_DOUBLE_EQ(rowHeight(0), c.height) << c.address;
        navigation->popViewController(false);
        sim->runUntilIdle();
    }
}

// The address and the remark wrap across their whole rows in the service cell, and the table's
// first row grows with them by just what the cell's rows grow, so nothing lies past its end.
TEST_F(OrderDetailScreen, theFirstRowGrowsAsTheCellsAddressAndRemarkRowsDo) {
    // Each width gets a fresh phone and navigation controller. The detail and the old controller
    // are dropped first so nothing of the previous width stays shown.
    const std::string address = "北京市朝阳区示例路1号院3号楼3单元201室";
    const std::string remark = "请在下午三点以后上门服务谢谢";
    const platform::Size screens[] = {{320, 568}, {375, 667}, {414, 736}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.width);
        detail.reset();
        navigation.reset();
        startPhone(screen);
        list = std::make_shared<platform::ViewController>();
        showInNavigation(list);
        // What the row leaves below the cell's panel.
        auto slack = [&] {
            auto cell = serviceCell();
            return cell ? rowHeight(0) - cell->detailsPanel()->frame().maxY() : -1;
        };
        open({{"types", "1"}, {"address", "朝阳区建国路88号"}, {"beizhu", "请带鞋套"}});
        // Measured with a one-line address and a short remark. The wrapped case must leave exactly
        // the same space below the panel, so the row grows by just what the cell's rows grew.
        const double oneLine = slack();
        navigation->popViewController(false);
        sim->runUntilIdle();

        open({{"types", "1"}, {"address", address}, {"beizhu", remark}});
        EXPECT_DOUBLE_EQ(slack(), oneLine);
        auto cell = serviceCell();
        ASSERT_NE(cell, nullptr);
        // For each of the two rows tagged 24 and 26, the label must reach the row's right edge,
        // fill its height and fit its whole text in its bounds.
        for (int tag : {24, 26}) {
            const auto row = cell->row(tag);
            const auto& content = *row->labelContent;
            EXPECT_DOUBLE_EQ(content.frame().maxX(), row->frame().width()) << "row " << tag;
            EXPECT_DOUBLE_EQ(content.frame().height(), row->frame().height()) << "row " << tag;
            EXPECT_TRUE(
                platform::TextMeasure::fits(content.text(), content.textStyle(), content.bounds().size))
                << "row " << tag;
        }
    }
}

TEST_F(OrderDetailScreen, theContactAndInformationRowsShowTheCustomerAndTheOrder) {
    open({{"name", "王芳"}, {"phone", "13800001111"}, {"pid", "P1"}, {"createtime", "1437613500"}});
    auto contact = detail->tableView()->cellForRowAtIndexPath({0, 1});
    ASSERT_NE(contact, nullptr);
    EXPECT_FALSE(sim->findByText("13800001111").empty());
    EXPECT_FALSE(sim->findByText("2015-07-23 09:05:00").empty()) << "Shanghai time, four-digit year";
    EXPECT_FALSE(sim->findByText("P1").empty());
    // Tapping the call control goes through the dialler the fixture installs, which records the
    // URL instead of placing a call.
    ASSERT_TRUE(sim->tap(contact->viewWithTag(TRVNOrderDetailViewController::callTag)));
    EXPECT_EQ(dialled, std::vector<std::string>{"tel:13800001111"});
}

// At 320 x 568 a 29-character order number, a long appliance type and fault description and the
// other long fields end their rows in "…"; the address and a 500-character remark wrap whole,
// the phone shows whole, and names of emoji and rare characters show whole, every glyph found.
TEST_F(OrderDetailScreen, longFieldsEndInAnEllipsisAndTheAddressRemarkAndPhoneShowWhole) {
    using namespace longText;
    struct Case {
        Value order;
        std::string name;
        bool cut;
    };
    // Only the first case has a name long enough to be cut on a 320-point screen; the emoji and
    // rare-character names must show whole.
    const Case cases[] = {
        {{{"types", "4"},
          {"name", name},
          {"phone", phone},
          {"pid", orderNumber},
          {"typename", service},
          {"field002", field30},
          {"field003", field60},
          {"address", address},
          {"beizhu", remark}},
         name,
         true},
        {{{"types", "5"},
          {"name", emojiName},
          {"field002", field60},
          {"field003", field30},
          {"field004", field60},
          {"field005", field30},
          {"field006", liveIn},
          {"beizhu", remark}},
         emojiName,
         false},
        {{{"types", "6"},
          {"name", rareName},
          {"field002", field30},
          {"field003", field60},
          {"field006", liveIn}},
         rareName,
         false},
        {{{"types", "3"}, {"name", emojiName}, {"field002", field60}, {"status", "2"}, {"price", "35"}},
         emojiName,
         false}};
    // The narrowest screen is set once for all cases, so the loop only pushes and pops the detail.
    startPhone({320, 568});
    list = std::make_shared<platform::ViewController>();
    showInNavigation(list);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order.dump());
        open(c.order);
        auto& table = *detail->tableView();
        for (int row = 0; row < 3; ++row) {
            // Scrolling each row to the top first makes the table create its cell, since on this
            // short screen a lower row may have none.
            table.scrollToRowAtIndexPath({0, row}, platform::TableViewScrollPosition::Top, false);
            auto cell = table.cellForRowAtIndexPath({0, row});
            ASSERT_NE(cell, nullptr) << row;
            // "￥35.00" is the last case's price of "35" as the price row formats it, with the
            // currency sign and two decimals; like the phone, address and remark it must never be
            // cut.
            expectWholeOrCut(*cell, {phone, address, remark, "￥35.00"});
        }
        auto contact = std::dynamic_pointer_cast<TRVNGrabView>(
            table.cellForRowAtIndexPath({0, 1})->viewWithTag(23)); // the contact line
        ASSERT_NE(contact, nullptr);
        const std::string shown = platform::testing::shownText(*contact->labelName);
        if (c.cut)
            EXPECT_TRUE(endsWithEllipsis(shown)) << shown;
        else
            EXPECT_EQ(shown, c.name);
        // A nonzero count means boxes are drawn instead of glyphs, and the message names the fonts
        // needed.
        EXPECT_EQ(platform::testing::missingGlyphs(*contact->labelName), 0) << fontsNeeded;
        navigation->popViewController(false);
        sim->runUntilIdle();
    }
}

TEST_F(OrderDetailScreen, theFooterOffersTheActionThatTheOrderAllows) {
    struct Case {
        const char* type;
        const char* typeName;
        const char* status;
        const char* payType;
        double height;
        const char* button; // null: none visible
    };
    // A height of 64 with a null button means the footer shows but holds no visible button. Both
    // the "3" and "03" pay types give the cash confirmation for types 3, 2 and 9 at status 2,
    // while pay type "1" gives none.
    const Case cases[] = {
        {"5", "保姆", "1", "1", 64, "我已被录用"},    {"6", "育儿嫂", "2", "3", 0.01, nullptr},
        {"7", "月嫂", "3", "1", 0.01, nullptr},       {"3", "家电清洗", "2", "3", 64, "确认现金收款"},
        {"1", "钟点工", "2", "1", 64, nullptr},       {"2", "干洗", "1", "3", 64, nullptr},
        {"2", "干洗", "2", "03", 64, "确认现金收款"}, {"4", "家电维修", "1", "3", 0.01, nullptr},
        {"9", "其他", "2", "3", 64, "确认现金收款"},
    };
    for (const auto& c : cases) {
        open({{"types", c.type}, {"typename", c.typeName}, {"status", c.status}, {"paytype", c.payType}});
        EXPECT_DOUBLE_EQ(footerHeight(), c.height) << c.type << "/" << c.status << "/" << c.payType;
        auto button = footerButton();
        EXPECT_EQ(button ? button->currentTitle() : "none", c.button ? c.button : "none")
            << c.type << "/" << c.status << "/" << c.payType;
        navigation->popViewController(false);
        sim->runUntilIdle();
    }
}

TEST_F(OrderDetailScreen, aQuoteAddsTheTipMovesTheOrderOnAndTellsTheListsTab) {
    // The tab is "2", and the notice posted after the quote must carry it.
    open({{"id", "5015"},
          {"types", "2"},
          {"typename", "干洗"},
          {"status", "1"},
          {"tip", "5"},
          {"paytype", "3"}},
         "2");
    const double before = rowHeight(0);
    // The half-second delay keeps the loading view up just after the quote, and `settle`'s default
    // second runs past it.
    transport->enqueue(api::setOrderPrice, Reply::json({{"status", 0}, {"msg", "ok"}}, 0.5));
    quote("120");
    const auto requests = sent(api::setOrderPrice);
    ASSERT_EQ(requests.size(), 1u);
    // The worker id is the fixture's logged-in "17"; the price is sent as typed, without the tip.
    EXPECT_EQ(requests[0], (Fields{{"workerid", "17"}, {"orderid", "5015"}, {"price", "120"}}));
    EXPECT_FALSE(sim->findAll<LoadingView>().empty());

    settle();
    EXPECT_TRUE(sim->findAll<LoadingView>().empty());
    // 120 quoted plus the tip of 5 gives "125.00", written into the record the list also holds.
    EXPECT_EQ(shared->orderPrice(), "125.00") << "the list's own order object changes";
    EXPECT_EQ(shared->orderStatus(), "2");
    // The first row shrinks by 60 once the price field hides and the price row shows the total.
    EXPECT_DOUBLE_EQ(rowHeight(0), before - 60);
    EXPECT_TRUE(serviceCell()->priceField()->isHidden());
    EXPECT_EQ(serviceCell()->priceRow()->labelContent->text(), "￥125.00");
    ASSERT_NE(footerButton(), nullptr);
    EXPECT_EQ(footerButton()->currentTitle(), "确认现金收款");
    EXPECT_EQ(posted, (decltype(posted){{notice::lifeOrder, {{notice::strTypeKey, "2"}}}}));
}

TEST_F(OrderDetailScreen, aQuoteIsSummedInDoublePrecisionAndAMissingTipCountsAsNone) {
    struct Case {
        const char* price;
        Value tip;
        const char* total;
    };
    const Case cases[] = {
        {"16777217", "0", "16777217.00"}, // beyond single precision's whole numbers
        {"80", nullptr, "80.00"},
        {"12.5", "0.25", "12.75"},
    };
    for (const auto& c : cases) {
        open({{"status", "1"}, {"tip", c.tip}});
        transport->enqueue(api::setOrderPrice, Reply::json({{"status", 0}}));
        quote(c.price);
        settle();
        EXPECT_EQ(shared->orderPrice(), c.total) << c.price;
        navigation->popViewController(false);
        sim->runUntilIdle();
    }
}

TEST_F(OrderDetailScreen, aQuoteUnderACommaDecimalLocaleIsKeptAndShownWithAPoint) {
    // The locale object stays active for the whole test. Asserting it is active keeps the test
    // from passing under the point locale by accident.
    platform::testing::CommaDecimalLocale comma;
    ASSERT_TRUE(comma.active());
    open({{"status", "1"}, {"tip", "5"}});
    transport->enqueue(api::setOrderPrice, Reply::json({{"status", 0}}));
    quote("12.5");
    settle();
    // The price goes out as typed, not reformatted with a comma. The total 12.5 + 5 gives "17.50"
    // with a point.
    EXPECT_EQ(sent(api::setOrderPrice).at(0).at("price"), "12.5");
    EXPECT_EQ(shared->orderPrice(), "17.50");
    EXPECT_EQ(serviceCell()->priceRow()->labelContent->text(), "￥17.50");
}

TEST_F(OrderDetailScreen, aRefusedQuoteShowsTheMessageAndChangesNothing) {
    open({{"status", "1"}, {"price", "0.00"}});
    transport->enqueue(api::setOrderPrice, Reply::json({{"status", 1}, {"msg", "该订单当前不能报价"}}));
    quote("80");
    // Half a second is enough for the refusal to arrive while its toast is still shown.
    settle(0.5);
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"该订单当前不能报价"});
    EXPECT_EQ(shared->orderStatus(), "1");
    EXPECT_EQ(shared->orderPrice(), "0.00");
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(sim->findAll<LoadingView>().empty());
}

TEST_F(OrderDetailScreen, bothConfirmationsSendTheSameRequestAndCancelSendsNothing) {
    struct Case {
        Value fields;
        const char* title;
        const char* message;
    };
    // A hired confirmation (a nanny order at status 1) and a cash confirmation both send
    // setOrderIsPay. The first alert has an empty title.
    const Case cases[] = {
        {{{"types", "5"}, {"typename", "保姆"}, {"status", "1"}}, "", "确认已被顾客录用?"},
        {{{"types", "3"}, {"status", "2"}, {"paytype", "3"}}, "温馨提示", "确认用户已付款?"},
    };
    // Keeps the requests sent so far across cases, so the cancel check compares against zero in
    // the first case and one in the second.
    std::vector<Fields> requests;
    for (const auto& c : cases) {
        posted.clear();
        open(c.fields, "3");
        ASSERT_TRUE(sim->tap(footerButton()));
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_EQ(alerts()[0]->title(), c.title);
        EXPECT_EQ(alerts()[0]->message(), c.message);
        // Button 0 cancels; no new request may follow.
        ASSERT_TRUE(sim->tapAlertButton(0));
        EXPECT_TRUE(sent(api::setOrderIsPay).size() == requests.size()) << "取消 sends nothing";

        // The reply is enqueued only now, after the cancel, so it answers the confirmed tap.
        transport->enqueue(api::setOrderIsPay, Reply::json({{"status", 0}}));
        // Tapping before the cancelled alert has faded out would not reach the footer button.
        sim->advance(platform::PopupView::leaveSeconds); // the alert fades out first
        ASSERT_TRUE(sim->tap(footerButton()));
        ASSERT_TRUE(sim->tapAlertButton(1));
        settle();
        requests = sent(api::setOrderIsPay);
        EXPECT_EQ(shared->orderStatus(), "3");
        EXPECT_DOUBLE_EQ(footerHeight(), 0.01) << "the action is done";
        EXPECT_EQ(posted, (decltype(posted){{notice::lifeOrder, {{notice::strTypeKey, "3"}}}}));
        navigation->popViewController(false);
        sim->runUntilIdle();
    }
    ASSERT_EQ(requests.size(), 2u);
    // Both requests carry the logged-in worker, the digest of the fixture's password "secret1" and
    // the default order id 501.
    EXPECT_EQ(requests[0],
              (Fields{{"workerid", "17"}, {"password", passwordDigest("secret1")}, {"orderid", "501"}}));
    EXPECT_EQ(requests[0], requests[1]);
}

TEST_F(OrderDetailScreen, aRefusedConfirmationShowsAnAlertWithTheMessage) {
    open({{"types", "3"}, {"status", "2"}, {"paytype", "3"}});
    transport->enqueue(api::setOrderIsPay, Reply::json({{"status", 1}, {"msg", "订单状态不对"}}));
    ASSERT_TRUE(sim->tap(footerButton()));
    ASSERT_TRUE(sim->tapAlertButton(1));
    settle();
    // A refused confirmation shows its message in an alert, unlike a refused quote, which shows a
    // toast.
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0]->title(), "温馨提示");
    EXPECT_EQ(alerts()[0]->message(), "订单状态不对");
    EXPECT_EQ(shared->orderStatus(), "2");
    EXPECT_TRUE(posted.empty());
}

TEST_F(OrderDetailScreen, theBackButtonClearsTheGarmentsButTheEdgeSwipeDoesNot) {
    // Two empty arrays are enough to tell a kept archive from a cleared one, which reads back as
    // null.
    const Value selection = {{"array1", Value::array()}, {"array2", Value::array()}};
    TRVNTool::writeData(selection, archive::garments);
    open({{"types", "2"}, {"typename", "干洗"}});
    // The edge swipe returns to the list but leaves the saved garments in place.
    ASSERT_TRUE(sim->swipeFromLeftEdge());
    settle();
    EXPECT_EQ(navigation->topViewController(), list);
    EXPECT_EQ(TRVNTool::readData(archive::garments), selection);

    open({{"types", "2"}, {"typename", "干洗"}});
    // `tapBack` taps the visible back button of the screen on top, which clears the garments.
    ASSERT_TRUE(tapBack());
    settle();
    EXPECT_EQ(navigation->topViewController(), list);
    EXPECT_TRUE(TRVNTool::readData(archive::garments).is_null());
}

TEST_F(OrderDetailScreen, aReplyAfterTheScreenClosedChangesTheOrderButMovesNoScreen) {
    // The reply is delayed 2 seconds so it arrives after the detail has been left and another
    // screen pushed.
    open({{"types", "4"}, {"status", "1"}, {"tip", "10"}});
    transport->enqueue(api::setOrderPrice, Reply::json({{"status", 0}}, 2));
    quote("120");
    sim->advance(platform::PopupView::leaveSeconds); // the alert fades out first
    ASSERT_TRUE(tapBack());
    settle();
    auto next = std::make_shared<platform::ViewController>();
    navigation->pushViewController(next, false);
    sim->runUntilIdle();

    // When the late reply lands, the record still gets 120 + 10 = "130.00" and status "2", but the
    // stack stays list then `next`, so the reply pushes or pops nothing.
    settle(2);
    EXPECT_EQ(shared->orderPrice(), "130.00");
    EXPECT_EQ(shared->orderStatus(), "2");
    EXPECT_EQ(navigation->viewControllers(),
              (std::vector<std::shared_ptr<platform::ViewController>>{list, next}));
    EXPECT_EQ(posted.size(), 1u) << "the list still reloads";
}

} // namespace
