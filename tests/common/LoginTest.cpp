/*
 * Tests TRVNLoginViewController as the root container presents it, over the HTTP transport,
 * credential store and notification record that the app fixture provides. Each test opens the
 * screen, types through the simulator and taps the button tagged loginTag. It then checks what was
 * sent and what the defaults hold under defaultsKey::loginInformation and defaultsKey::login. It
 * also checks the credential store, the shared TRVNUserData, the toasts and alerts shown, and the
 * notifications posted. A reply has to be enqueued before the tap, and time has to be advanced
 * before results are read. Further tests cover the photo address and the layout at three screen
 * widths.
 */
#include "CommonFixture.h"
#include "common/KeyBoardNew.h"
#include "common/LoadingView.h"
#include "common/TRVNLoginViewController.h"
#include "common/TRVNNames.h"
#include "common/TRVNNavBarView.h"
#include "common/TRVNShowView.h"
#include "common/TRVNTool.h"
#include "platform/device/ImageViewLoading.h"
#include "platform/device/PushClient.h"
#include "platform/ui/NavigationController.h"

#include <cmath>

namespace {

using platform::Value;
using Reply = platform::testing::FakeHttpTransport::Reply;

constexpr const char* passwordRule = "请输入6-20位的数字或者字母";

class Login : public CommonFixture {
protected:
    void SetUp() override {
        CommonFixture::SetUp();
        startPhone();
        // These are the notices whose posts the tests read back from posted.
        record({notice::my, notice::grabSingle, notice::order});
    }
    // Presented the way the root container does it: modal, in a navigation controller without a bar.
    void open() {
        login = std::make_shared<TRVNLoginViewController>();
        auto navigation = platform::NavigationController::make(login);
        navigation->setNavigationBarHidden(true);
        screenController->presentViewController(navigation, false);
        // Lets the unanimated presentation and the screen's setup finish before the test looks at
        // it.
        sim->runUntilIdle();
    }
    void fill(const std::string& account, const std::string& password) {
        // Both fields are emptied first, so a case's text does not add to what an earlier case or
        // the stored login left there.
        login->accountField()->setText("");
        login->passwordField()->setText("");
        ASSERT_TRUE(sim->tap(login->accountField()));
        ASSERT_TRUE(sim->type(account));
        ASSERT_TRUE(sim->tap(login->passwordField()));
        ASSERT_TRUE(sim->type(password));
    }
    void tapLogin() { ASSERT_TRUE(sim->tap(TRVNLoginViewController::loginTag)); }
    std::vector<std::string> toastTexts() const {
        std::vector<std::string> texts;
        for (const auto& toast : sim->findAll<TRVNShowView>()) {
            texts.push_back(toast->labelTS->text());
        }
        return texts;
    }
    // The form fields of the request at index, by name; a repeated name keeps its last value.
    std::map<std::string, std::string> sentFields(std::size_t index = 0) const {
        std::map<std::string, std::string> fields;
        for (const auto& field : transport->requests().at(index).fields) {
            fields[field.name] = field.value;
        }
        return fields;
    }
    // The loading overlay counts as shown while any LoadingView is on screen.
    bool overlayShown() const { return !sim->findAll<LoadingView>().empty(); }
    // The password kept for account under TRVNUserData's credential service, or std::nullopt when
    // none was kept.
    std::optional<std::string> storedPassword(const std::string& account) const {
        return credentials->secret(TRVNUserData::credentialService, account);
    }

    std::shared_ptr<TRVNLoginViewController> login;
};

TEST_F(Login, theFieldsAreCheckedBeforeAnythingIsSent) {
    open();
    struct Case {
        const char* account;
        const char* password;
        const char* toast; // null: the request goes out
    };
    // The cases show the rules. An empty account fails. The password must be 6 to 20 letters or
    // digits, so 5 characters, 21 characters and a '!' all fail. A single space counts as a
    // non-empty account and is sent untrimmed.
    const Case cases[] = {
        {"", "abc123", "请输入用户名"},
        {"worker", "abc12", passwordRule},
        {"worker", "abcdefghij01234567890", passwordRule},
        {"worker", "abc!123", passwordRule},
        {" ", "abc123", nullptr},
    };
    // Only the last case gets past the checks, so one queued reply serves the whole table.
    transport->enqueue("workerlogin", Reply::json({{"status", 1}, {"msg", "账号不存在"}}));
    for (const auto& c : cases) {
        const auto sentBefore = transport->requests().size();
        fill(c.account, c.password);
        tapLogin();
        if (c.toast) {
            EXPECT_EQ(toastTexts(), std::vector<std::string>{c.toast}) << c.account << " / " << c.password;
            EXPECT_EQ(transport->requests().size(), sentBefore) << c.password;
        } else {
            ASSERT_EQ(transport->requests().size(), sentBefore + 1);
            EXPECT_EQ(sentFields(sentBefore).at("account"), " ") << "the account goes as typed";
        }
        // One second between cases lets each toast go, so the next case sees only its own.
        sim->advance(1.0);
    }
}

TEST_F(Login, aSuccessStoresTheReplyClosesAndThenTellsTheTabs) {
    open();
    const Value reply = {{"status", 0},
                         {"msg", "登录成功"},
                         {"worker", {{"id", "17"}, {"account", "worker"}, {"picurl", "/upload/17.png"}}}};
    // The reply arrives after 0.5 s, which leaves time to see the loading overlay.
    transport->enqueue("workerlogin", Reply::json(reply, 0.5));
    fill("worker", "abc123");
    tapLogin();

    ASSERT_EQ(transport->requests().size(), 1u);
    EXPECT_NE(transport->requests()[0].url.find(api::workerLogin), std::string::npos);
    const auto fields = sentFields();
    EXPECT_EQ(fields.at("account"), "worker");
    // The password goes out as this fixed hex string, not as typed.
    EXPECT_EQ(fields.at("password"), "e9a5b934db6905019371cfe0d9a9ede8");
    EXPECT_TRUE(overlayShown());

    bool closedAtFirstNotice = false;
    // Notes whether the login screen was already dismissed when the first notice arrives.
    platform::NotificationCenter::defaultCenter().addObserver(notice::my, [&](const auto&) {
        closedAtFirstNotice = screenController->presentedViewController() == nullptr;
    });
    sim->advance(0.5);
    EXPECT_EQ(TRVNTool::someObjectForKey(defaultsKey::loginInformation), reply);
    // The defaults keep only the account; the password is looked up in the credential store.
    EXPECT_EQ(TRVNTool::someObjectForKey(defaultsKey::login), (Value{{"account", "worker"}}));
    EXPECT_EQ(storedPassword("worker"), "abc123") << "the password lives in the credential store only";
    EXPECT_TRUE(TRVNUserData::sharedUserData().boolIsLogin);
    EXPECT_EQ(TRVNUserData::sharedUserData().strWorkId, "17");
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(posted.empty()) << "nothing is told before the screen has gone";

    // The notices go out only once the dismissal transition has run: a refresh to each of the
    // three tabs, then a state refresh to grabSingle.
    sim->advance(platform::ViewController::transitionDuration);
    EXPECT_TRUE(closedAtFirstNotice);
    const std::vector<std::pair<std::string, Value>> expected = {
        {notice::my, {{notice::typeKey, notice::refresh}}},
        {notice::grabSingle, {{notice::typeKey, notice::refresh}}},
        {notice::order, {{notice::typeKey, notice::refresh}}},
        {notice::grabSingle, {{notice::typeKey, notice::refreshState}}},
    };
    EXPECT_EQ(posted, expected);
}

TEST_F(Login, aRefusalForgetsTheLoginKeepsWhatWasTypedAndShowsTheMessage) {
    // A stored earlier login, with worker id 9, that each refusal must wipe.
    TRVNTool::setSomeObject(Value{{"status", 0}, {"worker", {{"id", "9"}}}}, defaultsKey::loginInformation);
    TRVNUserData::sharedUserData().setData();
    open();
    struct Case {
        Value reply;
        const char* toast;
    };
    // Every case is a refusal: a non-zero status, whether number or string, or status 0 with no
    // worker object, no id or an empty id. The toast shows the reply's msg, or an empty text when
    // there is none.
    const Case cases[] = {
        {{{"status", 1}, {"msg", "密码错误"}}, "密码错误"},
        {{{"status", "2"}}, ""},
        // A yes without a worker to log in is no login either.
        {{{"status", 0}, {"msg", "登录成功"}}, "登录成功"},
        {{{"status", 0}, {"worker", "17"}}, ""},
        {{{"status", 0}, {"worker", {{"account", "worker"}}}}, ""},
        {{{"status", 0}, {"worker", {{"id", ""}, {"account", "worker"}}}}, ""},
    };
    for (const auto& c : cases) {
        transport->enqueue("workerlogin", Reply::json(c.reply));
        fill("worker", "wrong123");
        tapLogin();
        sim->runUntilIdle();
        // Each refusal clears the stored reply but keeps the account and stores the password
        // typed, so the form can be filled again.
        EXPECT_TRUE(TRVNTool::someObjectForKey(defaultsKey::loginInformation).is_null());
        EXPECT_EQ(TRVNTool::someObjectForKey(defaultsKey::login), (Value{{"account", "worker"}}));
        EXPECT_EQ(storedPassword("worker"), "wrong123");
        EXPECT_FALSE(TRVNUserData::sharedUserData().boolIsLogin);
        EXPECT_TRUE(platform::PushClient::shared().tags().empty()) << "no tag \"\"";
        EXPECT_EQ(platform::PushClient::shared().alias(), "");
        EXPECT_EQ(toastTexts(), std::vector<std::string>{c.toast});
        EXPECT_FALSE(overlayShown());
        EXPECT_NE(screenController->presentedViewController(), nullptr) << "the screen stays open";
        EXPECT_EQ(login->accountField()->text(), "worker");
        sim->advance(1.0);
    }
    EXPECT_TRUE(posted.empty());
}

// A locked keyring, or a full disk under the credentials file: the login typed cannot be kept.
// The worker hears it once and goes on with it for this run; what is stored stays the last pair
// that was kept, logged out, so the next start asks for a login and never sends another
// account's password for this worker.
TEST_F(Login, aLoginTheDeviceCannotKeepLastsThisRunAndLeavesTheStoredPairWhole) {
    struct Case {
        const char* name;
        Value reply;
        bool loggedIn;
    };
    const Case cases[] = {
        {"accepted", {{"status", 0}, {"worker", {{"id", "17"}, {"account", "worker"}}}}, true},
        {"refused", {{"status", 1}, {"msg", "密码错误"}}, false},
    };
    for (const auto& c : cases) {
        // The store accepts the old pair, and a restart loads it before the store starts refusing
        // writes.
        credentials->setRefusing(false);
        ASSERT_TRUE(TRVNUserData::saveLogin("old", "oldpass1"));
        restart();
        credentials->setRefusing(true);
        // Cleared after the restart, so only this case's notices count.
        posted.clear();
        open();
        transport->enqueue("workerlogin", Reply::json(c.reply));
        fill("worker", "abc123");
        tapLogin();
        sim->advance(1);
        if (!c.loggedIn) {
            // Told once: a second try that cannot be kept either says nothing more.
            EXPECT_EQ(alertMessages(), std::vector<std::string>{TRVNUserData::loginNotKeptMessage});
            closeAlerts();
            transport->enqueue("workerlogin", Reply::json(c.reply));
            tapLogin();
            sim->advance(1);
            EXPECT_TRUE(alertMessages().empty());
        } else {
            EXPECT_EQ(alertMessages(), std::vector<std::string>{TRVNUserData::loginNotKeptMessage});
        }

        auto* user = &TRVNUserData::sharedUserData();
        EXPECT_EQ(user->boolIsLogin, c.loggedIn) << c.name;
        EXPECT_EQ(user->strWorkId, c.loggedIn ? "17" : "") << c.name;
        EXPECT_EQ(user->strWorkAccount, "worker") << c.name;
        // In both cases the typed account and password stay in memory for this run; only the
        // accepted case is logged in, with id 17.
        EXPECT_EQ(user->strWorkPassword, "abc123") << c.name;
        EXPECT_EQ(screenController->presentedViewController() == nullptr, c.loggedIn) << c.name;
        EXPECT_EQ(posted.empty(), !c.loggedIn) << c.name << ": the tabs reload for a worker who is in";
        // Another screen reloading the store keeps the worker of this run.
        user->setData();
        EXPECT_EQ(user->boolIsLogin, c.loggedIn) << c.name;

        // The stored pair is untouched: no reply, the old account and password, and nothing under
        // the new account.
        EXPECT_TRUE(TRVNTool::someObjectForKey(defaultsKey::loginInformation).is_null()) << c.name;
        EXPECT_EQ(TRVNTool::someObjectForKey(defaultsKey::login), (Value{{"account", "old"}})) << c.name;
        EXPECT_EQ(storedPassword("old"), "oldpass1") << c.name;
        EXPECT_EQ(storedPassword("worker"), std::nullopt) << c.name;

        // After a restart, the user data comes from the store alone: the old account and password,
        // with no worker id.
        restart();
        user = &TRVNUserData::sharedUserData();
        EXPECT_FALSE(user->boolIsLogin) << c.name;
        EXPECT_EQ(user->strWorkId, "") << c.name;
        EXPECT_EQ(user->strWorkAccount, "old") << c.name;
        EXPECT_EQ(user->strWorkPassword, "oldpass1") << c.name;
        // Clears any presented screen before the next case opens one.
        screenController->dismissViewController(false);
        sim->runUntilIdle();
    }
}

TEST_F(Login, aReplyThatIsNoObjectStoresNothingAndLeavesTheScreenOpen) {
    open();
    // A JSON array instead of an object. Unlike a refusal, this stores not even the account.
    transport->enqueue("workerlogin", Reply::json(Value::array({1, 2})));
    fill("worker", "abc123");
    tapLogin();
    sim->runUntilIdle();
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(TRVNTool::someObjectForKey(defaultsKey::loginInformation).is_null());
    EXPECT_TRUE(TRVNTool::someObjectForKey(defaultsKey::login).is_null());
    EXPECT_NE(screenController->presentedViewController(), nullptr);
    EXPECT_TRUE(posted.empty());
}

TEST_F(Login, afterALogoutTheFormComesFilledWithTheLastWorkerAndPhoto) {
    TRVNTool::setSomeObject(Value{{"status", 0}, {"worker", {{"id", "17"}, {"picurl", "/upload/17.png"}}}},
                            defaultsKey::loginInformation);
    // Puts the account in the defaults and the password in the credential store.
    TRVNUserData::saveLogin("worker", "abc123");
    TRVNUserData::sharedUserData().setData();
    // Logout: the reply goes, "kLogin" stays.
    TRVNTool::setSomeObject(Value(), defaultsKey::loginInformation);
    TRVNUserData::sharedUserData().setData();

    open();
    EXPECT_EQ(login->accountField()->text(), "worker");
    EXPECT_EQ(login->passwordField()->text(), "abc123");
    EXPECT_TRUE(login->passwordField()->isSecureTextEntry());
    // The photo address is the image host joined to the stored picurl.
    EXPECT_EQ(platform::imageURL(*login->photo()), TRVNLoginViewController::imageHost() + "/upload/17.png");
    EXPECT_EQ(login->photo()->image(), platform::Image::named("Default_Square@2x"))
        << "until the photo arrives";
}

TEST_F(Login, theImageHostCanBeNamedForTheRunAndFallsBackToTheBuildSetting) {
    // Read while no argument names a host, so it is the build setting.
    const std::string built = TRVNLoginViewController::imageHost(); // nothing named yet
    struct Case {
        std::vector<std::string> arguments;
        std::string host;
    };
    // An -IMAGE_HOST argument with a value wins; an empty value, or no argument, falls back to the
    // build setting.
    const Case cases[] = {
        {{"pelorin-worker", "-IMAGE_HOST", "http://127.0.0.1:8123"}, "http://127.0.0.1:8123"},
        {{"pelorin-worker", "-IMAGE_HOST", ""}, built},
        {{"pelorin-worker"}, built},
    };
    TRVNTool::setSomeObject(Value{{"status", 0}, {"worker", {{"id", "17"}, {"picurl", "/upload/17.png"}}}},
                            defaultsKey::loginInformation);
    TRVNUserData::sharedUserData().setData();
    for (const auto& c : cases) {
        platform::UserDefaults::standard().setArgumentDomain(c.arguments);
        open();
        EXPECT_EQ(platform::imageURL(*login->photo()), c.host + "/upload/17.png") << c.host;
        screenController->dismissViewController(false);
        sim->runUntilIdle();
    }
    // Clears the argument domain that the cases set.
    platform::UserDefaults::standard().setArgumentDomain({});
}

TEST_F(Login, thePhotoAddressHasExactlyOneSlashBetweenHostAndPath) {
    // Every host and path combination, with or without the slash, gives one slash.
    for (const char* host : {"http://img.example", "http://img.example/"}) {
        for (const char* path : {"upload/1.png", "/upload/1.png"}) {
            EXPECT_EQ(TRVNLoginViewController::photoURL(host, path), "http://img.example/upload/1.png")
                << host << " + " << path;
        }
    }
}

TEST_F(Login, withoutAPhotoPathThePlaceholderShowsAndTheLayoutFitsTheScreen) {
    open();
    EXPECT_EQ(login->photo()->image(), platform::Image::named("Default_Square@2x"));
    EXPECT_EQ(platform::imageURL(*login->photo()), "");
    // 375 points wide: the band and the photo grow by 1.171875.
    EXPECT_DOUBLE_EQ(login->photo()->frame().width(), 77.34375);
    EXPECT_DOUBLE_EQ(login->photo()->cornerRadius(), 38.671875);
    // The scroll view starts under the 64-point bar and fills the rest: 667 − 64 = 603.
    EXPECT_EQ(login->scrollView()->frame(), platform::Rect(0, 64, 375, 603));
    EXPECT_TRUE(sim->findByText("密   码").size() == 1);
}

TEST_F(Login, theLayoutGrowsWithTheScreenAndTheKeyboardStepsFromAccountToPassword) {
    // The red band and the photo's ring grow with the width (×1.171875 at 375, ×1.29375 at 414).
    struct Case {
        platform::Size screen;
        platform::Rect scroll, band, ring;
        double ringRadius;
        platform::Rect photo, account, password, button;
        double contentHeight;
    };
    // Worked from 320, with scale = width / 320. The band is 110 × scale tall. The ring is 70 ×
    // scale, centred across and 20 × scale down, and the photo sits 2 × scale inside it. The rows
    // are w − 20 wide and start 10, 70 and 130 below the band; the content ends at the button's
    // bottom, band + 180, giving 290 at 320.
    const Case cases[] = {
        {{320, 568},
         {0, 64, 320, 504},
         {0, 0, 320, 110},
         {125, 20, 70, 70},
         35,
         {127, 22, 66, 66},
         {10, 120, 300, 50},
         {10, 180, 300, 50},
         {10, 240, 300, 50},
         290},
        {{375, 667},
         {0, 64, 375, 603},
         {0, 0, 375, 128.90625},
         {146.484375, 23.4375, 82.03125, 82.03125},
         41.015625,
         {148.828125, 25.78125, 77.34375, 77.34375},
         {10, 138.90625, 355, 50},
         {10, 198.90625, 355, 50},
         {10, 258.90625, 355, 50},
         308.90625},
        {{414, 736},
         {0, 64, 414, 672},
         {0, 0, 414, 142.3125},
         {161.71875, 25.875, 90.5625, 90.5625},
         45.28125,
         {164.30625, 28.4625, 85.3875, 85.3875},
         {10, 152.3125, 394, 50},
         {10, 212.3125, 394, 50},
         {10, 272.3125, 394, 50},
         322.3125},
    };
    // Compares the four edges within 1e-9, since scaled values such as 164.30625 need not come out
    // exact in doubles.
    auto near = [](const platform::Rect& actual, const platform::Rect& expected) {
        const double values[][2] = {{actual.x(), expected.x()},
                                    {actual.y(), expected.y()},
                                    {actual.width(), expected.width()},
                                    {actual.height(), expected.height()}};
        for (const auto& [got, wanted] : values) {
            if (std::abs(got - wanted) > 1e-9) {
                return ::testing::AssertionFailure() << "frame " << actual.x() << "," << actual.y() << ","
                                                     << actual.width() << "," << actual.height();
            }
        }
        return ::testing::AssertionSuccess();
    };
    for (const auto& c : cases) {
        // A new phone per case; startPhone drops the previous simulator.
        startPhone(c.screen);
        open();
        const double w = c.screen.width;
        const auto root = login->view();
        // The root holds three views in this order: the bar, the keyboard manager, then the scroll
        // view.
        ASSERT_EQ(root->subviews().size(), 3u);
        auto bar = std::dynamic_pointer_cast<TRVNNavBarView>(root->subviews()[0]);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->labelTitle->text(), "登录");
        EXPECT_TRUE(bar->btnLeft->isHidden());
        auto keyboard = std::dynamic_pointer_cast<KeyBoardNew>(root->subviews()[1]);
        ASSERT_NE(keyboard, nullptr);
        EXPECT_EQ(root->subviews()[2], login->scrollView());
        EXPECT_TRUE(near(login->scrollView()->frame(), c.scroll)) << w;

        const auto& content = login->scrollView()->subviews();
        ASSERT_GE(content.size(), 4u);
        EXPECT_TRUE(near(content[0]->frame(), c.band)) << w;
        EXPECT_EQ(content[0]->backgroundColor(), platform::Color::rgb(252, 64, 77));
        const auto& ring = content[0]->subviews().at(0);
        EXPECT_TRUE(near(ring->frame(), c.ring)) << w;
        EXPECT_DOUBLE_EQ(ring->cornerRadius(), c.ringRadius);
        EXPECT_EQ(ring->backgroundColor(), platform::Color::white());
        EXPECT_TRUE(near(login->photo()->frame(), c.photo)) << w;
        EXPECT_EQ(content[0]->subviews().at(1), login->photo()) << "the photo lies over the ring";

        const auto account = login->accountField()->superview();
        const auto password = login->passwordField()->superview();
        EXPECT_EQ(content[1], account);
        EXPECT_EQ(content[2], password);
        EXPECT_TRUE(near(account->frame(), c.account)) << w;
        EXPECT_TRUE(near(password->frame(), c.password)) << w;
        // Both rows share a white fill and the half-point grey border.
        for (const auto& row : {account, password}) {
            EXPECT_EQ(row->backgroundColor(), platform::Color::white());
            EXPECT_EQ(row->borderWidth(), 0.5);
            EXPECT_EQ(row->borderColor(), platform::Color::rgb(234, 234, 234));
        }
        EXPECT_EQ(login->accountField()->placeholder(), "请输入用户名");
        EXPECT_EQ(login->passwordField()->placeholder(), passwordRule);
        EXPECT_EQ(sim->findByText("用户名").size(), 1u);

        auto button = std::dynamic_pointer_cast<platform::Button>(content[3]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->tag(), TRVNLoginViewController::loginTag);
        EXPECT_EQ(button->currentTitle(), "登录");
        EXPECT_TRUE(near(button->frame(), c.button)) << w;
        EXPECT_EQ(button->backgroundColor(), platform::Color::rgb(252, 64, 77));
        EXPECT_EQ(button->cornerRadius(), 5);
        EXPECT_DOUBLE_EQ(login->scrollView()->contentSize().height, c.contentHeight);
        EXPECT_EQ(login->scrollView()->contentSize().width, w);

        // Both rows are the keyboard manager's, account first.
        EXPECT_EQ(login->accountField()->delegate(), keyboard);
        EXPECT_EQ(login->passwordField()->delegate(), keyboard);
        // The manager steps from account to password, then confirm puts the keyboard away before
        // the screen closes.
        ASSERT_TRUE(sim->tap(login->accountField()));
        ASSERT_TRUE(sim->tap(keyboard->nextButton()));
        EXPECT_TRUE(login->passwordField()->isFirstResponder()) << w;
        ASSERT_TRUE(sim->tap("确认"));
        screenController->dismissViewController(false);
        sim->runUntilIdle();
    }
}

} // namespace
