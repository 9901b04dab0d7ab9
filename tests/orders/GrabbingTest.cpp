/*
 * Exercises grabbing an order from the grab tab against a scripted transport and a manual clock.
 * Each test queues replies for checkorder and getrushresult, taps a cell's grab button, advances
 * simulated time, then reads what was sent and what the tab shows. A grab passes through a dim
 * overlay with a progress HUD, a claim request, a pause counted from the claim's reply, and a
 * result request. The result either pushes the success screen or shows a lost-order card. OneGrab
 * repeats one grab for a won and a lost result while tapping everywhere else in between.
 */
#include "GrabFixture.h"
#include "common/UIButtonUserInfo.h"
#include "orders/TRVNGrabOrderCell.h"
#include "orders/TRVNGrabSignShowView.h"
#include "orders/TRVNGrabSignSuccessViewController.h"
#include "platform/ui/ProgressHUD.h"

namespace {

using platform::Value;

// Grabbing on the manual clock: the grab tab on duty with two open orders.
class Grabbing : public GrabFixture {
protected:
    void SetUp() override {
        GrabFixture::SetUp();
        // Orders 501 and 502 sit in sections 0 and 1, as the claims sent below show.
        openGrab(true, Value::array({order("501", "2"), order("502", "1")}));
        record({notice::grabSingle});
    }
    void tapGrab(int section) {
        // Each order is its own section with one row, so the section picks the order.
        auto cell = grab->orderTableView()->cellForRowAtIndexPath({section, 0});
        ASSERT_TRUE(cell);
        ASSERT_TRUE(sim->tap(cell->viewWithTag(TRVNGrabOrderCell::grabTag)));
    }
    // The overlay is recognised among the tab view's direct subviews by its 0.5 alpha and black
    // background.
    bool dimmed() const {
        for (const auto& view : grab->view()->subviews()) {
            if (view->alpha() == 0.5 && view->backgroundColor() == platform::Color::black())
                return true;
        }
        return false;
    }
    bool hudUp() const { return !grab->view()->findAll<platform::ProgressHUD>().empty(); }
    std::shared_ptr<TRVNGrabSignShowView> lostCard() const {
        auto cards = grab->view()->findAll<TRVNGrabSignShowView>();
        // The last card found, or null when none is up.
        return cards.empty() ? nullptr : cards.back();
    }
    std::shared_ptr<TRVNGrabSignSuccessViewController> successScreen() const {
        // Null unless the top of the stack is a success screen.
        return std::dynamic_pointer_cast<TRVNGrabSignSuccessViewController>(navigation->topViewController());
    }
};

TEST_F(Grabbing, AWonClaimOpensTheSuccessScreenFiveSecondsAfterTheClaimsReply) {
    // The stored location supplies the lng and lat sent with the claim.
    TRVNTool::setSomeObject(Value{{"long", "120.1"}, {"lat", "30.2"}}, defaultsKey::location);
    // The claim's reply arrives 0.5 s after it is sent, and the result's reply 0.3 s after its
    // request.
    transport->enqueue("checkorder", Reply::json({{"status", 0}}, 0.5));
    transport->enqueue("getrushresult", Reply::json({{"status", 0}}, 0.3));
    tapGrab(1);
    EXPECT_TRUE(dimmed());
    EXPECT_TRUE(hudUp());
    ASSERT_TRUE(sim->find<platform::ProgressHUD>());
    EXPECT_EQ(sim->find<platform::ProgressHUD>()->labelText(), "正在接单");
    auto claim = sentTo(api::checkOrder);
    ASSERT_EQ(claim.size(), 1u);
    EXPECT_EQ(claim[0].at("workerid"), "17");
    EXPECT_EQ(claim[0].at("orderid"), "502");
    EXPECT_EQ(claim[0].at("lng"), "120.1");
    EXPECT_EQ(claim[0].at("lat"), "30.2");

    // At 5.49 s, just short of 5 s after the claim's reply at 0.5 s, no result request has gone
    // out and the overlay stays.
    sim->advance(0.5 + 4.99);
    EXPECT_TRUE(sentTo(api::getRushResult).empty()) << "the wait counts from the claim's reply";
    EXPECT_TRUE(dimmed());
    // At 5.5 s the result request goes out carrying the worker and order ids; the success screen
    // waits for its reply.
    sim->advance(0.01);
    auto result = sentTo(api::getRushResult);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].at("workerid"), "17");
    EXPECT_EQ(result[0].at("id"), "502");
    EXPECT_FALSE(successScreen());

    // At 5.8 s the reply arrives and the success screen is pushed with the very order object held
    // in the list.
    sim->advance(0.3);
    auto success = successScreen();
    ASSERT_TRUE(success);
    EXPECT_EQ(success->orderModel(), grab->orders().at(1)) << "the very same record";
    settle();
    EXPECT_FALSE(dimmed());
    EXPECT_FALSE(hudUp());
    EXPECT_FALSE(lostCard());
    // The last notice is the grabbed one, posted when the success screen loads.
    EXPECT_EQ(posted.back(),
              (std::pair<std::string, Value>{notice::grabSingle, {{notice::typeKey, notice::grabbed}}}));
}

TEST_F(Grabbing, ARefusedClaimShowsTheCardAtOnceAndAsksNothingMore) {
    transport->enqueue("checkorder", Reply::json({{"status", 1}, {"msg", "已被抢"}}));
    tapGrab(0);
    // After the refusal, 10 more seconds show that no result request follows.
    sim->runUntilIdle();
    EXPECT_FALSE(hudUp()) << "gone at once, not faded nor merely hidden";
    EXPECT_FALSE(dimmed());
    auto card = lostCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(sim->findByText("此单已经被别人接了！").size(), 1u);
    sim->advance(10);
    EXPECT_TRUE(sentTo(api::getRushResult).empty());
    // An empty toastTexts shows that the msg from the reply never appears as a toast.
    EXPECT_TRUE(toastTexts().empty()) << "the server's message is not shown";
}

TEST_F(Grabbing, AFailedClaimShowsTheNetworkToastOnTheWindowAndNoCard) {
    // The claim fails with a transport error rather than a refusal.
    transport->enqueue("checkorder", Reply::error(28));
    tapGrab(0);
    sim->advance(0.1);
    auto toasts = sim->findAll<TRVNShowView>();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back()->labelTS->text(), TRVNShowView::defaultTitle);
    // The toast is added to the window, not to the tab's view.
    EXPECT_EQ(toasts.back()->superview(), sim->window());
    EXPECT_FALSE(dimmed()) << "the list is usable at once";
    EXPECT_FALSE(lostCard());
    settle();
    EXPECT_FALSE(hudUp());
    EXPECT_TRUE(sentTo(api::getRushResult).empty());
}

TEST_F(Grabbing, ALostOrderShowsTheCardWhoseButtonAsksForTheListFirst) {
    transport->enqueue("checkorder", Reply::json({{"status", 0}}));
    transport->enqueue("getrushresult", Reply::json({{"status", 2}}));
    tapGrab(0);
    // Just past resultDelay, the result reply with status 2 has arrived, and the lost-order card
    // shows instead of a success screen.
    sim->advance(TRVNGrabSingleViewController::resultDelay + 0.1);
    settle();
    auto card = lostCard();
    ASSERT_TRUE(card);
    EXPECT_FALSE(dimmed());
    EXPECT_FALSE(hudUp());
    EXPECT_FALSE(successScreen());

    bool cardUpAtNotice = false;
    platform::NotificationCenter::defaultCenter().addObserver(
        notice::grabSingle,
        [&](const platform::Notification&) { cardUpAtNotice = card->superview() != nullptr; });
    const auto listsBefore = sentTo(api::workerOrderList).size();
    // The next list request is answered with the single order 503.
    answerList(Value::array({order("503", "3")}));
    ASSERT_TRUE(sim->tap("确定"));
    // Tapping 确定 posts the grabSingle refresh while the card is still up and only then removes the
    // card; after settling, the list is requested once more and shows 503.
    EXPECT_TRUE(cardUpAtNotice);
    EXPECT_FALSE(card->superview());
    EXPECT_EQ(posted.back(),
              (std::pair<std::string, Value>{notice::grabSingle, {{notice::typeKey, notice::refresh}}}));
    settle();
    EXPECT_EQ(sentTo(api::workerOrderList).size(), listsBefore + 1);
    EXPECT_EQ(TRVNOrder::text(grab->orders().at(0)->orderId()), "503");
}

TEST_F(Grabbing, AResultCheckThatFailsSaysSoAndReloadsInsteadOfCallingTheOrderLost) {
    transport->enqueue("checkorder", Reply::json({{"status", 0}}));
    // The result request fails with a transport error; a list reply is queued before the tap.
    transport->enqueue("getrushresult", Reply::error(7));
    answerList(Value::array({order("501", "2")}));
    const auto listsBefore = sentTo(api::workerOrderList).size();
    tapGrab(0);
    sim->advance(TRVNGrabSingleViewController::resultDelay + 0.1);
    auto toasts = sim->findAll<TRVNShowView>();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back()->labelTS->text(), TRVNShowView::defaultTitle);
    EXPECT_EQ(toasts.back()->superview(), sim->window());
    settle();
    EXPECT_FALSE(lostCard());
    EXPECT_FALSE(dimmed());
    EXPECT_FALSE(hudUp());
    // Instead of a card, the failure shows the network toast, and one more list request reloads
    // the tab.
    EXPECT_EQ(sentTo(api::workerOrderList).size(), listsBefore + 1);
}

// Nobody is asked after in the name of a worker who is gone.
TEST_F(Grabbing, NoSuccessScreenForAWorkerWhoLoggedOutDuringTheWait) {
    transport->enqueue("checkorder", Reply::json({{"status", 0}}));
    tapGrab(0);
    // The worker logs out 1 s into the wait, well before the result request is due.
    sim->advance(1);
    TRVNUserData::sharedUserData().clearData();
    sim->advance(TRVNGrabSingleViewController::resultDelay);
    settle();
    // No result request goes out after logout, yet the overlay and the HUD still come down.
    EXPECT_TRUE(sentTo(api::getRushResult).empty());
    EXPECT_FALSE(successScreen());
    EXPECT_FALSE(dimmed());
    EXPECT_FALSE(hudUp());
}

TEST_F(Grabbing, AButtonWhoseSectionIsNotInTheListStartsNothing) {
    // A stray button with the grab tag is sent straight to btnClick with userInfo naming no listed
    // section: section 5 of two, section -1, and a plain string.
    auto stray = platform::Button::make();
    stray->setTag(TRVNGrabSingleViewController::grabTag);
    for (const Value& info :
         {platform::IndexPath{5, 0}.toValue(), platform::IndexPath{-1, 0}.toValue(), Value("5")}) {
        stray->setUserInfo(info);
        grab->btnClick(*stray);
    }
    sim->runUntilIdle();
    EXPECT_TRUE(sentTo(api::checkOrder).empty());
    EXPECT_FALSE(dimmed());
    // No order is taken up as the one being grabbed.
    EXPECT_FALSE(grab->orderModel());
}

struct OneGrabCase {
    const char* name;
    int resultStatus;
    bool won;
};
// gtest prints a case by its name in failure messages.
void PrintTo(const OneGrabCase& c, std::ostream* out) {
    *out << c.name;
}
class OneGrab : public Grabbing, public ::testing::WithParamInterface<OneGrabCase> {
protected:
    // Where a grab button sits on the window, whatever covers it now.
    platform::Point buttonPoint(int section) {
        auto cell = grab->orderTableView()->cellForRowAtIndexPath({section, 0});
        auto button = cell->viewWithTag(TRVNGrabOrderCell::grabTag);
        return button->convertRect(button->bounds(), nullptr).center();
    }
    // Every way to start another grab: a tap on either card's button and on the dim overlay,
    // and the button's action itself, as a key press on a focused button would send it.
    void tryAnotherGrab(const platform::Point& first, const platform::Point& second) {
        EXPECT_TRUE(sim->tapAt(first));
        EXPECT_TRUE(sim->tapAt(second));
        EXPECT_TRUE(sim->tapAt({187.5, 600}));
        auto cell = grab->orderTableView()->cellForRowAtIndexPath({1, 0});
        // Calls the second cell's grab action directly, with no hit testing in the way.
        grab->btnClick(
            *std::dynamic_pointer_cast<platform::Button>(cell->viewWithTag(TRVNGrabOrderCell::grabTag)));
    }
};

TEST_P(OneGrab, NothingMoreIsSentAndOneOutcomeShowsWhateverIsTappedMeanwhile) {
    const auto& c = GetParam();
    transport->enqueue("checkorder", Reply::json({{"status", 0}}, 0.5));
    transport->enqueue("getrushresult", Reply::json({{"status", c.resultStatus}}, 0.5));
    // Both points are read before the first tap, while nothing covers the list.
    const auto first = buttonPoint(0);
    const auto second = buttonPoint(1);
    tapGrab(0);
    sim->advance(0.2);
    tryAnotherGrab(first, second); // the claim on its way
    sim->advance(1);
    tryAnotherGrab(first, second); // the pause before the result
    sim->advance(TRVNGrabSingleViewController::resultDelay - 1 + 0.1);
    ASSERT_EQ(sentTo(api::getRushResult).size(), 1u);
    tryAnotherGrab(first, second); // the result on its way
    sim->advance(10);
    settle();

    // Whatever was tapped, exactly one claim went out, for order 501, along with one result
    // request.
    const auto claims = sentTo(api::checkOrder);
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].at("orderid"), "501");
    EXPECT_EQ(sentTo(api::getRushResult).size(), 1u);
    EXPECT_EQ(TRVNOrder::text(grab->orderModel()->orderId()), "501");
    // A win leaves the success screen pushed above the tab, two controllers in all; a loss leaves
    // the tab alone with one card.
    EXPECT_EQ(navigation->viewControllers().size(), c.won ? 2u : 1u);
    EXPECT_EQ(grab->view()->findAll<TRVNGrabSignShowView>().size(), c.won ? 0u : 1u);
    EXPECT_FALSE(dimmed());
    EXPECT_FALSE(hudUp());
}

// The third argument suffixes each test name with the case's name, Won or Lost.
INSTANTIATE_TEST_SUITE_P(Outcomes, OneGrab,
                         ::testing::Values(OneGrabCase{"Won", 0, true}, OneGrabCase{"Lost", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Grabbing, ASecondGrabSendsTheNewlyTappedOrder) {
    // The first claim, for 502, is refused; dismissing its card with 确定 reloads the same two
    // orders.
    transport->enqueue("checkorder", Reply::json({{"status", 1}}));
    tapGrab(1);
    sim->runUntilIdle();
    answerList(Value::array({order("501", "2"), order("502", "1")}));
    ASSERT_TRUE(sim->tap("确定"));
    settle();
    transport->enqueue("checkorder", Reply::json({{"status", 1}}));
    tapGrab(0);
    // The second claim carries 501, the order just tapped, not the earlier 502.
    auto claims = sentTo(api::checkOrder);
    ASSERT_EQ(claims.size(), 2u);
    EXPECT_EQ(claims[0].at("orderid"), "502");
    EXPECT_EQ(claims[1].at("orderid"), "501");
}

} // namespace
