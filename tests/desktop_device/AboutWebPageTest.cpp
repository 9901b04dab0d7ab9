/*
 * Drives the about page and the in-app web page with a real WebKitGTK engine behind every web
 * view, a simulator for taps and time, and a fake network that reports WiFi. SetUp installs global
 * state (the app's data root, the web engine factory, the reachability source), and TearDown
 * undoes it in reverse. The test first follows the about page's link and checks the kind of page
 * and engine, then loads a page from a loopback server and waits on both GLib's loop and the app's
 * loop until the page's chrome settles.
 */
#include "GlibRunning.h"
#include "platform/core/AppPaths.h"
#include "platform/core/RunLoop.h"
#include "platform/desktop/WebKitWebEngine.h"
#include "platform/device/WebView.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/testing/FakeReachabilitySource.h"
#include "platform/testing/LoopbackHttpServer.h"
#include "platform/testing/Simulator.h"
#include "platform/testing/TemporaryFolder.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "settings/TRVNAboutWeViewController.h"
#include "settings/advertView.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <vector>

namespace {

// The about page and the in-app web page with WebKitGTK behind every web view, each engine's
// widget in a window of its own; a loopback server plays the provider's site.
class AboutWebPage : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here leaves sim null, which TearDown uses to tell that nothing was set up.
        if (!gtk_init_check())
            GTEST_SKIP() << "no display";
        platform::AppPaths::setRoot(folder.path());
        // Every web view made while the test runs gets a WebKit engine whose widget is placed in a
        // new window; the windows are kept so TearDown can destroy them.
        platform::WebView::setEngineFactory([this] {
            auto engine = std::make_shared<platform::WebKitWebEngine>();
            GtkWidget* window = gtk_window_new();
            gtk_window_set_child(GTK_WINDOW(window), engine->widget());
            windows.push_back(window);
            return engine;
        });
        platform::ReachabilityMonitor::shared().setSource(network);
        sim = std::make_unique<platform::testing::Simulator>();
        auto root = std::make_shared<platform::ViewController>();
        navigation = platform::NavigationController::make(root);
        navigation->setNavigationBarHidden(true);
        sim->show(navigation);
    }
    void TearDown() override {
        // After a skipped SetUp there is nothing to undo.
        if (!sim)
            return;
        // The navigation and simulator go first, while the engine factory and windows their pages
        // may still use are still in place.
        navigation.reset();
        sim.reset();
        auto& monitor = platform::ReachabilityMonitor::shared();
        monitor.stop();
        monitor.setStatusCallback(nullptr);
        monitor.setSource(nullptr);
        platform::WebView::setEngineFactory(nullptr);
        for (GtkWidget* window : windows)
            gtk_window_destroy(GTK_WINDOW(window));
        // The shared application and the data root are reset so the next test starts without this
        // one's state.
        platform::Application::shared().reset();
        platform::AppPaths::setRoot({});
    }
    // GLib for WebKitGTK, the app's loop for the page.
    bool runUntilTrue(const std::function<bool()>& done, double seconds) {
        return runUntil(
            [&] {
                // The app's loop is drained on each turn of GLib's loop before done is checked
                // again.
                platform::RunLoop::main().runUntilIdle();
                return done();
            },
            seconds);
    }
    std::shared_ptr<advertView> topPage() const {
        // Null when the top controller is not an advertView.
        return std::dynamic_pointer_cast<advertView>(navigation->topViewController());
    }

    platform::testing::TemporaryFolder folder;
    std::vector<GtkWidget*> windows;
    std::shared_ptr<platform::testing::FakeReachabilitySource> network =
        std::make_shared<platform::testing::FakeReachabilitySource>(
            platform::ReachabilityStatus::ReachableViaWiFi);
    std::unique_ptr<platform::testing::Simulator> sim;
    std::shared_ptr<platform::NavigationController> navigation;
};

TEST_F(AboutWebPage, theLinkOpensAWebKitPageAndWebKitLoadsTheServedPage) {
    auto about = TRVNAboutWeViewController::make();
    navigation->pushViewController(about, false);
    sim->runUntilIdle();
    ASSERT_TRUE(sim->tap(about->homeLink()));
    // Advancing by the transition duration completes the push that the tap started.
    sim->advance(platform::ViewController::transitionDuration);
    auto linked = topPage();
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->url, TRVNAboutWeViewController::homePageURL());
    EXPECT_NE(dynamic_cast<platform::WebKitWebEngine*>(&linked->webView()->engine()), nullptr);
    // The linked page is popped and released so the second part begins with only the root and a
    // fresh page.
    navigation->popViewController(false);
    sim->runUntilIdle();
    linked.reset();

    platform::testing::LoopbackHttpServer server;
    server.serve("/home.html", {200, "text/html; charset=utf-8",
                                "<html><head><title>Pelorin</title></head><body><p>首页</p></body></html>"});
    auto page = advertView::make();
    page->url = server.url("/home.html");
    navigation->pushViewController(page, false);
    sim->runUntilIdle();
    // Loading is taken as over only when the toolbar has items, the web view is no longer loading
    // and the chrome bar is hidden, with up to 30 s allowed.
    ASSERT_TRUE(runUntilTrue(
        [&] {
            return !page->toolBar()->items().empty() && !page->webView()->isLoading() &&
                   page->chromeBar()->isHidden();
        },
        30))
        << "the page finished loading";
    EXPECT_EQ(page->webView()->requestURL(), server.url("/home.html"));
    // Exactly one request shows the page was fetched once, not reloaded.
    EXPECT_EQ(server.hits("/home.html"), 1);
    EXPECT_TRUE(page->btnMore()->isEnabled());
    // The page has no history, so going back stays disabled.
    EXPECT_FALSE(page->backBarButtonItem()->isEnabled());
    EXPECT_FALSE(platform::Application::shared().isNetworkActivityIndicatorVisible());
}

} // namespace
