/*
 * Tests the my-orders tab controller, which shows four status pages behind a strip of title
 * buttons. Building it sends one list request per page, so SetUp queues four one-order replies
 * before showing it. Tests tap titles, the refresh button, row cells and detail buttons through
 * the simulator, and post order, detail and logout notices through the default notification
 * centre. They then read back each request's status field, the order count on every page and which
 * page is shown. A parameterised suite follows a change made on the detail screen back to the
 * list, and a frame-by-frame check paints the table to look for rows that overlap.
 */
#include "OrderListFixture.h"
#include "common/ChangeView.h"
#include "orders/TRVNGrabView.h"
#include "orders/TRVNLifeOrderViewController.h"
#include "orders/TRVNOrderDetailViewController.h"
#include "orders/TRVNOrderViewController.h"
#include "orders/TRVNServiceCell.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/PopupView.h"
#include "platform/ui/TableView.h"

namespace {

// The my-orders tab on screen, each page's first load answered with one order.
class OrderTab : public OrderListFixture {
protected:
    // The four replies must be queued before the controller is built, because each page asks for
    // its first load as soon as it exists.
    void SetUp() override {
        OrderListFixture::SetUp();
        for (int i = 0; i < 4; ++i) {
            answerOne();
        }
        tab = std::make_shared<TRVNOrderViewController>();
        showInNavigation(tab);
        settle();
    }
    // One reply holding a single order with default fields.
    void answerOne() { transport->enqueue(api::workerOrderList, Reply::json(listReply({order({})}))); }
    // The "status" of each list request sent after the first `from`; "-" when it had none.
    std::vector<std::string> statusesSince(std::size_t from) const {
        std::vector<std::string> statuses;
        const auto requests = listRequests();
        for (std::size_t i = from; i < requests.size(); ++i) {
            auto status = requests[i].find("status");
            // A request with no status key is recorded as "-", which is how the All page shows up.
            statuses.push_back(status == requests[i].end() ? "-" : status->second);
        }
        return statuses;
    }
    // Settling after the post lets any request the handlers send go out and collect its queued
    // reply.
    void post(const char* name, const Value& object) {
        platform::NotificationCenter::defaultCenter().post(name, object);
        settle();
    }
    // The selected button's tag is its index in the strip, so 0 means the All title.
    int selectedTitle() const { return tab->changeView()->selectedButton()->tag(); }
    // One count per page, in strip order.
    std::vector<std::size_t> counts() const {
        std::vector<std::size_t> sizes;
        for (const auto& page : tab->pages()) {
            sizes.push_back(page->orders().size());
        }
        return sizes;
    }

    std::shared_ptr<TRVNOrderViewController> tab;
};

TEST_F(OrderTab, buildingItSendsOneRequestPerStatusPage) {
    EXPECT_EQ(statusesSince(0), (std::vector<std::string>{"-", "2", "3", "4"}));
    EXPECT_EQ(counts(), (std::vector<std::size_t>{1, 1, 1, 1}));
    EXPECT_EQ(tab->shownPage(), tab->pages()[0]);
    ASSERT_EQ(tab->changeView()->arrBtnTitle.size(), 4u);
    const char* titles[] = {"全部", "待付款", "交易完成", "交易取消"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(tab->changeView()->arrBtnTitle[i]->currentTitle(), titles[i]);
    }
}

// Tapping the title already shown reloads the All page. Tapping title 3 shows page 3 and loads it
// again with status 4, even though it was loaded in SetUp. The refresh button reloads that shown
// page. That makes three requests: "-", "4", "4".
TEST_F(OrderTab, aTitleTapOrTheRefreshButtonReloadsThePageShown) {
    for (int i = 0; i < 3; ++i) {
        answerOne();
    }
    ASSERT_TRUE(sim->tap(tab->changeView()->arrBtnTitle[0]));
    settle();
    EXPECT_EQ(statusesSince(4), std::vector<std::string>{"-"}) << "the title of the page shown";
    ASSERT_TRUE(sim->tap(tab->changeView()->arrBtnTitle[3]));
    settle();
    EXPECT_EQ(tab->shownPage(), tab->pages()[3]);
    ASSERT_TRUE(sim->tap(TRVNOrderViewController::refreshTag));
    settle();
    EXPECT_EQ(statusesSince(4), (std::vector<std::string>{"-", "4", "4"}));
}

// A refresh notice sent while page 2 is shown moves the strip and the view back to the All page.
// It sends one request with no status and empties every page at once. The reply is held 5 s, so
// the emptied counts can be read before it lands.
TEST_F(OrderTab, aRefreshNoticeEmptiesEveryPageAndReloadsTheAllPageOnce) {
    answerOne();
    ASSERT_TRUE(sim->tap(tab->changeView()->arrBtnTitle[2]));
    settle();
    const auto before = listRequests().size();
    // Held back, so that the emptied pages can be seen before the reply.
    transport->enqueue(api::workerOrderList, Reply::json(listReply({order({})}), 5));
    post(notice::order, {{notice::typeKey, notice::refresh}});
    EXPECT_EQ(selectedTitle(), 0);
    EXPECT_EQ(tab->shownPage(), tab->pages()[0]);
    EXPECT_EQ(statusesSince(before), std::vector<std::string>{"-"});
    EXPECT_EQ(counts(), (std::vector<std::size_t>{0, 0, 0, 0})) << "nothing of what was there stays";

    // The same notice with another type sends no request.
    post(notice::order, {{notice::typeKey, notice::refreshState}});
    EXPECT_EQ(listRequests().size(), before + 1) << "another type does nothing";
    settle(5);
    EXPECT_EQ(counts(), (std::vector<std::size_t>{1, 0, 0, 0})) << "the others wait until they are selected";
}

// A logout notice empties all four pages and sends nothing beyond the four requests from SetUp.
TEST_F(OrderTab, aLogoutEmptiesEveryPage) {
    post(notice::viewControllerWillChange, {{notice::nameKey, notice::logout}});
    EXPECT_EQ(counts(), (std::vector<std::size_t>{0, 0, 0, 0}));
    EXPECT_EQ(listRequests().size(), 4u);
}

// The reply is held 1 s and the logout comes at 0.7 s, so the reply lands after the pages were
// emptied. It must not fill them again.
TEST_F(OrderTab, aReplyForTheWorkerBeforeALogoutIsNeverShown) {
    transport->enqueue(api::workerOrderList, Reply::json(listReply({order({}), order({})}), 1));
    ASSERT_TRUE(sim->tap(TRVNOrderViewController::refreshTag));
    settle(0.7);
    post(notice::viewControllerWillChange, {{notice::nameKey, notice::logout}});
    settle(2);
    EXPECT_EQ(counts(), (std::vector<std::size_t>{0, 0, 0, 0}));
}

// Two replies are queued: one for showing title 1 and one for the notice. A detail notice carrying
// "3" sends a single status-3 request, while the strip stays on title 1 and page 1 stays shown.
// The values "9", empty and "0" send nothing.
TEST_F(OrderTab, aDetailsNoticeReloadsItsPageAndLeavesTheStrip) {
    answerOne();
    answerOne();
    ASSERT_TRUE(sim->tap(tab->changeView()->arrBtnTitle[1]));
    settle();
    const auto before = listRequests().size();
    post(notice::lifeOrder, {{notice::strTypeKey, "3"}});
    EXPECT_EQ(statusesSince(before), std::vector<std::string>{"3"});
    EXPECT_EQ(selectedTitle(), 1);
    EXPECT_EQ(tab->shownPage(), tab->pages()[1]);

    for (const char* other : {"9", "", "0"}) {
        post(notice::lifeOrder, {{notice::strTypeKey, other}});
    }
    EXPECT_EQ(listRequests().size(), before + 1) << "no other value reloads anything";
}

// The detail changes the very order its row shows: back on the list the row shows the change,
// though the reload the detail asked for was lost.
struct DetailChange {
    // Also used as the generated test name.
    const char* name;
    // The raw fields of the one order loaded into the All page.
    platform::Value fields;
    const char* action; // the request the detail sends
    // When true, the action's reply is held 2 s so it arrives after the list is back on show.
    bool answeredAfterBack;
    // The status text expected in the first header and the amount expected in the first footer.
    const char *status, *amount; // the row's, after
};
// Lets the test framework print a case by its name alone.
void PrintTo(const DetailChange& c, std::ostream* out) {
    *out << c.name;
}
class OrderTabDetailChange : public OrderTab, public ::testing::WithParamInterface<DetailChange> {
protected:
    // The status in the first section's header and the amount in its footer.
    std::pair<std::string, std::string> firstRow() const {
        const auto& table = tab->pages()[0]->tableView();
        table->layoutIfNeeded();
        auto header = table->headerViewForSection(0);
        auto footer = table->footerViewForSection(0);
        // An empty pair makes the comparison fail instead of dereferencing a view that was not
        // laid out.
        if (!header || !footer)
            return {};
        auto labels = header->findAll<platform::Label>();
        auto amount = std::dynamic_pointer_cast<TRVNGrabView>(
            footer->viewWithTag(TRVNLifeOrderViewController::amountRowTag));
        if (labels.size() != 2 || !amount)
            return {};
        return {labels[1]->text(), amount->labelContent->text()};
    }
};

// Loads the case's order into the All page, opens its detail, then sends either a quote or a cash
// confirmation there. The list reload that the detail asks for fails after 0.5 s. The page must
// keep the very same order object, and its first row must still show the status and amount the
// detail changed. The quote case enters 120 on an order with tip 5 and expects ￥125.00.
TEST_P(OrderTabDetailChange, theRowShowsWhatTheDetailChangedThoughTheListsReloadFailed) {
    const auto& c = GetParam();
    transport->enqueue(api::workerOrderList, Reply::json(listReply({order(c.fields)})));
    ASSERT_TRUE(sim->tap(TRVNOrderViewController::refreshTag));
    settle();
    auto page = tab->pages()[0];
    ASSERT_EQ(page->orders().size(), 1u);
    const auto shown = page->orders()[0];
    ASSERT_TRUE(sim->tap(page->tableView()->cellForRowAtIndexPath({0, 0})));
    settle();
    auto detail = std::dynamic_pointer_cast<TRVNOrderDetailViewController>(navigation->topViewController());
    ASSERT_NE(detail, nullptr);

    const auto lists = listRequests().size();
    transport->enqueue(c.action, Reply::json({{"status", 0}}, c.answeredAfterBack ? 2 : 0));
    // Queued second because the list's reload is sent after the detail's own action request.
    transport->enqueue(api::workerOrderList, Reply::error(7, 0.5)); // the reload the detail asks for
    if (std::string(c.action) == api::setOrderPrice) {
        auto cell =
            std::dynamic_pointer_cast<TRVNServiceCell>(detail->tableView()->cellForRowAtIndexPath({0, 0}));
        ASSERT_NE(cell, nullptr);
        cell->priceField()->setText("120");
        ASSERT_TRUE(sim->tap(cell->confirmButton()));
    } else {
        ASSERT_TRUE(sim->tap("确认现金收款"));
    }
    // Button 1 of the alert confirms the action.
    ASSERT_TRUE(sim->tapAlertButton(1));
    sim->advance(platform::PopupView::leaveSeconds); // the alert fades out first
    // Without the held reply, settling here lets the action finish while the detail is still
    // shown. With it, the reply lands during the 3 s settle after going back.
    if (!c.answeredAfterBack)
        settle();
    ASSERT_TRUE(tapBack());
    settle(3);

    ASSERT_EQ(navigation->topViewController(), tab);
    EXPECT_EQ(listRequests().size(), lists + 1) << "the list was told";
    // Pointer equality: the row can only show the change if the detail changed the shared object
    // itself, since the failed reload replaced nothing.
    ASSERT_EQ(page->orders(), std::vector<std::shared_ptr<TRVNOrder>>{shown}) << "its reload failed";
    EXPECT_EQ(firstRow(), (std::pair<std::string, std::string>{c.status, c.amount}));
}

INSTANTIATE_TEST_SUITE_P(
    QuoteAndCash, OrderTabDetailChange,
    ::testing::Values(
        DetailChange{
            "quote", {{"status", "1"}, {"tip", "5"}}, api::setOrderPrice, false, "待付款", "￥125.00"},
        DetailChange{"cashConfirmation",
                     {{"status", "2"}, {"price", "125.00"}, {"paytype", "3"}},
                     api::setOrderIsPay,
                     false,
                     "交易完成",
                     "￥125.00"},
        // The list is on show when the reply changes the order.
        DetailChange{"quoteAnsweredAfterBack",
                     {{"status", "1"}, {"tip", "5"}},
                     api::setOrderPrice,
                     true,
                     "待付款",
                     "￥125.00"}),
    [](const auto& info) { return std::string(info.param.name); });

// Where a view is painted on the window at an uptime of the main loop's clock, as the painter
// composes it: each view's presented centre with its model size, in its superview's bounds
// (which scroll). The list's views are not turned, so no transform enters.
platform::Rect paintedRect(const platform::View& view, double uptime) {
    // Starts from the view's own size at the origin. Each step up adds that view's painted origin
    // within its superview: the presented centre, minus half the model size, minus the superview's
    // scroll offset. For example, a centre of (160, 50) with a 320×40 size in a superview scrolled
    // to y = 100 adds (0, −70). The loop stops below the top view, whose own position is not
    // added.
    platform::Rect rect{{0, 0}, view.bounds().size};
    for (const platform::View* v = &view; v->superview(); v = v->superview().get()) {
        const auto centre = v->presentationFrame(uptime).center();
        const auto scroll = v->superview()->bounds().origin;
        rect.origin.x += centre.x - v->bounds().width() / 2 - scroll.x;
        rect.origin.y += centre.y - v->bounds().height() / 2 - scroll.y;
    }
    return rect;
}

// A view counts as painted only if neither it nor any ancestor is hidden or presented at an alpha
// below 0.01.
bool paintedAt(const platform::View& view, double uptime) {
    for (const platform::View* v = &view; v; v = v->superview().get()) {
        if (v->isHidden() || v->presentationAlpha(uptime) < 0.01) {
            return false;
        }
    }
    return true;
}

TEST_F(OrderTab, noFrameAfterATitleTapShowsOneRowOverAnother) {
    // The page had one short card; the new list has cards of every height, so the cells it
    // reuses change height while the pull-to-refresh header closes.
    const char* longAddress = "北京市东城区东直门南大街甲3号院，进小区南门后右手第二栋楼4单元602室（请按门铃"
                              "，家中有老人行动不便，请耐心等候）";
    // Queued before the tap so that showing page 3 loads these four cards.
    transport->enqueue(
        api::workerOrderList,
        Reply::json(listReply({order({{"types", "1"}, {"field002", "3"}, {"address", longAddress}}),
                               order({{"types", "5"}, {"field004", "6000"}}),
                               order({{"address", "昌平区回龙观龙泽苑东区6号楼3单元201室"}}),
                               order({{"types", "2"}, {"address", longAddress}})})));
    // Taken before the tap, so the same table is inspected on every frame.
    auto page = tab->pages()[3];
    auto table = page->tableView();
    ASSERT_TRUE(sim->tap(tab->changeView()->arrBtnTitle[3]));
    int frames = 0;
    int overlaps = 0;
    // 120 steps of 1/60 s cover two seconds of the reload and the closing refresh header.
    for (int step = 0; step < 120; ++step) {
        const double uptime = platform::RunLoop::main().clock().uptime();
        const auto shown = paintedRect(*table, uptime);
        // The rows of the cards and footers, and each section's header, where they are painted.
        std::vector<std::pair<std::string, platform::Rect>> rows;
        table->visit([&](platform::View& view) {
            if (dynamic_cast<TRVNGrabView*>(&view) && paintedAt(view, uptime)) {
                rows.emplace_back(static_cast<TRVNGrabView&>(view).labelContent->text(),
                                  paintedRect(view, uptime));
            }
        });
        for (int section = 0; section < table->numberOfSections(); ++section) {
            if (auto header = table->headerViewForSection(section); header && paintedAt(*header, uptime)) {
                rows.emplace_back("header " + std::to_string(section), paintedRect(*header, uptime));
            }
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            for (std::size_t j = i + 1; j < rows.size(); ++j) {
                // Each overlap is clipped to the table's painted rect, so rows that overlap only
                // outside the visible table do not count.
                const auto both = rows[i].second.intersection(rows[j].second).intersection(shown);
                // Every overlap is counted, but only the first three are reported.
                if (both.width() > 0.01 && both.height() > 0.01 && ++overlaps <= 3) {
                    ADD_FAILURE() << "at " << step << "/60 s \"" << rows[i].first << "\" lies over \""
                                  << rows[j].first << "\"";
                }
            }
        }
        // A frame counts only if it had rows to compare. More than 60 such frames means the check
        // was not passing on an empty screen.
        frames += rows.empty() ? 0 : 1;
        sim->advance(1.0 / 60);
    }
    EXPECT_EQ(overlaps, 0);
    ASSERT_EQ(page->orders().size(), 4u) << "the new list came in";
    EXPECT_GT(frames, 60) << "rows were on screen to be looked at";
}

} // namespace
