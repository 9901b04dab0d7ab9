#include "platform/desktop/DesktopHost.h"

#include "DisplayTools.h"
#include "platform/core/AppPaths.h"
#include "platform/core/RunLoop.h"
#include "platform/desktop/GlibRunLoopSource.h"
#include "platform/desktop/WebViewLayer.h"
#include "platform/desktop/WindowCanvas.h"
#include "platform/device/WebView.h"
#include "platform/testing/TemporaryFolder.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ScreenEdgePanGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdio>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <gtest/gtest.h>

using namespace platform;
using desktoptest::Rgb;
using desktoptest::WindowPixels;

namespace {

const Rgb red{255, 0, 0}, green{0, 200, 0}, blue{0, 0, 255}, yellow{255, 220, 0}, black{0, 0, 0},
    grey{128, 128, 128};

Color color(Rgb c) {
    return Color::rgb(c.r, c.g, c.b);
}

// Allocations made on this thread while it lives are not reported as leaks.
struct LeakCheckPause {
#if defined(__SANITIZE_ADDRESS__)
    LeakCheckPause() {
        __lsan_disable();
    }
    ~LeakCheckPause() {
        __lsan_enable();
    }
#endif
};

// What a scroll view went through, with the loop clock's time, for a failure to show.
struct ScrollTrace : ScrollViewDelegate {
    std::string text;
    double releasedAt = -1;
    void note(const char* what, const ScrollView& view) {
        char line[96];
        std::snprintf(line, sizeof line, "%.3f %s y=%.1f\n", RunLoop::main().clock().uptime(), what,
                      view.contentOffset().y);
        text += line;
    }
    void scrollViewWillBeginDragging(ScrollView& view) override { note("drag", view); }
    void scrollViewDidScroll(ScrollView& view) override { note("scroll", view); }
    void scrollViewDidEndDragging(ScrollView& view, bool decelerate) override {
        releasedAt = view.contentOffset().y;
        note(decelerate ? "release, coasting" : "release, still", view);
    }
};

// A small screen: a tap target, a long-press target, an indicator for the edge-swipe back, a label.
class DemoDelegate : public ApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(Application&, const Value&) override {
        window = Window::make(Rect{0, 0, 375, 667});
        auto controller = std::make_shared<ViewController>();
        auto root = controller->view();
        root->setBackgroundColor(Color::white());
        tapTarget = box(root, {40, 100, 100, 60}, red);
        tapTarget->addGestureRecognizer(std::make_shared<TapGestureRecognizer>(
            [this](GestureRecognizer&) { tapTarget->setBackgroundColor(color(green)); }));
        pressTarget = box(root, {200, 100, 100, 60}, blue);
        pressTarget->addGestureRecognizer(
            std::make_shared<LongPressGestureRecognizer>([this](GestureRecognizer& r) {
                if (r.state() == GestureState::Began)
                    pressTarget->setBackgroundColor(color(yellow));
            }));
        swipeIndicator = box(root, {40, 300, 100, 60}, grey);
        root->addGestureRecognizer(
            std::make_shared<ScreenEdgePanGestureRecognizer>([this](GestureRecognizer& r) {
                if (r.state() == GestureState::Ended)
                    swipeIndicator->setBackgroundColor(color(black));
            }));
        label = Label::make({40, 400, 200, 30});
        label->setText("one");
        root->addSubview(label);
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        return true;
    }
    void applicationWillResignActive(Application&) override { events.push_back("resign"); }
    void applicationDidEnterBackground(Application&) override { events.push_back("background"); }
    void applicationWillEnterForeground(Application&) override { events.push_back("foreground"); }
    void applicationDidBecomeActive(Application&) override { events.push_back("active"); }
    void applicationWillTerminate(Application&) override { events.push_back("terminate"); }

    static std::shared_ptr<View> box(const std::shared_ptr<View>& root, Rect frame, Rgb c) {
        auto view = View::make(frame);
        view->setBackgroundColor(color(c));
        root->addSubview(view);
        return view;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<View> tapTarget, pressTarget, swipeIndicator;
    std::shared_ptr<Label> label;
    std::vector<std::string> events;
};

class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!DesktopHost::hasDisplay())
            GTEST_SKIP() << "no display: run under xvfb-run (scripts/test does)";
        if (!desktoptest::haveProgram("xdotool"))
            GTEST_SKIP() << "xdotool is missing: scripts/deps installs it";
        display = std::make_unique<desktoptest::DisplayLock>();
        AppPaths::setRoot(folder.path());
        Application::shared().reset();
        delegate = std::make_shared<DemoDelegate>();
        Application::shared().setDelegate(delegate);
        host = std::make_unique<DesktopHost>(DesktopArguments{});
        ASSERT_TRUE(host->open());
        ASSERT_TRUE(desktoptest::spinUntil([&] { return host->canvas().counts().full > 0; }, 10))
            << "the window never painted";
        xid = desktoptest::xidOf(host->gtkWindow());
        double sx = 0, sy = 0, cx = 0, cy = 0;
        gtk_native_get_surface_transform(GTK_NATIVE(host->gtkWindow()), &sx, &sy);
        gtk_widget_translate_coordinates(host->canvas().widget(), GTK_WIDGET(host->gtkWindow()), 0, 0, &cx,
                                         &cy);
        offsetX = static_cast<int>(sx + cx);
        offsetY = static_cast<int>(sy + cy);
    }
    void TearDown() override {
        host.reset();
        Application::shared().reset();
        AppPaths::setRoot({});
    }

    // A point of the phone screen, in the X window's pixels (the display's scale is 1).
    std::string x(double points) const { return std::to_string(offsetX + static_cast<int>(points)); }
    std::string y(double points) const { return std::to_string(offsetY + static_cast<int>(points)); }
    void xdo(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        ASSERT_TRUE(desktoptest::runCommand(args).ok);
        desktoptest::spin(0.2);
    }
    // Pressed at a point, moved by the same step `steps` times with a pause after each, released.
    struct Steps {
        int steps;
        const char *dx, *dy, *pause;
    };
    void drag(double px, double py, Steps how) {
        std::vector<std::string> args{"mousemove", "--window", std::to_string(xid), x(px), y(py),
                                      "mousedown", "1"};
        for (int step = 1; step <= how.steps; ++step)
            for (const char* arg : {"mousemove_relative", "--", how.dx, how.dy, "sleep", how.pause})
                args.push_back(arg);
        args.insert(args.end(), {"mouseup", "1"});
        xdo(args);
    }
    Rgb pixel(double px, double py) {
        auto shot = WindowPixels::capture(xid);
        return shot.at(offsetX + static_cast<int>(px), offsetY + static_cast<int>(py));
    }
    // A web view over the whole screen below the status bar, showing `html`.
    std::shared_ptr<WebView> pageUnderTheStatusBar(const std::string& html) {
        auto web = WebView::make({0, 20, 375, 647});
        delegate->window->rootViewController()->view()->addSubview(web);
        web->loadHTMLString(html, "");
        return web;
    }
    // Waits until the screen shows `expected` at the point (a frame may be on its way).
    bool shows(double px, double py, Rgb expected) {
        return desktoptest::spinUntil([&] { return pixel(px, py).near(expected); }, 5);
    }

    std::unique_ptr<desktoptest::DisplayLock> display;
    platform::testing::TemporaryFolder folder;
    std::shared_ptr<DemoDelegate> delegate;
    std::unique_ptr<DesktopHost> host;
    unsigned long xid = 0;
    int offsetX = 0, offsetY = 0;
};

} // namespace

TEST_F(DesktopHostTest, ShowsTheWindowAtThePhoneSizeAndReactsToClicksHoldsAndEdgeDrags) {
    ASSERT_EQ(gtk_widget_get_width(host->canvas().widget()), 375);
    ASSERT_EQ(gtk_widget_get_height(host->canvas().widget()), 667);
    EXPECT_TRUE(shows(90, 130, red));
    EXPECT_TRUE(shows(250, 130, blue));

    xdo({"mousemove", "--window", std::to_string(xid), x(90), y(130), "click", "1"});
    EXPECT_TRUE(shows(90, 130, green)) << "a click is a tap";

    xdo({"mousemove", "--window", std::to_string(xid), x(250), y(130), "mousedown", "1", "sleep", "0.8",
         "mouseup", "1"});
    EXPECT_TRUE(shows(250, 130, yellow)) << "holding the button still is a long press";

    drag(4, 500, {8, "25", "0", "0.02"});
    EXPECT_TRUE(shows(90, 330, black)) << "a drag from the left edge is the edge-swipe back";
}

TEST_F(DesktopHostTest, AQuickDragScrollsAndTheContentCoastsOnAfterTheRelease) {
    auto scroll = ScrollView::make({200, 250, 150, 200});
    scroll->setContentSize({150, 4000});
    auto trace = std::make_shared<ScrollTrace>();
    scroll->setDelegate(trace);
    delegate->window->rootViewController()->view()->addSubview(scroll);
    desktoptest::spin(0.2);

    drag(275, 430, {6, "0", "-25", "0.01"});
    EXPECT_TRUE(
        desktoptest::spinUntil([&] { return !scroll->isDecelerating() && trace->releasedAt >= 0; }, 10));
    // Where the finger let go, not where the content was when the loop came round to look.
    EXPECT_GT(trace->releasedAt, 50) << "the content follows the finger up\n" << trace->text;
    EXPECT_GT(scroll->contentOffset().y, trace->releasedAt + 50) << "a flick coasts on after the release\n"
                                                                 << trace->text;
}

TEST_F(DesktopHostTest, RepaintsOnlyWhatChangedAndNothingWhileIdle) {
    desktoptest::spin(0.3);
    const auto before = host->canvas().counts();
    const auto turns = host->loopSource().turns();
    desktoptest::spin(0.5);
    EXPECT_EQ(host->canvas().counts().full, before.full);
    EXPECT_EQ(host->canvas().counts().partial, before.partial);
    EXPECT_LE(host->loopSource().turns() - turns, 2u) << "an idle app does not spin the run loop";

    RunLoop::main().post([&] { delegate->tapTarget->setBackgroundColor(color(green)); });
    EXPECT_TRUE(shows(90, 130, green)) << "posted work runs and is shown without any input";
    EXPECT_EQ(host->canvas().counts().full, before.full);
    EXPECT_GT(host->canvas().counts().partial, before.partial);
}

TEST_F(DesktopHostTest, AnAnimationIsShownFrameByFrameThenSettles) {
    desktoptest::spin(0.2);
    const auto before = host->canvas().counts().full;
    bool finished = false;
    // Long enough that a loaded machine still paints frames in between.
    View::animate(
        1.5,
        [&] {
            delegate->tapTarget->setFrame({40, 200, 100, 60});
        },
        [&](bool) { finished = true; });
    EXPECT_TRUE(desktoptest::spinUntil([&] { return finished; }, 10));
    EXPECT_TRUE(shows(90, 230, red));
    desktoptest::spin(0.3); // the last frame may still be on its way
    EXPECT_GT(host->canvas().counts().full - before, 2u) << "frames in between";
    const auto settled = host->canvas().counts().full;
    desktoptest::spin(0.3);
    EXPECT_EQ(host->canvas().counts().full, settled);
    EXPECT_TRUE(pixel(90, 130).near({255, 255, 255}));
}

TEST_F(DesktopHostTest, HidingShowingAndClosingTheWindowDriveTheLifeCycle) {
    delegate->events.clear();
    gtk_widget_set_visible(GTK_WIDGET(host->gtkWindow()), FALSE);
    desktoptest::spin(0.2);
    EXPECT_EQ(Application::shared().applicationState(), ApplicationState::Background);
    gtk_widget_set_visible(GTK_WIDGET(host->gtkWindow()), TRUE);
    desktoptest::spin(0.2);
    EXPECT_NE(Application::shared().applicationState(), ApplicationState::Background);
    ASSERT_GE(delegate->events.size(), 3u);
    EXPECT_EQ(delegate->events[0], "resign");
    EXPECT_EQ(delegate->events[1], "background");
    EXPECT_EQ(delegate->events[2], "foreground");

    gtk_window_close(host->gtkWindow());
    EXPECT_TRUE(desktoptest::spinUntil([&] { return !host->isOpen(); }, 5));
    EXPECT_EQ(delegate->events.back(), "terminate");
}

TEST_F(DesktopHostTest, TheWindowsFocusIsTheApplicationsActivity) {
    GtkWidget* other = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(other), 100, 100);
    gtk_window_present(GTK_WINDOW(other));
    desktoptest::spin(0.3);
    const std::string otherId = std::to_string(desktoptest::xidOf(GTK_WINDOW(other)));
    const std::string ours = std::to_string(xid);

    xdo({"windowfocus", "--sync", otherId});
    EXPECT_TRUE(desktoptest::spinUntil(
        [] { return Application::shared().applicationState() == ApplicationState::Inactive; }, 5));
    delegate->events.clear();
    xdo({"windowfocus", "--sync", ours});
    EXPECT_TRUE(desktoptest::spinUntil(
        [] { return Application::shared().applicationState() == ApplicationState::Active; }, 5));
    xdo({"windowfocus", "--sync", otherId});
    EXPECT_TRUE(desktoptest::spinUntil(
        [] { return Application::shared().applicationState() == ApplicationState::Inactive; }, 5));
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"active", "resign"}));
    gtk_window_destroy(GTK_WINDOW(other));
}

// A name of a joined emoji and a face is drawn in colour in the window, as in snapshots.
TEST_F(DesktopHostTest, EmojiInANameAreDrawnInColour) {
    const Rect area{20, 300, 200, 40};
    auto name = Label::make(area);
    name->setBackgroundColor(Color::white());
    name->setFont(Font::systemFont(24));
    name->setText("王👩‍👧😀芳");
    delegate->window->rootViewController()->view()->addSubview(name);
    int coloured = 0;
    EXPECT_TRUE(desktoptest::spinUntil(
        [&] {
            const auto shot = WindowPixels::capture(xid);
            coloured = 0;
            for (int py = static_cast<int>(area.minY()); py < area.maxY(); ++py)
                for (int px = static_cast<int>(area.minX()); px < area.maxX(); ++px) {
                    const Rgb c = shot.at(offsetX + px, offsetY + py);
                    coloured += std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 60 ? 1 : 0;
                }
            // Two emoji of 24 points have far more pixels of colour than this.
            return coloured > 100;
        },
        5))
        << coloured
        << " pixels of colour (the colour emoji font comes from fonts-noto-color-emoji, which scripts/deps "
           "installs)";
}

TEST_F(DesktopHostTest, WebViewsAreShownAtTheirFramesWhileOnScreen) {
    // The web engine's GL set-up keeps a few X and driver records for the life of the process
    // (freed by no one, and partly in a driver unloaded again, so no suppression can name it).
    [[maybe_unused]] const LeakCheckPause thirdPartyRecords;
    auto web = WebView::make({20, 60, 300, 200});
    delegate->window->rootViewController()->view()->addSubview(web);
    web->loadHTMLString("<body style='background:#00f'></body>", "");
    desktoptest::spin(0.2);
    ASSERT_EQ(host->webViews().shown(), 1u);
    // Below the canvas, which paints what lies over it.
    GtkWidget* widget = gtk_widget_get_prev_sibling(host->canvas().widget());
    ASSERT_STREQ(G_OBJECT_TYPE_NAME(widget), "WebKitWebView");
    EXPECT_EQ(gtk_widget_get_margin_start(widget), 20);
    EXPECT_EQ(gtk_widget_get_margin_top(widget), 60);
    EXPECT_TRUE(desktoptest::spinUntil([&] { return gtk_widget_get_width(widget) == 300; }, 5));

    web->setFrame({20, 80, 300, 100});
    desktoptest::spin(0.2);
    EXPECT_EQ(gtk_widget_get_margin_top(widget), 80);

    web->setHidden(true);
    desktoptest::spin(0.2);
    EXPECT_EQ(host->webViews().shown(), 0u);
    web->setHidden(false);
    desktoptest::spin(0.2);
    EXPECT_EQ(host->webViews().shown(), 1u);
    web->removeFromSuperview();
    desktoptest::spin(0.2);
    EXPECT_EQ(host->webViews().shown(), 0u);
}

// A web page's widget lies below the painting: views above the web view in the tree are seen
// over the page and take the clicks there; the page takes them only where nothing covers it.
TEST_F(DesktopHostTest, ViewsAboveAWebPageAreSeenOverItAndTakeItsClicks) {
    [[maybe_unused]] const LeakCheckPause thirdPartyRecords;
    auto root = delegate->window->rootViewController()->view();
    pageUnderTheStatusBar("<body style='margin:0;height:100vh;background:#00f' "
                          "onclick=\"document.body.style.background='#ffdc00'\"></body>");
    auto bar = DemoDelegate::box(root, {0, 623, 375, 44}, red);
    bool barTapped = false;
    bar->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) {
        barTapped = true;
        bar->setBackgroundColor(color(green));
    }));
    // WebKit's first page in a process takes its time.
    ASSERT_TRUE(desktoptest::spinUntil([&] { return pixel(187, 300).near(blue); }, 60))
        << "the page shows where nothing covers it";
    EXPECT_TRUE(shows(187, 645, red)) << "the bar above the web view is seen over the page";

    xdo({"mousemove", "--window", std::to_string(xid), x(187), y(645), "click", "1"});
    EXPECT_TRUE(desktoptest::spinUntil([&] { return barTapped; }, 5)) << "a click on the bar is the bar's";
    EXPECT_TRUE(shows(187, 645, green));
    EXPECT_TRUE(pixel(187, 300).near(blue)) << "and not the page's";

    auto alert = AlertView::make("提示", "网页上的提醒", {}, "确定");
    alert->show();
    desktoptest::spin(0.5); // the alert fades in
    const Rect panel = alert->panel()->convertRect(alert->panel()->bounds(), nullptr);
    EXPECT_TRUE(shows(187, 100, {0, 0, 153})) << "the alert dims the page";
    EXPECT_TRUE(shows(panel.midX(), panel.minY() + 10, {255, 255, 255})) << "its panel is seen over the page";
    const Rect button = alert->buttonAtIndex(0)->convertRect(alert->buttonAtIndex(0)->bounds(), nullptr);
    xdo({"mousemove", "--window", std::to_string(xid), x(button.midX()), y(button.midY()), "click", "1"});
    EXPECT_TRUE(desktoptest::spinUntil([&] { return !alert->window(); }, 5)) << "a click dismisses it";
    EXPECT_TRUE(shows(187, 300, blue)) << "a click on the alert is not the page's";

    xdo({"mousemove", "--window", std::to_string(xid), x(187), y(300), "click", "1"});
    EXPECT_TRUE(shows(187, 300, yellow)) << "a click where nothing covers the page is the page's";
}

// As on the phone, a finger on a web page is the page's and the screen's at once: the page gets
// every event of a drag and follows a clicked link, and the window gets the same presses as
// touches on the web view, so recognisers around it see the drag and the click where they were made.
TEST_F(DesktopHostTest, APressOnAWebPageIsThePagesAndATouchOnTheWindowToo) {
    [[maybe_unused]] const LeakCheckPause thirdPartyRecords;
    auto root = delegate->window->rootViewController()->view();
    // A link across the top; below it the page turns green once it has seen a drag upwards.
    pageUnderTheStatusBar(
        "<style>body{margin:0;height:100vh;background:#00f}a{display:block;height:200px;"
        "background:#f00}a:target{background:#ffdc00}</style><a id=link href='#link'></a>"
        "<script>let from;onmousedown=e=>from=e.clientY;onmouseup=e=>{if(from-e.clientY>150)"
        "document.body.style.background='#00c800'}</script>");
    struct Seen {
        std::vector<GestureState> pan;
        Point panEnd, translation;
        int taps = 0;
    } seen;
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& r) {
        seen.pan.push_back(r.state());
        if (r.state() == GestureState::Ended) {
            seen.panEnd = r.locationInView(nullptr);
            seen.translation = static_cast<PanGestureRecognizer&>(r).translationInView(nullptr);
        }
    });
    pan->setCancelsTouchesInView(false);
    root->addGestureRecognizer(pan);
    root->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++seen.taps; }));
    ASSERT_TRUE(
        desktoptest::spinUntil([&] { return pixel(187, 500).near(blue) && pixel(187, 100).near(red); }, 60))
        << "the page never showed";

    drag(187, 600, {8, "0", "-25", "0.02"});
    EXPECT_TRUE(shows(187, 500, green)) << "the page saw the whole drag";
    ASSERT_TRUE(desktoptest::spinUntil(
        [&] { return !seen.pan.empty() && seen.pan.back() == GestureState::Ended; }, 5))
        << "the window's pan never saw the drag on the page";
    EXPECT_EQ(seen.pan.front(), GestureState::Began);
    EXPECT_NEAR(seen.panEnd.x, 187, 1.5);
    EXPECT_NEAR(seen.panEnd.y, 400, 1.5);
    EXPECT_NEAR(seen.translation.x, 0, 1.5);
    EXPECT_NEAR(seen.translation.y, -200, 1.5);
    EXPECT_EQ(seen.taps, 0) << "a drag is no tap";
    const auto panReports = seen.pan.size();

    xdo({"mousemove", "--window", std::to_string(xid), x(187), y(100), "click", "1"});
    EXPECT_TRUE(shows(187, 100, yellow)) << "a click on the link follows it";
    EXPECT_TRUE(desktoptest::spinUntil([&] { return seen.taps == 1; }, 5)) << "and is a tap on the window";
    EXPECT_EQ(seen.pan.size(), panReports) << "and no pan";
}

namespace {

class ReturnCounter : public TextFieldDelegate {
public:
    bool textFieldShouldReturn(TextField&) override {
        ++returns;
        return true;
    }
    int returns = 0;
};

} // namespace

TEST_F(DesktopHostTest, KeysGoThroughTheInputMethodIntoTheFocusedField) {
    auto field = TextField::make({40, 480, 200, 30});
    field->setBackgroundColor(Color::white(0.9));
    auto counter = std::make_shared<ReturnCounter>();
    field->setDelegate(counter);
    delegate->window->rootViewController()->view()->addSubview(field);
    desktoptest::spin(0.2);

    xdo({"type", "--delay", "20", "x"});
    EXPECT_EQ(field->text(), "") << "no field has the focus yet";

    xdo({"mousemove", "--window", std::to_string(xid), x(100), y(495), "click", "1"});
    ASSERT_TRUE(desktoptest::spinUntil([&] { return field->isFirstResponder(); }, 5)) << "a click focuses it";
    xdo({"type", "--delay", "20", "worker7"});
    EXPECT_TRUE(desktoptest::spinUntil([&] { return field->text() == "worker7"; }, 5)) << field->text();
    xdo({"key", "BackSpace", "Return"});
    EXPECT_EQ(field->text(), "worker");
    // Characters that no key of the keyboard has, on keys bound for them before typing (see ExtraKeys).
    desktoptest::ExtraKeys chinese({U'王', U'师', U'傅'});
    ASSERT_TRUE(chinese.waitUntilKnown(5)) << "no spare keycodes on this display";
    std::vector<std::string> keys{"key", "--delay", "40"};
    keys.insert(keys.end(), chinese.names().begin(), chinese.names().end());
    xdo(keys);
    EXPECT_TRUE(desktoptest::spinUntil([&] { return field->text() == "worker王师傅"; }, 5))
        << "text beyond the keyboard's keys arrives whole: " << field->text();
    EXPECT_EQ(counter->returns, 1);
}

namespace {

// A Chinese character of the system font is as wide as the font is large: a field's (17 points)
// and a text view's (12) columns are known without laying the text out. The fields stand above the
// in-app keyboard, which rises with the first.
constexpr double fieldColumn = 17, boxColumn = 12;

} // namespace

// A click puts the caret between the characters it falls between; the arrows, Home and End move
// it, and typing, Backspace and Delete act there, in a field and in a text view.
TEST_F(DesktopHostTest, aClickPutsTheCaretAndTheKeysMoveItAndEditThere) {
    auto root = delegate->window->rootViewController()->view();
    auto field = TextField::make({40, 180, 280, 30});
    field->setText("一二三四五");
    root->addSubview(field);
    auto box = TextView::make({40, 220, 280, 70});
    box->setText("一二三\n四五六");
    root->addSubview(box);
    desktoptest::spin(0.2);

    xdo({"mousemove", "--window", std::to_string(xid), x(40 + 2 * fieldColumn + 3), y(195), "click", "1"});
    ASSERT_TRUE(desktoptest::spinUntil([&] { return field->isFirstResponder(); }, 5));
    xdo({"type", "--delay", "20", "x"});
    EXPECT_TRUE(desktoptest::spinUntil([&] { return field->text() == "一二x三四五"; }, 5))
        << "typed where the click put the caret: " << field->text();
    xdo({"key", "--delay", "40", "Left", "Left", "BackSpace", "End", "BackSpace", "Home", "Delete"});
    xdo({"type", "--delay", "20", "y"});
    EXPECT_TRUE(desktoptest::spinUntil([&] { return field->text() == "yx三四"; }, 5))
        << "two lefts, a backspace, end, a backspace, home, a delete and a key: " << field->text();

    // The second line of the box, after its first character.
    const double secondLine = TextView::insetTop + 1.5 * box->lines().lines().front().bottom;
    xdo({"mousemove", "--window", std::to_string(xid), x(40 + TextView::insetSide + boxColumn + 2),
         y(220 + secondLine), "click", "1"});
    ASSERT_TRUE(desktoptest::spinUntil([&] { return box->isFirstResponder(); }, 5));
    xdo({"key", "--delay", "40", "BackSpace", "Up", "Delete", "Down", "End", "BackSpace"});
    EXPECT_TRUE(desktoptest::spinUntil([&] { return box->text() == "二三\n五"; }, 5))
        << "a backspace, up, a delete, down, end and a backspace: " << box->text();
}

namespace {

// Sets one of the display's clipboards as another program would, and keeps it until it goes.
class OwnedClipboard {
public:
    OwnedClipboard(GdkClipboard* clipboard, const char* text) : clipboard_(clipboard) {
        gdk_clipboard_set_text(clipboard_, text);
    }
    ~OwnedClipboard() { gdk_clipboard_set_content(clipboard_, nullptr); }
    OwnedClipboard(const OwnedClipboard&) = delete;
    OwnedClipboard& operator=(const OwnedClipboard&) = delete;

private:
    GdkClipboard* clipboard_;
};

} // namespace

// Ctrl+V and Shift+Insert paste the clipboard at the caret, and a middle click the primary
// selection where it clicks; a field keeps to one line, and a field's pad to its keys.
TEST_F(DesktopHostTest, ctrlVAndShiftInsertPasteTheClipboardAndAMiddleClickThePrimarySelection) {
    auto root = delegate->window->rootViewController()->view();
    auto field = TextField::make({40, 180, 280, 30});
    field->setText("一二");
    root->addSubview(field);
    auto price = TextField::make({40, 230, 280, 30});
    price->setKeyboardType(KeyboardType::DecimalPad);
    root->addSubview(price);
    desktoptest::spin(0.2);
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(host->gtkWindow()));
    OwnedClipboard clipboard(gdk_display_get_clipboard(display), "粘\n贴");
    OwnedClipboard primary(gdk_display_get_primary_clipboard(display), "选");

    xdo({"mousemove", "--window", std::to_string(xid), x(40 + fieldColumn + 3), y(195), "click", "1"});
    ASSERT_TRUE(desktoptest::spinUntil([&] { return field->isFirstResponder(); }, 5));
    xdo({"key", "ctrl+v"});
    EXPECT_TRUE(desktoptest::spinUntil([&] { return field->text() == "一粘 贴二"; }, 5))
        << "Ctrl+V at the caret: " << field->text();
    xdo({"key", "Home", "shift+Insert"});
    EXPECT_TRUE(desktoptest::spinUntil([&] { return field->text() == "粘 贴一粘 贴二"; }, 5))
        << "Shift+Insert at the caret: " << field->text();
    xdo({"mousemove", "--window", std::to_string(xid), x(40 + 2 * fieldColumn + 4), y(195), "click", "2"});
    EXPECT_TRUE(desktoptest::spinUntil([&] { return field->text() == "粘 贴选一粘 贴二"; }, 5))
        << "the middle click where it clicked: " << field->text();

    xdo({"mousemove", "--window", std::to_string(xid), x(100), y(245), "click", "1"});
    ASSERT_TRUE(desktoptest::spinUntil([&] { return price->isFirstResponder(); }, 5));
    xdo({"key", "ctrl+v"});
    desktoptest::spin(0.3);
    EXPECT_EQ(price->text(), "") << "the decimal pad has no key for Chinese";
    {
        OwnedClipboard digits(gdk_display_get_clipboard(display), "12.5");
        xdo({"key", "ctrl+v"});
        EXPECT_TRUE(desktoptest::spinUntil([&] { return price->text() == "12.5"; }, 5)) << price->text();
    }
}

// An alert over a text view that keeps the focus takes the keys, as the phone's does: typing,
// Return (pressed to close it), Backspace and a paste reach the text under it no more; once the
// alert has gone they do again.
TEST_F(DesktopHostTest, theKeysReachNoTextUnderAnAlert) {
    auto box = TextView::make({40, 180, 280, 100});
    box->setText("ab");
    delegate->window->rootViewController()->view()->addSubview(box);
    desktoptest::spin(0.2);
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(host->gtkWindow()));
    OwnedClipboard clipboard(gdk_display_get_clipboard(display), "粘贴");
    xdo({"mousemove", "--window", std::to_string(xid), x(150), y(230), "click", "1"});
    ASSERT_TRUE(desktoptest::spinUntil([&] { return box->isFirstResponder(); }, 5));

    auto alert = AlertView::make("温馨提示", "请输入内容", {}, "确定");
    alert->show();
    desktoptest::spin(0.3);
    xdo({"type", "--delay", "20", "x"});
    xdo({"key", "--delay", "40", "Return", "BackSpace", "ctrl+v"});
    desktoptest::spin(0.3);
    EXPECT_EQ(box->text(), "ab") << "keys reached the text under the alert";

    alert->dismissWithClickedButtonIndex(0, false);
    xdo({"type", "--delay", "20", "c"});
    EXPECT_TRUE(desktoptest::spinUntil([&] { return box->text() == "abc"; }, 5)) << box->text();
}

// Input tools and some keyboards send Linefeed or the keypad's Enter for a new line.
TEST_F(DesktopHostTest, linefeedAndKeypadEnterBreakTheLineAsReturnDoes) {
    auto box = TextView::make({40, 180, 280, 100});
    delegate->window->rootViewController()->view()->addSubview(box);
    auto field = TextField::make({160, 300, 200, 30});
    auto counter = std::make_shared<ReturnCounter>();
    field->setDelegate(counter);
    delegate->window->rootViewController()->view()->addSubview(field);
    desktoptest::spin(0.2);
    desktoptest::ExtraKeys linefeed({desktoptest::ExtraKeys::Keysym{GDK_KEY_Linefeed, "Linefeed"}});
    ASSERT_TRUE(linefeed.waitUntilKnown(5)) << "no spare keycode on this display";

    xdo({"mousemove", "--window", std::to_string(xid), x(150), y(230), "click", "1"});
    ASSERT_TRUE(desktoptest::spinUntil([&] { return box->isFirstResponder(); }, 5));
    xdo({"type", "--delay", "20", "a"});
    xdo({"key", "Linefeed"});
    xdo({"type", "--delay", "20", "b"});
    xdo({"key", "KP_Enter"});
    xdo({"type", "--delay", "20", "c"});
    EXPECT_TRUE(desktoptest::spinUntil([&] { return box->text() == "a\nb\nc"; }, 5)) << box->text();

    xdo({"mousemove", "--window", std::to_string(xid), x(250), y(315), "click", "1"});
    ASSERT_TRUE(desktoptest::spinUntil([&] { return field->isFirstResponder(); }, 5));
    xdo({"key", "--delay", "40", "Linefeed", "KP_Enter"});
    EXPECT_EQ(counter->returns, 2) << "a field's return key, twice";
}
