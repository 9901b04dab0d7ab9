/*
 * Tests the password-change screen end to end on a simulated phone. The fixture logs worker 17 in
 * and presents the screen modally as the root of a navigation stack with no bar. Each test fills
 * the three secure fields, taps confirm and advances simulated time while a fake transport answers
 * queued replies, some of them delayed. The tests check the order of local validation toasts, the
 * change request and the re-login it sets off, and what user data, defaults and the credential
 * store hold afterwards. They also check where the login screen appears when re-login fails, and
 * the form's layout.
 */
#include "SettingsFixture.h"
#include "common/CowTextField.h"
#include "common/LoadingView.h"
#include "common/TRVNLoginViewController.h"
#include "common/TRVNNavBarView.h"
#include "settings/TRVNPasswordUpdataViewController.h"

namespace {

using platform::Value;
using Reply = platform::testing::FakeHttpTransport::Reply;

class PasswordChange : public SettingsFixture {
protected:
    // logIn runs before the screen is built, so the credential store already holds "abc123" for
    // "w01"; several tests compare storedPassword against that value to tell whether a change was
    // kept.
    void SetUp() override {
        SettingsFixture::SetUp();
        logIn();
        // Presented as the mine tab does it: modal, the root of a stack without a bar.
        screen = std::make_shared<TRVNPasswordUpdataViewController>();
        stack = platform::NavigationController::make(screen);
        stack->setNavigationBarHidden(true);
        screenController->presentViewController(stack, false);
        // Lets the non-animated presentation settle, so the confirm and back tags can be found and
        // tapped.
        sim->runUntilIdle();
    }
    // Sets the text directly rather than typing, so no field becomes first responder; all three
    // fields are overwritten on every call, so one case's input never carries into the next.
    void fill(const std::string& old, const std::string& fresh, const std::string& again) {
        screen->oldPasswordField()->setText(old);
        screen->newPasswordField()->setText(fresh);
        screen->newSurePasswordField()->setText(again);
    }
    // ASSERT inside a void helper only returns from the helper: a missing button fails the test,
    // but the caller goes on running.
    void confirm() { ASSERT_TRUE(sim->tap(TRVNPasswordUpdataViewController::confirmTag)); }
    // Any LoadingView found anywhere in the simulator's views counts as the overlay being up.
    bool overlayShown() const { return !sim->findAll<LoadingView>().empty(); }

    std::shared_ptr<TRVNPasswordUpdataViewController> screen;
    std::shared_ptr<platform::NavigationController> stack;
};

TEST_F(PasswordChange, theFirstFailingCheckSaysWhyAndNothingIsSent) {
    struct Case {
        const char* old;
        const char* fresh;
        const char* again;
        const char* toast; // null: the change goes out
    };
    // Each row passes one more check than the row before, so the toast names the first failing
    // check. For example, "abc12" is refused as a bad old format while "abc123" passes. In the
    // third row the confirmation is "x", yet the toast is about the empty new password, so
    // new-password checks come first. "NEWPASS1" against "newpass1" shows the comparison is
    // case-sensitive.
    const Case cases[] = {
        {"", "", "", "请填写旧密码"},
        {"abc12", "", "", "请输入正确格式的旧密码"},
        {"abc123", "", "x", "请填写新密码"},
        {"abc123", "abc12", "", "请输入正确格式的新密码"},
        {"abc123", "new!pass", "", "请输入正确格式的新密码"},
        {"abc123", "newpass1", "", "请再次填写新密码"},
        {"abc123", "newpass1", "newp", "请再次输入正确格式的新密码"},
        {"abc123", "newpass1", "NEWPASS1", "两次密码输入不一致"},
        {"abc123", "abc123", "abc123", nullptr},
    };
    for (const auto& c : cases) {
        fill(c.old, c.fresh, c.again);
        confirm();
        // The transport's record accumulates over the loop, but only the last row may send, so the
        // count stays 0 until then.
        const auto sent = requestsTo(api::setWorkerPwd).size();
        if (c.toast) {
            EXPECT_EQ(toastTexts(), std::vector<std::string>{c.toast})
                << c.old << "/" << c.fresh << "/" << c.again;
            EXPECT_EQ(sent, 0u) << c.toast;
        } else {
            EXPECT_TRUE(toastTexts().empty());
            // The last row reuses "abc123" as the new password, so a new password equal to the old
            // one must be accepted.
            EXPECT_EQ(sent, 1u) << "the new password may be the old one";
        }
        // Waiting out the toast's lifetime removes it, so the next case's toastTexts holds only
        // its own message.
        sim->advance(TRVNShowView::lifetime);
    }
}

// Both replies are delayed 0.5 s. After the first 0.5 s the change reply has landed and the
// re-login is out. After the second 0.5 s the re-login reply has been stored. The tabs are only
// notified once the dismissal transition ends.
TEST_F(PasswordChange, aChangeSendsUpperCaseDigestsThenLogsInWithTheLowerCaseOneAndCloses) {
    record({notice::my, notice::grabSingle, notice::order});
    const Value fresh = {{"status", 0}, {"worker", {{"id", "17"}, {"account", "w01"}, {"name", "新名字"}}}};
    transport->enqueue(api::setWorkerPwd, Reply::json({{"status", 0}, {"msg", "密码修改成功"}}, 0.5));
    transport->enqueue(api::workerLogin, Reply::json(fresh, 0.5));
    fill("abc123", "newpass1", "newpass1");
    confirm();
    EXPECT_TRUE(overlayShown());

    sim->advance(0.5);
    ASSERT_EQ(requestsTo(api::setWorkerPwd).size(), 1u);
    const auto change = fields(requestsTo(api::setWorkerPwd)[0]);
    EXPECT_EQ(change.at("workerid"), "17");
    // Both digests are upper-case hex; the login at 95 sends the lower-case form of the same
    // digest sent here as "password".
    EXPECT_EQ(change.at("oldpassword"), "E9127669AE41DA83E319FFEE3B3DE314");
    EXPECT_EQ(change.at("password"), "FC2AE5509E4266833EC59094021FA42C");
    EXPECT_TRUE(overlayShown()) << "through the fresh login";
    // The defaults keep only the account; the password lives in the credential store, which
    // already holds the new one before the re-login reply arrives.
    EXPECT_EQ(TRVNTool::someObjectForKey(defaultsKey::login), (Value{{"account", "w01"}}));
    EXPECT_EQ(storedPassword("w01"), "newpass1");

    sim->advance(0.5);
    ASSERT_EQ(requestsTo(api::workerLogin).size(), 1u);
    const auto login = fields(requestsTo(api::workerLogin)[0]);
    EXPECT_EQ(login.at("account"), "w01");
    EXPECT_EQ(login.at("password"), "fcbce94b2ec1b5e41383ce8d5cc5dadb");
    EXPECT_EQ(TRVNTool::someObjectForKey(defaultsKey::loginInformation), fresh);
    // The worker name comes from the re-login reply, not from the earlier login.
    EXPECT_EQ(TRVNUserData::sharedUserData().strWorkName, "新名字");
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(posted.empty()) << "the tabs hear of it once the screen has gone";

    sim->advance(platform::ViewController::transitionDuration);
    EXPECT_EQ(screenController->presentedViewController(), nullptr);
    ASSERT_EQ(posted.size(), 3u);
    // Of the three recorded notices, notice::my is posted first.
    EXPECT_EQ(posted[0].first, notice::my);
}

// A status of 1 puts the server's "msg" into an alert. The stored password stays "abc123", no
// re-login is sent, the form keeps its text and the screen stays presented.
TEST_F(PasswordChange, aRefusedChangeShowsTheServersWordsAndKeepsTheLogin) {
    transport->enqueue(api::setWorkerPwd, Reply::json({{"status", 1}, {"msg", "旧密码错误"}}));
    fill("abc999", "newpass1", "newpass1");
    confirm();
    sim->runUntilIdle();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"旧密码错误"});
    EXPECT_EQ(alerts().front()->title(), "提示");
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(storedPassword("w01"), "abc123");
    EXPECT_TRUE(requestsTo(api::workerLogin).empty());
    EXPECT_EQ(screen->newPasswordField()->text(), "newpass1");
    EXPECT_NE(screenController->presentedViewController(), nullptr);
}

// Re-login replies that let no worker in: a refusal, and a "status" 0 that names no worker.
struct ReloginCase {
    const char* name;
    Value reply;
};
// Lets GoogleTest print a case by its name instead of dumping the Value's bytes.
void PrintTo(const ReloginCase& c, std::ostream* out) {
    *out << c.name;
}
// Combines the password-change fixture with the re-login replies, so each reply runs the same
// logged-in, presented setup.
class RefusedRelogin : public PasswordChange, public ::testing::WithParamInterface<ReloginCase> {};

TEST_P(RefusedRelogin, logsOutAndAsksForTheLoginOnThisStack) {
    record({notice::my, notice::grabSingle, notice::order});
    transport->enqueue(api::setWorkerPwd, Reply::json({{"status", 0}}));
    transport->enqueue(api::workerLogin, Reply::json(GetParam().reply));
    fill("abc123", "newpass1", "newpass1");
    confirm();
    // One second covers both undelayed replies and the push of the login screen.
    sim->advance(1);
    EXPECT_TRUE(TRVNTool::someObjectForKey(defaultsKey::loginInformation).is_null());
    EXPECT_FALSE(TRVNUserData::sharedUserData().boolIsLogin);
    EXPECT_EQ(TRVNUserData::sharedUserData().strWorkId, "");
    EXPECT_FALSE(overlayShown());
    // The new password was saved when the change was accepted and stays saved even though the
    // re-login then fails.
    EXPECT_EQ(storedPassword("w01"), "newpass1");
    // The login screen is pushed onto the password screen's own stack, not presented, so the stack
    // holds exactly two controllers.
    ASSERT_EQ(stack->viewControllers().size(), 2u);
    auto login = std::dynamic_pointer_cast<TRVNLoginViewController>(stack->topViewController());
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(sim->isVisible(*login->view()));
    EXPECT_EQ(login->accountField()->text(), "w01");
    EXPECT_EQ(login->passwordField()->text(), "newpass1") << "the form offers the new password";
    EXPECT_NE(screenController->presentedViewController(), nullptr) << "still over the mine tab";
    EXPECT_TRUE(posted.empty()) << "no tab reloads for a worker who is not in";
}

// The name lambda gives each instance its case name as the test suffix, e.g. "NoWorker".
INSTANTIATE_TEST_SUITE_P(
    Replies, RefusedRelogin,
    ::testing::Values(ReloginCase{"Refused", {{"status", 1}, {"msg", "账号已停用"}}},
                      ReloginCase{"NoWorker", {{"status", 0}, {"msg", "ok"}}},
                      ReloginCase{"WorkerWithoutId", {{"status", 0}, {"worker", {{"account", "w01"}}}}},
                      ReloginCase{"EmptyWorkerId",
                                  {{"status", 0}, {"worker", {{"id", ""}, {"account", "w01"}}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A keyring that is locked, or a full or read-only disk under the credentials file: the server
// already holds the new password, so the worker hears that this device could not keep it; the
// store keeps the account with its old password, and nothing closes or logs in as on success.
TEST_F(PasswordChange, aNewPasswordTheDeviceCannotKeepIsSaidSoAndNothingSucceeds) {
    // Writes and removals always fail while reads still work, so the new password cannot replace
    // the seeded one.
    struct Refusing : platform::testing::InMemoryCredentialStore {
        bool setSecret(const std::string&, const std::string&, const std::string&) override { return false; }
        bool removeSecret(const std::string&, const std::string&) override { return false; }
    };
    auto store = std::make_shared<Refusing>();
    // Calling the base setSecret bypasses the refusing override, so the store starts out holding
    // "abc123" for "w01".
    ASSERT_TRUE(store->InMemoryCredentialStore::setSecret(TRVNUserData::credentialService, "w01", "abc123"));
    TRVNUserData::setCredentialStore(store);
    record({notice::my});
    transport->enqueue(api::setWorkerPwd, Reply::json({{"status", 0}, {"msg", "密码修改成功"}}));
    transport->enqueue(api::workerLogin, Reply::json({{"status", 0}, {"worker", {{"id", "17"}}}}));
    fill("abc123", "newpass1", "newpass1");
    confirm();
    sim->advance(1);

    EXPECT_EQ(alertMessages(), std::vector<std::string>{TRVNPasswordUpdataViewController::notKeptMessage});
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(requestsTo(api::workerLogin).empty());
    sim->advance(platform::ViewController::transitionDuration);
    EXPECT_NE(screenController->presentedViewController(), nullptr);
    EXPECT_TRUE(posted.empty());
    // The store still holds the old password, and no re-login request was made.
    EXPECT_EQ(store->secret(TRVNUserData::credentialService, "w01"), "abc123");
    EXPECT_EQ(TRVNTool::someObjectForKey(defaultsKey::login), (Value{{"account", "w01"}}));
    // The in-memory worker data does take the new password, even though the store refused it.
    EXPECT_EQ(TRVNUserData::sharedUserData().strWorkPassword, "newpass1") << "what the server now takes";
    EXPECT_TRUE(TRVNUserData::sharedUserData().boolIsLogin);
}

TEST_F(PasswordChange, aFailedRequestOnlyTakesTheOverlayAway) {
    transport->enqueue(api::setWorkerPwd, Reply::json({{"status", 0}}));
    // Only the re-login fails, with a transport error, after the change itself was accepted.
    transport->enqueue(api::workerLogin, Reply::error(7));
    fill("abc123", "newpass1", "newpass1");
    confirm();
    sim->advance(1);
    // The error's alert is dismissed first, so only the overlay and login state are checked.
    closeAlerts();
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(storedPassword("w01"), "newpass1");
    EXPECT_TRUE(TRVNUserData::sharedUserData().boolIsLogin) << "the old login reply stays";
    // No login screen is pushed after a transport error; the stack still holds only the password
    // screen.
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_NE(screenController->presentedViewController(), nullptr);
}

// Back stays usable above the loading overlay: a reply that comes after the worker left still
// acts, on whatever is in front. A re-login that lets the worker in reloads the tabs; one that
// does not brings the login screen up where it shows.
TEST_F(PasswordChange, aReplyAfterTheWorkerWentBackStillActsWhereTheWorkerIsNow) {
    const Value fresh = {{"status", 0}, {"worker", {{"id", "17"}, {"account", "w01"}}}};
    const Reply accepted = Reply::json({{"status", 0}}, 0.5);
    // Each row names the request that is pending when back is tapped, the replies to queue, and
    // the expected login state, tab reload and login screen.
    struct Case {
        const char* name;
        // Back is tapped while this request runs; each reply comes 0.5 s after its request.
        const char* pending;
        Reply change;
        std::optional<Reply> login;
        bool loggedIn;
        bool refreshed;
        bool loginShown;
    };
    const Case cases[] = {
        {"change accepted", api::setWorkerPwd, accepted, Reply::json(fresh, 0.5), true, true, false},
        {"change refused", api::setWorkerPwd, Reply::json({{"status", 1}, {"msg", "旧密码错误"}}, 0.5),
         std::nullopt, true, false, false},
        {"change failed", api::setWorkerPwd, Reply::error(7, 0.5), std::nullopt, true, false, false},
        {"login accepted", api::workerLogin, accepted, Reply::json(fresh, 0.5), true, true, false},
        {"login refused", api::workerLogin, accepted,
         Reply::json({{"status", 1}, {"msg", "账号已停用"}}, 0.5), false, false, true},
        {"login failed", api::workerLogin, accepted, Reply::error(7, 0.5), true, false, false},
    };
    record({notice::my, notice::grabSingle, notice::order});
    // Every case logs in again and presents a fresh screen only when the previous case left
    // nothing presented.
    for (const auto& c : cases) {
        logIn();
        if (!screenController->presentedViewController()) {
            screen = std::make_shared<TRVNPasswordUpdataViewController>();
            stack = platform::NavigationController::make(screen);
            stack->setNavigationBarHidden(true);
            screenController->presentViewController(stack, false);
            sim->runUntilIdle();
        }
        // Notices from earlier cases are cleared so that refreshed reflects only this case.
        posted.clear();
        transport->enqueue(api::setWorkerPwd, c.change);
        if (c.login) {
            transport->enqueue(api::workerLogin, *c.login);
        }
        // Counted before confirm, because the transport's record accumulates across cases.
        const auto sentBefore = requestsTo(c.pending).size();
        fill("abc123", "newpass1", "newpass1");
        confirm();
        // For a pending login, 0.6 s passes the change reply at 0.5 s, so the login request is out
        // but its reply is not due until 1.0 s. For a pending change, 0.1 s stays inside its 0.5 s
        // delay.
        sim->advance(c.pending == std::string(api::workerLogin) ? 0.6 : 0.1);
        ASSERT_EQ(requestsTo(c.pending).size(), sentBefore + 1) << c.name;
        ASSERT_TRUE(overlayShown()) << c.name;
        // Back must still respond while the overlay is up.
        ASSERT_TRUE(sim->tap(TRVNPasswordUpdataViewController::backTag)) << c.name << ": above the overlay";
        // Three seconds covers every remaining reply and any dismissal or push transition.
        sim->advance(3);

        // Only the refused-change case carries the server's old-password text, so only it expects
        // that alert.
        if (c.change.body.find("旧密码错误") != std::string::npos) {
            EXPECT_EQ(alertMessages(), std::vector<std::string>{"旧密码错误"}) << c.name;
        }
        closeAlerts();
        EXPECT_EQ(TRVNUserData::sharedUserData().boolIsLogin, c.loggedIn) << c.name;
        EXPECT_EQ(!posted.empty(), c.refreshed) << c.name;
        auto front = std::dynamic_pointer_cast<platform::NavigationController>(
            screenController->presentedViewController());
        auto login =
            front ? std::dynamic_pointer_cast<TRVNLoginViewController>(front->topViewController()) : nullptr;
        EXPECT_EQ(login != nullptr, c.loginShown) << c.name;
        if (login) {
            EXPECT_TRUE(sim->isVisible(*login->view())) << c.name;
            EXPECT_EQ(login->passwordField()->text(), "newpass1") << c.name;
        } else {
            // With no login screen, nothing stays presented: back closed the password change for
            // good.
            EXPECT_EQ(front, nullptr) << c.name << ": the password change stays gone";
        }
        // Clears whatever is in front, so the next case presents a fresh password screen.
        screenController->dismissViewController(false);
        sim->runUntilIdle();
    }
}

TEST_F(PasswordChange, theFormHasThreeHiddenRowsAndTheBackButtonCloses) {
    // s scales the title labels' 60-point width; it is only checked on the first two rows.
    const double s = 1.171875;
    const std::vector<std::shared_ptr<platform::TextField>> fieldsInOrder = {
        screen->oldPasswordField(), screen->newPasswordField(), screen->newSurePasswordField()};
    const char* titles[] = {"旧密码:", "新密码:", "确认密码:"};
    const char* placeholders[] = {"请输入旧密码", "请输入6-20位的数字或字母", "请确认密码"};
    for (int i = 0; i < 3; ++i) {
        auto row = std::dynamic_pointer_cast<CowTextField>(fieldsInOrder[i]->superview());
        ASSERT_NE(row, nullptr);
        // The rows are 44 tall but placed 43.5 apart, so each overlaps the previous one by half a
        // point: y is 10, 53.5 and 97.5.
        EXPECT_EQ(row->frame(), platform::Rect(0, 10 + 43.5 * i, 375, 44));
        EXPECT_EQ(row->labelTitle->text(), titles[i]);
        EXPECT_TRUE(row->labelLine->isHidden());
        EXPECT_EQ(fieldsInOrder[i]->placeholder(), placeholders[i]);
        EXPECT_TRUE(fieldsInOrder[i]->isSecureTextEntry());
        if (i < 2) {
            EXPECT_DOUBLE_EQ(row->labelTitle->frame().width(), 60 * s);
            EXPECT_DOUBLE_EQ(fieldsInOrder[i]->frame().minX(), row->labelTitle->frame().maxX() + 10);
        }
    }
    EXPECT_EQ(sim->findByTag(TRVNPasswordUpdataViewController::confirmTag)->frame(),
              platform::Rect(10, 182, 355, 44));
    // The content height is 236, the confirm button's 182 plus its 44 height plus a 10-point
    // margin.
    EXPECT_EQ(screen->scrollView()->contentSize().height, 236);

    // Typing goes field to field; the back button ends editing and closes the screen.
    ASSERT_TRUE(sim->tap(screen->oldPasswordField()));
    ASSERT_TRUE(sim->type("abc123"));
    EXPECT_EQ(screen->oldPasswordField()->text(), "abc123");
    ASSERT_TRUE(sim->tap(TRVNPasswordUpdataViewController::backTag));
    // Back resigns the field being edited before it dismisses the screen.
    EXPECT_FALSE(screen->oldPasswordField()->isFirstResponder());
    sim->advance(platform::ViewController::transitionDuration);
    EXPECT_EQ(screenController->presentedViewController(), nullptr);
    // Typing and going back send nothing to the server.
    EXPECT_TRUE(transport->requests().empty());
}

} // namespace
