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

// A WebKitGTK web view in a window of its own, its delegate recording what it hears.
struct WebKitWebEngineTest : ::testing::Test {
    std::shared_ptr<platform::WebKitWebEngine> engine;
    GtkWidget* window = nullptr;
    std::shared_ptr<WebView> view;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();

    void SetUp() override {
        if (!gtk_init_check())
            GTEST_SKIP() << "no display";
        engine = std::make_shared<platform::WebKitWebEngine>();
        window = gtk_window_new();
        gtk_window_set_child(GTK_WINDOW(window), engine->widget());
        view = std::make_shared<WebView>(Rect{0, 0, 320, 480}, engine);
        view->setDelegate(delegate);
    }
    void TearDown() override {
        if (window)
            gtk_window_destroy(GTK_WINDOW(window));
    }
};

} // namespace

TEST_F(WebKitWebEngineTest, ThePagesOwnNavigationsPassThroughThePolicy) {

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
}

// Resource reports are not checked in this suite. WebKitGTK 6.0 has resource-load-started (2.50
// emits it once per resource, the document first), and the engine reports each one's end.
TEST_F(WebKitWebEngineTest, TheBackAndForwardStateFollowsTheAddressesVisited) {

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
}
