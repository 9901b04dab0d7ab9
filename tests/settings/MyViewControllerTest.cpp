/*
 * Exercises the mine tab: its profile and menu rows, where each row leads, logout and what it
 * keeps, the long-press host dialog with its host parser, long names and the refresh notice. The
 * MineTab fixture shows TRVNMyViewController at root and reaches cell subviews by tag. The logout
 * tests read the defaults, the credential store and the notices recorded into posted. The
 * MineTabInTheApp tests launch the whole app to check the tab container and the login form
 * presented over it after logout or after a refused re-login.
 */
#include "../orders/LongTexts.h"
#include "SettingsFixture.h"
#include "app/ViewController.h"
#include "common/TRVNLoginViewController.h"
#include "platform/core/Bundle.h"
#include "platform/device/ImageViewLoading.h"
#include "platform/ui/AlertView.h"
#include "settings/TRVNAboutWeViewController.h"
#include "settings/TRVNFeedbackViewController.h"
#include "settings/TRVNMessageReminderViewController.h"
#include "settings/TRVNMyViewController.h"
#include "settings/TRVNPasswordUpdataViewController.h"

#include <fstream>

namespace {

using platform::IndexPath;
using platform::Value;

// True when the controller is a Screen or derives from one; being a plain template function, it
// fits the function-pointer field of the routing table below.
template <class Screen> bool isA(const std::shared_ptr<platform::ViewController>& controller) {
    return std::dynamic_pointer_cast<Screen>(controller) != nullptr;
}

class MineTab : public SettingsFixture {
protected:
    void open() { tab = showAtRoot<TRVNMyViewController>(); }
    std::shared_ptr<platform::TableViewCell> cell(int section, int row) const {
        return tab->tableView()->cellForRowAtIndexPath(IndexPath{section, row});
    }
    // Gets the cell at section and row and casts its subview with the given tag to T; a missing
    // tag or another type gives null.
    template <class T> std::shared_ptr<T> part(int section, int row, int tag) const {
        return std::dynamic_pointer_cast<T>(cell(section, row)->viewWithTag(tag));
    }
    std::shared_ptr<platform::View> logoutButton() const {
        return sim->findByTag(TRVNMyViewController::logoutTag);
    }
    // The last of the shown alerts, or null when none is up.
    std::shared_ptr<platform::AlertView> topAlert() const {
        auto shown = alerts();
        return shown.empty() ? nullptr : shown.back();
    }

    std::shared_ptr<TRVNMyViewController> tab;
};

// Section 0 holds the profile: the photo under tag 10, the name under 11 and the phone under 12.
// Section 1 holds four menu rows, each with a label (10), an icon (12) and lines (11 and 21). Row
// heights are 100 and 50 scaled by s, so 117.1875 and 58.59375.
TEST_F(MineTab, showsTheProfileRowAndTheMenuRows) {
    logIn({{"id", "17"},
           {"account", "w01"},
           {"name", "王师傅"},
           {"phone", "13800001111"},
           {"picurl", "/up/17.png"}});
    open();
    const double s = 1.171875;
    EXPECT_EQ(tab->tableView()->numberOfSections(), 2);
    EXPECT_EQ(part<platform::Label>(0, 0, 11)->text(), "王师傅");
    EXPECT_EQ(part<platform::Label>(0, 0, 12)->text(), "13800001111");
    auto photo = part<platform::ImageView>(0, 0, 10);
    // The photo URL is the image host followed directly by picurl, and the image stays the
    // placeholder while loading runs.
    EXPECT_EQ(platform::imageURL(*photo), TRVNLoginViewController::imageHost() + "/up/17.png");
    EXPECT_EQ(photo->image(), platform::Image::named("Default_Square@2x")) << "until the photo arrives";
    EXPECT_DOUBLE_EQ(tab->tableView()->rectForRowAtIndexPath({0, 0}).height(), 100 * s);

    const std::vector<std::pair<std::string, std::string>> menu = {{"修改密码", "MY_PasswordChange@2x"},
                                                                   {"消息提醒", "MY_MessageWarm"},
                                                                   {"意见反馈", "MY_Suggess"},
                                                                   {"关于我们", "MY_AbountOur"}};
    ASSERT_EQ(tab->tableView()->numberOfRowsInSection(1), static_cast<int>(menu.size()));
    for (int row = 0; row < static_cast<int>(menu.size()); ++row) {
        EXPECT_EQ(part<platform::Label>(1, row, 10)->text(), menu[row].first);
        EXPECT_EQ(part<platform::ImageView>(1, row, 12)->image(), platform::Image::named(menu[row].second));
        // Tag 21 shows only on row 0, while tag 11 shows on every row.
        EXPECT_EQ(part<platform::View>(1, row, 21)->isHidden(), row != 0)
            << "only the first row has a top line";
        EXPECT_FALSE(part<platform::View>(1, row, 11)->isHidden());
        EXPECT_EQ(cell(1, row)->accessoryType(), platform::TableViewCellAccessoryType::DisclosureIndicator);
        EXPECT_DOUBLE_EQ(tab->tableView()->rectForRowAtIndexPath({1, row}).height(), 50 * s);
    }
}

// Without picurl no URL is set and the placeholder stays.
TEST_F(MineTab, aWorkerWithoutAPhotoSeesThePlaceholder) {
    open();
    auto photo = part<platform::ImageView>(0, 0, 10);
    EXPECT_EQ(photo->image(), platform::Image::named("Default_Square@2x"));
    EXPECT_EQ(platform::imageURL(*photo), "");
}

// The password row is presented modally in a navigation stack with its bar hidden; the other rows
// push onto root. Each tap also clears the row's selection. Each case undoes its own navigation
// before the next one runs.
TEST_F(MineTab, eachMenuRowOpensItsScreen) {
    logIn();
    open();
    struct Case {
        const char* row;
        bool (*isScreen)(const std::shared_ptr<platform::ViewController>&);
        bool modal;
    };
    const Case cases[] = {
        {"修改密码", &isA<TRVNPasswordUpdataViewController>, true},
        {"消息提醒", &isA<TRVNMessageReminderViewController>, false},
        {"意见反馈", &isA<TRVNFeedbackViewController>, false},
        {"关于我们", &isA<TRVNAboutWeViewController>, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(sim->tap(std::string(c.row)));
        sim->advance(1);
        EXPECT_FALSE(tab->tableView()->indexPathForSelectedRow().has_value()) << c.row;
        if (c.modal) {
            auto stack = presentedStack();
            ASSERT_NE(stack, nullptr) << c.row;
            EXPECT_TRUE(stack->isNavigationBarHidden());
            EXPECT_TRUE(c.isScreen(stack->viewControllers().front())) << c.row;
            EXPECT_EQ(root->viewControllers().size(), 1u);
            root->dismissViewController(false);
        } else {
            EXPECT_EQ(presentedStack(), nullptr) << c.row;
            ASSERT_EQ(root->viewControllers().size(), 2u) << c.row;
            EXPECT_TRUE(c.isScreen(root->topViewController())) << c.row;
            root->popViewController(false);
        }
        sim->runUntilIdle();
    }
    // The profile row opens nothing.
    ASSERT_TRUE(sim->tap(cell(0, 0)));
    sim->advance(1);
    EXPECT_EQ(presentedStack(), nullptr);
    EXPECT_EQ(root->viewControllers().size(), 1u);
}

TEST_F(MineTab, logoutForgetsTheLoginKeepsTheRestAndThenShowsTheLoginForm) {
    logIn();
    TRVNTool::setSomeObject(Value{{defaultsKey::video, "-1"}}, defaultsKey::push);
    TRVNUserData::sharedUserData().upDateHOST("10.0.0.2:8080");
    open();
    // From here on, posts of this notice are kept in posted.
    record({notice::viewControllerWillChange});

    // "取消" leaves everything as it was.
    ASSERT_TRUE(sim->tap(logoutButton()));
    ASSERT_NE(topAlert(), nullptr);
    EXPECT_EQ(topAlert()->title(), "温馨提示");
    EXPECT_EQ(topAlert()->message(), "注销后您将不能接收到接单消息，确定注销吗");
    // Button 0 cancels: still logged in, nothing presented, nothing posted.
    ASSERT_TRUE(sim->tapAlertButton(0));
    sim->advance(1);
    EXPECT_TRUE(TRVNUserData::sharedUserData().boolIsLogin);
    EXPECT_EQ(presentedStack(), nullptr);
    EXPECT_TRUE(posted.empty());

    ASSERT_TRUE(sim->tap(logoutButton()));
    // Button 1 confirms: the login information goes, the login record keeps only the account, and
    // the password stays in the credential store. The push record and the host stay, and the user
    // data is logged out.
    ASSERT_TRUE(sim->tapAlertButton(1));
    EXPECT_TRUE(TRVNTool::someObjectForKey(defaultsKey::loginInformation).is_null());
    EXPECT_EQ(TRVNTool::someObjectForKey(defaultsKey::login), (Value{{"account", "w01"}}))
        << "the password never goes into the defaults";
    EXPECT_EQ(storedPassword("w01"), "abc123");
    EXPECT_EQ(TRVNTool::someObjectForKey(defaultsKey::push), (Value{{defaultsKey::video, "-1"}}));
    EXPECT_EQ(TRVNTool::someObjectForKey(defaultsKey::host), "10.0.0.2:8080");
    EXPECT_FALSE(TRVNUserData::sharedUserData().boolIsLogin);
    EXPECT_EQ(TRVNUserData::sharedUserData().strWorkId, "");
    EXPECT_TRUE(posted.empty()) << "not before the login screen is up";

    // Only after one transition duration is the notice posted with the logout name and the login
    // form up, filled from the stored pair.
    sim->advance(platform::ViewController::transitionDuration);
    const std::vector<std::pair<std::string, Value>> expected = {
        {notice::viewControllerWillChange, {{notice::nameKey, notice::logout}}}};
    EXPECT_EQ(posted, expected);
    auto stack = presentedStack();
    ASSERT_NE(stack, nullptr);
    EXPECT_TRUE(stack->isNavigationBarHidden());
    auto login = std::dynamic_pointer_cast<TRVNLoginViewController>(stack->viewControllers().front());
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->accountField()->text(), "w01");
    EXPECT_EQ(login->passwordField()->text(), "abc123");
}

// Worker 17's photo is still on its way when 17 logs out and 18, who has none, logs in.
TEST_F(MineTab, theNextWorkerWithoutAPhotoKeepsThePlaceholderWhenTheLastWorkersPhotoArrivesLate) {
    // Sets up an image loader with a disk cache under the test folder that fetches through the
    // fake transport, so the photo reply can be delayed; the shared loader is cleared when the
    // test world ends.
    platform::ImageLoader::setShared(
        std::make_shared<platform::ImageLoader>(std::filesystem::path(folder.path()) / "images",
                                                platform::HttpClient(transport, platform::RunLoop::main())));
    world->atEnd([] { platform::ImageLoader::setShared(nullptr); });
    // Any bundled image will do for the photo's bytes.
    auto photoFile = platform::Bundle::main().pathForImage("MY_AbountOur");
    ASSERT_TRUE(photoFile);
    platform::testing::FakeHttpTransport::Reply photoReply;
    photoReply.contentType = "image/png";
    std::ifstream in(*photoFile, std::ios::binary);
    photoReply.body.assign(std::istreambuf_iterator<char>(in), {});
    // Twenty seconds puts the photo's arrival well after the second login.
    photoReply.delay = 20;
    transport->enqueue("/up/17.png", photoReply);
    logIn({{"id", "17"}, {"account", "w01"}, {"name", "王师傅"}, {"picurl", "/up/17.png"}});
    open();
    const auto placeholder = platform::Image::named("Default_Square@2x");
    ASSERT_EQ(part<platform::ImageView>(0, 0, 10)->image(), placeholder);

    ASSERT_TRUE(sim->tap(logoutButton()));
    ASSERT_TRUE(sim->tapAlertButton(1));
    sim->advance(1);
    auto stack = presentedStack();
    ASSERT_NE(stack, nullptr);
    auto login = std::dynamic_pointer_cast<TRVNLoginViewController>(stack->viewControllers().front());
    ASSERT_NE(login, nullptr);
    // Worker 18's login reply carries no picurl.
    transport->enqueue(
        "workerlogin",
        platform::testing::FakeHttpTransport::Reply::json(
            Value{{"status", 0}, {"worker", {{"id", "18"}, {"account", "w02"}, {"name", "李师傅"}}}}));
    login->accountField()->setText("w02");
    login->passwordField()->setText("pass0002");
    ASSERT_TRUE(sim->tap(TRVNLoginViewController::loginTag));
    sim->advance(1);
    ASSERT_EQ(presentedStack(), nullptr);
    ASSERT_EQ(part<platform::Label>(0, 0, 11)->text(), "李师傅");

    // Thirty seconds passes the twenty-second delay. The photo is cached, but it must not land in
    // the new worker's cell, whose image URL stays empty.
    sim->advance(30);
    EXPECT_EQ(transport->inFlight(), 0u);
    EXPECT_TRUE(
        platform::ImageLoader::shared()->cachedImage(TRVNLoginViewController::imageHost() + "/up/17.png"))
        << "worker 17's photo did arrive";
    auto photo = part<platform::ImageView>(0, 0, 10);
    EXPECT_EQ(photo->image(), placeholder);
    EXPECT_EQ(platform::imageURL(*photo), "");
}

// A logout whose login the device cannot keep (a locked keyring, a full disk): the worker is
// logged out all the same and told once a run; what is stored stays the last kept pair.
TEST_F(MineTab, aLogoutTheDeviceCannotKeepLogsOutAndLeavesTheStoredPairWhole) {
    struct Case {
        const char* name;
        // This run's login, when it is another than the stored one and could not be kept.
        const char* account;
        const char* password;
    };
    const Case cases[] = {
        {"the stored login", nullptr, nullptr},
        {"a login of this run", "w02", "pass0002"},
    };
    // Each case logs in while the store accepts writes, restarts, then makes the credential store
    // refuse, so the stored pair is w01/abc123.
    for (const auto& c : cases) {
        credentials->setRefusing(false);
        logIn();
        restart();
        credentials->setRefusing(true);
        if (c.account) {
            const Value reply{{"status", 0}, {"worker", {{"id", "18"}, {"account", c.account}}}};
            // keepLogin returns false when the store refuses, yet setData still switches the user
            // data to worker 18.
            EXPECT_FALSE(TRVNUserData::keepLogin(reply, c.account, c.password));
            TRVNUserData::sharedUserData().setData();
            ASSERT_EQ(TRVNUserData::sharedUserData().strWorkId, "18");
            // The not-kept alert was shown here, so the logout below must not show it again this
            // run.
            closeAlerts();
        }
        open();
        ASSERT_TRUE(sim->tap(logoutButton()));
        ASSERT_TRUE(sim->tapAlertButton(1));
        sim->advance(1);

        const auto& user = TRVNUserData::sharedUserData();
        EXPECT_FALSE(user.boolIsLogin) << c.name;
        EXPECT_EQ(user.strWorkId, "") << c.name;
        EXPECT_EQ(alertMessages(), c.account ? std::vector<std::string>{}
                                             : std::vector<std::string>{TRVNUserData::loginNotKeptMessage})
            << c.name << ": told once a run";
        auto stack = presentedStack();
        ASSERT_NE(stack, nullptr) << c.name;
        auto login = std::dynamic_pointer_cast<TRVNLoginViewController>(stack->viewControllers().front());
        ASSERT_NE(login, nullptr) << c.name;
        EXPECT_EQ(login->accountField()->text(), c.account ? c.account : "w01") << "this run's, to try again";

        EXPECT_TRUE(TRVNTool::someObjectForKey(defaultsKey::loginInformation).is_null()) << c.name;
        EXPECT_EQ(TRVNTool::someObjectForKey(defaultsKey::login), (Value{{"account", "w01"}})) << c.name;
        EXPECT_EQ(storedPassword("w01"), "abc123") << c.name;
        // After a restart the stored pair fills the user data, still logged out.
        restart();
        const auto& next = TRVNUserData::sharedUserData();
        EXPECT_FALSE(next.boolIsLogin) << c.name;
        EXPECT_EQ(next.strWorkAccount, "w01") << c.name;
        EXPECT_EQ(next.strWorkPassword, "abc123") << c.name;
        screenController->dismissViewController(false);
        sim->runUntilIdle();
    }
}

// A press held 9.9 seconds counts as a tap and brings up the logout alert; 12 seconds brings up
// only the host dialog, with one plain text field.
TEST_F(MineTab, aShortPressLogsOutAndOnlyTenSecondsOpenOneHostDialog) {
    logIn();
    open();
    ASSERT_TRUE(sim->longPress(logoutButton(), 9.9));
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(topAlert()->title(), "温馨提示");
    closeAlerts();

    ASSERT_TRUE(sim->longPress(logoutButton(), 12));
    ASSERT_EQ(alerts().size(), 1u) << "one dialog per press, and no logout alert";
    auto dialog = topAlert();
    EXPECT_EQ(dialog->title(), "修改 HOST");
    EXPECT_EQ(dialog->message(), "格式：192.168.1.120");
    EXPECT_EQ(dialog->tag(), TRVNMyViewController::hostAlertTag);
    EXPECT_EQ(dialog->alertViewStyle(), platform::AlertViewStyle::PlainTextInput);
    EXPECT_EQ(dialog->buttonTitleAtIndex(0), "取消");
    EXPECT_EQ(dialog->buttonTitleAtIndex(1), "修改");
}

// Empty or blank text, a cancel, or an unparsable host leaves the user data host and the defaults
// entry unchanged, and only the unparsable one shows a toast. An accepted host is trimmed, stored
// in both places and posts three of the recorded notices.
TEST_F(MineTab, theHostDialogStoresOnlyAHostAndThenReloadsTheTabs) {
    logIn();
    open();
    record({notice::my, notice::grabSingle, notice::order});
    const std::string before = TRVNUserData::sharedUserData().strHOST;
    struct Case {
        const char* typed;
        int button;
        const char* stored; // null: nothing changes
        bool toast;
    };
    const Case cases[] = {
        {"", 1, nullptr, false},
        {"   ", 1, nullptr, false},
        {"192.168.1.120:8080", 0, nullptr, false},
        {"h/x?", 1, nullptr, true},
        {"192.168.1.120:8080", 1, "192.168.1.120:8080", false},
        {"  api.example.com \t", 1, "api.example.com", false},
    };
    std::string host = before;
    Value stored; // nothing under the host key until a host is accepted
    for (const auto& c : cases) {
        // Cleared for each case so that the count below belongs to that case alone.
        posted.clear();
        ASSERT_TRUE(sim->longPress(logoutButton(), TRVNMyViewController::hostPressSeconds));
        ASSERT_EQ(alerts().size(), 1u) << c.typed;
        topAlert()->textFieldAtIndex(0)->setText(c.typed);
        ASSERT_TRUE(sim->tapAlertButton(c.button));
        if (c.stored) {
            host = c.stored;
            stored = c.stored;
        }
        EXPECT_EQ(TRVNUserData::sharedUserData().strHOST, host) << c.typed;
        EXPECT_EQ(TRVNTool::someObjectForKey(defaultsKey::host), stored) << c.typed;
        EXPECT_EQ(toastTexts(), c.toast ? std::vector<std::string>{TRVNMyViewController::hostRefusedToast}
                                        : std::vector<std::string>{})
            << c.typed;
        EXPECT_EQ(posted.size(), c.stored ? 3u : 0u) << c.typed;
        sim->advance(1);
    }
}

// hostFromText trims blanks and accepts a name, an IPv4 address or a bracketed IPv6 address, each
// with an optional port from 1 to 65535. It refuses a zero, empty, too large or second port, a
// space, user info, a path, a query, a fragment, a scheme, an unclosed bracket and the non-Latin
// name here.
TEST_F(MineTab, aHostIsANameOrAddressWithAnOptionalPort) {
    const std::pair<const char*, const char*> cases[] = {
        {"127.0.0.1", "127.0.0.1"},
        {"api.pelorin.example", "api.pelorin.example"},
        {"my-host:65535", "my-host:65535"},
        {"[::1]:8080", "[::1]:8080"},
        {"[fe80::1]", "[fe80::1]"},
        {" host:1 ", "host:1"},
        {"host:0", nullptr},
        {"host:65536", nullptr},
        {"host:", nullptr},
        {"a b", nullptr},
        {"user@host", nullptr},
        {"host/path", nullptr},
        {"host?x", nullptr},
        {"host#x", nullptr},
        {"http://host", nullptr},
        {"[::1", nullptr},
        {"host:80:80", nullptr},
        {"主机", nullptr},
    };
    for (const auto& [typed, host] : cases) {
        const auto accepted = TRVNMyViewController::hostFromText(typed);
        if (host) {
            EXPECT_EQ(accepted, host) << typed;
        } else {
            EXPECT_FALSE(accepted.has_value()) << typed;
        }
    }
}

// The worker's name, however long or whatever it is written in, shows whole or ends in "…",
// every glyph found; the phone shows whole.
TEST_F(MineTab, aLongNameEndsInAnEllipsisAndEmojiAndRareCharactersShowWhole) {
    using namespace longText;
    struct Case {
        std::string name;
        bool cut;
    };
    const Case cases[] = {{name, true}, {emojiName, false}, {rareName, false}};
    // Runs at two screen sizes, restarting the phone for each case so the layout is built for that
    // width.
    for (const platform::Size screen : {platform::Size{320, 568}, platform::Size{414, 736}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(static_cast<int>(screen.width)) + " " + c.name);
            // The old tab is dropped before the restart so it does not live on into the new phone.
            tab.reset();
            startPhone(screen);
            logIn({{"id", "17"}, {"account", "w01"}, {"name", c.name}, {"phone", phone}});
            open();
            const auto nameLabel = part<platform::Label>(0, 0, 11);
            const std::string shown = platform::testing::shownText(*nameLabel);
            if (c.cut)
                EXPECT_TRUE(endsWithEllipsis(shown)) << shown;
            else
                EXPECT_EQ(shown, c.name);
            EXPECT_EQ(platform::testing::missingGlyphs(*nameLabel), 0) << fontsNeeded;
            // The phone number in the profile cell must show whole or be cut, as expectWholeOrCut
            // checks.
            expectWholeOrCut(*cell(0, 0), {phone});
        }
    }
}

// Only a my notice whose type is refresh reloads the profile from the user data; a timedOut type
// or an empty payload leaves the old name shown.
TEST_F(MineTab, onlyARefreshNoticeReloadsTheProfile) {
    logIn();
    open();
    auto& user = TRVNUserData::sharedUserData();
    user.strWorkName = "李师傅";
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(notice::my, Value{{notice::typeKey, notice::timedOut}});
    center.post(notice::my, Value());
    sim->runUntilIdle();
    EXPECT_EQ(part<platform::Label>(0, 0, 11)->text(), "王师傅");
    center.post(notice::my, Value{{notice::typeKey, notice::refresh}});
    sim->runUntilIdle();
    EXPECT_EQ(part<platform::Label>(0, 0, 11)->text(), "李师傅");
}

} // namespace

namespace {

// The mine tab where the app puts it: the third tab of the root container.
class MineTabInTheApp : public LaunchedApp {};

// Logging out in the launched app presents the login form over the container, shows the grab tab
// in place of mine and clears the push alias.
TEST_F(MineTabInTheApp, loggingOutBringsTheLoginFormUpWithTheGrabTabBehindIt) {
    storeLogin();
    launch();
    settle();
    tapItem(ViewController::myTag);
    ASSERT_FALSE(container()->viewMy()->isHidden());
    ASSERT_TRUE(sim->tap(TRVNMyViewController::logoutTag));
    ASSERT_TRUE(sim->tapAlertButton(1));
    settle();
    auto presented = std::dynamic_pointer_cast<platform::NavigationController>(
        container()->navigationController()->presentedViewController());
    ASSERT_NE(presented, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<TRVNLoginViewController>(presented->viewControllers().front()),
              nullptr);
    EXPECT_FALSE(container()->viewGrab()->isHidden());
    EXPECT_TRUE(container()->viewMy()->isHidden());
    EXPECT_EQ(platform::PushClient::shared().alias(), "") << "no order pushes for a logged-out phone";
}

// The password change left while its re-login runs, and the re-login refused: the login form
// comes up over the tabs, whether the refusal comes while the change still slides away or once
// it has gone.
class LeavingThePasswordChange : public MineTabInTheApp, public ::testing::WithParamInterface<double> {};

// Both replies are delayed by 0.5, and back is tapped GetParam() seconds after confirm, 0.6 or
// 0.85, while the refused re-login is still to come. Either way, the form that results is one
// login form on top, holding the new password.
TEST_P(LeavingThePasswordChange, aRefusedReloginBringsTheLoginFormUpOverTheTabs) {
    using Reply = platform::testing::FakeHttpTransport::Reply;
    storeLogin();
    launch();
    settle();
    // A fixed point 25 points above the bottom of the 667-point screen; the next tap needs the
    // password row on screen.
    ASSERT_TRUE(sim->tapAt({312.5, 667 - 25}));
    ASSERT_TRUE(sim->tap(std::string("修改密码")));
    settle();
    auto tabs = container()->navigationController();
    auto change = std::dynamic_pointer_cast<platform::NavigationController>(tabs->presentedViewController());
    ASSERT_NE(change, nullptr);
    auto screen = std::dynamic_pointer_cast<TRVNPasswordUpdataViewController>(change->topViewController());
    ASSERT_NE(screen, nullptr);
    transport->enqueue(api::setWorkerPwd, Reply::json({{"status", 0}}, 0.5));
    transport->enqueue(api::workerLogin, Reply::json({{"status", 1}, {"msg", "账号已停用"}}, 0.5));
    screen->oldPasswordField()->setText("secret1");
    screen->newPasswordField()->setText("newpass1");
    screen->newSurePasswordField()->setText("newpass1");
    ASSERT_TRUE(sim->tap(TRVNPasswordUpdataViewController::confirmTag));
    sim->advance(GetParam());
    ASSERT_TRUE(sim->tap(TRVNPasswordUpdataViewController::backTag));
    settle();

    EXPECT_FALSE(TRVNUserData::sharedUserData().boolIsLogin);
    auto front = std::dynamic_pointer_cast<platform::NavigationController>(tabs->presentedViewController());
    ASSERT_NE(front, nullptr);
    auto login = std::dynamic_pointer_cast<TRVNLoginViewController>(front->topViewController());
    ASSERT_NE(login, nullptr) << "the password change is gone";
    EXPECT_TRUE(sim->isVisible(*login->view()));
    EXPECT_EQ(front->presentedViewController(), nullptr) << "one login form";
    EXPECT_EQ(login->passwordField()->text(), "newpass1");
}

// Names each instance by its delay: below 0.7 is Gone, otherwise SlidingAway.
INSTANTIATE_TEST_SUITE_P(BackTapped, LeavingThePasswordChange, ::testing::Values(0.6, 0.85),
                         [](const auto& info) { return info.param < 0.7 ? "Gone" : "SlidingAway"; });

} // namespace
