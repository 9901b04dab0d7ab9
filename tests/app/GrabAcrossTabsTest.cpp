/*
 * Drives the launched app through grabbing order 501 and then changing tabs before the grab's
 * result arrives. It checks where the success screen or the lost-order card appears, and how often
 * the grab list reloads. SetUp queues a duty-state reply and five list replies before launch,
 * because each list request takes one queued reply; tests queue more with answerLists before
 * actions that reload. grabFirstOrder queues the claim and result replies and taps the grab button
 * on the first cell. The result is asked only after resultDelay, which each test advances past.
 * grabListRequests counts from the transport's request log.
 */
#include "AppFixture.h"
#include "app/ViewController.h"
#include "common/TRVNNames.h"
#include "orders/TRVNGrabOrderCell.h"
#include "orders/TRVNGrabSignShowView.h"
#include "orders/TRVNGrabSignSuccessViewController.h"
#include "orders/TRVNGrabSingleViewController.h"
#include "platform/ui/NavigationController.h"

namespace {

using platform::Value;
using Reply = platform::testing::FakeHttpTransport::Reply;

// The whole app, worker 17 on duty, the grab list holding order 501; the order tab's pages get
// the same list.
class GrabAcrossTabs : public LaunchedApp {
protected:
    void SetUp() override {
        LaunchedApp::SetUp();
        storeLogin();
        // isopen "1" puts worker 17 on duty from the start.
        transport->enqueue(api::getWorkOpen, Reply::json({{"status", 0}, {"worker", {{"isopen", "1"}}}}));
        answerLists(5);
        launch();
        settle();
    }
    void answerLists(int count) {
        const Value list = Value::array(
            {Value{{"id", "501"}, {"types", "2"}, {"typename", "干洗"}, {"address", "滨江路1号"}}});
        for (int i = 0; i < count; ++i) {
            transport->enqueue(api::workerOrderList, Reply::json({{"status", 0}, {"volist", list}}));
        }
    }
    std::shared_ptr<TRVNGrabSignSuccessViewController> successOnTop() const {
        return std::dynamic_pointer_cast<TRVNGrabSignSuccessViewController>(
            navigation()->topViewController());
    }
    bool tabShown(int tag) const {
        const auto root = container();
        // Any tag other than the grab or order tag reads the mine tab's view.
        const auto view = tag == ViewController::grabTag    ? root->viewGrab()
                          : tag == ViewController::orderTag ? root->viewOrder()
                                                            : root->viewMy();
        return !view->isHidden();
    }
    // Grabs order 501; the server takes the claim and answers the result with this status.
    void grabFirstOrder(int resultStatus) {
        transport->enqueue(api::checkOrder, Reply::json({{"status", 0}}));
        transport->enqueue(api::getRushResult, Reply::json({{"status", resultStatus}}));
        // Lays out the table first so row 0 of section 0 has a cell to tap.
        grab()->orderTableView()->layoutIfNeeded();
        auto cell = grab()->orderTableView()->cellForRowAtIndexPath({0, 0});
        ASSERT_TRUE(cell);
        ASSERT_TRUE(sim->tap(cell->viewWithTag(TRVNGrabOrderCell::grabTag)));
        // One second lets the claim's reply arrive; the result request waits for resultDelay.
        sim->advance(1);
    }
    // The grab tab's own list requests ("type" 0; the order tab's pages send 1).
    std::size_t grabListRequests() const {
        std::size_t count = 0;
        for (const auto& request : transport->requests()) {
            if (request.url.find(api::workerOrderList) == std::string::npos) {
                continue;
            }
            for (const auto& field : request.fields) {
                // Counts each type field equal to "0", so only the grab tab's own list requests
                // add up.
                count += field.name == "type" && field.value == "0" ? 1 : 0;
            }
        }
        return count;
    }
};

TEST_F(GrabAcrossTabs, aWonOrderOpensTheSuccessScreenOverTheTabTheWorkerWentTo) {
    ASSERT_EQ(grab()->orders().size(), 1u);
    grabFirstOrder(0);
    tapItem(ViewController::orderTag);
    ASSERT_TRUE(tabShown(ViewController::orderTag));
    // Queues list replies for the reloads that may follow the result and the tab change.
    answerLists(5);
    sim->advance(TRVNGrabSingleViewController::resultDelay);
    settle();
    auto success = successOnTop();
    ASSERT_TRUE(success) << "shown at once, not held back for the grab tab";
    EXPECT_TRUE(sim->isVisible(*success->view()));

    // Back: the worker is where they were, on the order tab.
    ASSERT_TRUE(sim->tap(TRVNGrabSignSuccessViewController::backTag));
    settle();
    EXPECT_FALSE(successOnTop());
    EXPECT_TRUE(tabShown(ViewController::orderTag));
    EXPECT_FALSE(tabShown(ViewController::grabTag));
}

TEST_F(GrabAcrossTabs, aLostOrderLeavesItsCardOnTheGrabTabForTheWorkersReturn) {
    // Status 2 loses the order; the worker goes to the mine tab before the result is asked, so the
    // card waits, not visible, on the grab tab.
    grabFirstOrder(2);
    tapItem(ViewController::myTag);
    sim->advance(TRVNGrabSingleViewController::resultDelay);
    settle();
    EXPECT_FALSE(successOnTop());
    EXPECT_TRUE(tabShown(ViewController::myTag)) << "the tab the worker chose stays in front";
    auto cards = grab()->view()->findAll<TRVNGrabSignShowView>();
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_FALSE(sim->isVisible(*cards.front()));

    tapItem(ViewController::grabTag);
    EXPECT_TRUE(sim->isVisible(*cards.front()));
    // One list reply is queued for the reload that dismissing the card with 确定 may start.
    answerLists(1);
    ASSERT_TRUE(sim->tap(std::string("确定")));
    settle();
    EXPECT_TRUE(grab()->view()->findAll<TRVNGrabSignShowView>().empty());
}

TEST_F(GrabAcrossTabs, theGrabListReloadsOnceWhenTheSuccessScreenIsLeftEitherWay) {
    // By its back button, which also posts the refresh notices: one reload, not two.
    grabFirstOrder(0);
    sim->advance(TRVNGrabSingleViewController::resultDelay);
    settle();
    ASSERT_TRUE(successOnTop());
    // Six replies cover the back tap, yet the grab tab's request count must rise by exactly one.
    answerLists(6);
    auto before = grabListRequests();
    ASSERT_TRUE(sim->tap(TRVNGrabSignSuccessViewController::backTag));
    settle();
    EXPECT_EQ(grabListRequests(), before + 1);

    // By the swipe back, which posts nothing: the tab reappearing reloads it.
    grabFirstOrder(0);
    sim->advance(TRVNGrabSingleViewController::resultDelay);
    settle();
    ASSERT_TRUE(successOnTop());
    answerLists(1);
    before = grabListRequests();
    // Popping the controller directly stands for the swipe back, which goes through no back
    // button.
    navigation()->popViewController(true);
    settle();
    EXPECT_FALSE(successOnTop());
    EXPECT_EQ(grabListRequests(), before + 1);
    // The reload got the one-order list queued just before, so the grab list holds one order
    // again.
    EXPECT_EQ(grab()->orders().size(), 1u);
}

} // namespace
