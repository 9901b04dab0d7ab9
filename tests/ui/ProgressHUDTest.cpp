/*
 * Checks the progress overlay: it is added centred on the given view with a running indicator and
 * its label, it leaves views outside its frame touchable, and it refuses a null view. It also
 * checks that an animated hide sets alpha to 0 at once but keeps the overlay in place until
 * fadeSeconds pass on the simulator's clock, while an instant hide removes it at once.
 */
#include "platform/ui/ProgressHUD.h"

#include "platform/testing/Simulator.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testing::Simulator;

namespace {
struct ProgressOverlay : ::testing::Test {
    Simulator sim;
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    void SetUp() override { sim.show(screen); }
};
} // namespace

TEST_F(ProgressOverlay, ShowsCentredWithItsTextAndLeavesTheRestOfTheViewTouchable) {
    int taps = 0;
    auto button = Button::make(ButtonType::Custom, {0, 0, 375, 60});
    button->addTarget([&](Button&) { ++taps; }, ControlEvent::TouchUpInside);
    screen->view()->addSubview(button);

    auto hud = ProgressHUD::showHUDAddedTo(screen->view(), true);
    ASSERT_TRUE(hud);
    hud->setLabelText("正在接单");
    EXPECT_EQ(hud->superview(), screen->view());
    // A 120 by 100 overlay on a 375 by 667 view sits at x 127.5, y 283.5.
    EXPECT_EQ(hud->frame(), Rect((375 - 120) / 2.0, (667 - 100) / 2.0, 120, 100));
    EXPECT_TRUE(hud->indicator()->isAnimating());
    EXPECT_EQ(sim.findByText("正在接单").size(), 1u);
    // The button lies above the overlay's frame, so it still takes the tap.
    EXPECT_TRUE(sim.tap(button));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(ProgressHUD::showHUDAddedTo(nullptr, true), nullptr);
}

TEST_F(ProgressOverlay, AnAnimatedHideFadesBeforeTheOverlayGoesAndAnInstantOneIsImmediate) {
    auto fading = ProgressHUD::showHUDAddedTo(screen->view(), false);
    fading->hide(true);
    EXPECT_EQ(fading->superview(), screen->view()) << "still fading";
    EXPECT_DOUBLE_EQ(fading->alpha(), 0);
    // Only after the fade time passes is the overlay removed and its indicator stopped.
    sim.advance(ProgressHUD::fadeSeconds);
    EXPECT_FALSE(fading->superview());
    EXPECT_FALSE(fading->indicator()->isAnimating());

    auto instant = ProgressHUD::showHUDAddedTo(screen->view(), true);
    instant->hide(false);
    EXPECT_FALSE(instant->superview());
}
