/*
 * Drives the grab tab through the fixture's simulated phone and fake transport, and checks what it
 * shows and sends: the duty switch's title, the push tags, the placeholder, the order list's
 * paging requests, and each card's rows, ribbon and heights. GrabScreen adds readers over the
 * controller's nav bar, placeholder, table and cells, plus a hit test that tells whether a grab
 * button can really be tapped. Each parameterised suite pairs a case struct, a PrintTo for
 * readable failure output and an INSTANTIATE line that names every case. Tests queue each reply
 * before the action that sends its request, then advance the simulated clock so that delayed
 * replies land in a chosen order.
 */
#include "AddressRowCases.h"
#include "GrabFixture.h"
#include "ListEndCases.h"
#include "LongTexts.h"
#include "OverlapCases.h"
#include "common/RefreshView.h"
#include "common/TRVNMoreDataView.h"
#include "common/TRVNNavBarView.h"
#include "orders/TRVNGrabOrderCell.h"
#include "orders/TRVNNoOrder.h"
#include "platform/device/PushClient.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <set>

namespace {

using platform::Value;
using Reply = platform::testing::FakeHttpTransport::Reply;

// Readers and actions shared by every suite below; each one assumes openGrab has already built the
// controller.
class GrabScreen : public GrabFixture {
protected:
    // The duty switch is the nav bar's left button; the launch cases pair its title "收工" with on
    // duty and "开工" with off duty.
    std::string switchTitle() const { return grab->navBar()->btnLeft->currentTitle(); }
    // Both prompt labels as one pair, so the on-duty and off-duty texts can be compared in a
    // single check.
    std::pair<std::string, std::string> placeholder() const {
        return {grab->noOrder()->labelPrompt1()->text(), grab->noOrder()->labelPrompt2()->text()};
    }
    // Shown means the placeholder is not hidden; orders can still sit in the model under it,
    // covered rather than emptied.
    bool placeholderShown() const { return !grab->noOrder()->isHidden(); }
    // Reads the controller's order model, not the table's cells, so orders that are covered or
    // scrolled away still count.
    std::vector<std::string> orderIds() const {
        std::vector<std::string> ids;
        for (const auto& shown : grab->orders())
            ids.push_back(TRVNOrder::text(shown->orderId()));
        return ids;
    }
    // Starts the footer's load directly instead of by a drag; settle then gives the request and an
    // undelayed reply a full second to land.
    void loadMore() {
        // The footer's refresh is what sends the next page, so the page number the tests check
        // comes from this call.
        grab->moreDataView()->beginRefresh();
        settle();
    }
    // A tap the simulator cannot deliver becomes a fatal failure of this helper only; the calling
    // test goes on unless it wraps the call.
    void tapSwitch() { ASSERT_TRUE(sim->tap(grab->navBar()->btnLeft)); }
    // The card the list shows for a section (null when off screen).
    std::shared_ptr<TRVNGrabOrderCell> card(int section) {
        // Lays the table out first, so a card that has just been scrolled to already has a cell
        // when it is asked for.
        grab->orderTableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<TRVNGrabOrderCell>(
            grab->orderTableView()->cellForRowAtIndexPath({section, 0}));
    }
    // The middle of a card's grab button, in the window.
    platform::Point grabPoint(int section) {
        // Dereferences the card without a check, so callers use it only for a section whose card
        // is on screen.
        const auto& button = card(section)->grabButton();
        // A null target converts the button's bounds into window coordinates, which is the space
        // that hitTest and tapAt use.
        return button->convertRect(button->bounds(), nullptr).center();
    }
    // Whether a tap in the middle of a card's grab button reaches it.
    bool grabbable(int section) {
        // No card, or a button that is hidden or off screen, counts as not grabbable before any
        // hit test is made.
        auto shown = card(section);
        if (!shown || !sim->isVisible(*shown->grabButton()))
            return false;
        const auto& button = shown->grabButton();
        // Hit-tests the window itself, so any view lying over the button, such as the placeholder,
        // makes the result false.
        auto hit = sim->window()->hitTest(grabPoint(section));
        // The hit may land on a subview inside the button, which still reaches it.
        return hit && (hit == button || hit->isDescendantOf(button.get()));
    }
};

// What launch must produce for each duty state the server reports.
struct LaunchCase {
    bool onDuty;
    const char* title;
    // The push tags expected after launch; the test also expects the alias to equal this set's
    // single tag.
    std::set<std::string> tags;
    std::pair<std::string, std::string> placeholder;
    // Launch asks for the first page only when on duty, so this is 1 or 0.
    std::size_t listRequests;
};
// Names a failing case by its duty state instead of dumping the struct's bytes.
void PrintTo(const LaunchCase& c, std::ostream* out) {
    *out << (c.onDuty ? "on duty" : "off duty");
}
class GrabLaunch : public GrabScreen, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(GrabLaunch, ShowsTheDutyStateTheServerHolds) {
    const auto& c = GetParam();
    openGrab(c.onDuty);
    // Launch reads the duty state exactly once, and carries the id "17" that the fixture's logIn
    // stored.
    ASSERT_EQ(sentTo(api::getWorkOpen).size(), 1u);
    EXPECT_EQ(sentTo(api::getWorkOpen)[0].at("workerid"), "17");
    EXPECT_EQ(switchTitle(), c.title);
    EXPECT_EQ(grab->iswork(), c.onDuty);
    EXPECT_EQ(platform::PushClient::shared().tags(), c.tags);
    EXPECT_EQ(platform::PushClient::shared().alias(), *c.tags.begin());
    // On duty the placeholder still shows, because openGrab's default first page is an empty
    // array.
    EXPECT_EQ(placeholder(), c.placeholder);
    EXPECT_TRUE(placeholderShown());
    EXPECT_EQ(sentTo(api::workerOrderList).size(), c.listRequests);
}

// The lambda gives each case a test name of OnDuty or OffDuty.
INSTANTIATE_TEST_SUITE_P(
    OnAndOffDuty, GrabLaunch,
    ::testing::Values(
        LaunchCase{true, "收工", {"17"}, {"暂无订单", "点击右上角刷新或等待推送消息"}, 1},
        LaunchCase{false, "开工", {""}, {"收工状态,无法接订单", "点击左上角\"开工\"按钮即可开始接单"}, 0}),
    [](const auto& info) { return std::string(info.param.onDuty ? "OnDuty" : "OffDuty"); });

// One outcome of tapping the switch on, from off duty.
struct SwitchCase {
    const char* name;
    // The answer to setworkopen; every case delays it by 0.05 s so the title can be read before it
    // lands.
    Reply reply;
    const char* title;
    // The toasts expected just after the reply, before the rest of the second runs.
    std::vector<std::string> toasts;
    // A first page is asked for only when the server takes the switch.
    std::size_t listRequests;
};
void PrintTo(const SwitchCase& c, std::ostream* out) {
    *out << c.name;
}
class DutySwitch : public GrabScreen, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(DutySwitch, KeepsItsNewStateOnlyWhenTheServerTakesIt) {
    const auto& c = GetParam();
    // Starts off duty, so the tap asks for "1"; a first page holding one order is queued in case
    // the switch is taken.
    openGrab(false);
    transport->enqueue("setworkopen", c.reply);
    answerList(Value::array({order("1", "2")}));
    tapSwitch();
    // The tap changes the title before any reply, because the reply is not due for 0.05 s.
    EXPECT_EQ(switchTitle(), "收工") << "the tap shows at once";
    ASSERT_EQ(sentTo(api::setWorkOpen).size(), 1u);
    EXPECT_EQ(sentTo(api::setWorkOpen)[0].at("isopen"), "1");
    EXPECT_EQ(sentTo(api::setWorkOpen)[0].at("workerid"), "17");
    // At 0.1 s the 0.05 s reply has landed, so any toast it raised is on screen now.
    sim->advance(0.1);
    EXPECT_EQ(toastTexts(), c.toasts);
    settle();
    EXPECT_EQ(switchTitle(), c.title);
    // The controller's own state must follow the title that ends up shown.
    EXPECT_EQ(grab->iswork(), std::string(c.title) == "收工");
    EXPECT_EQ(sentTo(api::workerOrderList).size(), c.listRequests);
    // The queued page holds order "1", so the placeholder shows exactly when no page was asked
    // for.
    EXPECT_EQ(placeholderShown(), c.listRequests == 0);
    if (c.listRequests == 0) {
        EXPECT_EQ(placeholder().first, "收工状态,无法接订单");
    }
}

// Only status 401 raises the "设置失败" toast; status 1 and transport error 7 put the switch back
// without a word.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, DutySwitch,
    ::testing::Values(
        SwitchCase{"taken", Reply::json({{"status", 0}}, 0.05), "收工", {}, 1},
        SwitchCase{"refused401", Reply::json({{"status", 401}, {"msg", "x"}}, 0.05), "开工", {"设置失败"}, 0},
        SwitchCase{"refused", Reply::json({{"status", 1}, {"msg", "x"}}, 0.05), "开工", {}, 0},
        SwitchCase{"failed", Reply::error(7, 0.05), "开工", {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Orders from an earlier spell on duty are out of date: going back on duty keeps them under the
// placeholder until the new first page answers, and for good when it fails.
TEST_F(GrabScreen, backOnDutyTheOrdersOfAnEarlierSpellStayHiddenUntilTheReloadAnswers) {
    // First spell on duty, with order "1" on show.
    openGrab(true, Value::array({order("1", "2")}));
    ASSERT_EQ(orderIds(), std::vector<std::string>{"1"});
    // Going off duty is taken at once and covers the list.
    transport->enqueue("setworkopen", Reply::json({{"status", 0}}));
    tapSwitch();
    settle();
    ASSERT_EQ(switchTitle(), "开工");
    ASSERT_TRUE(placeholderShown());

    // Back on duty: the switch is answered after 0.05 s, and the reload fails after 2 s.
    transport->enqueue("setworkopen", Reply::json({{"status", 0}}, 0.05));
    transport->enqueue("workerorderlist", Reply::error(7, 2));
    tapSwitch();
    // At 1 s the switch has been taken while the reload is still out.
    sim->advance(1);
    EXPECT_EQ(switchTitle(), "收工");
    EXPECT_TRUE(placeholderShown()) << "while the reload is on its way";
    // The placeholder already carries its on-duty text while order "1" from the earlier spell
    // stays under it.
    EXPECT_EQ(placeholder().first, "暂无订单");
    // By now the failed reload has answered, and it must not uncover the old order.
    sim->advance(2);
    EXPECT_TRUE(placeholderShown()) << "after the reload failed";
}

// A switch-off undone while those orders are still under the placeholder leaves them there: only
// the orders the tap itself covered come back, and these were not on show when it was tapped.
TEST_F(GrabScreen, anUndoneSwitchOffLeavesTheOrdersOfAnEarlierSpellCovered) {
    // Builds the state under test: on duty, order "1" in the model, covered because the reload
    // failed.
    openGrab(true, Value::array({order("1", "2")}));
    transport->enqueue("setworkopen", Reply::json({{"status", 0}}));
    tapSwitch();
    settle();
    transport->enqueue("setworkopen", Reply::json({{"status", 0}}));
    transport->enqueue("workerorderlist", Reply::error(7));
    tapSwitch();
    settle();
    ASSERT_EQ(switchTitle(), "收工");
    ASSERT_EQ(orderIds(), std::vector<std::string>{"1"});
    ASSERT_TRUE(placeholderShown());

    // A third tap, off, fails after 0.05 s; its undo puts the worker back on duty and starts a
    // reload that fails at 2 s. checkorder is queued so that any claim sent would get its answer.
    transport->enqueue("setworkopen", Reply::error(7, 0.05));
    transport->enqueue("workerorderlist", Reply::error(7, 2)); // the reload the undo starts
    transport->enqueue("checkorder", Reply::json({{"status", 1}, {"msg", "x"}}));
    tapSwitch();
    sim->advance(1);
    EXPECT_EQ(switchTitle(), "收工");
    EXPECT_TRUE(placeholderShown()) << "while the reload is on its way";
    EXPECT_EQ(placeholder().first, "暂无订单");
    // The placeholder lies over the card, so the hit test must not reach its grab button.
    EXPECT_FALSE(grabbable(0));
    // The tap itself is delivered, to whatever lies on top; the check below proves it claims
    // nothing.
    ASSERT_TRUE(sim->tapAt(grabPoint(0)));
    sim->advance(2);
    EXPECT_TRUE(placeholderShown()) << "after the reload failed";
    EXPECT_TRUE(sentTo(api::checkOrder).empty()) << "no claim for an order nobody was shown";
}

// A switch the server refuses or never gets, with a refresh while it is on its way: what the
// refresh did under the tapped state goes too.
struct UndoCase {
    // A tap on the switch the server refuses or never answers, followed by a refresh before the
    // answer comes.
    const char* name;
    bool onDuty; // before the tap
    // Every case delays the answer 2 s, so the refresh happens while the switch is still on its
    // way.
    Reply reply;
    bool byNotice;  // the refresh: a push's notice, or else the refresh button
    bool pageFails; // the page the refresh or the undo asks for
};
void PrintTo(const UndoCase& c, std::ostream* out) {
    *out << c.name;
}
class DutyUndone : public GrabScreen, public ::testing::WithParamInterface<UndoCase> {};

// Whatever the refresh did under the tapped state must be undone, leaving exactly the state from
// before the tap.
TEST_P(DutyUndone, theStateBeforeTheTapComesBackWhole) {
    const auto& c = GetParam();
    // One order of type 1, so on duty its grab button is on screen and reachable.
    openGrab(c.onDuty, Value::array({order("1", "1")}));
    // Snapshot of push tags, alias, placeholder texts and visibility before the tap, for the final
    // comparison.
    const auto tags = platform::PushClient::shared().tags();
    const auto alias = platform::PushClient::shared().alias();
    const auto texts = placeholder();
    const bool covered = placeholderShown();
    // On duty the card is reachable; off duty the placeholder covers it.
    ASSERT_EQ(grabbable(0), c.onDuty);
    transport->enqueue("setworkopen", c.reply);
    // The refresh's page going on, or the reload going back on.
    if (c.pageFails) {
        transport->enqueue("workerorderlist", Reply::error(7));
    } else {
        answerList(Value::array({order("1", "1")}));
    }
    tapSwitch();
    // The refresh comes either from a push's notice or from the nav bar's right button.
    if (c.byNotice) {
        platform::NotificationCenter::defaultCenter().post(notice::grabSingle,
                                                           Value{{notice::typeKey, notice::refresh}});
    } else {
        ASSERT_TRUE(sim->tap(grab->navBar()->btnRight));
    }
    // Three seconds cover the 2 s switch answer and the reload the undo may start.
    settle();
    settle();
    settle();
    closeAlerts();

    // The duty state, title, tags, alias and placeholder must all match the snapshot.
    EXPECT_EQ(grab->iswork(), c.onDuty);
    EXPECT_EQ(switchTitle(), c.onDuty ? "收工" : "开工");
    EXPECT_EQ(platform::PushClient::shared().tags(), tags);
    EXPECT_EQ(platform::PushClient::shared().alias(), alias);
    EXPECT_EQ(placeholder(), texts);
    EXPECT_EQ(placeholderShown(), covered);
    EXPECT_EQ(grabbable(0), c.onDuty);
}

// Eight cases: taps from off and from on duty, refusals with status 401 or 1, transport errors,
// button or notice refreshes, and pages that fail.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, DutyUndone,
    ::testing::Values(
        UndoCase{"OnRefusedAfterTheButton", false, Reply::json({{"status", 401}, {"msg", "x"}}, 2), false,
                 false},
        UndoCase{"OnFailedAfterTheButton", false, Reply::error(7, 2), false, false},
        UndoCase{"OnRefusedAfterANotice", false, Reply::json({{"status", 1}, {"msg", "x"}}, 2), true, false},
        UndoCase{"OnFailedAfterTheButtonWhosePageFailed", false, Reply::error(7, 2), false, true},
        UndoCase{"OffRefusedAfterTheButton", true, Reply::json({{"status", 401}, {"msg", "x"}}, 2), false,
                 false},
        UndoCase{"OffFailedAfterTheButton", true, Reply::error(7, 2), false, false},
        UndoCase{"OffFailedAfterANotice", true, Reply::error(7, 2), true, false},
        UndoCase{"OffRefusedAfterTheButtonItsReloadFailing", true,
                 Reply::json({{"status", 1}, {"msg", "x"}}, 2), false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The duty state read at start may come back after the worker's tap: what the server took last
// is what the switch shows.
struct ReplyOrder {
    // The delays of the two replies, whose order of arrival decides the race.
    const char* name;
    double dutyStateAfter, switchAfter; // from when each was sent: at launch, and at the tap 1 s on
};
void PrintTo(const ReplyOrder& order, std::ostream* out) {
    *out << order.name;
}
class DutyRace : public GrabScreen, public ::testing::WithParamInterface<ReplyOrder> {};

// The duty state asked at launch was read before the tap; whichever reply comes first, the
// switch the server took is what shows, and the open orders stay.
TEST_P(DutyRace, ASwitchTakenByTheServerWinsOverAnOlderDutyStateReply) {
    // Builds the screen by hand instead of through openGrab, so that the launch's duty-state reply
    // can be delayed.
    startPhone();
    logIn();
    // The launch read says off duty ("0"), and its delay counts from launch.
    transport->enqueue("getworkopen", Reply::json({{"status", 0}, {"worker", {{"isopen", "0"}}}},
                                                  GetParam().dutyStateAfter));
    // The switch's answer counts from the tap at 1 s: 1.5 s in DutyStateFirst, 1.2 s in
    // SwitchFirst.
    transport->enqueue("setworkopen", Reply::json({{"status", 0}}, GetParam().switchAfter));
    // The single first page, asked for once the worker is on duty.
    answerList(Value::array({order("1", "2")}));
    grab = std::make_shared<TRVNGrabSingleViewController>();
    navigation = platform::NavigationController::make(grab);
    navigation->setNavigationBarHidden(true);
    sim->show(navigation);
    sim->advance(1); // the launch's pull is over; the duty state is still on its way
    tapSwitch();
    // Samples the title every 0.1 s up to 2 s; in both cases the two replies land at 1.2 s and 1.5
    // s, inside that window.
    for (int turn = 0; turn < 10; ++turn) {
        sim->advance(0.1);
        EXPECT_EQ(switchTitle(), "收工") << "at " << turn;
    }
    settle();
    EXPECT_TRUE(grab->iswork());
    // Exactly one list request in all, and its single order shows uncovered.
    EXPECT_EQ(sentTo(api::workerOrderList).size(), 1u);
    EXPECT_EQ(grab->orders().size(), 1u);
    EXPECT_FALSE(placeholderShown());
}

// DutyStateFirst lands the older read at 1.2 s before the switch at 1.5 s; SwitchFirst lands the
// switch at 1.2 s before the read at 1.5 s.
INSTANTIATE_TEST_SUITE_P(EitherOrder, DutyRace,
                         ::testing::Values(ReplyOrder{"DutyStateFirst", 1.2, 0.5},
                                           ReplyOrder{"SwitchFirst", 1.5, 0.2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A second tap while a switch is on its way: the server answers every switch it gets alike.
struct TapTwiceCase {
    // What the server does with a switch tapped twice in quick succession.
    const char* name;
    bool onDuty; // before the taps
    // Delayed 1 s in every case, so the second tap at 0.1 s falls while the first is still
    // unanswered.
    Reply reply;
    // Taken ends on the new state; refused or failed ends on the old one.
    bool onDutyAfter; // what the server holds once it has answered
};
void PrintTo(const TapTwiceCase& c, std::ostream* out) {
    *out << c.name;
}
class DutyTappedTwice : public GrabScreen, public ::testing::WithParamInterface<TapTwiceCase> {};

TEST_P(DutyTappedTwice, theSwitchTakesOneTapAtATimeAndEndsWhereTheServerIs) {
    const auto& c = GetParam();
    openGrab(c.onDuty, Value::array({order("1", "1")}));
    // Two sets of replies are queued: one for the first tap, and one for the tap at the end once
    // the first is answered.
    for (int answer = 0; answer < 2; ++answer) {
        transport->enqueue("setworkopen", c.reply);
        answerList(Value::array({order("1", "1")}));
    }
    tapSwitch();
    // The second tap comes while the first switch is still waiting for its reply.
    sim->advance(0.1);
    tapSwitch();
    // The title is the first tap's new state, so the second tap has not turned it back.
    EXPECT_EQ(switchTitle(), c.onDuty ? "开工" : "收工") << "the first tap still shows";
    settle();
    settle();
    closeAlerts();

    // Only one switch request went out for the two taps.
    EXPECT_EQ(sentTo(api::setWorkOpen).size(), 1u);
    EXPECT_EQ(grab->iswork(), c.onDutyAfter);
    EXPECT_EQ(switchTitle(), c.onDutyAfter ? "收工" : "开工");
    // The tags follow the state the server holds: "17" on duty, as the launch cases show.
    EXPECT_EQ(platform::PushClient::shared().tags(), (std::set<std::string>{c.onDutyAfter ? "17" : ""}));
    EXPECT_EQ(placeholderShown(), !c.onDutyAfter);

    // After the answer the switch is free again, and this tap sends the second request.
    tapSwitch(); // once answered, the switch takes a tap again
    settle();
    closeAlerts();
    EXPECT_EQ(sentTo(api::setWorkOpen).size(), 2u);
}

// Five cases: off or on, each refused, failed or taken, with each reply delayed 1 s.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, DutyTappedTwice,
    ::testing::Values(TapTwiceCase{"offRefused", true, Reply::json({{"status", 1}, {"msg", "x"}}, 1), true},
                      TapTwiceCase{"offFailed", true, Reply::error(7, 1), true},
                      TapTwiceCase{"offTaken", true, Reply::json({{"status", 0}}, 1), false},
                      TapTwiceCase{"onRefused", false, Reply::json({{"status", 401}, {"msg", "x"}}, 1),
                                   false},
                      TapTwiceCase{"onTaken", false, Reply::json({{"status", 0}}, 1), true}),
    [](const auto& info) { return std::string(info.param.name); });

// A switch answered after the worker logged out, or after another worker logged in: the
// answer is about the worker who tapped, so it changes nothing for whoever is there now.
struct WorkerGoneCase {
    // A switch answered after the worker who tapped it has left.
    const char* name;
    bool onDuty; // before the tap
    // Every reply is delayed 2 s, so the logout and any new login happen while it is still on its
    // way.
    Reply reply;
    const char* nowLoggedIn; // nullptr: nobody
};
void PrintTo(const WorkerGoneCase& c, std::ostream* out) {
    *out << c.name;
}
class DutyWorkerGone : public GrabScreen, public ::testing::WithParamInterface<WorkerGoneCase> {};

// The late answer must leave the push tags, the list and the loading views exactly as the new
// login left them.
TEST_P(DutyWorkerGone, aSwitchAnsweredAfterTheWorkerLeftTagsAndLoadsNothing) {
    const auto& c = GetParam();
    openGrab(c.onDuty, Value::array({order("1", "1")}));
    transport->enqueue("setworkopen", c.reply);
    answerList(Value::array({order("1", "1")}));
    tapSwitch();
    // Logs out while the switch is on its way by clearing the stored login information.
    TRVNUserData::setLoginInformation(Value());
    if (c.nowLoggedIn) {
        // Another worker, "18", may log in; then the user data is reloaded and the tags are set
        // for whoever is there now.
        TRVNTool::setSomeObject(Value{{"status", 0}, {"worker", {{"id", c.nowLoggedIn}, {"account", "w02"}}}},
                                defaultsKey::loginInformation);
    }
    TRVNUserData::sharedUserData().setData();
    TRVNUserData::addPushTag();
    // Snapshot taken after the new login, so any change in it can only come from the late answer.
    const auto tags = platform::PushClient::shared().tags();
    const auto alias = platform::PushClient::shared().alias();
    const auto lists = sentTo(api::workerOrderList).size();
    settle();
    settle();
    settle();
    closeAlerts();

    EXPECT_EQ(platform::PushClient::shared().tags(), tags);
    EXPECT_EQ(platform::PushClient::shared().alias(), alias);
    EXPECT_EQ(sentTo(api::workerOrderList).size(), lists);
    // The late answer started no pull and no load-more.
    EXPECT_EQ(grab->refreshView()->state(), RefreshView::Resting);
    EXPECT_FALSE(grab->moreDataView()->footer()->isLoading());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, DutyWorkerGone,
    ::testing::Values(
        WorkerGoneCase{"offRefusedAfterALogout", true, Reply::json({{"status", 1}, {"msg", "x"}}, 2),
                       nullptr},
        WorkerGoneCase{"offFailedAfterAnotherLogin", true, Reply::error(7, 2), "18"},
        WorkerGoneCase{"offTakenAfterAnotherLogin", true, Reply::json({{"status", 0}}, 2), "18"},
        WorkerGoneCase{"onTakenAfterALogout", false, Reply::json({{"status", 0}}, 2), nullptr},
        WorkerGoneCase{"onTakenAfterAnotherLogin", false, Reply::json({{"status", 0}}, 2), "18"}),
    [](const auto& info) { return std::string(info.param.name); });

// A stored location, and the lng and lat the list request is expected to carry for it.
struct FixCase {
    Value fix;
    // The stored value uses the key "long", while the request field is "lng".
    const char* lng;
    const char* lat;
};
void PrintTo(const FixCase& c, std::ostream* out) {
    *out << (c.fix.is_null() ? "no fix" : "a fix");
}
class ListRequest : public GrabScreen, public ::testing::WithParamInterface<FixCase> {};

TEST_P(ListRequest, CarriesTheWorkerTheDigestAndTheStoredFix) {
    const auto& c = GetParam();
    // Stored before openGrab, so the very first page already reads it.
    TRVNTool::setSomeObject(c.fix, defaultsKey::location);
    openGrab(true);
    auto sent = sentTo(api::workerOrderList);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("workerid"), "17");
    // The password goes as the fixture's digest, never in plain form.
    EXPECT_EQ(sent[0].at("password"), passwordDigest);
    // The first page is sent with type "0" and page "0".
    EXPECT_EQ(sent[0].at("type"), "0");
    EXPECT_EQ(sent[0].at("page"), "0");
    EXPECT_EQ(sent[0].at("lng"), c.lng);
    EXPECT_EQ(sent[0].at("lat"), c.lat);
}

// With nothing stored, both fields are sent as empty strings.
INSTANTIATE_TEST_SUITE_P(
    WithAndWithoutAFix, ListRequest,
    ::testing::Values(FixCase{Value{{"long", "120.15"}, {"lat", "30.28"}}, "120.15", "30.28"},
                      FixCase{Value(), "", ""}),
    [](const auto& info) { return std::string(info.param.fix.is_null() ? "NoFix" : "AFix"); });

// One section per order; a first page replaces the list and a load-more appends to it.
TEST_F(GrabScreen, TheFirstPageReplacesTheListAndLaterPagesAppend) {
    openGrab(true, Value::array({order("1", "1"), order("2", "2")}));
    EXPECT_EQ(orderIds(), (std::vector<std::string>{"1", "2"}));
    EXPECT_FALSE(placeholderShown());
    EXPECT_EQ(grab->orderTableView()->numberOfSections(), 2);

    // The entry that is not an object is skipped, so four orders show, not five.
    answerList(Value::array({order("3", "3"), "not an order", order("4", "4")}));
    loadMore();
    // The load-more after the launch page asks for page "1".
    EXPECT_EQ(sentTo(api::workerOrderList).back().at("page"), "1");
    EXPECT_EQ(orderIds(), (std::vector<std::string>{"1", "2", "3", "4"}));

    answerList(Value::array({order("9", "5")}));
    // A pull-to-refresh asks for page "0" again and replaces every order shown.
    grab->refreshView()->loadDataRefresh();
    settle();
    EXPECT_EQ(sentTo(api::workerOrderList).back().at("page"), "0");
    EXPECT_EQ(orderIds(), (std::vector<std::string>{"9"}));

    // An empty first page empties the list and brings back the on-duty placeholder.
    answerList(Value::array());
    grab->refreshView()->loadDataRefresh();
    settle();
    EXPECT_TRUE(orderIds().empty());
    EXPECT_TRUE(placeholderShown());
    EXPECT_EQ(placeholder(),
              (std::pair<std::string, std::string>{"暂无订单", "点击右上角刷新或等待推送消息"}));
}

// A load-more that fails, is refused or is never sent keeps the page number where it was.
TEST_F(GrabScreen, APageThatFailsIsRefusedOrIsNotSentIsAskedForAgain) {
    openGrab(true, Value::array({order("1", "1")}));
    // First a transport error, then a refusal, then a success, each behind its own load-more.
    transport->enqueue("workerorderlist", Reply::error(7));
    loadMore();
    closeAlerts();
    transport->enqueue("workerorderlist", Reply::json({{"status", 1}, {"msg", "稍后"}}));
    loadMore();
    EXPECT_TRUE(toastTexts().empty()) << "a refusal after a load-more shows nothing";
    answerList(Value::array({order("2", "2")}));
    loadMore();
    auto sent = sentTo(api::workerOrderList);
    // Launch plus three load-mores; all three asked for page "1" because the two failures did not
    // move the page on.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[1].at("page"), "1");
    EXPECT_EQ(sent[2].at("page"), "1");
    EXPECT_EQ(sent[3].at("page"), "1");
    EXPECT_EQ(orderIds(), (std::vector<std::string>{"1", "2"}));
    // After the successful page the controller's page counter stands at 1.
    EXPECT_EQ(grab->page(), 1);

    // Off duty nothing is sent, and the page number does not run on.
    transport->enqueue("setworkopen", Reply::json({{"status", 0}}));
    tapSwitch();
    settle();
    // Two load-mores while off duty must send nothing.
    loadMore();
    loadMore();
    EXPECT_EQ(sentTo(api::workerOrderList).size(), 4u);
    EXPECT_EQ(grab->page(), 1);
}

// Orders "1", then a reload and a next page on their way together (OverlapCases.h).
class GrabOverlap : public GrabScreen, public ::testing::WithParamInterface<OverlapCase> {};

// Whichever of a reload and a next page is sent first, a page overtaken by the reload is dropped
// and the next page asked for skips no number.
TEST_P(GrabOverlap, APageOvertakenByAReloadIsDroppedAndPagingSkipsNoPage) {
    const auto& c = GetParam();
    openGrab(true, Value::array({order("1", "1")}));
    // The reload's pull takes 0.56 s before it asks.
    if (c.reloadSentFirst) {
        // The reload goes first; after 0.7 s, past its 0.56 s pull, its request is out, and then
        // the footer asks for the next page.
        answerList(Value::array({order("2", "2")}), c.reloadDelay);
        grab->refreshView()->loadDataRefresh();
        sim->advance(0.7);
        answerList(Value::array({order("3", "3")}), c.nextPageDelay);
        grab->moreDataView()->refreshFoot();
    } else {
        // The footer goes first, then the reload, whose request follows once its pull has run.
        answerList(Value::array({order("3", "3")}), c.nextPageDelay);
        grab->moreDataView()->refreshFoot();
        answerList(Value::array({order("2", "2")}), c.reloadDelay);
        grab->refreshView()->loadDataRefresh();
    }
    // Four seconds let both delayed replies land in the order their delays give them.
    sim->advance(4);
    // Launch's page plus the two overlapping ones.
    ASSERT_EQ(sentTo(api::workerOrderList).size(), 3u);
    EXPECT_EQ(orderIds(), c.shown);

    // One more load-more shows which page number paging carries on from.
    answerList(Value::array({order("4", "4")}));
    grab->moreDataView()->refreshFoot();
    settle();
    EXPECT_EQ(sentTo(api::workerOrderList).back().at("page"), c.pageAskedNext);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, GrabOverlap, overlapCases(), overlapName);

class GrabReloadLost : public GrabScreen, public ::testing::WithParamInterface<ReloadLostCase> {};

// Three pages shown, then one or more reloads that are refused or fail, then a load-more.
TEST_P(GrabReloadLost, aFailedFirstPageKeepsThePagingAndARefusedOneStartsItAgain) {
    const auto& c = GetParam();
    // Pages 0, 1 and 2 bring orders "1", "2" and "3".
    openGrab(true, Value::array({order("1", "1")}));
    answerList(Value::array({order("2", "2")}));
    loadMore();
    answerList(Value::array({order("3", "3")}));
    loadMore();
    ASSERT_EQ(orderIds(), (std::vector<std::string>{"1", "2", "3"}));
    // Each reload is refused with status 1 or fails with error 7, and each one asks for page "0".
    for (const bool refused : c.reloadsRefused) {
        transport->enqueue("workerorderlist",
                           refused ? Reply::json({{"status", 1}, {"msg", "稍后"}}) : Reply::error(7));
        grab->refreshView()->loadDataRefresh();
        settle();
        closeAlerts();
        ASSERT_EQ(sentTo(api::workerOrderList).back().at("page"), "0");
    }
    EXPECT_EQ(orderIds(), c.shownAfterReloads);

    // The next load-more shows whether paging kept its place or started again.
    answerList(Value::array({order("4", "4")}));
    loadMore();
    EXPECT_EQ(sentTo(api::workerOrderList).back().at("page"), c.pageAskedNext);
    EXPECT_EQ(orderIds(), c.shownAtEnd);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, GrabReloadLost, reloadLostCases(), reloadLostName);

// A load-more by a drag past the end, alone or beside a reload (ListEndCases.h), on the smallest
// phone.
class GrabListEnd : public GrabScreen, public ::testing::WithParamInterface<ListEndCase> {};

// Once the loads end, the last card's grab button can be scrolled fully into view on a
// 320-point-wide screen.
TEST_P(GrabListEnd, onceTheLoadsEndTheLastCardsGrabButtonScrollsWhollyIntoSight) {
    const auto& c = GetParam();
    // Three cards of type 1 on the smallest phone.
    openGrab(true, Value::array({order("1", "1"), order("2", "1"), order("3", "1")}), {320, 568});
    auto table = grab->orderTableView();
    // The next page's reply is queued before the reload's, so the transport hands them out in that
    // order.
    answerList(Value::array({order("4", "2"), order("5", "2")}), c.nextPageDelay);
    if (c.withReload)
        answerList(Value::array({order("6", "1"), order("7", "1"), order("8", "1")}), c.reloadDelay);
    // Scrolls to the end; the 300-point drag up past it is what fires the footer.
    table->setContentOffset(table->maximumOffset());
    ASSERT_TRUE(sim->drag(table, {0, -300}));
    // The drag must have sent page "1" before any reload starts.
    ASSERT_EQ(sentTo(api::workerOrderList).back().at("page"), "1");
    if (c.withReload)
        grab->refreshView()->loadDataRefresh();
    // runLoads waits for the loads to finish; a fatal failure inside it stops this test too.
    ASSERT_NO_FATAL_FAILURE(runLoads(*sim, *table, *grab->moreDataView()->footer(), *grab->refreshView()));

    table->setContentOffset(table->maximumOffset());
    // The last section's index is the order count minus one.
    auto last = card(static_cast<int>(grab->orders().size()) - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(wholeInSight(*last->grabButton(), *table));
}

INSTANTIATE_TEST_SUITE_P(Loads, GrabListEnd, listEndCases(), listEndName);

// A refused first page shows the server's message only when the refresh button asked for it.
TEST_F(GrabScreen, ARefusedListShowsTheServersMessageOnlyAfterTheRefreshButton) {
    openGrab(true, Value::array({order("1", "1")}));
    transport->enqueue("workerorderlist", Reply::json({{"status", 1}, {"msg", "服务繁忙"}}));
    // A pull-to-refresh that is refused: no toast, and the list is still emptied.
    grab->refreshView()->loadDataRefresh();
    sim->advance(0.8); // the pull opens, then asks
    EXPECT_TRUE(toastTexts().empty());
    EXPECT_TRUE(orderIds().empty()) << "a first page empties the list whatever the reply";
    EXPECT_TRUE(placeholderShown());
    settle();

    transport->enqueue("workerorderlist", Reply::json({{"status", 1}, {"msg", "服务繁忙"}}));
    // The same refusal behind the right-hand button raises the server's message as a toast.
    ASSERT_TRUE(sim->tap(grab->navBar()->btnRight));
    sim->advance(0.8);
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"服务繁忙"});
}

// Off duty, the refresh button resets the push tags to the off-duty set and sends no list request.
TEST_F(GrabScreen, TheRefreshButtonOffDutyUntagsThePushAgainAndAsksForNothing) {
    openGrab(true, Value::array({order("1", "1")}));
    transport->enqueue("setworkopen", Reply::json({{"status", 0}}));
    tapSwitch();
    settle();
    // The worker is off duty before the device is tagged again below.
    ASSERT_FALSE(grab->iswork());
    const auto lists = sentTo(api::workerOrderList).size();
    // Something tagged the device since; the button puts the off-duty tags back.
    platform::PushClient::shared().setTags({"17"}, "17", {});
    ASSERT_TRUE(sim->tap(grab->navBar()->btnRight));
    settle();
    // The off-duty tags and alias are back.
    EXPECT_EQ(platform::PushClient::shared().tags(), std::set<std::string>{""});
    EXPECT_EQ(platform::PushClient::shared().alias(), "");
    // No page was asked for, so the count of list requests is unchanged.
    EXPECT_EQ(sentTo(api::workerOrderList).size(), lists);
    EXPECT_TRUE(placeholderShown());
    EXPECT_EQ(placeholder(), (std::pair<std::string, std::string>{"收工状态,无法接订单",
                                                                  "点击左上角\"开工\"按钮即可开始接单"}));
    EXPECT_EQ(orderIds(), std::vector<std::string>{"1"}) << "covered, not emptied";
    EXPECT_EQ(switchTitle(), "开工");
}

// A page that lands after the worker has gone off duty must not fill the list.
TEST_F(GrabScreen, AListReplyThatArrivesAfterGoingOffDutyIsDropped) {
    openGrab(true);
    // The reload's reply is delayed 2 s.
    answerList(Value::array({order("1", "1")}), 2);
    grab->refreshView()->loadDataRefresh();
    // After 0.8 s the reload has sent its request, beside the one sent at launch.
    sim->advance(0.8);
    ASSERT_EQ(sentTo(api::workerOrderList).size(), 2u) << "the page is on its way";
    transport->enqueue("setworkopen", Reply::json({{"status", 0}}));
    // Going off duty is taken at once, while the page is still out.
    tapSwitch();
    // Three seconds take the clock past the page's 2 s delay.
    sim->advance(3);
    EXPECT_FALSE(grab->iswork());
    EXPECT_TRUE(orderIds().empty());
    EXPECT_TRUE(placeholderShown());
    EXPECT_EQ(placeholder().first, "收工状态,无法接订单");
}

// Going off duty waits for the server; a page answered meanwhile shows nothing and is asked for
// again, whatever the server then says.
TEST_F(GrabScreen, aPageAnsweredWhileASwitchIsOnItsWayShowsNothingAndIsAskedForAgain) {
    // A load-more is out while a switch-off is waiting for the server.
    openGrab(true, Value::array({order("1", "1")}));
    // Page 1 is delayed 2 s; the counter already reads 1 once its request has been sent.
    answerList(Value::array({order("2", "2")}), 2);
    loadMore();
    ASSERT_EQ(grab->page(), 1);
    // The switch-off is refused after 2 s, so the worker stays on duty in the end.
    transport->enqueue("setworkopen", Reply::json({{"status", 1}, {"msg", "x"}}, 2));
    // A reload of page 0 and a second ask for page 1, for after the refusal.
    answerList(Value::array({order("1", "1")}));
    answerList(Value::array({order("2", "2")}));
    tapSwitch();
    // At 1.5 s page 1 has landed during the switch: order "2" is not shown and the counter falls
    // back to 0.
    sim->advance(1.5);
    EXPECT_EQ(orderIds(), std::vector<std::string>{"1"});
    EXPECT_EQ(grab->page(), 0) << "page 1 is still to be shown";

    settle();
    settle();
    // The refusal kept the worker on duty.
    ASSERT_TRUE(grab->iswork()) << "the server kept the worker on duty";
    loadMore();
    // The next load-more asks for page "1" again, since that page never showed.
    EXPECT_EQ(sentTo(api::workerOrderList).back().at("page"), "1");
}

// Each service type shows its own rows, ribbon and title, laid out 10 points apart below the
// title.
TEST_F(GrabScreen, EachCardShowsItsServicesRows) {
    // 2025-12-31 noon in Shanghai: its week already counts to 2026, its calendar year does not.
    const std::string due = "1767153600";
    struct Case {
        Value order;
        std::string title;
        std::vector<std::pair<int, std::string>> rows; // shown rows by tag: name
        std::vector<std::string> contents;
        std::string ribbon; // empty: hidden
        // Tags whose content label is 40 points wider than the standard width.
        std::vector<int> widened;
    };
    // Types 1 to 7 and a non-numeric type; tip "0" hides the ribbon and tip "2.5" shows with two
    // decimals.
    const Case cases[] = {
        {order("1", "1", {{"tip", "0"}, {"field002", "3"}}),
         "服务1",
         {{24, "预约时间:"}, {25, "预约时长:"}, {26, "地       址:"}},
         {"", "3小时", "滨江路1号"},
         "",
         {24}},
        {order("2", "2", {{"tip", "2.5"}}),
         "服务2",
         {{24, "预约时间:"}, {26, "地       址:"}},
         {"", "滨江路1号"},
         "小费:2.50元",
         {24}},
        {order("3", "3", {{"field002", "空调"}}),
         "服务3-空调",
         {{24, "预约时间:"}, {26, "地       址:"}},
         {"", "滨江路1号"},
         "",
         {24}},
        {order("4", "4", {{"tip", "1"}}),
         "服务4-",
         {{24, "预约时间:"}, {26, "地       址:"}},
         {"", "滨江路1号"},
         "小费:1.00元",
         {24}},
        {order("5", "5", {{"field002", "90平"}, {"field004", "6000"}, {"field006", "住家"}}),
         "服务5",
         {{23, "心里价位:"}, {24, "面试时间:"}, {25, "房屋面积:"}, {26, "地       址:"}},
         {"6000", "", "90平", "滨江路1号"},
         "住家",
         {24, 25}},
        {order("6", "6", {{"field002", "男"}, {"field003", "3个月"}, {"field006", "不住家"}}),
         "服务6",
         {{23, "心里价位:"}, {24, "面试时间:"}, {25, "宝宝信息"}, {26, "地       址:"}},
         {"", "", "男,3个月", "滨江路1号"},
         "不住家",
         {24, 25}},
        {order("7", "7", {{"field002", due}, {"field003", "住家"}}),
         "服务7",
         {{23, "心里价位:"}, {24, "面试时间:"}, {25, "预产时间:"}, {26, "地       址:"}},
         {"", "", "2025-12-31", "滨江路1号"},
         "住家",
         {24, 25}},
        {order("8", "abc", {{"field003", "住家"}}),
         "服务abc",
         {{23, "心里价位:"}, {24, "面试时间:"}, {25, "预产时间:"}, {26, "地       址:"}},
         {"", "", "1970-01-01", "滨江路1号"},
         "住家",
         {24, 25}},
    };
    openGrab(true);
    // 375 − 40 − 2 × 70.3125 = 194.375; a widened row is 234.375.
    const double standard = 375 - 40 - 2 * 70.3125;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order.dump());
        answerList(Value::array({c.order}));
        grab->refreshView()->loadDataRefresh();
        settle();
        auto cell = card(0);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->title()->text(), c.title);
        EXPECT_EQ(cell->ribbon()->isHidden(), c.ribbon.empty());
        if (!c.ribbon.empty()) {
            EXPECT_EQ(cell->ribbonText()->text(), c.ribbon);
        }
        std::vector<std::pair<int, std::string>> shown;
        std::vector<std::string> contents;
        // Rows stack from 40.5: the first starts at 50.5, and each later one 10 below the last
        // one's bottom.
        double lastBottom = 40.5;
        for (int tag = 23; tag <= 26; ++tag) {
            const auto& row = cell->row(tag);
            if (row->isHidden())
                continue;
            shown.emplace_back(tag, row->labelName->text());
            // Row 24's content is not compared, so it is recorded as an empty string.
            if (tag != 24)
                contents.push_back(row->labelContent->text());
            else
                contents.push_back("");
            EXPECT_DOUBLE_EQ(row->frame().y(), lastBottom + 10) << "row " << tag;
            lastBottom = row->frame().maxY();
            const bool widened = std::find(c.widened.begin(), c.widened.end(), tag) != c.widened.end();
            // The address's blank remark leaves it the whole row past the name.
            const double width = tag == 26 ? 264.6875 : standard + (widened ? 40 : 0);
            EXPECT_DOUBLE_EQ(row->labelContent->frame().width(), width) << "row " << tag;
        }
        EXPECT_EQ(shown, c.rows);
        EXPECT_EQ(contents, c.contents);
        // The grab button sits 10 below the last shown row.
        EXPECT_DOUBLE_EQ(cell->grabButton()->frame().y(), lastBottom + 10);
        EXPECT_DOUBLE_EQ(cell->card()->frame().maxY(),
                         grab->heightForRowAtIndexPath(*grab->orderTableView(), {0, 0}) + 10)
            << "the card reaches 10 points into the next section's header, no further";
    }
}

// Card heights by service type, for an empty, a default and a long address.
TEST_F(GrabScreen, RowHeightsFollowTheServiceTypeAndTheAddressLines) {
    const std::string longAddress =
        "浙江省杭州市西湖区文三路一百号华星科技大厦二十三层二三零一室东侧第三个门进去左转";
    struct Case {
        const char* types;
        double noAddress; // the row of an empty address stays 20 high
    };
    // Types 2 to 4 show two rows, type 1 three, and every other type four; each extra row adds 30
    // (20 high plus 10 gap).
    const Case cases[] = {{"1", 194.5}, {"2", 164.5}, {"3", 164.5}, {"4", 164.5}, {"5", 224.5},
                          {"6", 224.5}, {"7", 224.5}, {"0", 224.5}, {"12", 224.5}};
    openGrab(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.types);
        // Three orders per type: an empty address, the default one, and the long one.
        answerList(Value::array({order("1", c.types, {{"address", ""}}), order("2", c.types),
                                 order("3", c.types, {{"address", longAddress}})}));
        grab->refreshView()->loadDataRefresh();
        settle();
        auto& table = *grab->orderTableView();
        EXPECT_DOUBLE_EQ(grab->heightForRowAtIndexPath(table, {0, 0}), c.noAddress);
        for (int section : {1, 2}) {
            auto shown = card(section);
            ASSERT_TRUE(shown) << section;
            const double address = shown->row(26)->frame().height();
            EXPECT_DOUBLE_EQ(shown->row(26)->labelContent->frame().height(), address);
            // Height is the empty-address height with the address row's 20 swapped out: type 2
            // with a 40-high row gives 164.5 − 20 + 40 = 184.5.
            EXPECT_DOUBLE_EQ(grab->heightForRowAtIndexPath(table, {section, 0}), c.noAddress - 20 + address);
        }
        EXPECT_GT(card(2)->row(26)->frame().height(), 2 * card(1)->row(26)->frame().height())
            << "the long address takes three lines or more";
        // Each section has a 10-point header and a 0.01-point footer.
        EXPECT_DOUBLE_EQ(grab->heightForHeaderInSection(table, 1), 10);
        EXPECT_DOUBLE_EQ(grab->heightForFooterInSection(table, 1), 0.01);
    }
}

// The address row's remark is blank, so the address wraps across the whole row, and the card
// is as tall as the lines it wraps to there.
TEST_F(GrabScreen, AnAddressWrapsAcrossTheWholeRowWhenItHasNoRemark) {
    // One case per screen size; the long address and the expected row height come from
    // AddressRowCases.h.
    for (const auto& c : addressRowCases) {
        SCOPED_TRACE(c.screen.width);
        openGrab(true, Value::array({order("1", "2", {{"address", longAddress}})}), c.screen);
        const auto row = card(0)->row(26);
        expectAddressAcrossRow(*row, c);
        // 144.5 is type 2's 164.5 minus the empty address row's 20, so the card grows by exactly
        // the wrapped row's height.
        EXPECT_DOUBLE_EQ(grab->heightForRowAtIndexPath(*grab->orderTableView(), {0, 0}), 144.5 + c.height);
        // Dropping the controller and navigation lets the next openGrab start clean.
        grab.reset();
        navigation.reset();
    }
}

// A card the table hands out again must drop the previous order's ribbon and rows.
TEST_F(GrabScreen, AReusedCardShowsItsOwnRibbonAndRows) {
    openGrab(true);
    // Type 2 with tip "0": no ribbon and no row 23.
    answerList(Value::array({order("1", "2", {{"tip", "0"}})}));
    grab->refreshView()->loadDataRefresh();
    settle();
    auto first = card(0);
    ASSERT_TRUE(first->ribbon()->isHidden());
    ASSERT_TRUE(first->row(23)->isHidden());

    // A type-5 order with a live-in answer and a price on the same cell.
    answerList(Value::array({order("2", "5", {{"field006", "住家"}, {"field004", "5000"}})}));
    grab->refreshView()->loadDataRefresh();
    settle();
    auto reused = card(0);
    ASSERT_EQ(reused, first) << "the table handed the same card out again";
    EXPECT_FALSE(reused->ribbon()->isHidden());
    EXPECT_EQ(reused->ribbonText()->text(), "住家");
    EXPECT_FALSE(reused->row(23)->isHidden());
    EXPECT_EQ(reused->row(23)->labelContent->text(), "5000");
    // Row 23 starts at 50.5 and ends at 70.5, so row 24 begins 10 below, at 80.5.
    EXPECT_DOUBLE_EQ(reused->row(24)->frame().y(), 80.5);
    // Row 24 is widened by 40: 234.375.
    EXPECT_DOUBLE_EQ(reused->row(24)->labelContent->frame().width(), 375 - 40 - 2 * 70.3125 + 40);

    // A four-digit tip lengthens the band; the next order's gets the corner's 110 x 20 back.
    const auto corner = reused->ribbon()->frame();
    // A four-digit tip lengthens the band past 110.
    answerList(Value::array({order("3", "2", {{"tip", "1000"}})}));
    grab->refreshView()->loadDataRefresh();
    settle();
    ASSERT_EQ(card(0), first);
    EXPECT_GT(first->ribbon()->bounds().width(), 110);
    // A live-in band afterwards must get the corner size and place back.
    answerList(Value::array({order("4", "6", {{"field006", "住家"}})}));
    grab->refreshView()->loadDataRefresh();
    settle();
    ASSERT_EQ(card(0), first);
    EXPECT_EQ(first->ribbon()->bounds().size, (platform::Size{110, 20}));
    EXPECT_EQ(first->ribbon()->frame(), corner);
}

// Long fields end their rows in "…" and a tip shows whole, a four-digit one too; the live-in
// answer's band stays in the corner, 110 x 20, where the card clips it, its text cut with "…" to
// what shows of it, clear of the rows' values, also on a card that last showed a longer tip.
TEST_F(GrabScreen, longTextsEndInAnEllipsisAndTheRibbonKeepsToTheCorner) {
    using namespace longText;
    // The tips on the list; every tip shows whole, never cut.
    const std::string tip = "小费:10.00元";
    // Wider than the glyphs' line of a 110-point band, which would cut the amount.
    const std::string bigTip = "小费:100.00元";
    const std::string biggestTip = "小费:1000.00元";
    const std::set<std::string> tips = {tip, bigTip, biggestTip};
    // Nine orders: live-in answers on types 5, 6 and 7, tips on types 3, 1, 2 and 4, then types 5
    // and 6 with fewer fields.
    const Value orders = Value::array(
        {order("1", "5",
               {{"typename", service},
                {"field004", field30},
                {"field002", field60},
                {"field006", liveIn},
                {"address", address}}),
         order("2", "6", {{"field002", field30}, {"field003", field60}, {"field006", liveIn}}),
         order("3", "7", {{"field004", field60}, {"field003", liveIn}}),
         order("4", "3", {{"typename", service}, {"field002", field30}, {"tip", "10"}}),
         order("5", "1", {{"field002", field30}, {"tip", "10"}}), order("6", "2", {{"tip", "100"}}),
         order("7", "4", {{"typename", service}, {"field002", field30}, {"tip", "1000"}}),
         order("8", "5", {{"field004", field30}, {"field006", liveIn}}),
         order("9", "6", {{"field006", liveIn}})});
    // The band text expected in each section, in list order.
    const std::string ribbons[] = {liveIn, liveIn, liveIn, tip, tip, bigTip, biggestTip, liveIn, liveIn};
    // Checked on the smallest and the largest phone.
    for (const platform::Size screen : {platform::Size{320, 568}, platform::Size{414, 736}}) {
        openGrab(true, orders, screen);
        for (int section = 0; section < 9; ++section) {
            SCOPED_TRACE(std::to_string(static_cast<int>(screen.width)) + " section " +
                         std::to_string(section));
            // Scrolls each section to the top so its card exists when it is read.
            grab->orderTableView()->scrollToRowAtIndexPath({section, 0},
                                                           platform::TableViewScrollPosition::Top, false);
            auto cell = card(section);
            ASSERT_TRUE(cell);
            auto& shownCard = *cell->card();
            // expectWholeOrCut checks every label on the card, letting only the tips show whole.
            expectWholeOrCut(shownCard, tips);
            // The band is found by tag, and its label is the first one inside it.
            auto band = shownCard.viewWithTag(TRVNGrabOrderCell::ribbonTag);
            auto text = band->findAll<platform::Label>().at(0);
            ASSERT_EQ(text->text(), ribbons[section]);
            const std::string shown = platform::testing::shownText(*text);
            // A tip must show whole; every other band ends in "…".
            if (tips.count(ribbons[section])) {
                EXPECT_EQ(shown, ribbons[section]);
            } else {
                EXPECT_TRUE(endsWithEllipsis(shown)) << shown;
            }
            // Only a tip that needs more lengthens the band.
            if (ribbons[section] != bigTip && ribbons[section] != biggestTip) {
                EXPECT_EQ(band->bounds().size, (platform::Size{110, 20}));
            }
            // The glyphs reach about 5.5 points out from the band's middle: what the label shows
            // there lies on the card (its edge included), ellipsis and all.
            const auto box = text->frame();
            for (const double x : {box.x(), box.maxX()}) {
                // Both ends of the label, 5.5 above the band's middle, mapped into the card: never
                // past its right edge or above its top, within 1e-9.
                const auto end = band->convertPoint({x, band->bounds().height() / 2 - 5.5}, &shownCard);
                EXPECT_LE(end.x, shownCard.bounds().maxX() + 1e-9);
                EXPECT_GE(end.y, -1e-9);
            }
            // The four rows from firstRowTag on; hidden rows are skipped.
            for (int tag = TRVNGrabOrderCell::firstRowTag; tag < TRVNGrabOrderCell::firstRowTag + 4; ++tag) {
                const auto& row = *cell->row(tag);
                if (row.isHidden())
                    continue;
                const auto& content = *row.labelContent;
                const auto area = content.bounds();
                // Up to where its (left-aligned) text ends: a short time leaves the row's end free.
                const double textEnd =
                    platform::TextMeasure::size(content.text(), content.textStyle(), {area.width(), 0}).width;
                int covered = 0;
                // Samples every 2 points along the text at the top, middle and bottom; no sample
                // may fall inside the band.
                for (double x = 0; x <= std::min(textEnd, area.maxX()); x += 2)
                    for (const double y : {0.0, area.midY(), area.maxY()})
                        covered += band->bounds().contains(content.convertPoint({x, y}, band.get())) ? 1 : 0;
                EXPECT_EQ(covered, 0) << "the band covers row " << tag;
            }
        }
        // Drops the screen so the next size opens fresh.
        grab.reset();
        navigation.reset();
    }
}

// Each kind of grabSingle notice does its own distinct thing.
TEST_F(GrabScreen, EachRefreshNoticeDoesItsOwnThing) {
    openGrab(true, Value::array({order("1", "1")}));
    // Posts the grabSingle notice with its type under the type key.
    auto post = [](const char* type) {
        platform::NotificationCenter::defaultCenter().post(notice::grabSingle,
                                                           Value{{notice::typeKey, type}});
    };
    answerList(Value::array({order("2", "2")}));
    // The refresh notice reloads page "0" and replaces the list.
    post(notice::refresh);
    settle();
    EXPECT_EQ(sentTo(api::workerOrderList).size(), 2u);
    EXPECT_EQ(sentTo(api::workerOrderList).back().at("page"), "0");
    EXPECT_EQ(orderIds(), std::vector<std::string>{"2"});

    // The time-out notice shows a toast on the grab view itself.
    post(notice::timedOut);
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"请求超时"});
    ASSERT_EQ(sim->findAll<TRVNShowView>().at(0)->superview(), grab->view());
    settle();

    transport->enqueue("getworkopen", Reply::json({{"status", 0}, {"worker", {{"isopen", "0"}}}}));
    // The state notice reads the duty state again; the reply says off duty, so the switch changes
    // title.
    post(notice::refreshState);
    settle();
    EXPECT_EQ(sentTo(api::getWorkOpen).size(), 2u);
    EXPECT_EQ(switchTitle(), "开工");

    // The success screen's notice redisplays the list as it stands, without asking the server.
    grab->orders().at(0)->setOrderTypename("改过的名字");
    // Counts every request sent so far, so any request at all after the notice is caught.
    const auto sent = transport->requests().size();
    post(notice::grabbed);
    settle();
    EXPECT_EQ(transport->requests().size(), sent);
    auto shown =
        std::dynamic_pointer_cast<TRVNGrabOrderCell>(grab->orderTableView()->cellForRowAtIndexPath({0, 0}));
    // The card shows the name that was changed in the model, so the notice redrew from local data
    // alone.
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title()->text(), "改过的名字");
}

} // namespace
