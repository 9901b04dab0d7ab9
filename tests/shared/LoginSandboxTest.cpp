#include "SandboxFixture.h"
#include "common/LoadingView.h"
#include "common/TRVNLoginViewController.h"
#include "common/TRVNShowView.h"
#include "common/TRVNTool.h"
#include "platform/ui/NavigationController.h"

namespace {

using platform::Value;

// The login screen against the stand-in server, on the real clock and a real HTTP client.
class LoginAgainstSandbox : public SandboxFixture {
protected:
    void SetUp() override {
        SandboxFixture::SetUp();
        record({"TRVNMyViewController", "TRVNGrabSingleViewController", "TRVNOrderViewController"});
    }
    // Waits for the reply's outcome, not merely for the overlay to go.
    void logIn(const std::string& account, const std::string& password,
               const std::function<bool()>& answered) {
        login->accountField()->setText(account);
        login->passwordField()->setText(password);
        // Held back a moment, so that a loopback reply cannot land (and take the overlay away)
        // while the tap itself still turns the loop.
        server.setFault("index.php/Home/Livemanager/workerlogin", "delay", 300, 1);
        ASSERT_TRUE(sim->tap(TRVNLoginViewController::loginTag));
        ASSERT_FALSE(sim->findAll<LoadingView>().empty());
        ASSERT_TRUE(platform::RunLoop::main().runUntil(
            [&] { return answered() && sim->findAll<LoadingView>().empty(); }, 10));
    }

    std::shared_ptr<TRVNLoginViewController> login = std::make_shared<TRVNLoginViewController>();
};

TEST_F(LoginAgainstSandbox, aWrongPasswordIsRefusedAndTheRightOneLogsIn) {
    auto navigation = platform::NavigationController::make(login);
    navigation->setNavigationBarHidden(true);
    screenController->presentViewController(navigation, false);
    sim->runUntilIdle();

    logIn("13811112222", "wrong123", [this] { return !sim->findAll<TRVNShowView>().empty(); });
    auto toasts = sim->findAll<TRVNShowView>();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]->labelTS->text(), "用户名或密码错误");
    EXPECT_FALSE(TRVNUserData::sharedUserData().boolIsLogin);
    // The toast lies over the button; take it away rather than wait out its second.
    TRVNShowView::hideView(login->view());

    logIn("13811112222", "pelorin123", [] { return TRVNUserData::sharedUserData().boolIsLogin; });
    const Value stored = TRVNTool::someObjectForKey("kLoginInformation");
    EXPECT_EQ(platform::integerValue(platform::objectForKey(stored, "status")), 0);
    EXPECT_TRUE(TRVNUserData::sharedUserData().boolIsLogin);
    EXPECT_EQ(TRVNUserData::sharedUserData().strWorkId, "1001");
    EXPECT_EQ(credentials->secret(TRVNUserData::credentialService, "13811112222"), "pelorin123");

    platform::RunLoop::main().runUntil([this] { return posted.size() == 4; }, 5);
    EXPECT_EQ(screenController->presentedViewController(), nullptr);
    ASSERT_EQ(posted.size(), 4u);
    EXPECT_EQ(posted.back(),
              (std::pair<std::string, Value>{"TRVNGrabSingleViewController", {{"type", "刷新状态"}}}));
}

} // namespace
