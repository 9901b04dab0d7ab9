/*
 * Drives the garment picker end to end against the sandbox server, logged in as demo worker 1001
 * in Beijing. SetUp stores the login record and loads the user data before it shows an empty
 * navigation stack, so a picker or order detail pushed later starts from that worker. serverOrder
 * posts a list query and spins the main run loop until either callback fires, then picks the order
 * out by id. The first test checks the amount and per-category counts the picker passes to its
 * selectBlock, and the garments it records for the order. The second test goes through an order
 * detail, confirms the order, and reads back what the server stored.
 */
#include "SandboxFixture.h"
#include "common/KXHttpRequest.h"
#include "common/LoadingView.h"
#include "common/NSStringVerification.h"
#include "common/TRVNNames.h"
#include "common/TRVNTool.h"
#include "orders/CustomServiceViewController.h"
#include "orders/TRVNOrder.h"
#include "orders/TRVNOrderDetailViewController.h"
#include "platform/ui/NavigationController.h"

#include <map>

namespace {

using platform::Value;

// The garment picker against the stand-in server, as the demo worker of Beijing.
class GarmentsAgainstSandbox : public SandboxFixture {
protected:
    void SetUp() override {
        SandboxFixture::SetUp();
        // The login record has to be in place before setData runs; the city given here decides
        // which price list the picker shows.
        TRVNTool::setSomeObject(Value{{"status", 0}, {"worker", {{"id", "1001"}, {"city", "北京市"}}}},
                                defaultsKey::loginInformation);
        TRVNUserData::sharedUserData().setData();
        navigation = platform::NavigationController::make(std::make_shared<platform::ViewController>());
        sim->show(navigation);
    }
    void TearDown() override {
        // Releases the test's controllers before the fixture tears down the simulator that shows
        // them.
        picker.reset();
        navigation.reset();
        SandboxFixture::TearDown();
    }
    // The demo worker's order with the id among their orders at the status, as the server has it.
    static Value serverOrder(const std::string& id, const std::string& status) {
        auto request = KXHttpRequest::initWithURLString(setHOST(api::workerOrderList));
        // The status field narrows the list to orders in that state, so the same order is found
        // under "1" before it is confirmed and under "2" after.
        for (const auto& [key, value] :
             std::map<std::string, std::string>{{"workerid", "1001"},
                                                {"password", passwordDigest("pelorin123")},
                                                {"type", "1"},
                                                {"page", "0"},
                                                {"status", status}}) {
            request->setPostValue(value, key);
        }
        Value reply;
        bool answered = false;
        // Both callbacks end the wait. On failure the reply stays an empty Value, the loop below
        // finds nothing, and the caller gets an empty Value.
        request->startAsynchronous(
            [&](const Value& dic) {
                reply = dic;
                answered = true;
            },
            [&] { answered = true; });
        // The result of runUntil is not checked, so a reply that does not come within 10 seconds
        // also ends in an empty Value.
        platform::RunLoop::main().runUntil([&] { return answered; }, 10);
        for (const Value& order : platform::objectForKey(reply, "volist")) {
            if (platform::textForKey(order, "id") == id) {
                return order;
            }
        }
        // Callers tell a missing order apart with is_object.
        return Value();
    }
    // The ASSERTs here return only from this helper, so the calling test goes on after a failed
    // tap and fails at its later checks.
    void tapInTable(const std::shared_ptr<platform::View>& container, int tag) {
        ASSERT_NE(container, nullptr);
        ASSERT_TRUE(sim->tap(container->viewWithTag(tag)));
    }

    std::shared_ptr<platform::NavigationController> navigation;
    // Created fresh for each test; the second test uses the picker that the order detail pushes
    // instead.
    std::shared_ptr<CustomServiceViewController> picker = std::make_shared<CustomServiceViewController>();
};

TEST_F(GarmentsAgainstSandbox, theCitysPriceListIsCountedIntoAnAmount) {
    Value result;
    picker->strOrderId = "5015";
    picker->selectBlock = [&](const Value& chosen) { result = chosen; };
    navigation->pushViewController(picker, false);
    auto& table = *picker->tableViewClothers();
    // Until the reply is in and the table has laid out its headers.
    ASSERT_TRUE(
        platform::RunLoop::main().runUntil([&] { return table.headerViewForSection(1) != nullptr; }, 10));
    // Beijing's four categories after the summary: tops, trousers, coats, bedding.
    ASSERT_EQ(table.numberOfSections(), 5);

    // Taps the header buttons of sections 1 and 4 before any row in those sections is tapped.
    tapInTable(table.headerViewForSection(1), CustomServiceViewController::headerButtonTag);
    tapInTable(table.headerViewForSection(4), CustomServiceViewController::headerButtonTag);
    // Expected amount: 2 × 12.00 for the shirts plus 12.50 for the curtain gives 36.50. The counts
    // per category are 2 for tops and 1 for bedding.
    for (int i = 0; i < 2; ++i) {
        tapInTable(table.cellForRowAtIndexPath({1, 0}), CustomServiceViewController::plusTag); // shirt, 12.00
    }
    tapInTable(table.cellForRowAtIndexPath({4, 2}), CustomServiceViewController::plusTag); // curtain, 12.50
    ASSERT_TRUE(sim->tap(CustomServiceViewController::doneTag));

    EXPECT_EQ(
        result,
        (Value{{"total", "36.50"},
               {"array", {{{"type", "上衣类"}, {"total", "2"}}, {{"type", "家纺类"}, {"total", "1"}}}}}));
    // The picker keeps its choice per order id as typeid and count pairs, and they can be read
    // back by that id.
    EXPECT_EQ(CustomServiceViewController::chosenGarments("5015"),
              (Value{{{"typeid", "101"}, {"num", "2"}}, {{"typeid", "133"}, {"num", "1"}}}));
}

TEST_F(GarmentsAgainstSandbox, garmentsChosenFromTheDetailPriceTheOrderAndReachTheServer) {
    // Status "1" is the state in which the order still awaits its garments, as the message below
    // says.
    const Value listed = serverOrder("5015", "1");
    ASSERT_TRUE(listed.is_object()) << "the seed's dry-cleaning order awaiting its garments";
    auto order = TRVNOrder::orderWithDict(listed);
    auto detail = std::make_shared<TRVNOrderDetailViewController>();
    detail->setOrderModel(order);
    detail->setDictArray(listed);
    detail->setStrType("1");
    navigation->pushViewController(detail, false);
    sim->runUntilIdle();

    detail->selectClother();
    // Taps made before the push has slid in would not reach the picker.
    sim->advance(platform::ViewController::transitionDuration); // it takes taps once it has slid in
    auto opened = [&] {
        return std::dynamic_pointer_cast<CustomServiceViewController>(navigation->topViewController());
    };
    ASSERT_NE(opened(), nullptr);
    auto& table = *opened()->tableViewClothers();
    ASSERT_TRUE(
        platform::RunLoop::main().runUntil([&] { return table.headerViewForSection(4) != nullptr; }, 10));
    tapInTable(table.headerViewForSection(4), CustomServiceViewController::headerButtonTag);
    for (int i = 0; i < 3; ++i) {
        tapInTable(table.cellForRowAtIndexPath({4, 0}),
                   CustomServiceViewController::plusTag); // quilt cover, 25.00
    }
    // The picker's own button: the detail's cells use the same tag and may still be in view.
    ASSERT_TRUE(sim->tap(opened()->view()->viewWithTag(CustomServiceViewController::doneTag)));
    ASSERT_TRUE(
        platform::RunLoop::main().runUntil([&] { return navigation->topViewController() == detail; }, 5));
    // The picker's choice is written into the shared order model once it pops back to the detail.
    EXPECT_EQ(order->orderPrice(), "80.00") << "3 × 25.00 and the tip of 5";

    detail->loadDataOrderSure();
    // Waits until the detail has left the top and no loading overlay remains, which means the
    // confirm request has finished.
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return navigation->topViewController() != detail && sim->findAll<LoadingView>().empty(); },
        10));
    EXPECT_EQ(order->orderStatus(), "2");
    // Read with status "2": the order only turns up there once the server has moved it.
    const Value stored = serverOrder("5015", "2");
    EXPECT_EQ(platform::textForKey(stored, "price"), "80.00");
    EXPECT_EQ(platform::objectForKey(stored, "ganxitype"),
              (Value{{{"typename", "家纺类"}, {"types", {{{"typename", "被罩"}, {"num", "3"}}}}}}));
}

} // namespace
