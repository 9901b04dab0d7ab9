/*
 * Drives the toolbar, animation, activity indicator and progress view through a Simulator that
 * shows a screen controller, drains its run loop, advances its clock and taps views. The Widgets
 * fixture gives each case a fresh simulator and presents the screen in SetUp, so any view added to
 * screen->view() is on screen. Layout happens on the run loop, so the cases read item frames only
 * after runUntilIdle. Animation and spinner cases use the simulator's clock rather than real time,
 * which makes timings exact.
 */
#include "platform/testing/Simulator.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Toolbar.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testing::Simulator;

namespace {
struct Widgets : ::testing::Test {
    Simulator sim;
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    // Presenting the controller before each case puts views added to its root view on screen.
    void SetUp() override { sim.show(screen); }
};
} // namespace

TEST_F(Widgets, ToolbarSharesFlexibleSpaceAndRunsItemActions) {
    auto toolbar = Toolbar::make({0, 623, 375, 44});
    screen->view()->addSubview(toolbar);
    std::vector<std::string> taps;
    auto refresh = BarButtonItem::system(BarButtonSystemItem::Refresh,
                                         [&](BarButtonItem&) { taps.push_back("refresh"); });
    auto stop =
        BarButtonItem::system(BarButtonSystemItem::Stop, [&](BarButtonItem&) { taps.push_back("stop"); });
    auto fixed = BarButtonItem::system(BarButtonSystemItem::FixedSpace);
    fixed->setWidth(20);
    auto custom = BarButtonItem::customView(View::make({0, 0, 60, 30}));
    toolbar->setItems(
        {refresh, fixed, stop, BarButtonItem::system(BarButtonSystemItem::FlexibleSpace), custom});
    // Toolbar layout runs on the run loop, so frames are read only after it has drained.
    sim.runUntilIdle();
    // The refresh button is 30 wide at the 12-point margin; stop follows it after the 20-point
    // fixed space, at x 62.
    EXPECT_EQ(toolbar->viewForItem(*refresh)->frame(), Rect(12, 0, 30, 44));
    EXPECT_EQ(toolbar->viewForItem(*stop)->frame().x(), 12 + 30 + 20);
    // The flexible space takes the width left over. This pushes the 60 x 30 custom view against
    // the right margin at x 303 and centres it at y 7 in the 44-point height.
    EXPECT_EQ(toolbar->viewForItem(*custom)->frame(), Rect(375 - 12 - 60, 7, 60, 30)); // pushed to the right
    // Space items get no view of their own.
    EXPECT_EQ(toolbar->viewForItem(*fixed), nullptr);
    EXPECT_TRUE(sim.tap(toolbar->viewForItem(*stop)));
    stop->setEnabled(false);
    ASSERT_TRUE(sim.tap(toolbar->viewForItem(*stop))); // lands on the bar: a disabled item takes no touch
    EXPECT_TRUE(sim.tap(toolbar->viewForItem(*refresh)));
    // Only the taps that reached enabled items were recorded, in tap order.
    EXPECT_EQ(taps, (std::vector<std::string>{"stop", "refresh"}));
}

TEST_F(Widgets, ToolbarImageItemsTakeTheirWidthAndNudgeTheirImageByTheInsets) {
    auto toolbar = Toolbar::make({0, 623, 375, 44});
    screen->view()->addSubview(toolbar);
    // 24 x 24 pixels at scale 2 makes a 12 x 12-point image.
    auto icon = Image::fromPixels(24, 24, 2, std::make_shared<Image::Pixels>(24 * 24 * 4, 0));
    auto back = BarButtonItem::image(icon, BarButtonItemStyle::Plain);
    // The image moves by half the difference of opposite insets: (2 - -2) / 2 = 2 points down.
    back->setImageInsets({2, 0, -2, 0});
    back->setWidth(18);
    auto bare = BarButtonItem::image(icon, BarButtonItemStyle::Plain);
    bare->setImageInsets({0, 3, 0, 1});
    auto gap = BarButtonItem::system(BarButtonSystemItem::FixedSpace);
    gap->setWidth(5);
    toolbar->setItems({back, gap, bare});
    sim.runUntilIdle();

    auto backButton = std::dynamic_pointer_cast<Button>(toolbar->viewForItem(*back));
    ASSERT_NE(backButton, nullptr);
    // The set width of 18 replaces the image's own width.
    EXPECT_EQ(backButton->frame(), Rect(12, 0, 18, 44));
    // Centred in 18 x 44, the 12-point image sits at (3, 16) before the 2-point shift.
    EXPECT_EQ(backButton->imageView()->frame(), Rect(3, 16 + 2, 12, 12)); // 2 points lower
    auto bareButton = std::dynamic_pointer_cast<Button>(toolbar->viewForItem(*bare));
    ASSERT_NE(bareButton, nullptr);
    // Without a width the item is its image plus the side insets, the image shifted right.
    EXPECT_EQ(bareButton->frame(), Rect(12 + 18 + 5, 0, 16, 44));
    // 16 = 12 + 3 + 1. The image is centred at x 2 and moved right by (3 - 1) / 2 = 1.
    EXPECT_EQ(bareButton->imageView()->frame(), Rect(2 + 1, 16, 12, 12));
}

TEST_F(Widgets, ABlackTranslucentToolbarIsSeeThroughBlackWithWhiteItems) {
    auto toolbar = Toolbar::make({0, 623, 375, 44});
    toolbar->setBarStyle(BarStyle::BlackTranslucent);
    auto reload = BarButtonItem::system(BarButtonSystemItem::Refresh);
    toolbar->setItems({reload});
    const Color tint = toolbar->barTintColor();
    // The tint is black with partial transparency, and the bar's background takes that same
    // colour.
    EXPECT_EQ(tint.withAlpha(1), Color::black());
    EXPECT_TRUE(tint.alpha > 0 && tint.alpha < 1) << tint.description();
    EXPECT_EQ(toolbar->backgroundColor(), tint);
    auto button = std::dynamic_pointer_cast<Button>(toolbar->viewForItem(*reload));
    ASSERT_NE(button, nullptr);
    // Items on the black style get white normal-state titles.
    EXPECT_EQ(button->titleColorForState(ControlStateNormal), Color::white());
    toolbar->setBarStyle(BarStyle::Default);
    EXPECT_EQ(toolbar->barTintColor(), Color::rgb(247, 247, 247));
}

TEST_F(Widgets, AnimationsChangeTheModelAtOnceAndCompleteOnTheClock) {
    auto card = View::make({0, 667, 375, 256});
    screen->view()->addSubview(card);
    double started = sim.clock().uptime();
    bool finished = false;
    // A duration of 0.2 s after a delay of 0.1 s, on a linear curve.
    View::animate(
        0.2, 0.1, AnimationCurve::Linear,
        [&] {
            card->setFrame({0, 411, 375, 256});
            card->setAlpha(0.5);
        },
        [&](bool done) { finished = done; });
    // The model frame takes the target at once; only the presentation values interpolate.
    EXPECT_EQ(card->frame().y(), 411);
    EXPECT_EQ(card->presentationFrame(started).y(), 667); // the delay has not passed
    // 0.2 s after the start is 0.1 s into the 0.2 s run, which is halfway: 667 - 256 / 2 = 539,
    // and alpha is (1 + 0.5) / 2 = 0.75.
    EXPECT_NEAR(card->presentationFrame(started + 0.2).y(), 539, 1e-9);
    EXPECT_NEAR(card->presentationAlpha(started + 0.2), 0.75, 1e-9);
    // Delay plus duration ends at 0.3 s. 0.29 falls short and 0.31 passes it, and the completion
    // receives true.
    sim.advance(0.29);
    EXPECT_FALSE(finished);
    sim.advance(0.02);
    EXPECT_TRUE(finished);
    EXPECT_EQ(card->presentationFrame(sim.clock().uptime()), card->frame());
    card->setTransform(AffineTransform::rotation(M_PI)); // outside a block: no interpolation
    EXPECT_EQ(card->presentationTransform(sim.clock().uptime()), card->transform());
}

TEST_F(Widgets, IndicatorsAndProgress) {
    auto spinner = ActivityIndicatorView::make(ActivityIndicatorStyle::Gray);
    screen->view()->addSubview(spinner);
    // A new indicator stays hidden until it starts animating.
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    auto generation = View::displayGeneration();
    // Advancing the clock 0.25 s moves the phase by 0.25 and bumps the display generation.
    sim.advance(0.25);
    EXPECT_GT(View::displayGeneration(), generation); // a host learns to repaint it
    EXPECT_NEAR(spinner->phase(), 0.25, 1e-9);
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    auto progress = ProgressView::make({0, 64, 375, 10});
    // The 10-point height that was asked for becomes 2.
    EXPECT_EQ(progress->frame().height(), 2);
    // Progress is clamped to 0..1, with or without animation.
    progress->setProgress(1.7);
    EXPECT_EQ(progress->progress(), 1);
    progress->setProgress(-1, true);
    EXPECT_EQ(progress->progress(), 0);
}
