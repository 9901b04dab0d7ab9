/*
 * Checks ScrollView behaviour driven by the Simulator and its clock: dragging, rubber-banding past
 * the ends, flings measured from event times, paging, animated offsets, inset changes, nested
 * scroll views, scrollRectToVisible and text view resizing. A Recorder delegate logs each callback
 * by name and keeps the offset at each scroll, so tests can count steps or check their order. The
 * fixture's view is 504 points tall over 2000 points of content, so the largest vertical offset is
 * 1496.
 */
#include "platform/core/RunLoop.h"
#include "platform/testing/Simulator.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testing::Simulator;

namespace {

struct Recorder : ScrollViewDelegate {
    std::vector<std::string> events;
    std::vector<Point> offsets;
    void scrollViewDidScroll(ScrollView& view) override {
        events.push_back("scroll");
        // Each offset is stored next to its "scroll" entry, so tests can check how the view moved
        // frame by frame.
        offsets.push_back(view.contentOffset());
    }
    void scrollViewWillBeginDragging(ScrollView&) override { events.push_back("begin drag"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        events.push_back(decelerate ? "end drag, decelerate" : "end drag");
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { events.push_back("end decelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { events.push_back("end animation"); }
    // Drops every entry with the given name, leaving the order of the other callbacks for
    // comparison.
    std::vector<std::string> without(const std::string& name) const {
        std::vector<std::string> rest;
        std::copy_if(events.begin(), events.end(), std::back_inserter(rest),
                     [&](auto& e) { return e != name; });
        return rest;
    }
    long count(const std::string& name) const { return std::count(events.begin(), events.end(), name); }
};

struct Scrolling : ::testing::Test {
    Simulator sim{{320, 568}};
    std::shared_ptr<ViewController> controller = std::make_shared<ViewController>();
    std::shared_ptr<ScrollView> scroll = ScrollView::make({0, 64, 320, 504});
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

    void SetUp() override {
        sim.show(controller);
        controller->view()->addSubview(scroll);
        scroll->setContentSize({320, 2000});
        scroll->setDelegate(recorder);
    }
};

} // namespace

TEST_F(Scrolling, DragFollowsTheFingerAndReportsEachStep) {
    ASSERT_TRUE(sim.drag(scroll, {0, -200}, {.steps = 8}));
    EXPECT_EQ(recorder->count("scroll"), 8); // the first 10 points only start the pan
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 200);
    // A plain drag ends without deceleration, so the end report carries no decelerate flag.
    EXPECT_EQ(recorder->without("scroll"), (std::vector<std::string>{"begin drag", "end drag"}));
    EXPECT_FALSE(scroll->isDragging());
}

TEST_F(Scrolling, PastTheTopTheRubberBandResistsAndSpringsBack) {
    ASSERT_TRUE(sim.drag(scroll, {0, 200}, {.hold = true}));
    double pulled = -scroll->contentOffset().y;
    // (1 - 1 / (200 * 0.55 / 504 + 1)) * 504
    EXPECT_NEAR(pulled, 90.29, 0.01);
    EXPECT_TRUE(scroll->isDragging());
    std::size_t released = recorder->offsets.size();
    sim.release();
    EXPECT_EQ(recorder->without("scroll").back(), "end drag, decelerate");
    sim.advance(ScrollView::scrollAnimationDuration + 0.01);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(recorder->events.back(), "end decelerating");
    // The spring back takes 18 reports, and every offset is larger than the one before, so the
    // list moves steadily back toward 0 without overshooting.
    EXPECT_EQ(recorder->offsets.size() - released, 18u);
    for (std::size_t i = released + 1; i < recorder->offsets.size(); ++i) {
        EXPECT_GT(recorder->offsets[i].y, recorder->offsets[i - 1].y) << i;
    }
}

TEST_F(Scrolling, AFlingCarriesOnAndStopsAtTheEnd) {
    ASSERT_TRUE(sim.drag(scroll, {0, -300}, {.steps = 5, .fling = true}));
    EXPECT_EQ(recorder->without("scroll").back(), "end drag, decelerate");
    sim.advance(1);
    // The fling would carry past the content, so it stops at 2000 - 504 = 1496.
    EXPECT_EQ(scroll->contentOffset().y, 2000 - 504); // clamped to the end of the content
    EXPECT_EQ(recorder->events.back(), "end decelerating");
}

TEST_F(Scrolling, AFlickHandledLateIsMeasuredByWhenItsEventsHappened) {
    // A busy loop handles the whole flick in one turn: the clock stands still, the events'
    // own times say the finger moved 25 points every 10 ms.
    auto& window = *sim.window();
    // Starting the timestamps one second in the past means the clock never moves during the flick,
    // and only the events' own times can give its speed.
    const double t0 = RunLoop::main().clock().uptime() - 1;
    window.touchBegan({160, 400}, t0);
    for (int step = 1; step <= 6; ++step)
        window.touchMoved({160, 400.0 - 25 * step}, t0 + 0.01 * step);
    window.touchEnded({160, 250}, t0 + 0.07);
    EXPECT_EQ(recorder->without("scroll").back(), "end drag, decelerate");
    const double released = scroll->contentOffset().y;
    sim.advance(1);
    // 2500 points a second, thrown for 0.35 s.
    EXPECT_NEAR(scroll->contentOffset().y, released + 875, 1);
}

TEST_F(Scrolling, PagingSnapsToTheNearestPageOrTheThrownOne) {
    scroll->setContentSize({320 * 4, 504});
    scroll->setPagingEnabled(true);
    scroll->setBounces(false);
    ASSERT_TRUE(sim.drag(scroll, {-100, 0}));
    sim.advance(1);
    // 100 points is less than half of a 320-point page, so the view snaps back.
    EXPECT_EQ(scroll->contentOffset().x, 0); // not far enough: back to page 0
    ASSERT_TRUE(sim.drag(scroll, {-200, 0}));
    sim.advance(1);
    EXPECT_EQ(scroll->contentOffset().x, 320);
    ASSERT_TRUE(sim.drag(scroll, {-60, 0}, {.steps = 3, .fling = true}));
    sim.advance(1);
    // A fling of only 60 points still advances one page, from 320 to 640.
    EXPECT_EQ(scroll->contentOffset().x, 640);
    EXPECT_EQ(recorder->count("end decelerating"), 3);
    EXPECT_EQ(scroll->contentOffset().y, 0); // the other axis never moves
}

TEST_F(Scrolling, AnimatedOffsetStepsAt60HertzWithoutDecelerationReport) {
    scroll->setContentOffset({0, 300}, true);
    // An animated change leaves the offset alone until the clock moves.
    EXPECT_EQ(scroll->contentOffset().y, 0);
    sim.advance(1.0 / 60);
    EXPECT_GT(scroll->contentOffset().y, 0);
    sim.advance(1);
    EXPECT_EQ(scroll->contentOffset().y, 300);
    EXPECT_EQ(recorder->count("scroll"), 18); // 0.3 s at 60 Hz
    EXPECT_EQ(recorder->count("end decelerating"), 0);
    EXPECT_EQ(recorder->events.back(), "end animation");
    recorder->events.clear();
    scroll->setContentOffset({0, -5});
    // A change that is not animated reports one scroll at once and nothing else.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"scroll"}));
}

TEST_F(Scrolling, InsetAnimatesWithCompletionAndHoldsAPulledList) {
    scroll->setContentOffset({0, -60});
    bool done = false;
    View::animate(
        0.2,
        [&] {
            scroll->setContentInset({60, 0, 0, 0});
        },
        [&](bool) { done = true; });
    EXPECT_EQ(scroll->contentInset().top, 60);
    // A top inset of 60 allows offsets down to -60, so the offset set before the inset is kept.
    EXPECT_EQ(scroll->contentOffset().y, -60); // within range now
    sim.advance(0.19);
    EXPECT_FALSE(done);
    sim.advance(0.02);
    EXPECT_TRUE(done);
    scroll->setContentInset({});
    // With no inset the lowest offset is 0 again, so -60 is clamped up to 0.
    EXPECT_EQ(scroll->contentOffset().y, 0); // brought back into range
}

TEST_F(Scrolling, ReleasingPastAnOpenedInsetSettlesOnIt) {
    struct Opener : Recorder {
        void scrollViewDidEndDragging(ScrollView& view, bool decelerate) override {
            Recorder::scrollViewDidEndDragging(view, decelerate);
            // A 300-point drag pulls about 124 points past the top ((1 - 1 / (300 * 0.55 / 504 +
            // 1)) * 504), which passes this -80 test, so the inset opens and settling stops at
            // -60.
            if (view.contentOffset().y <= -80) {
                view.setContentInset({60, 0, 0, 0});
            }
        }
    };
    auto opener = std::make_shared<Opener>();
    scroll->setDelegate(opener);
    ASSERT_TRUE(sim.drag(scroll, {0, 300}));
    sim.advance(1);
    EXPECT_EQ(scroll->contentOffset().y, -60);
}

TEST_F(Scrolling, NestedScrollViewsSplitTheDragByAxis) {
    auto pages = ScrollView::make({0, 0, 320, 504});
    pages->setContentSize({640, 504});
    pages->setPagingEnabled(true);
    scroll->removeFromSuperview();
    scroll->setFrame({0, 0, 320, 504});
    pages->addSubview(scroll);
    controller->view()->addSubview(pages);
    // The drag is mostly horizontal, so the outer paging view takes it: it moves one page, and the
    // inner view neither scrolls nor begins dragging.
    ASSERT_TRUE(sim.drag(scroll, {-200, 5}));
    sim.advance(1);
    EXPECT_EQ(pages->contentOffset().x, 320);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(recorder->count("begin drag"), 0);
    auto inner = ScrollView::make({320, 0, 320, 504});
    inner->setContentSize({320, 2000});
    pages->addSubview(inner);
    // Here the drag is mostly vertical, so the inner view takes it and the pages stay put.
    ASSERT_TRUE(sim.drag(inner, {5, -150}));
    EXPECT_EQ(pages->contentOffset().x, 320);
    EXPECT_GT(inner->contentOffset().y, 100);
}

TEST_F(Scrolling, DisabledScrollingAndScrollRectToVisible) {
    scroll->setScrollEnabled(false);
    ASSERT_TRUE(sim.drag(scroll, {0, -200}));
    // Disabled scrolling blocks the finger, but setting an offset through scrollRectToVisible
    // below still works.
    EXPECT_EQ(scroll->contentOffset().y, 0);
    scroll->scrollRectToVisible({0, 1000, 320, 44}, false);
    // A rect below the visible area is brought up to its bottom edge: 1044 - 504 = 540.
    EXPECT_EQ(scroll->contentOffset().y, 1044 - 504);
    scroll->scrollRectToVisible({0, 100, 320, 44}, false);
    // A rect above the visible area is brought down to its top edge.
    EXPECT_EQ(scroll->contentOffset().y, 100);
    scroll->scrollRectToVisible({0, 5000, 320, 44}, false);
    // A rect beyond the content moves the offset only as far as the maximum of 1496.
    EXPECT_EQ(scroll->contentOffset().y, 2000 - 504);
}

TEST_F(Scrolling, ScrollRectToVisibleMovesOnBothAxesAndAnimatesWhenAsked) {
    scroll->setContentSize({960, 2000});
    scroll->scrollRectToVisible({700, 200, 100, 44}, false); // only the axis it is off moves
    // Horizontally the rect ends at 800, so the offset becomes 800 - 320 = 480; vertically the
    // rect at 200 to 244 is already visible, so y stays at 0.
    EXPECT_EQ(scroll->contentOffset(), (Point{800 - 320, 0}));
    scroll->scrollRectToVisible({500, 0, 100, 44}, false); // inside the visible band: no move
    EXPECT_EQ(scroll->contentOffset(), (Point{480, 0}));
    recorder->events.clear();
    scroll->scrollRectToVisible({0, 900, 50, 44}, true);
    EXPECT_EQ(scroll->contentOffset(), (Point{480, 0})); // animated: nothing moves yet
    sim.advance(1);
    // Both axes move here: x goes back to 0 for the rect at 0, and y goes to 944 - 504 = 440.
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 944 - 504}));
    EXPECT_GT(recorder->count("scroll"), 1);
    EXPECT_EQ(recorder->events.back(), "end animation");
}

// A text view scrolled to its end and then made taller or wider shows its end at its bottom, not
// blank space past it; one made shorter keeps its place.
// A footer that opens under a held finger scrolls to itself by code; when it closes before that
// scroll ends, the content stays under the finger, and only the release brings it back inside.
TEST_F(Scrolling, AnAnimationEndingOutsideShrunkInsetsLeavesAHeldDragAlone) {
    // With no inset this is 2000 - 504 = 1496.
    const double end = scroll->maximumOffset().y;
    scroll->setContentOffset({0, end}, false);
    ASSERT_TRUE(sim.drag(scroll, {0, -30}, {.hold = true}));
    const double held = scroll->contentOffset().y;
    scroll->setContentInset({0, 0, 50, 0});
    scroll->setContentOffset({0, end + 50}, true);
    sim.advance(0.1);
    // Removing the inset in the middle of the animation puts its target of end + 50 out of range
    // while the finger still holds the view.
    scroll->setContentInset({});
    sim.advance(1);
    EXPECT_EQ(scroll->contentOffset().y, end + 50) << "moved under the finger from " << held;
    sim.release();
    sim.advance(1);
    // Only the release brings the offset back within range, to end.
    EXPECT_EQ(scroll->contentOffset().y, end);
}

TEST_F(Scrolling, ATextViewResizedKeepsItsOffsetWithinItsText) {
    struct Case {
        const char* what;
        Rect frame;
        bool atEnd;
    };
    const Case cases[] = {
        {"taller", {10, 80, 300, 400}, true},
        {"wider", {10, 80, 310, 100}, true},
        {"shorter", {10, 80, 300, 60}, false},
    };
    std::string many;
    for (int i = 0; i < 30; ++i)
        many += "师傅准时上门，打扫了厨房。";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto text = TextView::make({10, 80, 300, 100});
        controller->view()->addSubview(text);
        text->setText(many);
        // The test takes the offset after this scroll as the text's end and requires it to pass
        // 100.
        ASSERT_TRUE(text->scrollWheel(1000, {}));
        const double end = text->contentOffset().y;
        ASSERT_GT(end, 100);
        text->setFrame(c.frame);
        // Whatever the new frame, the offset must not pass the new maximum.
        EXPECT_LE(text->contentOffset().y, text->maximumOffset().y);
        if (c.atEnd)
            EXPECT_EQ(text->contentOffset().y, text->maximumOffset().y);
        else
            EXPECT_EQ(text->contentOffset().y, end);
        text->removeFromSuperview();
    }
    // A resize that leaves the offset inside the text lets a scroll under way go on to its end.
    auto text = TextView::make({10, 80, 300, 100});
    controller->view()->addSubview(text);
    text->setText(many);
    ASSERT_TRUE(text->scrollWheel(1000, {}));
    const double end = text->contentOffset().y;
    text->setContentOffset({0, 0}, false);
    text->setContentOffset({0, end}, true);
    sim.advance(0.05);
    ASSERT_LT(text->contentOffset().y, end);
    // Shrinking the height from 100 to 90 keeps the current offset in range, so the animated
    // scroll that is under way goes on to end.
    text->setFrame({10, 80, 300, 90});
    sim.advance(1);
    EXPECT_EQ(text->contentOffset().y, end);
}
