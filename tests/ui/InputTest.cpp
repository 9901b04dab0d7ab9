/*
 * Drives touches through a Simulator that shows a ViewController, and checks how taps find their
 * target by view, tag or text, how hidden, nearly transparent, covered or disabled views are
 * skipped, and how long-press, tap and pan recognisers share touches with controls and plain
 * views. Each fixture button appends "click <tag>" to one shared events log, and TouchLog views
 * and recogniser actions append to the same log. Because of that, the order of entries in the log
 * shows the order in which touches were delivered, cancelled and recognised.
 */
#include "platform/testing/Simulator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testing::Simulator;

namespace {

struct Screen : ::testing::Test {
    Simulator sim;
    std::shared_ptr<ViewController> controller = std::make_shared<ViewController>();
    std::shared_ptr<View> root;
    std::vector<std::string> events;

    void SetUp() override {
        sim.show(controller);
        root = controller->view();
    }
    // The title is the fixed prefix followed by the tag, so the text lookup "按钮234" finds the
    // button with tag 234.
    std::shared_ptr<Button> button(Rect frame, int tag) {
        auto b = Button::make(ButtonType::Custom, frame);
        b->setTag(tag);
        b->setTitle("按钮" + std::to_string(tag));
        // The action reads the tag from the sender, so one lambda serves every button that the
        // fixture makes.
        b->addTarget([this](Button& sender) { events.push_back("click " + std::to_string(sender.tag())); },
                     ControlEvent::TouchUpInside);
        root->addSubview(b);
        return b;
    }
};

// Records the touches that reach it.
class TouchLog : public View {
public:
    using View::View;
    // Points at the fixture's log, so this view's touch calls are interleaved with clicks and
    // recogniser actions in one ordered list.
    std::vector<std::string>* events = nullptr;
    void touchesBegan(const Touches&) override { events->push_back("began"); }
    void touchesEnded(const Touches&) override { events->push_back("ended"); }
    void touchesCancelled(const Touches&) override { events->push_back("cancelled"); }
};

} // namespace

TEST_F(Screen, TapFindsButtonsByViewTagAndTextAndMissesNothing) {
    auto a = button({20, 100, 100, 44}, 234);
    button({20, 200, 100, 44}, 235);
    EXPECT_TRUE(sim.tap(a));
    EXPECT_TRUE(sim.tap(235));
    EXPECT_TRUE(sim.tap("按钮234"));
    EXPECT_EQ(events, (std::vector<std::string>{"click 234", "click 235", "click 234"}));
    // A tag that no view has makes the tap return false and leaves the log untouched.
    EXPECT_FALSE(sim.tap(999)); // missing tag: logged, nothing happens
    EXPECT_EQ(root->viewWithTag(999), nullptr);
    a->setHidden(true);
    // A hidden button cannot be tapped, so the click count stays at three.
    EXPECT_FALSE(sim.tap(a));
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(Screen, FindingAndTheTreeDumpSeeOnlyWhatIsOnScreen) {
    auto panel = View::make({0, 300, 375, 100});
    panel->setTag(50);
    root->addSubview(panel);
    auto label = Label::make({10, 10, 200, 20});
    label->setText("待接单");
    label->setTag(51);
    panel->addSubview(label);
    // Returns the number of leading spaces on the line that holds the token, or -1 if the token is
    // absent; for a line "    Label ..." the result is 4.
    auto indentOf = [](const std::string& tree, const std::string& token) -> long {
        auto at = tree.find(token);
        if (at == std::string::npos) {
            return -1;
        }
        auto start = tree.rfind('\n', at);
        start = start == std::string::npos ? 0 : start + 1;
        return static_cast<long>(tree.find_first_not_of(' ', start) - start);
    };

    EXPECT_EQ(sim.findByTag(51), label);
    EXPECT_EQ(sim.findByText("待接单"), std::vector<std::shared_ptr<View>>{label});
    auto labels = sim.findAll<Label>();
    EXPECT_NE(std::find(labels.begin(), labels.end(), label), labels.end());
    std::string tree = sim.dump();
    // The dump indents a child two spaces deeper than its parent, so the label inside the panel
    // sits at the panel's indent plus 2.
    EXPECT_EQ(indentOf(tree, "tag=51"), indentOf(tree, "tag=50") + 2) << tree;
    EXPECT_NE(tree.find("Label (10, 10, 200, 20) tag=51 \"待接单\""), std::string::npos) << tree;

    panel->setHidden(true);
    EXPECT_EQ(sim.findByTag(51), nullptr);
    EXPECT_TRUE(sim.findByText("待接单").empty());
    tree = sim.dump();
    EXPECT_NE(tree.find("tag=50 hidden"), std::string::npos) << tree;
    EXPECT_EQ(tree.find("待接单"), std::string::npos) << tree; // nothing under a hidden view
    panel->setHidden(false);
    // At this alpha the test expects the label to count as off screen, so lookup and tap both fail
    // even though nothing is hidden.
    panel->setAlpha(0.005);
    EXPECT_EQ(sim.findByTag(51), nullptr);
    EXPECT_FALSE(sim.tap(51));
}

TEST_F(Screen, CoveredAndDisabledButtons) {
    auto under = button({20, 100, 100, 44}, 1);
    auto cover = View::make({0, 0, 375, 300});
    root->addSubview(cover);
    // The cover was added after the button, so it lies on top and takes the touch; the tap reports
    // failure.
    EXPECT_FALSE(sim.tap(under)) << sim.dump();
    cover->setUserInteractionEnabled(false); // an inert cover lets the tap through
    EXPECT_TRUE(sim.tap(under));
    auto top = button({20, 100, 100, 44}, 2);
    top->setEnabled(false); // a disabled control lets touches through too
    // The point is the middle of the shared frame: x 20 + 100/2 = 70, y 100 + 44/2 = 122. The
    // disabled top button lets the touch reach button 1.
    EXPECT_TRUE(sim.tapAt({70, 122}));
    EXPECT_EQ(events, (std::vector<std::string>{"click 1", "click 1"}));
}

TEST_F(Screen, LongPressBeatsTheControlOnlyWhenHeldLongEnough) {
    auto target = button({20, 100, 100, 44}, 7);
    auto press = std::make_shared<LongPressGestureRecognizer>([this](GestureRecognizer& r) {
        if (r.state() == GestureState::Began) {
            events.push_back("long press");
        }
    });
    press->setMinimumPressDuration(0.5);
    target->addGestureRecognizer(press);
    // Holding for 0.3 s stays under the 0.5 s minimum, so the recogniser fails and the button gets
    // its click.
    EXPECT_TRUE(sim.longPress(target, 0.3));
    EXPECT_EQ(events, (std::vector<std::string>{"click 7"}));
    events.clear();
    EXPECT_TRUE(sim.longPress(target, 2.0));
    EXPECT_EQ(events, (std::vector<std::string>{"long press"})); // once, and no click
    // Once the recogniser wins, the button must also drop its highlight, or it would stay drawn as
    // pressed.
    EXPECT_FALSE(target->isHighlighted());
}

TEST_F(Screen, TapRecogniserAroundAControlLeavesTheControlItsTap) {
    auto background = std::make_shared<TouchLog>(Rect{0, 0, 375, 667});
    background->events = &events;
    root->addSubview(background);
    auto inside = Button::make(ButtonType::Custom, {100, 500, 50, 40});
    inside->addTarget([this](Button&) { events.push_back("click"); }, ControlEvent::TouchUpInside);
    background->addSubview(inside);
    background->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) { events.push_back("tap"); }));
    // The tap recogniser on the ancestor does not fire for a tap on the button inside it; only
    // "click" is logged.
    EXPECT_TRUE(sim.tap(inside));
    EXPECT_TRUE(sim.tapAt({20, 20}));
    // The recognised tap cancels the view's own touch before its action runs.
    EXPECT_EQ(events, (std::vector<std::string>{"click", "began", "cancelled", "tap"}));
}

namespace {
struct PanRules : GestureRecognizerDelegate {
    bool together = false;
    bool receive = true;
    bool shouldReceiveTouch(GestureRecognizer&, const Touch&) override { return receive; }
    bool shouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer&, GestureRecognizer&) override {
        return together;
    }
};
} // namespace

TEST_F(Screen, PanStatesSimultaneityAndTouchFiltering) {
    auto area = std::make_shared<TouchLog>(Rect{0, 100, 375, 300});
    area->events = &events;
    root->addSubview(area);
    auto inner = std::make_shared<PanGestureRecognizer>([this](GestureRecognizer& r) {
        // The state is turned into a name through its integer value, which indexes this table.
        static const char* names[] = {"possible", "began", "changed", "ended", "cancelled", "failed"};
        events.push_back(std::string("inner ") + names[static_cast<int>(r.state())]);
    });
    auto outer = std::make_shared<PanGestureRecognizer>([this](GestureRecognizer& r) {
        if (r.state() == GestureState::Began) {
            events.push_back("outer began");
        }
    });
    auto rules = std::make_shared<PanRules>();
    inner->setDelegate(rules);
    area->addGestureRecognizer(inner);
    root->addGestureRecognizer(outer);

    // With the delegate refusing simultaneity, only the inner pan runs: the area's touch is
    // cancelled when it begins, and the outer pan on the root never begins.
    ASSERT_TRUE(sim.drag(area, {0, 100}, {.steps = 4}));
    EXPECT_EQ(events, (std::vector<std::string>{"began", "cancelled", "inner began", "inner changed",
                                                "inner changed", "inner changed", "inner ended"}));
    EXPECT_NEAR(inner->translationInView(root.get()).y, 0, 1e-9); // reset after the touch

    events.clear();
    // Allowing simultaneous recognition lets the outer pan on the root begin alongside the inner
    // one.
    rules->together = true;
    ASSERT_TRUE(sim.drag(area, {0, 100}, {.steps = 2}));
    EXPECT_NE(std::find(events.begin(), events.end(), "outer began"), events.end());

    events.clear();
    // With its touches refused, the inner pan never starts and no "inner" entry appears; the area
    // still sees its touch begin, and the outer pan begins exactly once.
    rules->receive = false;
    inner->setCancelsTouchesInView(false);
    ASSERT_TRUE(sim.drag(area, {0, 100}, {.steps = 2}));
    EXPECT_EQ(events.front(), "began");
    EXPECT_EQ(std::count(events.begin(), events.end(), "outer began"), 1);
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](auto& e) { return e.rfind("inner", 0) == 0; }),
              0);
}
