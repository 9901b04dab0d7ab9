/*
 * Tests the dry-cleaning path of TRVNOrderDetailViewController. At status 1 it opens the garment
 * picker, and the picked amount plus the order's tip becomes the price. Sending posts the counted
 * garments, moves the order to status 2, clears the saved selection, posts the lifeOrder notice
 * and returns to the list. Any other status shows the order's own garments instead. Replies are
 * queued on the fake transport before the action that requests them, and sent requests are read
 * back by endpoint.
 */
#include "OrderListFixture.h"
#include "common/LoadingView.h"
#include "common/TRVNNames.h"
#include "orders/CustomServiceViewController.h"
#include "orders/GarmentCount.h"
#include "orders/TRVNDidSelectClothersViewController.h"
#include "orders/TRVNOrderDetailViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"

#include <limits>

namespace {

// A dry-cleaning order's detail over a list, and the garment screens it opens.
class GarmentsFromTheDetail : public OrderListFixture {
protected:
    void SetUp() override {
        OrderListFixture::SetUp();
        list = std::make_shared<platform::ViewController>();
        showInNavigation(list);
    }
    // The defaults give order 5015, types 2, status 1 and a tip of 5; fields override or add
    // single keys. The same values fill both the shared record and the dictionary the detail is
    // given.
    void open(const Value& fields = {}) {
        Value dryCleaning = {
            {"id", "5015"}, {"types", "2"}, {"typename", "干洗"}, {"status", "1"}, {"tip", "5"}};
        for (const auto& [key, value] : fields.items()) {
            dryCleaning[key] = value;
        }
        detail = std::make_shared<TRVNOrderDetailViewController>();
        shared = orderRecord(dryCleaning);
        detail->setOrderModel(shared);
        detail->setDictArray(order(dryCleaning));
        detail->setStrType("1");
        navigation->pushViewController(detail, false);
        sim->runUntilIdle();
    }
    // Settles first so a push or pop completes, then returns the top screen if it has that type,
    // otherwise null.
    template <class Screen> std::shared_ptr<Screen> shown() {
        settle();
        return std::dynamic_pointer_cast<Screen>(navigation->topViewController());
    }
    // Through the picker: shirts at 12.5 × 2 and a coat at 30.
    void choose() {
        // Queued before selectClother, whose picker fetches the garment types when it opens.
        transport->enqueue(
            api::getGanxiType,
            Reply::json({{"status", 0},
                         {"volist",
                          {{{"typename", "上衣类"},
                            {"detail",
                             {{{"id", "101"}, {"typename", "衬衫"}, {"price", "12.5"}, {"num", "0"}},
                              {{"id", "102"}, {"typename", "T恤"}, {"price", "10"}, {"num", "0"}}}}},
                           {{"typename", "外套类"},
                            {"detail", {{{"id", "121"}, {"typename", "大衣"}, {"price", "30"}}}}}}}}));
        detail->selectClother();
        auto picker = shown<CustomServiceViewController>();
        ASSERT_NE(picker, nullptr);
        auto& table = *picker->tableViewClothers();
        // Each section's header button is tapped before that section's plus buttons.
        for (int section : {1, 2}) {
            ASSERT_TRUE(sim->tap(table.headerViewForSection(section)->viewWithTag(
                CustomServiceViewController::headerButtonTag)));
        }
        // The shirt is added twice and the coat once: 12.5 × 2 + 30 = 55, which the tip of 5
        // brings to 60.00.
        for (auto [section, row] : {std::pair{1, 0}, std::pair{1, 0}, std::pair{2, 0}}) {
            ASSERT_TRUE(sim->tap(table.cellForRowAtIndexPath({section, row})
                                     ->viewWithTag(CustomServiceViewController::plusTag)));
        }
        ASSERT_TRUE(sim->tap(CustomServiceViewController::doneTag));
        ASSERT_EQ(shown<TRVNOrderDetailViewController>(), detail);
    }
    // The hidden send button, as it would be tapped.
    void send() {
        auto button = platform::Button::make();
        // btnClick picks its action from the tag, so only the tag is set.
        button->setTag(TRVNOrderDetailViewController::garmentsTag);
        detail->btnClick(*button);
    }

    std::shared_ptr<platform::ViewController> list;
    std::shared_ptr<TRVNOrderDetailViewController> detail;
    // The order record that both the detail and the test read.
    std::shared_ptr<TRVNOrder> shared;
};

TEST_F(GarmentsFromTheDetail, statusOneOpensThePickerAnyOtherTheOrdersGarments) {
    const Value garments = {{{"typename", "上衣类"}, {"types", {{{"typename", "衬衫"}, {"num", "2"}}}}}};
    open({{"status", "2"}, {"ganxitype", garments}});
    detail->selectClother();
    auto chosen = shown<TRVNDidSelectClothersViewController>();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->arrayContent(), garments);
    // With status 2 the saved ganxitype list is shown as is, and no garment types are fetched.
    EXPECT_TRUE(sent(api::getGanxiType).empty());
}

TEST_F(GarmentsFromTheDetail, theOrdersGarmentCountStaysWithinTheLargestNumber) {
    const std::string largest = std::to_string(std::numeric_limits<long long>::max());
    open(
        {{"status", "2"},
         {"ganxitype",
          {{{"typename", "上衣类"}, {"types", {{{"typename", "衬衫"}, {"num", largest}}}}},
           {{"typename", "外套类"},
            {"types", {{{"typename", "大衣"}, {"num", largest}}, {{"typename", "毛衣"}, {"num", "-5"}}}}}}}});
    // Each count is capped at GarmentCount::max and the -5 does not reduce the sum, so the total
    // is exactly twice the cap instead of an overflowed sum.
    EXPECT_EQ(shared->orderStrTotal(), std::to_string(2 * GarmentCount::max));
}

TEST_F(GarmentsFromTheDetail, thePickersAmountPlusTheTipBecomesThePrice) {
    open();
    choose();
    EXPECT_EQ(sent(api::getGanxiType).size(), 1u);
    EXPECT_EQ(shared->orderPrice(), "60.00") << "12.5 × 2 + 30 × 1, and the tip of 5";
    // orderArray totals by category: two shirts under 上衣类 and one coat under 外套类.
    EXPECT_EQ(shared->orderArray(),
              (Value{{{"type", "上衣类"}, {"total", "2"}}, {{"type", "外套类"}, {"total", "1"}}}));
    EXPECT_EQ(shared->orderStatus(), "1") << "only sending moves the order on";

    // Back in the picker, the selection is there without asking again.
    detail->selectClother();
    auto picker = shown<CustomServiceViewController>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(sent(api::getGanxiType).size(), 1u);
    // The picker keeps the two chosen garments from the saved selection.
    EXPECT_EQ(picker->mutableArrayDetail().size(), 2u);
}

TEST_F(GarmentsFromTheDetail, sendingPostsTheCountedGarmentsThenTheOrderAwaitsPayment) {
    open();
    choose();
    transport->enqueue(api::setOrderPrice2, Reply::json({{"status", 0}, {"msg", "提交成功"}}, 0.5));
    send();
    // The loading view shows while the reply is pending and is gone once settle delivers it.
    EXPECT_FALSE(sim->findAll<LoadingView>().empty());
    // typelist is JSON holding each chosen garment's typeid and its count as a string.
    EXPECT_EQ(
        sent(api::setOrderPrice2),
        (std::vector<Fields>{{{"workerid", "17"},
                              {"typelist", R"([{"num":"2","typeid":"101"},{"num":"1","typeid":"121"}])"},
                              {"orderid", "5015"},
                              {"yifubeizhu", ""}}}));
    settle();
    EXPECT_TRUE(sim->findAll<LoadingView>().empty());
    EXPECT_EQ(shared->orderStatus(), "2");
    // A successful send deletes the saved selection, posts one lifeOrder notice with strType 1,
    // and pops back to the list.
    EXPECT_TRUE(TRVNTool::readData(archive::garments).is_null());
    EXPECT_EQ(posted, (decltype(posted){{notice::lifeOrder, {{notice::strTypeKey, "1"}}}}));
    EXPECT_EQ(navigation->topViewController(), list);
}

TEST_F(GarmentsFromTheDetail, withoutASelectionOfThisOrderTheListSentIsEmpty) {
    struct Case {
        const char* what;
        std::function<void()> before;
    };
    // Three ways to have no selection for order 5015: no saved file, a cleared one, and one saved
    // for 5016, which must not reach this order's list.
    const Case cases[] = {
        {"no file", [] {}},
        {"a cleared file", [] { CustomServiceViewController::clearSelection(); }},
        {"another order's selection",
         [] {
             TRVNTool::writeData(
                 Value{{"orderid", "5016"},
                       {"array1", {nullptr, {{"array", {{{"typeid", "101"}, {"num", "3"}}}}}}},
                       {"array2", {{{"type", "上衣类"}, {"total", "3"}}}}},
                 archive::garments);
         }},
    };
    for (const auto& c : cases) {
        c.before();
        // A nonzero price lets the send go ahead; see the last test.
        open({{"price", "30.00"}});
        transport->enqueue(api::setOrderPrice2, Reply::json({{"status", 1}, {"msg", "请选择衣物"}}));
        send();
        settle();
        const auto requests = sent(api::setOrderPrice2);
        ASSERT_FALSE(requests.empty()) << c.what;
        EXPECT_EQ(requests.back().at("typelist"), "[]") << c.what;
        // The alert and the detail are dismissed so the next case opens a fresh detail over the
        // list.
        closeAlerts();
        navigation->popViewController(false);
    }
}

TEST_F(GarmentsFromTheDetail, aRefusalAlertsAndKeepsOrderAndSelection) {
    open();
    choose();
    // The saved selection is read before sending and must be unchanged after the refusal.
    const Value saved = TRVNTool::readData(archive::garments);
    transport->enqueue(api::setOrderPrice2, Reply::json({{"status", 1}, {"msg", "该订单当前不能提交衣物"}}));
    send();
    settle();
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0]->title(), "温馨提示");
    // The server's msg becomes the alert's message.
    EXPECT_EQ(alerts()[0]->message(), "该订单当前不能提交衣物");
    EXPECT_TRUE(sim->findAll<LoadingView>().empty());
    EXPECT_EQ(shared->orderStatus(), "1");
    EXPECT_EQ(TRVNTool::readData(archive::garments), saved);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(navigation->topViewController(), detail);
}

TEST_F(GarmentsFromTheDetail, theSendButtonWaitsForAPrice) {
    open({{"price", "0.00"}});
    send();
    // With a price of 0.00 nothing is posted.
    EXPECT_TRUE(sent(api::setOrderPrice2).empty());
}

} // namespace
