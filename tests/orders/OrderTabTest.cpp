#include "OrderListFixture.h"
#include "common/ChangeView.h"
#include "orders/TRVNLifeOrderViewController.h"
#include "orders/TRVNOrderViewController.h"
#include "platform/core/NotificationCenter.h"

namespace {

// The my-orders tab on screen, each page's first load answered with one order.
class OrderTab : public OrderListFixture {
protected:
    void SetUp() override {
        OrderListFixture::SetUp();
        for (int i = 0; i < 4; ++i) {
            answerOne();
        }
        tab = std::make_shared<TRVNOrderViewController>();
        showInNavigation(tab);
        settle();
    }
    void answerOne() { transport->enqueue(api::workerOrderList, Reply::json(listReply({order({})}))); }
    // The "status" of each list request sent after the first `from`; "-" when it had none.
    std::vector<std::string> statusesSince(std::size_t from) const {
        std::vector<std::string> statuses;
        const auto requests = listRequests();
        for (std::size_t i = from; i < requests.size(); ++i) {
            auto status = requests[i].find("status");
            statuses.push_back(status == requests[i].end() ? "-" : status->second);
        }
        return statuses;
    }
    void post(const char* name, const Value& object) {
        platform::NotificationCenter::defaultCenter().post(name, object);
        settle();
    }
    int selectedTitle() const { return tab->changeView()->selectedButton()->tag(); }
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

    post(notice::order, {{notice::typeKey, notice::refreshState}});
    EXPECT_EQ(listRequests().size(), before + 1) << "another type does nothing";
    settle(5);
    EXPECT_EQ(counts(), (std::vector<std::size_t>{1, 0, 0, 0})) << "the others wait until they are selected";
}

TEST_F(OrderTab, aLogoutEmptiesEveryPage) {
    post(notice::viewControllerWillChange, {{notice::nameKey, notice::logout}});
    EXPECT_EQ(counts(), (std::vector<std::size_t>{0, 0, 0, 0}));
    EXPECT_EQ(listRequests().size(), 4u);
}

TEST_F(OrderTab, aReplyForTheWorkerBeforeALogoutIsNeverShown) {
    transport->enqueue(api::workerOrderList, Reply::json(listReply({order({}), order({})}), 1));
    ASSERT_TRUE(sim->tap(TRVNOrderViewController::refreshTag));
    settle(0.7);
    post(notice::viewControllerWillChange, {{notice::nameKey, notice::logout}});
    settle(2);
    EXPECT_EQ(counts(), (std::vector<std::size_t>{0, 0, 0, 0}));
}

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

} // namespace
