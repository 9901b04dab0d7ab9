#include "AppFixture.h"
#include "app/ViewController.h"
#include "common/LoadingView.h"
#include "common/RefreshView.h"
#include "common/TRVNLoginViewController.h"
#include "common/TRVNNames.h"
#include "common/TRVNNavBarView.h"
#include "orders/CustomServiceViewController.h"
#include "orders/TRVNGrabOrderCell.h"
#include "orders/TRVNGrabSignSuccessViewController.h"
#include "orders/TRVNGrabSingleViewController.h"
#include "orders/TRVNLifeOrderViewController.h"
#include "orders/TRVNOrder.h"
#include "orders/TRVNOrderDetailViewController.h"
#include "orders/TRVNOrderViewController.h"
#include "platform/core/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "settings/TRVNFeedbackViewController.h"
#include "settings/TRVNMessageReminderViewController.h"
#include "settings/TRVNMyViewController.h"
#include "settings/TRVNPasswordUpdataViewController.h"

#include <algorithm>
#include <array>
#include <functional>

namespace {

using platform::Value;
using Reply = platform::testing::FakeHttpTransport::Reply;

// What happens between a request and its reply.
enum class Moment { logout, otherLogin, popped, hostChange };
constexpr std::array<Moment, 4> moments = {Moment::logout, Moment::otherLogin, Moment::popped,
                                           Moment::hostChange};
constexpr double replyDelay = 6; // every moment is over by then, and no request has timed out

class LateReplies;

// One request of the app: how its screen sends it (its reply held replyDelay seconds), whether
// its reply did what it does for its worker, and for each moment whether it still does
// (nullopt: the moment cannot come while this request runs).
struct Row {
    const char* name;
    void (LateReplies::*send)();
    bool (LateReplies::*acted)() const;
    // Pushed over the tabs (or presented from one): the worker leaves it before logging out,
    // which is on the mine tab.
    bool overTheTabs;
    std::array<std::optional<bool>, 4> acts;
    // The host dialog opens after a press on the mine tab as long as a request's time-out: only
    // what the app asks by itself meanwhile can still be on its way when the host changes.
    // Sends it so; null where nothing can be.
    void (LateReplies::*sendAroundTheHostDialog)();
};

// Worker 17 ("w01") logged in and on duty, the grab list holding order 501. Worker 18 ("w02")
// is the other worker who may log in.
class LateReplies : public LaunchedApp, public ::testing::WithParamInterface<std::pair<std::size_t, Moment>> {
public:
    static const std::vector<Row>& rows();

    void SetUp() override {
        LaunchedApp::SetUp();
        sink.emplace([this](const std::string& line) { logged.push_back(line); });
        storeLogin();
        transport->enqueue(api::getWorkOpen, Reply::json({{"status", 0}, {"worker", {{"isopen", "1"}}}}));
        const Value list = Value::array({Value{{"id", "501"}, {"types", "1"}, {"typename", "保洁"}}});
        for (int i = 0; i < 5; ++i) {
            transport->enqueue(api::workerOrderList, Reply::json({{"status", 0}, {"volist", list}}));
        }
        launch();
        settle();
        ASSERT_TRUE(grab()->iswork());
        ASSERT_EQ(grab()->orders().size(), 1u);
    }

    // --- sending, one per row ---

    // Off duty, asked again: the reply puts the worker on duty. (Off duty is what a logout leaves,
    // so only going on duty shows a reply that acted after it.)
    void sendDutyState() {
        isopen18 = "0";
        transport->enqueue(api::getWorkOpen, Reply::json({{"status", 0}, {"worker", {{"isopen", "0"}}}}));
        grab()->getWorkOpen();
        settle();
        ASSERT_FALSE(grab()->iswork());
        transport->enqueue(api::getWorkOpen,
                           Reply::json({{"status", 0}, {"worker", {{"isopen", "1"}}}}, replyDelay));
        grab()->getWorkOpen();
    }
    // Off duty, refused: the reply puts the switch back on.
    void sendDutySwitch() {
        isopen18 = "0";
        transport->enqueue(api::setWorkOpen, Reply::json({{"status", 1}}, replyDelay));
        ASSERT_TRUE(sim->tap(grab()->navBar()->btnLeft));
        ASSERT_EQ(requestsTo(api::setWorkOpen), 1u);
    }
    void sendGrabList() {
        transport->enqueue(api::workerOrderList,
                           Reply::json({{"status", 0}, {"volist", lateOrders()}}, replyDelay));
        grab()->refreshView()->loadDataRefresh();
        settle();
    }
    void sendOrderList() {
        transport->enqueue(api::workerOrderList,
                           Reply::json({{"status", 0}, {"volist", lateOrders()}}, replyDelay));
        orderPage()->refreshDataUI();
        settle();
    }
    void sendClaim() {
        transport->enqueue(api::checkOrder, Reply::json({{"status", 0}}, replyDelay));
        transport->enqueue(api::getRushResult, Reply::json({{"status", 0}}));
        tapGrab();
    }
    void sendGrabResult() {
        transport->enqueue(api::checkOrder, Reply::json({{"status", 0}}));
        transport->enqueue(api::getRushResult, Reply::json({{"status", 0}}, replyDelay));
        tapGrab();
        sim->advance(TRVNGrabSingleViewController::resultDelay + 0.5);
        ASSERT_EQ(requestsTo(api::getRushResult), 1u);
    }
    void sendQuote() {
        transport->enqueue(api::setOrderPrice, Reply::json({{"status", 0}}, replyDelay));
        openDetail()->loadDataSurePrice("120");
    }
    void sendPaid() {
        transport->enqueue(api::setOrderIsPay, Reply::json({{"status", 0}}, replyDelay));
        openDetail()->loadDataUserSurePay();
    }
    void sendGarments() {
        transport->enqueue(api::setOrderPrice2, Reply::json({{"status", 0}}, replyDelay));
        openDetail()->loadDataOrderSure();
    }
    void sendGarmentTypes() {
        transport->enqueue(
            api::getGanxiType,
            Reply::json({{"status", 0},
                         {"volist", Value::array({Value{{"typename", "上衣"}, {"detail", Value::array()}}})}},
                        replyDelay));
        picker = std::make_shared<CustomServiceViewController>();
        push(picker);
    }
    void sendFeedback() {
        transport->enqueue(api::feedback, Reply::json({{"status", 0}, {"msg", "感谢您的反馈"}}, replyDelay));
        auto screen = std::make_shared<TRVNFeedbackViewController>();
        push(screen);
        screen->loadDataFeedBack();
    }
    void sendReminderSettings() {
        transport->enqueue(api::updateMsg, Reply::json({{"status", 0}, {"msg", "设置成功"}}, replyDelay));
        auto screen = std::make_shared<TRVNMessageReminderViewController>();
        push(screen);
        screen->loadData();
    }
    void sendPasswordChange() {
        transport->enqueue(api::setWorkerPwd, Reply::json({{"status", 0}}, replyDelay));
        changePassword();
    }
    void sendPasswordLogin() {
        transport->enqueue(api::setWorkerPwd, Reply::json({{"status", 0}}));
        transport->enqueue(api::workerLogin, Reply::json(worker17(), replyDelay));
        changePassword();
        sim->advance(0.5);
        ASSERT_EQ(requestsTo(api::workerLogin), 1u);
    }

    // --- what each reply does for its worker ---

    bool dutyStateShown() const { return grab()->iswork(); }
    bool switchBackOn() const { return grab()->iswork(); }
    bool lateOrdersShown() const { return holds(grab()->orders()) || holds(orderPage()->orders()); }
    bool resultAsked() const { return requestsTo(api::getRushResult) > 0; }
    bool successShown() const {
        return std::dynamic_pointer_cast<TRVNGrabSignSuccessViewController>(
                   navigation()->topViewController()) != nullptr;
    }
    bool quoted() const { return TRVNOrder::text(order->orderStatus()) == "2"; }
    bool paid() const { return TRVNOrder::text(order->orderStatus()) == "3"; }
    bool garmentTypesShown() const { return picker->mutableArrayData().size() == 2; }
    // Its one effect: a log line.
    bool reminderLogged() const {
        return std::find(logged.begin(), logged.end(), "msg is 设置成功") != logged.end();
    }
    bool thanked() const { return alertShown("感谢您的反馈"); }
    // Under whichever account: the new password saved.
    bool passwordChanged() const {
        for (const char* account : {"w01", "w02"}) {
            if (credentials->secret(TRVNUserData::credentialService, account) == "newpass1") {
                return true;
            }
        }
        return false;
    }
    bool loggedInAgain() const {
        return platform::textForKey(platform::objectForKey(
                                        TRVNTool::someObjectForKey(defaultsKey::loginInformation), "worker"),
                                    "name") == "改过密码";
    }

    // --- the moments ---

    void bring(Moment moment, bool overTheTabs) {
        if (overTheTabs) {
            leave();
        }
        switch (moment) {
        case Moment::logout:
            logout();
            break;
        case Moment::otherLogin:
            logout();
            logInAs18();
            break;
        case Moment::popped:
            break;
        case Moment::hostChange:
            confirmHost();
            break;
        }
    }

    // --- helpers ---

    std::shared_ptr<TRVNMyViewController> mine() const {
        return std::dynamic_pointer_cast<TRVNMyViewController>(container()->childViewControllers().back());
    }
    std::shared_ptr<TRVNLifeOrderViewController> orderPage() const {
        auto orders =
            std::dynamic_pointer_cast<TRVNOrderViewController>(container()->childViewControllers().at(1));
        for (const auto& child : orders->childViewControllers()) {
            if (auto page = std::dynamic_pointer_cast<TRVNLifeOrderViewController>(child)) {
                return page;
            }
        }
        return nullptr;
    }
    std::size_t requestsTo(const std::string& path) const {
        std::size_t count = 0;
        for (const auto& request : transport->requests()) {
            count += request.url.find(path) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    std::string lastField(const std::string& path, const std::string& name) const {
        std::string value;
        for (const auto& request : transport->requests()) {
            if (request.url.find(path) == std::string::npos) {
                continue;
            }
            for (const auto& field : request.fields) {
                if (field.name == name) {
                    value = field.value;
                }
            }
        }
        return value;
    }
    bool alertShown(const std::string& message) const {
        for (const auto& shown : alertMessages()) {
            if (shown == message) {
                return true;
            }
        }
        return false;
    }
    static Value lateOrders() {
        return Value::array({Value{{"id", "901"}, {"types", "1"}, {"typename", "保洁"}}});
    }
    static bool holds(const std::vector<std::shared_ptr<TRVNOrder>>& orders) {
        for (const auto& held : orders) {
            if (TRVNOrder::text(held->orderId()) == "901") {
                return true;
            }
        }
        return false;
    }
    static Value worker17() {
        return {{"status", 0}, {"worker", {{"id", "17"}, {"account", "w01"}, {"name", "改过密码"}}}};
    }
    void tapGrab() {
        grab()->orderTableView()->layoutIfNeeded();
        auto cell = grab()->orderTableView()->cellForRowAtIndexPath({0, 0});
        ASSERT_TRUE(cell);
        ASSERT_TRUE(sim->tap(cell->viewWithTag(TRVNGrabOrderCell::grabTag)));
        sim->runUntilIdle();
    }
    void push(const std::shared_ptr<platform::ViewController>& screen) {
        navigation()->pushViewController(screen, false);
        sim->runUntilIdle();
    }
    std::shared_ptr<TRVNOrderDetailViewController> openDetail() {
        const Value fields = {
            {"id", "901"}, {"status", "1"}, {"types", "1"}, {"typename", "保洁"}, {"tip", "5"}};
        order = TRVNOrder::orderWithDict(fields);
        auto detail = std::make_shared<TRVNOrderDetailViewController>();
        detail->setOrderModel(order);
        detail->setDictArray(fields);
        detail->setStrType("1");
        push(detail);
        return detail;
    }
    // As the mine tab opens it: modal, in a stack without a bar.
    void changePassword() {
        tapItem(ViewController::myTag);
        auto screen = std::make_shared<TRVNPasswordUpdataViewController>();
        passwordScreen = screen;
        auto stack = platform::NavigationController::make(screen);
        stack->setNavigationBarHidden(true);
        mine()->presentViewController(stack, false);
        sim->runUntilIdle();
        screen->oldPasswordField()->setText("secret1");
        screen->newPasswordField()->setText("newpass1");
        screen->newSurePasswordField()->setText("newpass1");
        ASSERT_TRUE(sim->tap(TRVNPasswordUpdataViewController::confirmTag));
    }
    // Back from whatever is over the tabs, as the worker goes back to reach the mine tab.
    void leave() {
        if (passwordScreen) {
            ASSERT_TRUE(
                sim->tap(passwordScreen->view()->viewWithTag(TRVNPasswordUpdataViewController::backTag)));
        } else {
            navigation()->popToRootViewController(false);
        }
        settle();
    }
    void logout() {
        tapItem(ViewController::myTag);
        ASSERT_TRUE(sim->tap(TRVNMyViewController::logoutTag));
        ASSERT_TRUE(sim->tapAlertButton(1));
        settle();
        ASSERT_FALSE(TRVNUserData::sharedUserData().boolIsLogin);
    }
    void logInAs18() {
        auto stack = std::dynamic_pointer_cast<platform::NavigationController>(
            navigation()->presentedViewController());
        auto login =
            stack ? std::dynamic_pointer_cast<TRVNLoginViewController>(stack->topViewController()) : nullptr;
        ASSERT_TRUE(login);
        transport->enqueue(api::workerLogin,
                           Reply::json({{"status", 0}, {"worker", {{"id", "18"}, {"account", "w02"}}}}));
        transport->enqueue(api::getWorkOpen,
                           Reply::json({{"status", 0}, {"worker", {{"isopen", isopen18}}}}));
        login->accountField()->setText("w02");
        login->passwordField()->setText("secret2");
        ASSERT_TRUE(sim->tap(TRVNLoginViewController::loginTag));
        settle();
        ASSERT_EQ(TRVNUserData::sharedUserData().strWorkId, "18");
    }
    void openHostDialog() {
        tapItem(ViewController::myTag);
        ASSERT_TRUE(sim->longPress(sim->findByTag(TRVNMyViewController::logoutTag),
                                   TRVNMyViewController::hostPressSeconds));
    }
    template <void (LateReplies::*send)()> void underTheHostDialog() {
        openHostDialog();
        (this->*send)();
    }
    // The claim is taken; the result is asked while the worker holds the button.
    void claimThenPress() {
        transport->enqueue(api::checkOrder, Reply::json({{"status", 0}}));
        transport->enqueue(api::getRushResult, Reply::json({{"status", 0}}, replyDelay));
        tapGrab();
        openHostDialog();
        ASSERT_EQ(requestsTo(api::getRushResult), 1u);
    }
    void confirmHost() {
        alerts().back()->textFieldAtIndex(0)->setText("10.0.0.9:8080");
        ASSERT_TRUE(sim->tapAlertButton(1));
        settle();
        ASSERT_EQ(TRVNUserData::sharedUserData().strHOST, "10.0.0.9:8080");
    }
    // What the screen holds for the request is let go by the time the worker could tap again.
    void expectLetGo(const std::string& when) {
        EXPECT_TRUE(sim->findAll<LoadingView>().empty()) << when;
        for (const auto& hud : sim->findAll<platform::ProgressHUD>()) {
            EXPECT_FALSE(sim->isVisible(*hud)) << when;
        }
    }

    std::shared_ptr<TRVNOrder> order;
    std::shared_ptr<CustomServiceViewController> picker;
    std::shared_ptr<TRVNPasswordUpdataViewController> passwordScreen;
    std::string isopen18 = "1"; // worker 18's duty state on the server
    std::vector<std::string> logged;
    std::optional<platform::ScopedLogSink> sink;
};

constexpr std::optional<bool> never = std::nullopt;

// Under another login or host a reply acts for nobody; a screen the worker went back from still
// gets its reply, as it always did. Tab screens are never popped, and the login screen sends its
// request only while nobody is logged in, without a way back or to the host.
const std::vector<Row>& LateReplies::rows() {
    static const std::vector<Row> table = {
        {"dutyState",
         &LateReplies::sendDutyState,
         &LateReplies::dutyStateShown,
         false,
         {false, false, never, false},
         &LateReplies::underTheHostDialog<&LateReplies::sendDutyState>},
        {"dutySwitch",
         &LateReplies::sendDutySwitch,
         &LateReplies::switchBackOn,
         false,
         {false, false, never, never},
         nullptr},
        {"grabList",
         &LateReplies::sendGrabList,
         &LateReplies::lateOrdersShown,
         false,
         {false, false, never, false},
         &LateReplies::underTheHostDialog<&LateReplies::sendGrabList>},
        {"orderList",
         &LateReplies::sendOrderList,
         &LateReplies::lateOrdersShown,
         false,
         {false, false, never, false},
         &LateReplies::underTheHostDialog<&LateReplies::sendOrderList>},
        {"claim",
         &LateReplies::sendClaim,
         &LateReplies::resultAsked,
         false,
         {false, false, never, never},
         nullptr},
        {"grabResult",
         &LateReplies::sendGrabResult,
         &LateReplies::successShown,
         false,
         {false, false, never, false},
         &LateReplies::claimThenPress},
        {"quote", &LateReplies::sendQuote, &LateReplies::quoted, true, {false, false, true, never}, nullptr},
        {"paid", &LateReplies::sendPaid, &LateReplies::paid, true, {false, false, true, never}, nullptr},
        {"garmentPrices",
         &LateReplies::sendGarments,
         &LateReplies::quoted,
         true,
         {false, false, true, never},
         nullptr},
        {"garmentTypes",
         &LateReplies::sendGarmentTypes,
         &LateReplies::garmentTypesShown,
         true,
         {false, false, true, never},
         nullptr},
        {"feedback",
         &LateReplies::sendFeedback,
         &LateReplies::thanked,
         true,
         {false, false, true, never},
         nullptr},
        {"reminderSettings",
         &LateReplies::sendReminderSettings,
         &LateReplies::reminderLogged,
         true,
         {false, false, true, never},
         nullptr},
        {"passwordChange",
         &LateReplies::sendPasswordChange,
         &LateReplies::passwordChanged,
         true,
         {false, false, true, never},
         nullptr},
        {"passwordLogin",
         &LateReplies::sendPasswordLogin,
         &LateReplies::loggedInAgain,
         true,
         {false, false, true, never},
         nullptr},
    };
    return table;
}

TEST_P(LateReplies, aReplyActsOnlyForTheLoginAndHostItWasSentUnder) {
    const auto [index, moment] = GetParam();
    const Row& row = rows()[index];
    const bool expected = *row.acts[static_cast<std::size_t>(moment)];
    if (moment == Moment::hostChange) {
        (this->*row.sendAroundTheHostDialog)();
    } else {
        (this->*row.send)();
    }
    ASSERT_FALSE((this->*row.acted)()) << "nothing before the reply";
    bring(moment, row.overTheTabs);
    if (moment == Moment::otherLogin || moment == Moment::hostChange) {
        expectLetGo("as the moment ends");
    }
    sim->advance(replyDelay + TRVNGrabSingleViewController::resultDelay + 2);
    settle();
    EXPECT_EQ((this->*row.acted)(), expected);
    expectLetGo("after the reply");
}

class WorkerLeaving : public LateReplies {};

// The last worker's switch, still on its way, no longer holds the switch: the next worker's tap
// goes out at once, and only their own switch on its way holds it.
TEST_F(WorkerLeaving, theNextWorkersDutyTapIsSentWhileTheLastWorkersSwitchIsOnItsWay) {
    sendDutySwitch();
    bring(Moment::otherLogin, false);
    ASSERT_FALSE(grab()->iswork()) << "worker 18 is off duty";
    transport->enqueue(api::setWorkOpen, Reply::json({{"status", 0}}, 3 * replyDelay));
    ASSERT_TRUE(sim->tap(grab()->navBar()->btnLeft));
    EXPECT_EQ(requestsTo(api::setWorkOpen), 2u) << "sent at once";
    EXPECT_EQ(lastField(api::setWorkOpen, "workerid"), "18");
    EXPECT_EQ(lastField(api::setWorkOpen, "isopen"), "1");

    sim->advance(replyDelay);
    EXPECT_TRUE(grab()->iswork()) << "worker 17's refusal puts nothing back";
    ASSERT_TRUE(sim->tap(grab()->navBar()->btnLeft));
    EXPECT_EQ(requestsTo(api::setWorkOpen), 2u) << "one switch of worker 18 at a time";
}

class WorkerStaying : public LateReplies {
public:
    // The fresh login reply of a password change is the same worker's login.
    void changeOwnPassword() {
        transport->enqueue(api::setWorkerPwd, Reply::json({{"status", 0}}));
        transport->enqueue(api::workerLogin, Reply::json(worker17()));
        changePassword();
        settle();
        ASSERT_TRUE(loggedInAgain());
    }
    // The host dialog confirmed with the host already in use changes nothing.
    void confirmSameHost() {
        openHostDialog();
        const std::string host = TRVNUserData::sharedUserData().strHOST;
        alerts().back()->textFieldAtIndex(0)->setText(host);
        ASSERT_TRUE(sim->tapAlertButton(1));
        settle();
        ASSERT_EQ(TRVNUserData::sharedUserData().strHOST, host);
    }
};

// A claim taken, its result on its way: neither is anyone else's after the worker's own fresh
// login or a host left as it was, so the result is asked and its success screen shows.
TEST_F(WorkerStaying, aGrabsResultStillCountsAfterTheSameLoginOrHostComesAgain) {
    const std::pair<const char*, void (WorkerStaying::*)()> moments[] = {
        {"the worker's own password change", &WorkerStaying::changeOwnPassword},
        {"the host confirmed unchanged", &WorkerStaying::confirmSameHost},
    };
    for (const auto& [name, bring] : moments) {
        SCOPED_TRACE(name);
        navigation()->popToRootViewController(false);
        tapItem(ViewController::grabTag);
        settle();
        const auto asked = requestsTo(api::getRushResult);
        transport->enqueue(api::checkOrder, Reply::json({{"status", 0}}));
        transport->enqueue(api::getRushResult, Reply::json({{"status", 0}}, replyDelay));
        tapGrab();
        (this->*bring)();
        sim->advance(replyDelay + TRVNGrabSingleViewController::resultDelay + 2);
        settle();
        EXPECT_EQ(requestsTo(api::getRushResult), asked + 1);
        EXPECT_TRUE(successShown());
    }
}

std::vector<std::pair<std::size_t, Moment>> cells() {
    std::vector<std::pair<std::size_t, Moment>> all;
    for (std::size_t index = 0; index < LateReplies::rows().size(); ++index) {
        for (const auto moment : moments) {
            if (LateReplies::rows()[index].acts[static_cast<std::size_t>(moment)]) {
                all.emplace_back(index, moment);
            }
        }
    }
    return all;
}

std::string cellName(const ::testing::TestParamInfo<std::pair<std::size_t, Moment>>& info) {
    static const char* const names[] = {"afterLogout", "afterAnotherLogin", "afterItsScreenWasPopped",
                                        "afterAHostChange"};
    return std::string(LateReplies::rows()[info.param.first].name) + "_" +
           names[static_cast<std::size_t>(info.param.second)];
}

INSTANTIATE_TEST_SUITE_P(EveryRequest, LateReplies, ::testing::ValuesIn(cells()), cellName);

} // namespace
