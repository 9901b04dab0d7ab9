#include "platform/desktop/WebKitWebEngine.h"

#include "GlibRunning.h"
#include "platform/device/WebView.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace platform;

namespace {

struct RecordingDelegate : WebViewDelegate {
    std::vector<std::string> asked;
    int finished = 0;
    std::vector<std::string> failures;
    bool shouldStartLoadWithRequest(WebView&, const std::string& url, WebNavigationType) override {
        asked.push_back(url);
        return true;
    }
    void didFinishLoad(WebView&) override { ++finished; }
    void didFailLoadWithError(WebView&, const std::string& error) override { failures.push_back(error); }
};

} // namespace

TEST(WebKitWebEngine, ThePagesOwnNavigationsPassThroughThePolicy) {
    if (!gtk_init_check())
        GTEST_SKIP() << "no display";
    auto engine = std::make_shared<WebKitWebEngine>();
    GtkWidget* window = gtk_window_new();
    gtk_window_set_child(GTK_WINDOW(window), engine->widget());
    auto view = std::make_shared<WebView>(Rect{0, 0, 320, 480}, engine);
    auto delegate = std::make_shared<RecordingDelegate>();
    view->setDelegate(delegate);

    view->loadHTMLString("<p>first</p>", "http://127.0.0.1:9/");
    ASSERT_TRUE(runUntil([&] { return delegate->finished + delegate->failures.size() > 0; }, 30));
    int loads = delegate->finished;

    // The page tries to leave for a local file, then for a web page: only the second reaches the delegate.
    view->loadHTMLString("<script>location.href='file:///etc/passwd';"
                         "setTimeout(function(){location.href='about:blank#after'},200)</script>",
                         "http://127.0.0.1:9/");
    ASSERT_TRUE(runUntil([&] { return view->requestURL() == "about:blank#after"; }, 30));
    EXPECT_EQ(std::count(delegate->asked.begin(), delegate->asked.end(), "file:///etc/passwd"), 0);
    EXPECT_NE(std::find(delegate->asked.begin(), delegate->asked.end(), "about:blank#after"),
              delegate->asked.end());
    EXPECT_GE(delegate->finished, loads);
    gtk_window_destroy(GTK_WINDOW(window));
}

// Resource reports are left out: WebKitGTK 6 has no per-resource signals on the web view.
TEST(WebKitWebEngine, TheBackAndForwardStateFollowsTheAddressesVisited) {
    if (!gtk_init_check())
        GTEST_SKIP() << "no display";
    auto engine = std::make_shared<WebKitWebEngine>();
    GtkWidget* window = gtk_window_new();
    gtk_window_set_child(GTK_WINDOW(window), engine->widget());
    auto view = std::make_shared<WebView>(Rect{0, 0, 320, 480}, engine);
    auto delegate = std::make_shared<RecordingDelegate>();
    view->setDelegate(delegate);

    view->loadRequest("about:blank#one");
    ASSERT_TRUE(runUntil([&] { return view->requestURL() == "about:blank#one" && !view->isLoading(); }, 30));
    EXPECT_FALSE(view->canGoBack());
    view->loadRequest("about:blank#two");
    ASSERT_TRUE(runUntil([&] { return view->requestURL() == "about:blank#two" && !view->isLoading(); }, 30));
    EXPECT_TRUE(runUntil([&] { return view->canGoBack(); }, 10)) << "a second page was opened";
    EXPECT_FALSE(view->canGoForward());
    view->goBack();
    EXPECT_TRUE(runUntil([&] { return view->canGoForward(); }, 30)) << "back, so forward is possible";
    EXPECT_TRUE(delegate->failures.empty());
    gtk_window_destroy(GTK_WINDOW(window));
}
