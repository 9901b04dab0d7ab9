/*
 * Tests the web page screen held in the fixture's `page`, together with the `ChromeProgressBar`
 * and `IMTWebView` it builds on. The tests drive everything through `sim`'s taps, drags, `advance`
 * and `runUntilIdle`, and set up each case through the fixture's `fetch`, `network`, `browser` and
 * `texts`. They cover how the bar takes progress and fades, how resources are counted, how the
 * toolbar and floating buttons track loading and history, and how stopping, going back and
 * quitting behave. They also cover reloading when the network returns, refusing non-web addresses,
 * and the more menu's browser and text-message paths.
 */
#include "WebFixture.h"
#include "common/TRVNLoginViewController.h"
#include "common/TRVNNames.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"

#include <utility>
#include <vector>

namespace {

using platform::ReachabilityStatus;
using platform::TextMessageResult;

class WebPage : public WebFixture {
protected:
    // Reads the app-wide network activity indicator, not a flag on the page.
    bool indicatorOn() const { return platform::Application::shared().isNetworkActivityIndicatorVisible(); }
    // As a person does, after the sheet an earlier tap closed has faded out.
    bool tapItem(const std::shared_ptr<platform::BarButtonItem>& item) {
        // `tap` returns false when nothing takes the tap, so callers wrap `tapItem` in
        // `ASSERT_TRUE`.
        sim->advance(platform::PopupView::leaveSeconds);
        return sim->tap(page->toolBar()->viewForItem(*item));
    }
    void panPage() {
        // A 120-point upward drag on the web view is the pan that swaps the toolbar for the
        // floating buttons. Advancing by `fadeSeconds` lets that swap finish before any alpha is
        // read.
        ASSERT_TRUE(sim->drag(page->webView(), {0, -120}));
        sim->advance(advertView::fadeSeconds);
    }
    void follow(const std::string& address) {
        // Loads straight into the web view rather than through a tap, then runs until idle so the
        // load has ended before the caller checks anything.
        page->webView()->loadRequest(address);
        sim->runUntilIdle();
    }
};

// Tracing the cases: 0.6 is taken; 0.4 without the flag leaves 0.6, because a smaller value is
// refused; 0.4 with the flag is taken; 0.7 without the flag is taken because it is larger. None of
// them reaches 1, so no fade starts.
TEST_F(WebPage, theBarTakesASmallerFractionOnlyWithTheFlagAndPaintsNoTrack) {
    auto bar = ChromeProgressBar::make({0, 0, 375, 4});
    EXPECT_EQ(bar->progress(), 0);
    EXPECT_EQ(bar->progressTintColor(), platform::Color::rgb(51, 153, 255));
    EXPECT_TRUE(bar->trackTintColor().isClear());
    struct Case {
        double value;
        bool flag;
        double after;
    };
    const Case cases[] = {{0.6, false, 0.6}, {0.4, false, 0.6}, {0.4, true, 0.4}, {0.7, false, 0.7}};
    for (const auto& c : cases) {
        bar->setProgress(c.value, c.flag);
        EXPECT_EQ(bar->progress(), c.after) << c.value << (c.flag ? " with" : " without") << " the flag";
    }
    EXPECT_FALSE(bar->isFading());
}

TEST_F(WebPage, aFullBarStartsFadingAfterThreeTenthsAndIsGoneHalfASecondLater) {
    auto bar = ChromeProgressBar::make({0, 0, 375, 4});
    // Reaching 1.0 starts a 0.3 s timer. At 0.29 s alpha is still 1; at 0.30 s the timer fires and
    // alpha is set to 0. The bar only hides once the 0.5 s fade ends, after 0.49 + 0.01 more
    // seconds.
    bar->setProgress(1.0, true);
    EXPECT_TRUE(bar->isFading()) << "the timer runs";
    sim->advance(0.29);
    EXPECT_EQ(bar->alpha(), 1);
    sim->advance(0.01);
    EXPECT_FALSE(bar->isFading()) << "the timer is dropped";
    EXPECT_EQ(bar->alpha(), 0);
    EXPECT_FALSE(bar->isHidden());
    // Samples the animated alpha a quarter second into the fade, which must lie strictly between 0
    // and 1.
    const double halfWay = bar->presentationAlpha(platform::RunLoop::main().clock().uptime() + 0.25);
    EXPECT_TRUE(halfWay > 0 && halfWay < 1) << halfWay << "still fading half-way";
    sim->advance(0.49);
    EXPECT_FALSE(bar->isHidden());
    sim->advance(0.01);
    EXPECT_TRUE(bar->isHidden());

    // A bar that goes before its timer fires is not called.
    auto dropped = ChromeProgressBar::make({0, 0, 375, 4});
    dropped->setProgress(1.0, true);
    dropped.reset();
    // There is no expectation here: advancing past the timer must simply touch nothing of the
    // released bar.
    sim->advance(1);
}

// One progress callback, with `resourceNumber` stored as `finished` and `totalResources` as
// `started`. The defaulted `==` lets the test compare whole vectors.
struct Report {
    int finished;
    int started;
    bool operator==(const Report&) const = default;
};

class RecordingProgress : public IMTWebViewProgressDelegate {
public:
    void didReceiveResourceNumber(IMTWebView&, int resourceNumber, int totalResources) override {
        reports.push_back({resourceNumber, totalResources});
    }
    std::vector<Report> reports;
};

// `gone.js` is never registered with `fetch`, so its load fails. The reports run `{1,1}` for the
// document alone, then the total jumps to 4 once the three subresources start. The count still
// reaches 4, so a failed resource counts as ended.
TEST_F(WebPage, theWebViewCountsEveryResourceThatEndsFailedOnesIncluded) {
    fetch.page("http://www.example.test/three.html",
               "<img src=\"a.png\"><img src=\"b.png\"><script src=\"gone.js\"></script>");
    fetch.page("http://www.example.test/a.png", "a");
    fetch.page("http://www.example.test/b.png", "b");
    auto webView = IMTWebView::make({0, 0, 375, 600});
    auto recorder = std::make_shared<RecordingProgress>();
    webView->setProgressDelegate(recorder);
    webView->loadRequest("http://www.example.test/three.html");
    sim->runUntilIdle();
    const std::vector<Report> expected = {{1, 1}, {2, 4}, {3, 4}, {4, 4}};
    EXPECT_EQ(recorder->reports, expected) << "the document, then its three resources";
    // The bare web view leaves its counters at 4; putting them back is the page's job, which the
    // next test checks.
    EXPECT_EQ(webView->resourceCount, 4) << "nobody set it back";
    EXPECT_EQ(webView->resourceCompletedCount, 4);
}

TEST_F(WebPage, progressReportsMoveTheBarAndAFullCountSetsBothCountersBack) {
    // With no network, `open()` starts no load, so the counters set below are the only ones in
    // play.
    network->setStatus(ReachabilityStatus::NotReachable);
    open();
    auto& webView = *page->webView();
    webView.resourceCount = 4;
    webView.resourceCompletedCount = 3;
    // 3 of 4 sets the bar to 0.75; the counters stay as they are because the count is not yet
    // full.
    page->didReceiveResourceNumber(webView, 3, 4);
    EXPECT_EQ(page->chromeBar()->progress(), 0.75);
    EXPECT_EQ(webView.resourceCount, 4);
    page->didReceiveResourceNumber(webView, 1, 0);
    EXPECT_EQ(page->chromeBar()->progress(), 0.75) << "a report of nothing started is ignored";
    webView.resourceCompletedCount = 4;
    // A full 4 of 4 fills the bar and resets both counters to 0, ready for the next load.
    page->didReceiveResourceNumber(webView, 4, 4);
    EXPECT_EQ(page->chromeBar()->progress(), 1.0);
    EXPECT_EQ(webView.resourceCount, 0);
    EXPECT_EQ(webView.resourceCompletedCount, 0);
}

TEST_F(WebPage, theToolbarAndTheFloatingButtonsFollowLoadingAndHistory) {
    network->setStatus(ReachabilityStatus::NotReachable);
    open();
    // Offline, nothing has loaded, so the toolbar has no items, yet it is already the topmost
    // subview.
    EXPECT_TRUE(page->toolBar()->items().empty()) << "nothing loaded yet";
    EXPECT_EQ(page->toolBar()->tag(), advertView::toolBarTag);
    EXPECT_EQ(page->view()->subviews().back(), page->toolBar());

    struct Step {
        const char* what;
        std::function<void()> act;
        bool loading;
        const char* toolbar;
    };
    // Each step acts, then checks the loading state and the toolbar text in the fixture's
    // notation. The floating stop shows and responds only while loading, and the floating back
    // only while not. The activity indicator and the chrome bar follow loading.
    const Step steps[] = {
        {"network comes",
         [&] {
             // Holding replies keeps the home load pending, so the page is caught mid-load as the
             // network arrives.
             fetch.hold(true);
             network->setStatus(ReachabilityStatus::ReachableViaWiFi);
             sim->runUntilIdle();
         },
         true, "5 (back) 30 (forward) 30 stop 30 (more) 30 quit"},
        {"home arrives",
         [&] {
             fetch.hold(false);
             fetch.release();
             sim->runUntilIdle();
         },
         false, "5 (back) 30 (forward) 30 reload 30 more 30 quit"},
        {"link followed", [&] { follow(inner); }, false, "5 back 30 (forward) 30 reload 30 more 30 quit"},
        {"back",
         [&] {
             ASSERT_TRUE(tapItem(page->backBarButtonItem()));
             sim->runUntilIdle();
         },
         false, "5 (back) 30 forward 30 reload 30 more 30 quit"},
        {"forward",
         [&] {
             ASSERT_TRUE(tapItem(page->forwardBarButtonItem()));
             sim->runUntilIdle();
         },
         false, "5 back 30 (forward) 30 reload 30 more 30 quit"},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(page->webView()->isLoading(), step.loading) << step.what;
        EXPECT_EQ(toolbarText(), step.toolbar) << step.what;
        EXPECT_EQ(page->btnStop()->isHidden(), !step.loading) << step.what;
        EXPECT_EQ(page->btnStop()->isUserInteractionEnabled(), step.loading) << step.what;
        EXPECT_EQ(page->btBack()->isHidden(), step.loading) << step.what;
        EXPECT_EQ(page->btBack()->isUserInteractionEnabled(), !step.loading) << step.what;
        EXPECT_EQ(indicatorOn(), step.loading) << step.what;
        EXPECT_EQ(page->chromeBar()->isHidden(), !step.loading) << step.what;
    }
    // The last forward step lands on `inner` again.
    EXPECT_EQ(page->webView()->requestURL(), inner);
}

TEST_F(WebPage, stoppingEndsTheLoadAndPutsTheControlsBack) {
    fetch.hold(true);
    open();
    ASSERT_TRUE(page->webView()->isLoading());
    // Tapping the toolbar's stop item ends the held load; the toolbar then shows reload in place
    // of stop.
    ASSERT_TRUE(tapItem(page->stopBarButtonItem()));
    sim->runUntilIdle();
    EXPECT_FALSE(page->webView()->isLoading());
    EXPECT_FALSE(indicatorOn());
    EXPECT_EQ(toolbarText(), "5 (back) 30 (forward) 30 reload 30 more 30 quit");

    // `fetch` is still holding replies, so following `home` leaves a load running. The pan reveals
    // the floating stop button before it is tapped.
    follow(home);
    ASSERT_TRUE(page->webView()->isLoading());
    panPage();
    ASSERT_TRUE(sim->tap(page->btnStop()));
    sim->runUntilIdle();
    EXPECT_FALSE(page->webView()->isLoading());
    EXPECT_FALSE(page->btBack()->isHidden());
    EXPECT_TRUE(page->btnStop()->isHidden());
}

TEST_F(WebPage, panningSwapsTheToolbarForTheFloatingButtonsAndMoreSwapsThemBack) {
    open();
    for (const auto& button : {page->btBack(), page->btMoreButton(), page->btnStop()}) {
        EXPECT_EQ(button->alpha(), 0) << button->tag();
    }
    // Both floating buttons sit at y 623 with height 44, so their bottom edge is at 667. The more
    // button starts at x 328 and is 47 wide, ending at 375, the screen's right edge.
    EXPECT_EQ(page->btBack()->frame(), platform::Rect(0, 623, 47, 44));
    EXPECT_EQ(page->btMoreButton()->frame(), platform::Rect(328, 623, 47, 44));
    panPage();
    EXPECT_EQ(page->toolBar()->alpha(), 0);
    for (const auto& button : {page->btBack(), page->btMoreButton(), page->btnStop()}) {
        EXPECT_EQ(button->alpha(), 1) << button->tag();
    }
    // Tapping the floating more button by its tag brings the toolbar back and hides all three
    // floating buttons.
    ASSERT_TRUE(sim->tap(advertView::moreButtonTag));
    EXPECT_EQ(page->toolBar()->alpha(), 1);
    for (const auto& button : {page->btBack(), page->btMoreButton(), page->btnStop()}) {
        EXPECT_EQ(button->alpha(), 0) << button->tag();
    }
}

// The first floating back goes back in history: no notice is posted and the page stays on top.
// With no history left, the second tap closes the page and posts one `notice::web` with an empty
// value.
TEST_F(WebPage, floatingBackGoesBackAPageOrClosesAndTellsOfIt) {
    record({notice::web});
    open();
    follow(inner);
    panPage();
    ASSERT_TRUE(sim->tap(advertView::backButtonTag));
    sim->runUntilIdle();
    EXPECT_EQ(page->webView()->requestURL(), home);
    EXPECT_EQ(top(), page);
    EXPECT_TRUE(posted.empty());

    ASSERT_TRUE(sim->tap(advertView::backButtonTag));
    sim->advance(platform::ViewController::transitionDuration);
    EXPECT_EQ(top(), root);
    const std::vector<std::pair<std::string, platform::Value>> closed = {{notice::web, platform::Value()}};
    EXPECT_EQ(posted, closed);
}

TEST_F(WebPage, quitClosesEvenWithoutNetwork) {
    record({notice::web});
    network->setStatus(ReachabilityStatus::NotReachable);
    open();
    panPage();
    // Even without a load the floating back closes the page; reopening with the network up lets
    // the toolbar's quit do the same, so `posted` grows to 2.
    ASSERT_TRUE(sim->tap(advertView::backButtonTag)) << "the floating back shows without any load";
    sim->advance(platform::ViewController::transitionDuration);
    EXPECT_EQ(top(), root);
    EXPECT_EQ(posted.size(), 1u);

    network->setStatus(ReachabilityStatus::ReachableViaWiFi);
    open();
    ASSERT_TRUE(tapItem(page->btnQuit()));
    sim->advance(platform::ViewController::transitionDuration);
    EXPECT_EQ(top(), root);
    EXPECT_EQ(posted.size(), 2u);
}

// Only a change to reachable fetches `home`. Losing the network neither fetches nor moves the
// page, and regaining it fetches `home` again and replaces `inner`.
TEST_F(WebPage, thePageLoadsItsStartAddressWheneverTheNetworkComesBack) {
    network->setStatus(ReachabilityStatus::NotReachable);
    open();
    EXPECT_EQ(fetched(home), 0);
    EXPECT_FALSE(page->webView()->isLoading());

    network->setStatus(ReachabilityStatus::ReachableViaWWAN);
    sim->runUntilIdle();
    EXPECT_EQ(fetched(home), 1);
    follow(inner);

    network->setStatus(ReachabilityStatus::NotReachable);
    sim->runUntilIdle();
    EXPECT_EQ(fetched(home), 1);
    EXPECT_EQ(page->webView()->requestURL(), inner) << "losing the network leaves the page";

    network->setStatus(ReachabilityStatus::ReachableViaWiFi);
    sim->runUntilIdle();
    EXPECT_EQ(fetched(home), 2);
    EXPECT_EQ(page->webView()->requestURL(), home);

    // A closed page hears nothing more.
    navigation->popViewController(false);
    sim->runUntilIdle();
    page.reset();
    // After the page is popped and released, toggling the network must not fetch `home` again, so
    // the count stays at 2.
    network->setStatus(ReachabilityStatus::NotReachable);
    network->setStatus(ReachabilityStatus::ReachableViaWiFi);
    sim->runUntilIdle();
    EXPECT_EQ(fetched(home), 2);
}

TEST_F(WebPage, onlyWebAddressesLoad) {
    for (const char* address :
         {"javascript:alert(1)", "file:///etc/passwd", "tel:10086", "www.example.test"}) {
        open(address);
        EXPECT_FALSE(page->webView()->isLoading()) << address;
        EXPECT_TRUE(page->toolBar()->items().empty()) << address;
        navigation->popViewController(false);
        sim->runUntilIdle();
    }
    EXPECT_TRUE(fetch.requested.empty());
}

TEST_F(WebPage, theMoreMenuOpensTheBrowserOrSharesByTextMessage) {
    open();
    ASSERT_TRUE(tapItem(page->btnMore()));
    auto sheet = sim->find<platform::ActionSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), "");
    const std::vector<std::string> titles = {"Safari打开", "分享给好友", "取消"};
    ASSERT_EQ(sheet->numberOfButtons(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sheet->buttonTitleAtIndex(i), titles[static_cast<std::size_t>(i)]);
    }
    // The last button is the cancel button; tapping it opens nothing and composes nothing.
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);

    ASSERT_TRUE(sim->tapAlertButton(2));
    EXPECT_TRUE(browser->opened.empty());
    EXPECT_TRUE(texts->bodies.empty());

    ASSERT_TRUE(tapItem(page->btnMore()));
    ASSERT_TRUE(sim->tapAlertButton(0));
    EXPECT_EQ(browser->opened, std::vector<std::string>{home});

    ASSERT_TRUE(tapItem(page->btnMore()));
    ASSERT_TRUE(sim->tapAlertButton(1));
    ASSERT_EQ(texts->bodies.size(), 1u);
    // `rfind(..., 0) == 0` checks that the body starts with the fixed text followed by the start
    // of a link.
    EXPECT_EQ(texts->bodies[0], advertView::shareText());
    EXPECT_EQ(
        texts->bodies[0].rfind("分享一个小区Pelorin应用，可以实时接收管理处通知和账单。点击下载:http", 0),
        0u);
}

TEST_F(WebPage, withoutAnAddressTheTextShowsOnTheImageHostAndOnlyWebAddressesReachTheBrowser) {
    page = advertView::make();
    // Without an address, the HTML is handed straight to the engine, and the request URL becomes
    // the login screen's image host.
    page->html = "<p>停水通知</p>";
    push(page);
    sim->runUntilIdle();
    auto* engine = dynamic_cast<platform::HeadlessWebEngine*>(&page->webView()->engine());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->document(), "<p>停水通知</p>");
    EXPECT_EQ(page->webView()->requestURL(), TRVNLoginViewController::imageHost());
    navigation->popViewController(false);

    open("about:blank");
    ASSERT_EQ(page->webView()->requestURL(), "about:blank");
    ASSERT_TRUE(tapItem(page->btnMore()));
    ASSERT_TRUE(sim->tapAlertButton(0));
    // `about:blank` loads inside the app, but the more menu's first button does not pass it to the
    // browser.
    EXPECT_TRUE(browser->opened.empty()) << "an about: page stays in the app";
}

TEST_F(WebPage, theComposerResultDecidesTheAlertAndTheComposerAlwaysGoes) {
    struct Case {
        TextMessageResult result;
        std::vector<std::string> alert;
    };
    // `sent` and `failed` each give one alert with their own message, while `cancelled` gives
    // none. Every result dismisses the composer exactly once, and every alert has an empty title.
    const Case cases[] = {
        {TextMessageResult::sent, {advertView::sentMessage}},
        {TextMessageResult::failed, {advertView::failedMessage}},
        {TextMessageResult::cancelled, {}},
    };
    open();
    for (const auto& c : cases) {
        const int dismissals = texts->dismissals;
        ASSERT_TRUE(tapItem(page->btnMore()));
        ASSERT_TRUE(sim->tapAlertButton(1));
        texts->finish(c.result);
        sim->runUntilIdle();
        EXPECT_EQ(alertMessages(), c.alert) << static_cast<int>(c.result);
        EXPECT_EQ(texts->dismissals, dismissals + 1) << static_cast<int>(c.result);
        for (const auto& alert : alerts()) {
            EXPECT_EQ(alert->title(), "");
        }
        closeAlerts();
    }

    // A phone that cannot send text messages gets the `noTextMessages` alert instead of a
    // composer.
    texts->canSend = false;
    ASSERT_TRUE(tapItem(page->btnMore()));
    ASSERT_TRUE(sim->tapAlertButton(1));
    EXPECT_EQ(alertMessages(), std::vector<std::string>{advertView::noTextMessages});
    closeAlerts();

    texts->available = false;
    ASSERT_TRUE(tapItem(page->btnMore()));
    ASSERT_TRUE(sim->tapAlertButton(1));
    EXPECT_TRUE(alerts().empty());
    // With texting unavailable, nothing shows at all; the three bodies all come from the loop
    // above.
    EXPECT_EQ(texts->bodies.size(), 3u) << "only the phone that can send gets a composer";
}

} // namespace
