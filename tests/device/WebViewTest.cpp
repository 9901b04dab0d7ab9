/*
 * Tests WebView driving a HeadlessWebEngine that fetches through ScriptedWebFetch on a
 * manual-clock loop. A recording delegate logs each should, start, finish and fail call, and a
 * counting subclass logs each resource start and end. loadRequest only begins a load; the loop has
 * to turn for it to finish. The later tests call the engine's static parsers directly:
 * subresources finds the addresses a page loads, and readableText turns markup into lines of text.
 */
#include "platform/device/WebView.h"

#include "platform/core/Log.h"
#include "platform/device/HeadlessWebEngine.h"
#include "platform/testing/RecordingUrlOpener.h"
#include "platform/testing/ScriptedWebFetch.h"

#include <gtest/gtest.h>

using namespace platform;
namespace pt = platform::testing;

namespace {

// Logs every delegate call as a string. Setting allow to false makes the delegate veto the next
// navigation.
struct RecordingDelegate : WebViewDelegate {
    std::vector<std::string> events;
    bool allow = true;
    bool shouldStartLoadWithRequest(WebView&, const std::string& url, WebNavigationType) override {
        events.push_back("should " + url);
        return allow;
    }
    void didStartLoad(WebView&) override { events.push_back("start"); }
    void didFinishLoad(WebView&) override { events.push_back("finish"); }
    void didFailLoadWithError(WebView&, const std::string& error) override {
        events.push_back("fail " + error);
    }
};

// Counts resources the way the app's progress bar does.
struct CountingWebView : WebView {
    using WebView::WebView;
    // Goes up once for each resource the view asks an identifier for, the document included.
    int started = 0;
    // Goes up on both finish and failure, so completed equal to started means every resource has
    // ended one way or the other.
    int completed = 0;
    std::vector<std::string> resources;
    // Returns the count before incrementing, so identifiers run 0, 1, 2 in request order.
    Value identifierForResource(const std::string& url) override {
        resources.push_back(url);
        return started++;
    }
    void resourceDidFinishLoading(const Value&) override { ++completed; }
    void resourceDidFailLoading(const Value&, const std::string&) override { ++completed; }
};

// Yields five resources: the document, the root-relative stylesheet, the script with &amp; decoded
// to &, the upper-case unquoted IMG, and missing.png. The icon link, the data: image and the
// anchor are not resources.
const char* homePage = R"(<html><head>
<link rel="stylesheet" href="/css/site.css"><link rel="icon" href="/favicon.ico">
<script src='js/app.js?v=1&amp;x=2'></script></head>
<body><IMG SRC=logo.png alt=""><img src="data:image/png;base64,AAAA"><img src="missing.png">
<a href="page2.html">next</a></body></html>)";

struct WebViewTest : ::testing::Test {
    RunLoop loop{std::make_shared<ManualClock>()};
    pt::ScriptedWebFetch fetch{loop};
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<CountingWebView> view;

    WebViewTest() {
        // missing.png is not scripted, so its fetch fails, which exercises the failure path of
        // resource counting.
        fetch.page("http://www.pelorin.example/home/index.html", homePage);
        fetch.page("http://www.pelorin.example/css/site.css", "body{}");
        fetch.page("http://www.pelorin.example/home/js/app.js?v=1&x=2", "");
        fetch.page("http://www.pelorin.example/home/logo.png", "PNG");
        fetch.page("http://www.pelorin.example/a", "<p>a</p>");
        fetch.page("http://www.pelorin.example/b", "<p>b</p>");
        fetch.page("http://www.pelorin.example/c", "<p>c</p>");
        // The width of 375 sets the page text label's width in the last test.
        view = std::make_shared<CountingWebView>(Rect{0, 20, 375, 647},
                                                 std::make_shared<HeadlessWebEngine>(fetch.function()));
        view->setDelegate(delegate);
    }

    // Starts a load and turns the loop until it settles, for tests that only care about the end
    // state.
    void open(const std::string& url) {
        view->loadRequest(url);
        loop.runUntilIdle();
    }
};

} // namespace

TEST_F(WebViewTest, LoadsTheDocumentAndReportsItsImagesScriptsAndStylesAsResources) {
    view->loadRequest("http://www.pelorin.example/home/index.html");
    // The view counts as loading as soon as the request is made, before any fetch is answered.
    EXPECT_TRUE(view->isLoading());
    loop.runUntilIdle();

    EXPECT_EQ(delegate->events, (std::vector<std::string>{"should http://www.pelorin.example/home/index.html",
                                                          "start", "finish"}));
    EXPECT_EQ(view->resources, (std::vector<std::string>{"http://www.pelorin.example/home/index.html",
                                                         "http://www.pelorin.example/css/site.css",
                                                         "http://www.pelorin.example/home/js/app.js?v=1&x=2",
                                                         "http://www.pelorin.example/home/logo.png",
                                                         "http://www.pelorin.example/home/missing.png"}));
    EXPECT_EQ(view->completed, view->started); // the missing image failed but counts as done
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(view->requestURL(), "http://www.pelorin.example/home/index.html");
}

TEST_F(WebViewTest, RefusedSchemesNeverReachTheDelegateOrTheNetwork) {
    std::vector<std::string> logged;
    ScopedLogSink sink([&](const std::string& line) { logged.push_back(line); });
    // Each refused scheme is logged once and rejected before the delegate is asked, so nothing is
    // fetched and the request address stays empty.
    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "tel:10086", "data:text/html,x"})
        open(url);
    EXPECT_TRUE(delegate->events.empty());
    EXPECT_TRUE(fetch.requested.empty());
    EXPECT_EQ(logged.size(), 4u);
    EXPECT_EQ(view->requestURL(), "");

    // A veto differs from a refused scheme: the delegate is asked, but no start, finish or fetch
    // follows.
    delegate->allow = false;
    open("http://www.pelorin.example/a");
    EXPECT_EQ(delegate->events, std::vector<std::string>{"should http://www.pelorin.example/a"});
    EXPECT_TRUE(fetch.requested.empty());
}

// After a, b, going back lands on a with b ahead. Loading c then drops b, and going back from c
// returns to a.
TEST_F(WebViewTest, BackForwardAndANewLoadThatDropsTheForwardHistory) {
    open("http://www.pelorin.example/a");
    open("http://www.pelorin.example/b");
    EXPECT_TRUE(view->canGoBack());
    EXPECT_FALSE(view->canGoForward());

    view->goBack();
    loop.runUntilIdle();
    EXPECT_EQ(view->requestURL(), "http://www.pelorin.example/a");
    EXPECT_FALSE(view->canGoBack());
    EXPECT_TRUE(view->canGoForward());

    open("http://www.pelorin.example/c");
    EXPECT_FALSE(view->canGoForward());
    view->goBack();
    loop.runUntilIdle();
    EXPECT_EQ(view->requestURL(), "http://www.pelorin.example/a");
    // Reload fetches the current entry again rather than moving through the history.
    view->reload();
    loop.runUntilIdle();
    EXPECT_EQ(fetch.requested.back(), "http://www.pelorin.example/a");
    EXPECT_EQ(delegate->events.back(), "finish");
}

// Holding the fetch lets the test stop the load once the document has arrived but its four
// subresources are still pending.
TEST_F(WebViewTest, StoppingHalfWayFailsTheLoadAndBalancesTheResourceCounts) {
    fetch.hold(true);
    view->loadRequest("http://www.pelorin.example/home/index.html");
    fetch.release(); // the document arrives; its resources are now held
    loop.runUntilIdle();
    // Five started and one completed: the document ended, its four resources had not.
    ASSERT_EQ(view->started, 5);
    ASSERT_EQ(view->completed, 1);

    // Stopping reports a cancelled failure and ends every outstanding resource at once, so the
    // counts balance straight away.
    view->stopLoading();
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(delegate->events.back(), "fail cancelled");
    EXPECT_EQ(view->completed, view->started);

    // Answers released after the stop must not count again, so completed stays at 5 and no new
    // delegate event appears.
    fetch.release(); // late answers are ignored
    loop.runUntilIdle();
    EXPECT_EQ(view->completed, 5);
    EXPECT_EQ(delegate->events.back(), "fail cancelled");
}

// Relative sources resolve against the base address, which also becomes requestURL and is what the
// delegate is asked about.
TEST_F(WebViewTest, HtmlTextLoadsItsResourcesAgainstTheBaseAddress) {
    view->loadHTMLString(R"(<img src="logo.png">)", "http://www.pelorin.example/home/");
    loop.runUntilIdle();
    EXPECT_EQ(fetch.requested, std::vector<std::string>{"http://www.pelorin.example/home/logo.png"});
    EXPECT_EQ(view->requestURL(), "http://www.pelorin.example/home/");
    EXPECT_EQ(delegate->events,
              (std::vector<std::string>{"should http://www.pelorin.example/home/", "start", "finish"}));

    // A file: base is refused the same way a file: request is: no delegate call, and the previous
    // address stays.
    view->loadHTMLString("<p>local</p>", "file:///etc/");
    EXPECT_EQ(delegate->events.size(), 3u);
    EXPECT_EQ(view->requestURL(), "http://www.pelorin.example/home/");
}

// A failed document fetch reports the fetch's own message, and still leaves started and completed
// equal.
TEST_F(WebViewTest, AFailingDocumentFailsTheLoad) {
    fetch.failure("http://www.pelorin.example/down", "could not connect");
    open("http://www.pelorin.example/down");
    EXPECT_EQ(delegate->events.back(), "fail could not connect");
    EXPECT_EQ(view->completed, view->started);
}

// Only web schemes reach the shared opener; about: and file: return false without reaching it.
TEST(WebViewBrowser, OnlyWebAddressesOpenInTheSystemBrowser) {
    auto opener = std::make_shared<pt::RecordingUrlOpener>();
    UrlOpener::setShared(opener);
    EXPECT_TRUE(WebView::openInSystemBrowser("https://www.pelorin.example/"));
    EXPECT_FALSE(WebView::openInSystemBrowser("about:blank"));
    EXPECT_FALSE(WebView::openInSystemBrowser("file:///etc/passwd"));
    UrlOpener::setShared(nullptr);
    EXPECT_EQ(opener->opened, std::vector<std::string>{"https://www.pelorin.example/"});
}

// Entities are decoded a single pass: &amp;amp; becomes &amp;, not &, and a lone &amp; becomes &.
TEST(HeadlessWebEngineTest, ResourceAddressesDecodeEachAmpersandEntityOnce) {
    auto found = HeadlessWebEngine::subresources(
        "<img src='a.png?x=1&amp;y=2&amp;amp;z=3'><script src=\"&amp;\"></script><img src=plain.png>",
        "http://www.pelorin.example/p/");
    EXPECT_EQ(found, (std::vector<std::string>{"http://www.pelorin.example/p/a.png?x=1&y=2&amp;z=3",
                                               "http://www.pelorin.example/p/&",
                                               "http://www.pelorin.example/p/plain.png"}));
}

// Each case pairs markup with the addresses expected from it, resolved against base.
TEST(HeadlessWebEngineResources, FoundInAnyMarkupEvenBesideAHugeInlinePicture) {
    const std::string base = "http://www.pelorin.example/home/";
    struct Case {
        std::string html;
        std::vector<std::string> found;
    };
    // Pages carry inline pictures of hundreds of kilobytes; reading them must not overflow.
    const std::string inlinePicture =
        "<img alt='x' src=\"data:image/png;base64," + std::string(2 << 20, 'A') + "\">";
    // The cases cover a 2 MiB data: source skipped before a later script, data-src ignored and
    // spaces around =, an unquoted value keeping its trailing slash, case-insensitive LINK with
    // rel after href, non-stylesheet or href-less links dropped, only the first of duplicate src
    // attributes, lookalike tag names ignored, > inside a quoted value, javascript: and empty
    // sources dropped, an unterminated quote read to the end, and input that holds no tag.
    const Case cases[] = {
        {inlinePicture + "<script src=app.js></script>", {base + "app.js"}},
        {R"(<img data-src="lazy.png" src = 'a.png'><img src=b.png/>)", {base + "a.png", base + "b.png/"}},
        {R"(<LINK HREF="s.css" REL="StyleSheet"><link rel=icon href=i.ico><link rel="stylesheet">)",
         {base + "s.css"}},
        {R"(<img src="x.png" src="y.png"><image src="no.png"><imgx src="no.png"><scripts src="no.js">)",
         {base + "x.png"}},
        {R"html(<img alt="a > b" src="after-quote.png"><img src="javascript:alert(1)"><img src=)html",
         {base + "after-quote.png"}},
        {"<img src=\"unterminated.png", {base + "unterminated.png"}},
        {"<", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeadlessWebEngine::subresources(c.html, base), c.found) << c.html.substr(0, 80);
}

// Block elements become separate lines and runs of whitespace collapse. The title is used only
// when the body has no text.
TEST(HeadlessWebEngineText, APageReadsAsItsBlocksOfTextOrElseItsTitle) {
    struct Case {
        std::string html, text;
    };
    // The cases check that script, style and comments are dropped. Named, decimal and hex entities
    // are decoded, <br> breaks a line, and unknown or malformed entities and a bare < or & are
    // kept as written.
    const Case cases[] = {
        {"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Pelorin</title></head>"
         "<body><h1>Pelorin</h1><p>社区生活服务平台</p></body></html>",
         "Pelorin\n社区生活服务平台"},
        {"<html><head><title>只有标题</title><style>p{color:red}</style></head><body>\n  </body></html>",
         "只有标题"},
        {"<body><script>document.write('<p>x</p>')</script><P>a &amp; b&nbsp;&lt;c&gt; &#29579;&#x5E08;</P>"
         "<!-- <p>hidden</p> --><div>one\n   two<br>three</div>1 < 2</body>",
         "a & b <c> 王师\none two\nthree\n1 < 2"},
        {"<p>&bogus; &#xZZ; &#0; &</p>", "&bogus; &#xZZ; &#0; &"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeadlessWebEngine::readableText(c.html), c.text) << c.html;
}

// A loaded page's readable text shows in a label the view adds to itself, inset by 8 points: at
// (8, 8) and 375 - 16 wide, with a height that fits two 16-point lines but not four.
TEST_F(WebViewTest, APageWithoutAWidgetOfItsOwnShowsItsTextAtTheTopUntilTheNextLoad) {
    fetch.page("http://www.pelorin.example/",
               "<title>Pelorin</title><h1>Pelorin</h1><p>社区生活服务平台</p>");
    fetch.failure("http://www.pelorin.example/down", "could not connect");
    open("http://www.pelorin.example/");
    auto label = view->pageTextLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->superview(), view);
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->text(), "Pelorin\n社区生活服务平台");
    view->layoutIfNeeded();
    EXPECT_EQ(label->frame().origin, (Point{8, 8}));
    EXPECT_EQ(label->frame().width(), 375 - 16);
    EXPECT_GT(label->frame().height(), 16 * 2) << "both lines";
    EXPECT_LT(label->frame().height(), 16 * 4);

    // The label hides as soon as a new load begins and stays hidden when that load fails.
    view->loadRequest("http://www.pelorin.example/down");
    EXPECT_TRUE(label->isHidden()) << "a page on its way shows nothing of the last one";
    loop.runUntilIdle();
    EXPECT_TRUE(label->isHidden()) << "nor does a page that failed";
}
