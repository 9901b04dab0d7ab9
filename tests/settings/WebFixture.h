/*
 * Sets up tests of the in-app web page on a stack fixture whose network, web engine, text messages
 * and browser are test doubles. SetUp starts the stack, installs those doubles in the shared
 * registries and scripts three pages. open pushes an advertView at a given address. toolbarText
 * and fetched then read back what the page shows and what it loaded. TearDown releases the page
 * and unhooks every shared service, so nothing installed in one test reaches the next.
 */
#pragma once

#include "StackFixture.h"
#include "platform/device/HeadlessWebEngine.h"
#include "platform/device/TextMessageComposer.h"
#include "platform/device/UrlOpener.h"
#include "platform/device/WebView.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/testing/FakeReachabilitySource.h"
#include "platform/testing/FakeTextMessageService.h"
#include "platform/testing/RecordingUrlOpener.h"
#include "platform/testing/ScriptedWebFetch.h"
#include "settings/advertView.h"

#include <memory>
#include <string>

// The in-app web page on a phone whose network, web pages, text messages and browser the
// test plays: pages come from a script, reachability from a switch.
class WebFixture : public StackFixture {
protected:
    static constexpr const char* home = "http://www.example.test/";
    static constexpr const char* inner = "http://www.example.test/inner.html";

    void SetUp() override {
        StackFixture::SetUp();
        startStack();
        // The factory captures this, so it is cleared in TearDown before the fixture goes away.
        platform::WebView::setEngineFactory(
            [this] { return std::make_shared<platform::HeadlessWebEngine>(fetch.function()); });
        platform::ReachabilityMonitor::shared().setSource(network);
        platform::TextMessageComposer::setService(texts);
        platform::UrlOpener::setShared(browser);
        // The home page links to inner.html by a relative path and loads logo.png as a separate
        // fetch, so tests can count both.
        fetch.page(home, "<html><body><a href=\"inner.html\">更多</a><img src=\"logo.png\"></body></html>");
        fetch.page("http://www.example.test/logo.png", "png");
        fetch.page(inner, "<html><body>内页</body></html>");
    }
    void TearDown() override {
        // The page is released first, before the services it may still call are unhooked.
        page.reset();
        auto& monitor = platform::ReachabilityMonitor::shared();
        // The monitor is stopped before its callback and source are cleared, so no report arrives
        // halfway through the teardown.
        monitor.stop();
        monitor.setStatusCallback(nullptr);
        monitor.setSource(nullptr);
        platform::WebView::setEngineFactory(nullptr);
        platform::TextMessageComposer::setService(nullptr);
        platform::UrlOpener::setShared(nullptr);
        StackFixture::TearDown();
    }

    // Pushed as the about page pushes it; the network's first report is handled.
    void open(const std::string& address = home) {
        page = advertView::make();
        page->url = address;
        push(page);
        sim->runUntilIdle();
    }
    // What the toolbar shows, spaces as their widths, e.g. "5 back 30 forward 30 reload ...".
    std::string toolbarText() const {
        std::string text;
        for (const auto& item : page->toolBar()->items()) {
            std::string word;
            if (item->isSpace()) {
                // A space shows as its width truncated to an integer, e.g. 30.5 reads "30".
                word = std::to_string(static_cast<int>(item->width()));
            } else if (item == page->backBarButtonItem()) {
                // Parentheses mark a disabled item, so one string shows both the order and the
                // enabled state.
                word = item->isEnabled() ? "back" : "(back)";
            } else if (item == page->forwardBarButtonItem()) {
                word = item->isEnabled() ? "forward" : "(forward)";
            } else if (item == page->refreshBarButtonItem()) {
                word = "reload";
            } else if (item == page->stopBarButtonItem()) {
                word = "stop";
            } else if (item == page->btnMore()) {
                word = item->isEnabled() ? "more" : "(more)";
            } else if (item == page->btnQuit()) {
                word = "quit";
            } else {
                // Unknown items still show as "?", so an unexpected button changes the text
                // instead of disappearing from it.
                word = "?";
            }
            text += (text.empty() ? "" : " ") + word;
        }
        return text;
    }
    int fetched(const std::string& url) const {
        // Counts exact URL matches across every fetch made, so a repeated load shows as 2.
        return static_cast<int>(std::count(fetch.requested.begin(), fetch.requested.end(), url));
    }

    platform::testing::ScriptedWebFetch fetch{platform::RunLoop::main()};
    // The network starts reachable over WiFi; that is the first report open handles.
    std::shared_ptr<platform::testing::FakeReachabilitySource> network =
        std::make_shared<platform::testing::FakeReachabilitySource>(
            platform::ReachabilityStatus::ReachableViaWiFi);
    std::shared_ptr<platform::testing::FakeTextMessageService> texts =
        std::make_shared<platform::testing::FakeTextMessageService>();
    std::shared_ptr<platform::testing::RecordingUrlOpener> browser =
        std::make_shared<platform::testing::RecordingUrlOpener>();
    std::shared_ptr<advertView> page;
};
