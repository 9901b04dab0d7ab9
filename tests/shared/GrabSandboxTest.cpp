/*
 * Runs the grab tab against the sandbox server on the real clock. logInAs stores the login record
 * and the saved credentials, then loads the user data; openGrab must come after it, because the
 * controller is created and shown only there. Each wait spins the main run loop, and a grab's wait
 * is stretched to resultDelay plus 10 seconds to cover the pause between the claim and the result.
 * One test goes on duty as worker 1002 and wins an order. The other lets worker 1003 claim the
 * order through the API first and expects the card instead of the success screen.
 */
#include "SandboxFixture.h"
#include "common/KXHttpRequest.h"
#include "common/NSStringVerification.h"
#include "common/TRVNNames.h"
#include "common/TRVNNavBarView.h"
#include "common/TRVNTool.h"
#include "orders/TRVNGrabOrderCell.h"
#include "orders/TRVNGrabSignShowView.h"
#include "orders/TRVNGrabSignSuccessViewController.h"
#include "orders/TRVNGrabSingleViewController.h"
#include "orders/TRVNNoOrder.h"
#include "platform/ui/NavigationController.h"

namespace {

using platform::Value;

// The grab tab against the stand-in server, on the real clock and a real HTTP client. A grab
// waits out its five seconds between the claim and the question whether it won.
class GrabAgainstSandbox : public SandboxFixture {
protected:
    // Releases the controllers before the fixture's own teardown.
    void TearDown() override {
        grab.reset();
        navigation.reset();
        SandboxFixture::TearDown();
    }
    void logInAs(const std::string& id, const std::string& account, const std::string& password) {
        TRVNTool::setSomeObject(Value{{"status", 0}, {"worker", {{"id", id}, {"account", account}}}},
                                defaultsKey::loginInformation);
        TRVNUserData::saveLogin(account, password);
        TRVNUserData::sharedUserData().setData();
    }
    void openGrab() {
        grab = std::make_shared<TRVNGrabSingleViewController>();
        navigation = platform::NavigationController::make(grab);
        // The system bar is hidden; the duty toggle is the left button of the controller's own nav
        // bar.
        navigation->setNavigationBarHidden(true);
        sim->show(navigation);
    }
    bool waitFor(const std::function<bool()>& done, double seconds = 10) {
        return platform::RunLoop::main().runUntil(done, seconds);
    }
    // Counts as shown only when orders are loaded and the empty-list placeholder is hidden; either
    // alone is not enough.
    bool listShown() { return !grab->orders().empty() && grab->noOrder()->isHidden(); }
    void tapGrabOn(int section) {
        // Each order sits in its own section at row 0.
        auto cell = grab->orderTableView()->cellForRowAtIndexPath({section, 0});
        ASSERT_TRUE(cell);
        ASSERT_TRUE(sim->tap(cell->viewWithTag(TRVNGrabOrderCell::grabTag)));
    }
    // Null while any other controller is on top, so it works both as a wait condition and for the
    // negative check.
    std::shared_ptr<TRVNGrabSignSuccessViewController> successScreen() const {
        return std::dynamic_pointer_cast<TRVNGrabSignSuccessViewController>(navigation->topViewController());
    }

    std::shared_ptr<TRVNGrabSingleViewController> grab;
    std::shared_ptr<platform::NavigationController> navigation;
};

TEST_F(GrabAgainstSandbox, AWorkerGoesOnDutySeesTheOpenOrdersAndGrabsOne) {
    logInAs("1002", "13933334444", "lijianguo88");
    openGrab();
    ASSERT_TRUE(waitFor([&] { return grab->navBar()->btnLeft->currentTitle() == "开工"; }));
    // Off duty, the list stays empty until the toggle is tapped.
    EXPECT_TRUE(grab->orders().empty());

    ASSERT_TRUE(sim->tap(grab->navBar()->btnLeft));
    ASSERT_TRUE(waitFor([&] { return listShown(); })) << sim->dump();
    EXPECT_EQ(grab->navBar()->btnLeft->currentTitle(), "收工");
    // Every listed order is expected to be unclaimed, with status 0.
    for (const auto& open : grab->orders())
        EXPECT_EQ(TRVNOrder::integerValue(open->orderStatus()), 0) << TRVNOrder::text(open->orderId());

    // The id is taken before the tap, because the grab can change the list.
    const std::string grabbed = TRVNOrder::text(grab->orders().at(0)->orderId());
    tapGrabOn(0);
    ASSERT_TRUE(
        waitFor([&] { return successScreen() != nullptr; }, TRVNGrabSingleViewController::resultDelay + 10));
    EXPECT_EQ(TRVNOrder::text(successScreen()->orderModel()->orderId()), grabbed);
    // A won grab pushes the success screen and shows no card.
    EXPECT_TRUE(grab->view()->findAll<TRVNGrabSignShowView>().empty());
}

TEST_F(GrabAgainstSandbox, AWorkerWhoseOrderWentToAnotherSeesTheCard) {
    logInAs("1001", "13811112222", "pelorin123");
    openGrab();
    ASSERT_TRUE(waitFor([&] { return listShown(); })) << "the demo worker is on duty";
    const std::string wanted = TRVNOrder::text(grab->orders().at(0)->orderId());

    // Another worker claims the order first, straight through the API.
    bool claimed = false;
    auto other = KXHttpRequest::initWithURLString(setHOST(api::checkOrder));
    other->setPostValue(std::string("1003"), "workerid");
    other->setPostValue(wanted, "orderid");
    other->startAsynchronous(
        [&](const Value& reply) {
            // A status of 0 in the reply means the claim was accepted for the other worker.
            claimed = platform::integerValue(platform::objectForKey(reply, "status")) == 0;
        },
        [] {});
    ASSERT_TRUE(waitFor([&] { return claimed; }));

    // The list has not been reloaded, so section 0 still offers the order that is already taken.
    tapGrabOn(0);
    ASSERT_TRUE(waitFor([&] { return !grab->view()->findAll<TRVNGrabSignShowView>().empty(); },
                        TRVNGrabSingleViewController::resultDelay + 10));
    EXPECT_FALSE(successScreen());
}

} // namespace
