#include "AppFixture.h"
#include "app/ViewController.h"
#include "common/TRVNLoginViewController.h"
#include "common/TRVNNames.h"
#include "common/TRVNNavBarView.h"
#include "orders/TRVNGrabOrderCell.h"
#include "orders/TRVNGrabSignShowView.h"
#include "orders/TRVNGrabSingleViewController.h"
#include "orders/TRVNLifeOrderViewController.h"
#include "orders/TRVNOrderDetailViewController.h"
#include "platform/ui/NavigationController.h"
#include "settings/TRVNMessageReminderViewController.h"
#include "settings/TRVNMyViewController.h"
#include "settings/TRVNPasswordUpdataViewController.h"

#include <functional>
#include <set>

namespace {

using platform::Value;
using Reply = platform::testing::FakeHttpTransport::Reply;

// The whole app, worker 17 ("w01", "secret1") on or off duty as the server says; every list the
// launch asks for is answered with these orders.
class WholeApp : public LaunchedApp {
protected:
    void start(bool onDuty, const Value& orders = Value::array()) {
        storeLogin();
        transport->enqueue(api::getWorkOpen,
                           Reply::json({{"status", 0}, {"worker", {{"isopen", onDuty ? "1" : "0"}}}}));
        answerLists(onDuty ? 5 : 4, orders);
        launch();
        settle();
    }
    void answerLists(int count, const Value& orders = Value::array()) {
        for (int i = 0; i < count; ++i) {
            transport->enqueue(api::workerOrderList, Reply::json({{"status", 0}, {"volist", orders}}));
        }
    }
    std::shared_ptr<platform::NavigationController> navigation() const {
        return std::dynamic_pointer_cast<platform::NavigationController>(
            delegate->window->rootViewController());
    }
    std::shared_ptr<TRVNGrabSingleViewController> grab() const {
        return std::dynamic_pointer_cast<TRVNGrabSingleViewController>(
            navigation()->viewControllers().front()->childViewControllers().front());
    }
    void tapItem(int tag) {
        EXPECT_TRUE(sim->tapAt({62.5 + 125 * (tag - ViewController::grabTag), 667 - 25}));
    }
    // On the mine tab, as the worker does it: the button, then "确定".
    void logOut() {
        tapItem(ViewController::myTag);
        ASSERT_TRUE(sim->tap(TRVNMyViewController::logoutTag));
        ASSERT_TRUE(sim->tapAlertButton(1));
        settle();
    }
    // Every request sent from the one numbered `from` on: its path's last part and its fields.
    std::vector<std::string> sentSince(std::size_t from) const {
        std::vector<std::string> sent;
        const auto& requests = transport->requests();
        for (std::size_t i = from; i < requests.size(); ++i) {
            std::string line =
                requests[i].url.substr(requests[i].url.find_last_of('/', requests[i].url.size() - 2));
            for (const auto& field : requests[i].fields) {
                line += " " + field.name + "=" + field.value;
            }
            sent.push_back(line);
        }
        return sent;
    }
    std::size_t sentTo(const std::string& path, std::size_t from = 0) const {
        std::size_t count = 0;
        const auto& requests = transport->requests();
        for (std::size_t i = from; i < requests.size(); ++i) {
            count += requests[i].url.find(path) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    std::pair<std::set<std::string>, std::string> tags() const {
        return {platform::PushClient::shared().tags(), platform::PushClient::shared().alias()};
    }
    // On the mine tab: 修改密码, the change taken, and the fresh login answered with `login`.
    void changePassword(const Reply& login) {
        confirmPasswordChange(login);
        settle();
        settle();
    }
    // The same, up to the tap on the confirm button; the screen is kept in `passwordScreen`.
    void confirmPasswordChange(const Reply& login) {
        transport->enqueue(api::setWorkerPwd, Reply::json({{"status", 0}}));
        transport->enqueue(api::workerLogin, login);
        ASSERT_TRUE(sim->tap(std::string("修改密码")));
        settle();
        auto stack = std::dynamic_pointer_cast<platform::NavigationController>(
            navigation()->presentedViewController());
        ASSERT_NE(stack, nullptr);
        passwordScreen =
            std::dynamic_pointer_cast<TRVNPasswordUpdataViewController>(stack->viewControllers().front());
        ASSERT_NE(passwordScreen, nullptr);
        passwordScreen->oldPasswordField()->setText("secret1");
        passwordScreen->newPasswordField()->setText("secret2");
        passwordScreen->newSurePasswordField()->setText("secret2");
        ASSERT_TRUE(sim->tap(TRVNPasswordUpdataViewController::confirmTag));
    }
    // 立即接单 on the first order of the grab list.
    void tapGrab() {
        grab()->orderTableView()->layoutIfNeeded();
        auto cell = grab()->orderTableView()->cellForRowAtIndexPath({0, 0});
        ASSERT_TRUE(cell);
        ASSERT_TRUE(sim->tap(cell->viewWithTag(TRVNGrabOrderCell::grabTag)));
    }
    static void push(const char* pjson) {
        platform::PushClient::shared().receive(Value{{"aps", {{"alert", "您有新的订单"}}}, {"pjson", pjson}});
    }

    std::shared_ptr<TRVNPasswordUpdataViewController> passwordScreen;
};

class LoggedOut : public WholeApp {};

TEST_F(LoggedOut, aNewOrderPushRingsSchedulesAndLoadsNothingAndTheGrabTabIsOffDuty) {
    start(true);
    ASSERT_TRUE(grab()->iswork());
    logOut();
    EXPECT_FALSE(grab()->iswork());
    EXPECT_EQ(grab()->navBar()->btnLeft->currentTitle(), "开工");

    const auto from = transport->requests().size();
    for (bool inFront : {true, false}) {
        if (!inFront) {
            platform::Application::shared().enterBackground();
        }
        sounds->played.clear();
        push(R"({"voice": 10})");
        settle();
        EXPECT_EQ(sounds->played, std::vector<std::string>{}) << (inFront ? "in front" : "in the background");
        EXPECT_TRUE(platform::LocalNotificationScheduler::shared().scheduled().empty())
            << (inFront ? "in front" : "in the background");
    }
    EXPECT_EQ(sentSince(from), std::vector<std::string>{});
}

TEST_F(LoggedOut, comingBackToTheAppSendsNothingForTheWorkerWhoLeft) {
    start(true);
    logOut();
    const auto from = transport->requests().size();
    auto& application = platform::Application::shared();
    // A focus-out and focus-in of the desktop's window, then a trip to the background.
    application.resignActive();
    application.becomeActive();
    settle();
    application.resignActive();
    application.enterBackground();
    application.enterForeground();
    application.becomeActive();
    settle();
    EXPECT_EQ(sentSince(from), std::vector<std::string>{});
}

TEST_F(LoggedOut, aGrabUnderWayAtTheLogoutAsksNothingMoreInTheWorkersName) {
    start(true, Value::array(
                    {Value{{"id", "501"}, {"types", "2"}, {"typename", "干洗"}, {"address", "滨江路1号"}}}));
    transport->enqueue(api::checkOrder, Reply::json({{"status", 0}}));
    tapGrab();
    sim->advance(0.5);
    ASSERT_EQ(sentTo(api::checkOrder), 1u);

    // The claim is taken; whether it won is asked after a wait, in which the worker logs out.
    const auto from = transport->requests().size();
    logOut();
    sim->advance(TRVNGrabSingleViewController::resultDelay);
    EXPECT_EQ(sentSince(from), std::vector<std::string>{});
}

// Worker 17's refused claim leaves its card up on the grab tab; worker 17 logs out from the mine
// tab and worker 18 logs in: the card of a grab that was not 18's is gone.
TEST_F(LoggedOut, theLastWorkersGrabOutcomeIsNotShownToTheNext) {
    start(true, Value::array({Value{{"id", "501"}, {"types", "1"}, {"typename", "保洁"}}}));
    transport->enqueue(api::checkOrder, Reply::json({{"status", 1}}));
    tapGrab();
    settle();
    ASSERT_EQ(sim->findAll<TRVNGrabSignShowView>().size(), 1u);

    logOut();
    transport->enqueue(api::workerLogin,
                       Reply::json({{"status", 0}, {"worker", {{"id", "18"}, {"account", "w02"}}}}));
    transport->enqueue(api::getWorkOpen, Reply::json({{"status", 0}, {"worker", {{"isopen", "0"}}}}));
    answerLists(4);
    ASSERT_TRUE(sim->tap(TRVNLoginViewController::loginTag));
    settle();
    settle();
    ASSERT_EQ(TRVNUserData::sharedUserData().strWorkId, "18");
    EXPECT_FALSE(container()->viewGrab()->isHidden());
    EXPECT_EQ(sim->findAll<TRVNGrabSignShowView>().size(), 0u);
}

// A password change the server takes but whose fresh login it refuses logs the worker out as
// the mine tab's button does: nobody stays on duty for the next login to inherit.
TEST_F(LoggedOut, aRefusedLoginAfterAPasswordChangeLeavesNobodyOnDuty) {
    start(true);
    ASSERT_TRUE(grab()->iswork());
    tapItem(ViewController::myTag);
    changePassword(Reply::json({{"status", 1}, {"msg", "账号已停用"}}));
    ASSERT_FALSE(TRVNUserData::sharedUserData().isLoggedIn());
    EXPECT_FALSE(grab()->iswork());
    EXPECT_EQ(grab()->navBar()->btnLeft->currentTitle(), "开工");
    EXPECT_EQ(tags(), (std::pair<std::set<std::string>, std::string>{{}, ""}));

    // Another worker logs in and the server does not answer for the duty state: nothing is
    // listed for grabbing on the last worker's state.
    transport->enqueue(api::workerLogin,
                       Reply::json({{"status", 0}, {"worker", {{"id", "18"}, {"account", "w02"}}}}));
    answerLists(6);
    const auto from = transport->requests().size();
    auto login = std::dynamic_pointer_cast<TRVNLoginViewController>(
        std::dynamic_pointer_cast<platform::NavigationController>(navigation()->presentedViewController())
            ->topViewController());
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(sim->tap(TRVNLoginViewController::loginTag));
    settle();
    settle();
    ASSERT_EQ(sentTo(api::workerLogin, from), 1u);
    EXPECT_FALSE(grab()->iswork());
    EXPECT_EQ(grab()->navBar()->btnLeft->currentTitle(), "开工");
}

// The fresh login of a password change is refused after the worker went back, opened an order
// and asked to confirm its cash: the login form comes up over that order, whose confirmation
// sends nothing for nobody, and the next worker to log in lands on the tabs, not on the order of
// the worker who left.
TEST_F(LoggedOut, aRefusedLoginAnsweredAfterTheWorkerWentOnLeavesNoScreenOfThatWorker) {
    start(true,
          Value::array({Value{
              {"id", "501"}, {"types", "1"}, {"typename", "保洁"}, {"status", "2"}, {"paytype", "3"}}}));
    tapItem(ViewController::myTag);
    confirmPasswordChange(Reply::json({{"status", 1}, {"msg", "账号已停用"}}, 5));
    sim->advance(0.5);
    ASSERT_EQ(sentTo(api::workerLogin), 1u);
    ASSERT_TRUE(sim->tap(passwordScreen->view()->viewWithTag(TRVNPasswordUpdataViewController::backTag)));
    settle();
    ASSERT_EQ(navigation()->presentedViewController(), nullptr);

    tapItem(ViewController::orderTag);
    auto orders = container()->childViewControllers().at(1);
    auto page =
        std::dynamic_pointer_cast<TRVNLifeOrderViewController>(orders->childViewControllers().front());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->orders().size(), 1u);
    page->tableView()->layoutIfNeeded();
    ASSERT_TRUE(sim->tap(page->tableView()->cellForRowAtIndexPath({0, 0})));
    settle();
    ASSERT_NE(std::dynamic_pointer_cast<TRVNOrderDetailViewController>(navigation()->topViewController()),
              nullptr);

    ASSERT_TRUE(sim->tap(TRVNOrderDetailViewController::cashTag));
    sim->runUntilIdle();
    ASSERT_EQ(alertMessages(), std::vector<std::string>{"确认用户已付款?"});

    sim->advance(5);
    ASSERT_FALSE(TRVNUserData::sharedUserData().isLoggedIn());
    // The confirmation the worker left open, answered over the login form, if it is still up.
    static_cast<void>(sim->tapAlertButton(1));
    settle();
    EXPECT_EQ(sentTo(api::setOrderIsPay), 0u) << "sent for nobody";
    auto front = navigation()->presentedViewController();
    auto login =
        front ? std::dynamic_pointer_cast<TRVNLoginViewController>(
                    std::dynamic_pointer_cast<platform::NavigationController>(front)->topViewController())
              : nullptr;
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(front->presentedViewController(), nullptr) << "one login form";
    transport->enqueue(api::workerLogin,
                       Reply::json({{"status", 0}, {"worker", {{"id", "18"}, {"account", "w02"}}}}));
    transport->enqueue(api::getWorkOpen, Reply::json({{"status", 0}, {"worker", {{"isopen", "0"}}}}));
    answerLists(2);
    login->accountField()->setText("w02");
    login->passwordField()->setText("secret3");
    ASSERT_TRUE(sim->tap(TRVNLoginViewController::loginTag));
    settle();
    settle();
    ASSERT_EQ(TRVNUserData::sharedUserData().strWorkId, "18");
    EXPECT_EQ(navigation()->presentedViewController(), nullptr);
    EXPECT_EQ(navigation()->viewControllers().size(), 1u) << "worker 17's order is still in front";
    EXPECT_FALSE(container()->viewGrab()->isHidden());
}

// A new order pushed while the app is away rings a series; the fresh login of a password change,
// refused meanwhile, logs the worker out: what is left of the series rings for nobody.
TEST_F(LoggedOut, aRefusedLoginInTheBackgroundLeavesNothingRinging) {
    start(true);
    tapItem(ViewController::myTag);
    confirmPasswordChange(Reply::json({{"status", 1}, {"msg", "账号已停用"}}, 5));
    sim->advance(0.5);
    ASSERT_EQ(sentTo(api::workerLogin), 1u);
    auto& application = platform::Application::shared();
    application.resignActive();
    application.enterBackground();
    push(R"({"voice": 10})");
    sim->runUntilIdle();
    auto& scheduler = platform::LocalNotificationScheduler::shared();
    ASSERT_FALSE(scheduler.scheduled().empty());

    sim->advance(5);
    ASSERT_FALSE(TRVNUserData::sharedUserData().isLoggedIn());
    EXPECT_EQ(scheduler.scheduled().size(), 0u);
}

// The login form is filled from what the last worker left; until the worker logs in again no
// tab asks for anything in that worker's name, and then every tab does.
TEST_F(LoggedOut, aLaunchWithNobodyLoggedInSendsNothingUntilTheLogin) {
    TRVNUserData::saveLogin("w01", "secret1");
    launch();
    settle();
    platform::Application::shared().resignActive();
    platform::Application::shared().becomeActive();
    settle();
    EXPECT_EQ(sentSince(0), std::vector<std::string>{});

    transport->enqueue(api::workerLogin,
                       Reply::json({{"status", 0}, {"worker", {{"id", "17"}, {"account", "w01"}}}}));
    transport->enqueue(api::getWorkOpen, Reply::json({{"status", 0}, {"worker", {{"isopen", "1"}}}}));
    answerLists(6);
    const auto from = transport->requests().size();
    ASSERT_TRUE(sim->tap(TRVNLoginViewController::loginTag));
    settle();
    settle();
    ASSERT_EQ(sentTo(api::workerLogin, from), 1u);
    EXPECT_EQ(sentTo(api::getWorkOpen, from), 1u);
    EXPECT_TRUE(grab()->iswork());
    EXPECT_GE(sentTo(api::workerOrderList, from), 2u) << "the grab list and the orders tab's";
    for (const auto& line : sentSince(from + 1)) {
        EXPECT_NE(line.find("workerid=17"), std::string::npos) << line;
    }
}

class OffDuty : public WholeApp {
protected:
    void openReminders() {
        ASSERT_TRUE(sim->tap(std::string("消息提醒")));
        settle();
    }
    void leaveReminders() {
        ASSERT_TRUE(sim->tap(TRVNMessageReminderViewController::backTag));
        settle();
    }
};

// The grab tab's duty state holds over every save of the settings: off duty the empty tag, on
// duty the worker's.
TEST_F(OffDuty, noSettingsChangeTagsTheDeviceForNewOrdersAgain) {
    start(false);
    const std::pair<std::set<std::string>, std::string> untagged{{""}, ""};
    EXPECT_EQ(tags(), untagged) << "at the duty state's arrival";
    tapItem(ViewController::myTag);

    const std::pair<const char*, std::function<void()>> changes[] = {
        {"消息提醒 opened and left",
         [&] {
             openReminders();
             leaveReminders();
         }},
        {"a reminder switch touched",
         [&] {
             openReminders();
             ASSERT_TRUE(sim->tap(TRVNMessageReminderViewController::videoTag));
             leaveReminders();
         }},
        {"the password changed",
         [&] {
             changePassword(Reply::json({{"status", 0}, {"worker", {{"id", "17"}, {"account", "w01"}}}}));
             ASSERT_EQ(navigation()->presentedViewController(), nullptr);
         }},
    };
    for (const auto& [what, change] : changes) {
        change();
        EXPECT_EQ(tags(), untagged) << what;
    }

    // On duty again, the same saves keep the worker tagged.
    transport->enqueue(api::setWorkOpen, Reply::json({{"status", 0}}));
    answerLists(1);
    tapItem(ViewController::grabTag);
    ASSERT_TRUE(sim->tap(grab()->navBar()->btnLeft));
    settle();
    const std::pair<std::set<std::string>, std::string> worker{{"17"}, "17"};
    EXPECT_EQ(tags(), worker);
    tapItem(ViewController::myTag);
    openReminders();
    leaveReminders();
    EXPECT_EQ(tags(), worker);
}

// What an earlier login's grab tab applied is not this login's duty state: the worker is tagged
// as at every login until the server's answer comes.
TEST_F(OffDuty, aLoginTagsTheWorkerUntilItsOwnDutyStateArrives) {
    start(false);
    logOut();
    EXPECT_EQ(tags(), (std::pair<std::set<std::string>, std::string>{{}, ""})) << "logged out";
    const std::pair<std::set<std::string>, std::string> untagged{{""}, ""};

    transport->enqueue(api::workerLogin,
                       Reply::json({{"status", 0}, {"worker", {{"id", "17"}, {"account", "w01"}}}}));
    transport->enqueue(api::getWorkOpen, Reply::json({{"status", 0}, {"worker", {{"isopen", "0"}}}}, 2));
    answerLists(4);
    ASSERT_TRUE(sim->tap(TRVNLoginViewController::loginTag));
    sim->advance(platform::ViewController::transitionDuration + 0.5);
    ASSERT_EQ(sentTo(api::getWorkOpen), 2u);
    EXPECT_EQ(tags(), (std::pair<std::set<std::string>, std::string>{{"17"}, "17"}));
    sim->advance(2);
    EXPECT_EQ(tags(), untagged);
}

} // namespace
