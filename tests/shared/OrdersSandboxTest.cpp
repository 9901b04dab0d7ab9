/*
 * Follows one repair order through the three pages of the orders tab against the sandbox server,
 * logged in as worker 1001. SetUp stores the login record and the credentials before the test
 * builds the tab. openFrom loads further pages until the order appears, then taps its row and
 * returns the detail that gets pushed. back taps the visible nav bar's left button and waits for
 * the detail's view to leave the window. select switches pages. The test quotes a price, takes
 * cash, and checks that the order moves from page 0 to page 1 and then to page 2.
 */
#include "SandboxFixture.h"
#include "common/ChangeView.h"
#include "common/LoadingView.h"
#include "common/TRVNMoreDataView.h"
#include "common/TRVNNames.h"
#include "common/TRVNNavBarView.h"
#include "common/TRVNTool.h"
#include "orders/TRVNLifeOrderViewController.h"
#include "orders/TRVNOrder.h"
#include "orders/TRVNOrderDetailViewController.h"
#include "orders/TRVNOrderViewController.h"
#include "orders/TRVNServiceCell.h"
#include "platform/ui/NavigationController.h"

namespace {

using platform::Value;

// The demo worker's orders tab against the stand-in server, on the real clock and HTTP client.
class OrdersAgainstSandbox : public SandboxFixture {
protected:
    void SetUp() override {
        SandboxFixture::SetUp();
        TRVNTool::setSomeObject(
            Value{{"status", 0}, {"worker", {{"id", "1001"}, {"account", "13811112222"}}}},
            defaultsKey::loginInformation);
        TRVNUserData::saveLogin("13811112222", "pelorin123");
        TRVNUserData::sharedUserData().setData();
    }
    void TearDown() override {
        // Releases the navigation before the tab it holds, then lets the fixture tear down.
        navigation.reset();
        tab.reset();
        SandboxFixture::TearDown();
    }
    bool waitFor(const std::function<bool()>& condition) {
        return platform::RunLoop::main().runUntil(condition, 10);
    }
    static bool holds(const TRVNLifeOrderViewController& page, const std::string& id) {
        // Matches by the text form of the id, the same way openFrom does.
        const auto& orders = page.orders();
        return std::any_of(orders.begin(), orders.end(),
                           [&](const auto& order) { return TRVNOrder::text(order->orderId()) == id; });
    }
    // Opens the order from a page, loading more pages until it shows.
    std::shared_ptr<TRVNOrderDetailViewController> openFrom(TRVNLifeOrderViewController& page,
                                                            const std::string& id) {
        // Loads at most three further pages. Each one waits for the list to grow and the overlay
        // to go, and a page that adds nothing ends its wait only after 10 seconds.
        for (int more = 0; more < 3 && !holds(page, id); ++more) {
            const auto shown = page.orders().size();
            page.moreDataView()->refreshFoot();
            waitFor([&] { return page.orders().size() > shown && sim->findAll<LoadingView>().empty(); });
        }
        const auto& orders = page.orders();
        auto found = std::find_if(orders.begin(), orders.end(),
                                  [&](const auto& order) { return TRVNOrder::text(order->orderId()) == id; });
        if (found == orders.end()) {
            return nullptr;
        }
        // The section is the order's position in the list, one order per section.
        const int section = static_cast<int>(found - orders.begin());
        // Scrolls the row to the top before asking for its cell, so the tap has a cell to land on.
        page.tableView()->scrollToRowAtIndexPath({section, 0}, platform::TableViewScrollPosition::Top, false);
        if (!sim->tap(page.tableView()->cellForRowAtIndexPath({section, 0}))) {
            return nullptr;
        }
        // Lets the push finish before the top controller is read.
        sim->advance(0.5);
        return std::dynamic_pointer_cast<TRVNOrderDetailViewController>(navigation->topViewController());
    }
    void back() {
        // The status panel of the detail's first row carries the back button's tag too.
        std::shared_ptr<platform::Button> button;
        // The detail's status panel shares the back button's tag, so the button is found through a
        // visible nav bar; if several are visible, the last one wins.
        for (const auto& bar : sim->findAll<TRVNNavBarView>()) {
            if (sim->isVisible(*bar->btnLeft)) {
                button = bar->btnLeft;
            }
        }
        // Captured before the tap, because the top controller changes once the detail leaves.
        auto leaving = navigation->topViewController()->view();
        ASSERT_TRUE(sim->tap(button));
        ASSERT_TRUE(waitFor([&] { return leaving->window() == nullptr; })) << "the detail never went";
    }
    void select(int title) {
        // Titles 0 to 2 match pages 0 to 2.
        ASSERT_TRUE(sim->tap(tab->changeView()->arrBtnTitle[static_cast<std::size_t>(title)]));
    }

    std::shared_ptr<TRVNOrderViewController> tab;
    std::shared_ptr<platform::NavigationController> navigation;
};

TEST_F(OrdersAgainstSandbox, aTakenRepairIsQuotedThenPaidInCashAndMovesFromPageToPage) {
    tab = std::make_shared<TRVNOrderViewController>();
    navigation = platform::NavigationController::make(tab);
    navigation->setNavigationBarHidden(true);
    sim->show(navigation);
    const auto& pages = tab->pages();
    ASSERT_TRUE(waitFor([&] {
        return !pages[0]->orders().empty() && !pages[1]->orders().empty() && !pages[2]->orders().empty();
    }));
    const std::string id = "5017"; // appliance repair, taken by the demo worker, tip 10, paid in cash
    // Not on page 1 yet: it is still in state "1".
    EXPECT_FALSE(holds(*pages[1], id));

    auto detail = openFrom(*pages[0], id);
    ASSERT_NE(detail, nullptr);
    auto order = detail->order();
    ASSERT_EQ(order->orderStatus(), "1");
    auto cell =
        std::dynamic_pointer_cast<TRVNServiceCell>(detail->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    // The quote of 120 plus the order's tip of 10 gives the 130.00 expected below.
    cell->priceField()->setText("120");
    ASSERT_TRUE(sim->tap(cell->confirmButton()));
    // Button 1 of the alert confirms the quote.
    ASSERT_TRUE(sim->tapAlertButton(1));
    sim->advance(platform::PopupView::leaveSeconds); // the alert fades out before the next tap
    ASSERT_TRUE(waitFor([&] { return order->orderStatus() == "2" && sim->findAll<LoadingView>().empty(); }));
    EXPECT_EQ(order->orderPrice(), "130.00");
    back();
    select(1);
    ASSERT_TRUE(waitFor([&] { return holds(*pages[1], id); })) << "awaiting payment now";

    detail = openFrom(*pages[1], id);
    ASSERT_NE(detail, nullptr);
    auto footer = detail->tableView()->footerViewForSection(0);
    ASSERT_NE(footer, nullptr);
    // The cash button lives in the footer of section 0 of the detail.
    ASSERT_TRUE(sim->tap(footer->viewWithTag(TRVNOrderDetailViewController::cashTag)));
    ASSERT_TRUE(sim->tapAlertButton(1));
    sim->advance(platform::PopupView::leaveSeconds);
    // State "3" means paid, and page 2 should list the order after the reload.
    ASSERT_TRUE(waitFor([&] { return detail->order()->orderStatus() == "3"; }));
    back();
    ASSERT_TRUE(waitFor([&] { return !holds(*pages[1], id); })) << "the detail's notice reloads its page";
    select(2);
    ASSERT_TRUE(waitFor([&] { return holds(*pages[2], id); })) << "completed now";
}

} // namespace
