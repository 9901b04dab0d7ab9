/*
 * Exercises the platform's alerts, action sheets and picker views under a Simulator. Listener
 * serves as every delegate and data source and records each callback as a text line in events, so
 * tests compare that list. Its wheels hold the picker's titles per component. Popups shows a blank
 * ViewController and shares one Listener. PickerTurns fills the wheels with 24 hours and 60
 * minutes and reads the row height after layout; the drag, flick and scroll tests then aim at
 * points computed from that height around the picker's middle band.
 */
#include "platform/testing/Simulator.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;
using platform::testing::Simulator;

namespace {

struct Listener : AlertViewDelegate, ActionSheetDelegate, PickerViewDataSource, PickerViewDelegate {
    std::vector<std::string> events;
    // The data source answers straight from these vectors. Tests replace them and then call
    // reloadAllComponents.
    std::vector<std::vector<std::string>> wheels{{"00", "01", "02", "03"}, {"00", "15", "30", "45"}};

    void willPresentAlertView(AlertView& alert) override {
        events.push_back("will present " + alert.title());
    }
    void clickedButtonAtIndex(AlertView& alert, int index) override {
        events.push_back("alert " + std::to_string(alert.tag()) + " clicked " + std::to_string(index));
    }
    using ActionSheetDelegate::didDismissWithButtonIndex;
    void didDismissWithButtonIndex(AlertView&, int index) override {
        events.push_back("dismissed " + std::to_string(index));
    }
    void clickedButtonAtIndex(ActionSheet& sheet, int index) override {
        events.push_back("sheet clicked " + sheet.buttonTitleAtIndex(index));
    }
    int numberOfComponentsInPickerView(PickerView&) override { return static_cast<int>(wheels.size()); }
    int numberOfRowsInComponent(PickerView&, int component) override {
        return static_cast<int>(wheels[static_cast<std::size_t>(component)].size());
    }
    std::string titleForRow(PickerView&, int row, int component) override {
        return wheels[static_cast<std::size_t>(component)][static_cast<std::size_t>(row)];
    }
    void didSelectRow(PickerView&, int row, int component) override {
        events.push_back("picked " + std::to_string(row) + " in " + std::to_string(component));
    }
};

struct Popups : ::testing::Test {
    Simulator sim;
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    void SetUp() override { sim.show(screen); }
};

} // namespace

TEST_F(Popups, AlertButtonsCountFromCancelAndDismissAfterTheClick) {
    auto alert = AlertView::make("确认", "确认报价吗？", listener, "取消", {"确定"});
    alert->setTag(2145);
    // The cancel button takes index 0 and the other buttons follow from 1.
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    // tapAlertButton returns false when no alert is up, or, as with 5, when the index names no
    // button.
    EXPECT_FALSE(sim.tapAlertButton(0)); // nothing on screen yet
    alert->show();
    EXPECT_TRUE(alert->isVisible());
    EXPECT_FALSE(sim.findByText("确认报价吗？").empty());
    EXPECT_FALSE(sim.tapAlertButton(5));
    EXPECT_TRUE(sim.tapAlertButton(1));
    // The delegate sees the will-present call, then the click, then the dismissal with the same
    // index.
    EXPECT_EQ(listener->events,
              (std::vector<std::string>{"will present 确认", "alert 2145 clicked 1", "dismissed 1"}));
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(sim.findByText("确认报价吗？").empty());
}

TEST_F(Popups, AlertWithoutCancelAndWithTextInput) {
    auto alert = AlertView::make("服务器", "", listener, "", {"保存", "放弃"});
    // An empty cancel title leaves no cancel button, so index 0 is the first other button.
    EXPECT_EQ(alert->cancelButtonIndex(), -1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "保存");
    alert->setAlertViewStyle(AlertViewStyle::PlainTextInput);
    alert->show();
    // Runs the loop so the text field can take focus, which happens on a later turn.
    sim.runUntilIdle();
    ASSERT_TRUE(alert->textFieldAtIndex(0));
    EXPECT_TRUE(alert->textFieldAtIndex(0)->isFirstResponder());
    ASSERT_TRUE(sim.type("10.0.0.2"));
    EXPECT_EQ(alert->textFieldAtIndex(0)->text(), "10.0.0.2");
    ASSERT_TRUE(sim.tapAlertButton(0));
    // Tapping a button ends editing and hides the keyboard. PlainTextInput gives a single field,
    // so index 1 is null.
    EXPECT_FALSE(Keyboard::isVisible());
    EXPECT_EQ(alert->textFieldAtIndex(1), nullptr);
}

// A double click on a popup's button (80 ms apart, as a hurried mouse does): the first click
// closes it, and the second lands on it as it goes, not on what it uncovers: the screen, or an
// alert or the keyboard that was up before it. Once it has gone, that takes clicks again.
TEST_F(Popups, TheSecondClickOfADoubleClickOnAPopupsButtonReachesNothingUnderIt) {
    int under = 0;
    // A button covering the whole window catches any click that falls through to the screen.
    auto screenButton = Button::make(ButtonType::Custom, sim.window()->bounds());
    screenButton->addTarget([&](Button&) { ++under; }, ControlEvent::TouchUpInside);
    screen->view()->addSubview(screenButton);
    auto field = TextField::make({10, 60, 300, 44});
    screen->view()->addSubview(field);
    // Clicks that reached the screen, the alert under the popup (tag 1) or a key of the keyboard.
    auto reached = [&] {
        // Adds up every way a click could get through: taps on the screen button, clicks on the
        // earlier alert tagged 1, and characters typed into the field. After the double click this
        // must be 0, and after the late tap 1.
        return under + std::count(listener->events.begin(), listener->events.end(), "alert 1 clicked 0") +
               static_cast<int>(field->text().size());
    };
    auto alert = [&](int tag, const char* message) {
        auto shown = AlertView::make("提示", message, listener, "确定");
        shown->setTag(tag);
        shown->show();
        return shown;
    };
    auto sheet = [&] {
        auto shown = ActionSheet::make("", listener, "取消", "", {"Safari打开", "复制链接"});
        shown->showInView(screen->view());
        return shown;
    };
    struct Case {
        const char* what;
        std::function<void()> below; // what is up before the popup
        std::function<std::shared_ptr<PopupView>()> show;
        int button;
    };
    // The last value is the index of the button clicked. For a sheet with no destructive title and
    // two other buttons, 2 is the cancel.
    const Case cases[] = {
        {"the alert's cancel",
         {},
         [&] {
             auto shown = AlertView::make("温馨提示", "确定注销吗", listener, "取消", {"确定"});
             shown->show();
             return shown;
         },
         0},
        {"a one-button alert nobody answers",
         {},
         [&] {
             // With no delegate, the popup must still close and still swallow the second click.
             auto shown = AlertView::make("", "感谢您的反馈", {}, "确定");
             shown->show();
             return shown;
         },
         0},
        // Its field's keyboard goes as well.
        {"an alert with a text field",
         {},
         [&] {
             auto shown = AlertView::make("修改 HOST", "格式：192.168.1.120", listener, "取消", {"修改"});
             shown->setAlertViewStyle(AlertViewStyle::PlainTextInput);
             shown->show();
             return shown;
         },
         1},
        {"an action sheet's cancel", {}, sheet, 2},
        // Two messages of one length: the buttons of the two panels stand in one place.
        {"an alert over an alert shown earlier", [&] { alert(1, "订单已取消"); },
         [&] { return alert(2, "订单已完成"); }, 0},
        {"an action sheet over the keyboard", [&] { ASSERT_TRUE(sim.tap(field)); }, sheet, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        under = 0;
        listener->events.clear();
        field->setText("");
        // below runs first, and the loop is drained so that alert or keyboard is fully up before
        // the popup covers it.
        if (c.below) {
            c.below();
            sim.runUntilIdle();
        }
        auto popup = c.show();
        sim.runUntilIdle();
        auto button = popup->buttonAtIndex(c.button);
        ASSERT_NE(button, nullptr);
        // The button's centre in window coordinates. All three taps land on this same point.
        const Point at = button->convertRect(button->bounds(), nullptr).center();
        ASSERT_TRUE(sim.tapAt(at));
        EXPECT_FALSE(popup->isVisible());
        // 80 ms later, the second click of the double click arrives. The popup is already closed,
        // yet the click must reach nothing.
        sim.advance(0.08);
        ASSERT_TRUE(sim.tapAt(at));
        EXPECT_EQ(reached(), 0) << "what lay under the popup took the second click";
        // A second later, whatever was uncovered takes clicks again, so exactly one reach is
        // counted.
        sim.advance(1);
        ASSERT_TRUE(sim.tapAt(at));
        EXPECT_EQ(reached(), 1) << "the popup never went";
        // Ends editing and lets a second pass, so the next case starts without the keyboard.
        field->endEditing();
        sim.advance(1);
    }
}

// The host dialog's panel: title, message, field and two buttons side by side. With the
// keyboard up its buttons stand clear above it, on every phone; the keyboard gone, it is back
// in the middle.
TEST(AlertWithATextField, RisesSoItsButtonsStayAboveTheKeyboard) {
    // The same checks run on three screen sizes, each with its own Simulator.
    for (const Size screen : {Size{320, 568}, Size{375, 667}, Size{414, 736}}) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        Simulator sim(screen);
        auto screenController = std::make_shared<ViewController>();
        sim.show(screenController);
        auto alert = AlertView::make("修改 HOST", "格式：192.168.1.120", {}, "取消", {"修改"});
        alert->setAlertViewStyle(AlertViewStyle::PlainTextInput);
        alert->show();
        // Laid out at once; the field takes the focus on the next turn.
        const Rect centred = alert->panel()->frame();
        sim.runUntilIdle();
        // Waiting out the keyboard's animation lets it finish rising, so its top edge is final.
        sim.advance(Keyboard::animationDuration);
        ASSERT_TRUE(Keyboard::isVisible());
        const double keyboardTop = Keyboard::view()->convertRect(Keyboard::view()->bounds(), nullptr).minY();
        for (int i = 0; i < alert->numberOfButtons(); ++i) {
            auto button = alert->buttonAtIndex(i);
            // Each button's bottom edge, in window coordinates, must sit at or above the
            // keyboard's top.
            EXPECT_LE(button->convertRect(button->bounds(), nullptr).maxY(), keyboardTop)
                << alert->buttonTitleAtIndex(i);
        }
        const Rect risen = alert->panel()->convertRect(alert->panel()->bounds(), nullptr);
        EXPECT_GE(risen.minY(), 20) << "under the status bar";
        ASSERT_TRUE(sim.type("10.0.0.2"));
        ASSERT_TRUE(alert->textFieldAtIndex(0)->resignFirstResponder());
        sim.advance(Keyboard::animationDuration);
        // Once the field resigns and the keyboard's animation ends, the panel is back where it was
        // laid out.
        EXPECT_EQ(alert->panel()->frame(), centred);
        alert->dismissWithClickedButtonIndex(0, false);
    }
}

TEST_F(Popups, ActionSheetPutsDestructiveFirstAndCancelLast) {
    auto sheet = ActionSheet::make("", listener, "取消", "注销", {"拍照", "相册"});
    // With a destructive title the order is destructive, then the others, then cancel: 注销 0, 拍照 1,
    // 相册 2, 取消 3.
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    EXPECT_EQ(sheet->buttonTitleAtIndex(1), "拍照");
    sheet->showInView(screen->view());
    // Each tap closes the sheet, so it is shown again before the second tap.
    EXPECT_TRUE(sim.tapAlertButton(3));
    sheet->showInView(screen->view());
    EXPECT_TRUE(sim.tap("相册"));
    EXPECT_EQ(listener->events, (std::vector<std::string>{"sheet clicked 取消", "sheet clicked 相册"}));
    auto plain = ActionSheet::make("", listener, "取消", "", {"拍照"});
    EXPECT_EQ(plain->destructiveButtonIndex(), -1);
    // Without a destructive title, the single other button is 0 and cancel is 1.
    EXPECT_EQ(plain->cancelButtonIndex(), 1);
}

TEST_F(Popups, PickerSelectsQuietlyAndReportsSpins) {
    auto picker = PickerView::make({0, 300, 375, 0});
    // A zero height is replaced by standardHeight.
    EXPECT_EQ(picker->frame().height(), PickerView::standardHeight);
    picker->setDataSource(listener);
    picker->setDelegate(listener);
    screen->view()->addSubview(picker);
    // Selecting in code reports nothing to the delegate, animated or not. Only the simulated pick
    // does.
    picker->selectRow(2, 0, false);
    picker->selectRow(9, 1, true); // out of range: logged and ignored
    EXPECT_EQ(picker->selectedRowInComponent(0), 2);
    EXPECT_EQ(picker->selectedRowInComponent(1), 0);
    picker->selectRow(1, 1, true); // animated: the wheel's row is the new one at once
    EXPECT_EQ(picker->selectedRowInComponent(1), 1);
    picker->selectRow(0, 1, false);
    EXPECT_TRUE(listener->events.empty());
    EXPECT_TRUE(sim.pickRow(picker, 3, 1));
    // A four-row wheel has no row 4, so the pick fails.
    EXPECT_FALSE(sim.pickRow(picker, 4, 1));
    EXPECT_EQ(listener->events, (std::vector<std::string>{"picked 3 in 1"}));
    // Row 3 of the second wheel is 45.
    EXPECT_FALSE(sim.findByText("45").empty()); // the selected titles are on screen
    listener->wheels = {{"a"}};
    // After shrinking to one component of one row, the first wheel resets to row 0 and the missing
    // second component reads -1.
    picker->reloadAllComponents();
    EXPECT_EQ(picker->numberOfComponents(), 1);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    EXPECT_EQ(picker->selectedRowInComponent(1), -1);
}

TEST_F(Popups, APickerTapSpinsTheWheelToTheTappedRowAndGoesNoFurther) {
    // The picker lies on a view that closes on any tap, as a picker sheet's background does.
    auto background = View::make({0, 0, 375, 667});
    int backgroundTaps = 0;
    background->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++backgroundTaps; }));
    auto picker = PickerView::make({0, 300, 375, 0});
    picker->setDataSource(listener);
    picker->setDelegate(listener);
    background->addSubview(picker);
    screen->view()->addSubview(background);
    sim.window()->layoutIfNeeded();
    const double row = picker->rowHeightForComponent(0);
    // The centre of the middle band: the picker's top at 300 plus half its height. Rows sit at
    // multiples of row above and below it.
    const double middle = 300 + PickerView::standardHeight / 2;
    struct Case {
        Point at;
        const char* event; // null: nothing is picked
    };
    // Traced: one row below the right wheel's row 0 picks 1, and two rows below row 1 picks 3. One
    // row below row 3 would be row 4, which the four-row wheel lacks. On the left wheel, the band
    // and the row above row 0 pick nothing, while middle + row - 1 still lies inside row 1.
    const Case cases[] = {
        {{280, middle + row}, "picked 1 in 1"},     // one row below, right wheel
        {{280, middle + 2 * row}, "picked 3 in 1"}, // two rows below the new selection
        {{280, middle + row}, nullptr},             // past the last row
        {{90, middle}, nullptr},                    // the band itself
        {{90, middle - row}, nullptr},              // above the first row
        {{90, middle + row - 1}, "picked 1 in 0"},  // the lower edge of the next row
    };
    for (const auto& c : cases) {
        listener->events.clear();
        ASSERT_TRUE(sim.tapAt(c.at));
        EXPECT_EQ(listener->events, c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{})
            << c.at.x << "," << c.at.y;
    }
    // None of these taps reached the background's recognizer, even though the picker lies on it.
    EXPECT_EQ(backgroundTaps, 0);
    ASSERT_TRUE(sim.tapAt({90, 100}));
    EXPECT_EQ(backgroundTaps, 1) << "a tap beside the picker still reaches the background";
}

// Hours and minutes, as the reminder times' sheet shows them.
struct PickerTurns : Popups {
    std::shared_ptr<PickerView> picker = PickerView::make({0, 300, 375, 0});
    double row = 0;
    // The same band centre as above. hours and minutes are tap points on the left and right
    // wheels.
    double middle = 300 + PickerView::standardHeight / 2;
    Point hours{90, middle};
    Point minutes{280, middle};
    void SetUp() override {
        Popups::SetUp();
        // The two wheels are filled with two-digit labels: 00 to 23 for hours, 00 to 59 for
        // minutes.
        listener->wheels.assign(2, {});
        for (int i = 0; i < 60; ++i) {
            const std::string text = (i < 10 ? "0" : "") + std::to_string(i);
            if (i < 24) {
                listener->wheels[0].push_back(text);
            }
            listener->wheels[1].push_back(text);
        }
        picker->setDataSource(listener);
        picker->setDelegate(listener);
        screen->view()->addSubview(picker);
        sim.window()->layoutIfNeeded();
        // Row height is known only after layout, so it is read here rather than in a member
        // initialiser.
        row = picker->rowHeightForComponent(0);
    }
};

TEST_F(PickerTurns, ADragTurnsItsWheelRowByRowAndReportsOnceWhenLetGo) {
    Simulator::Drag held;
    held.hold = true;
    // Dragging up three rows while held moves the hours wheel to row 3 without reporting.
    ASSERT_TRUE(sim.dragAt(hours, {0, -3 * row}, held));
    EXPECT_EQ(picker->selectedRowInComponent(0), 3) << "the wheel follows the finger";
    EXPECT_EQ(picker->selectedRowInComponent(1), 0);
    EXPECT_FALSE(sim.findByText("03").empty());
    EXPECT_TRUE(listener->events.empty()) << "nothing is reported while the finger holds the wheel";
    sim.release();
    EXPECT_FALSE(picker->isSpinning()) << "a wheel let go at rest stays";
    EXPECT_EQ(listener->events, std::vector<std::string>{"picked 3 in 0"});

    listener->events.clear();
    // Ten rows down from row 3 would pass row 0, so the wheel stops at 0 and reports it on
    // release.
    ASSERT_TRUE(sim.dragAt(hours, {0, 10 * row}, {})); // down past the first row
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    EXPECT_EQ(listener->events, std::vector<std::string>{"picked 0 in 0"});

    listener->events.clear();
    // A drag of 0.3 of a row snaps back to the row the wheel was on.
    ASSERT_TRUE(sim.dragAt(minutes, {0, -0.3 * row}, {})); // less than half a row
    EXPECT_EQ(picker->selectedRowInComponent(1), 0);
    EXPECT_TRUE(listener->events.empty()) << "a wheel back where it was reports nothing";
}

TEST_F(PickerTurns, AFlickCoastsOnAndReportsWhereTheWheelSettles) {
    Simulator::Drag flick;
    flick.fling = true;
    // A fling up four rows leaves row 4 selected as the finger lifts, with the wheel still
    // coasting and nothing reported yet.
    ASSERT_TRUE(sim.dragAt(minutes, {0, -4 * row}, flick));
    const int letGo = picker->selectedRowInComponent(1);
    EXPECT_EQ(letGo, 4);
    EXPECT_TRUE(picker->isSpinning());
    EXPECT_TRUE(listener->events.empty());
    sim.advance(0.1);
    EXPECT_GT(picker->selectedRowInComponent(1), letGo) << "rows pass while it coasts";
    // About 0.4 s after the flick it has stopped at least three rows further on and reports once
    // where it settled.
    sim.advance(0.3);
    EXPECT_FALSE(picker->isSpinning());
    const int settled = picker->selectedRowInComponent(1);
    EXPECT_GE(settled, letGo + 3);
    EXPECT_EQ(listener->events, std::vector<std::string>{"picked " + std::to_string(settled) + " in 1"});

    // A finger catches a coasting wheel and holds it.
    listener->events.clear();
    // A downward flick, then one frame later a held drag that catches the wheel mid-coast. It
    // stays put for half a second and reports on release.
    ASSERT_TRUE(sim.dragAt(minutes, {0, 2 * row}, flick));
    EXPECT_TRUE(picker->isSpinning());
    sim.advance(1.0 / 60);
    Simulator::Drag held;
    held.hold = true;
    ASSERT_TRUE(sim.dragAt(minutes, {0, 0.2 * row}, held));
    const int caught = picker->selectedRowInComponent(1);
    EXPECT_GT(caught, 0);
    sim.advance(0.5);
    EXPECT_EQ(picker->selectedRowInComponent(1), caught) << "the finger holds it";
    sim.release();
    EXPECT_EQ(listener->events, std::vector<std::string>{"picked " + std::to_string(caught) + " in 1"});
    listener->events.clear();
    // A downward flick from the caught row coasts back, stops at row 0 and reports it.
    ASSERT_TRUE(sim.dragAt(minutes, {0, 3 * row}, flick));
    sim.advance(0.5);
    EXPECT_EQ(picker->selectedRowInComponent(1), 0) << "it coasts no further than the first row";
    EXPECT_EQ(listener->events, std::vector<std::string>{"picked 0 in 1"});
}

TEST_F(PickerTurns, TheMouseWheelTurnsTheWheelUnderItOneRowANotch) {
    // Each notch moves the wheel under the point one row in the notch's direction. Hours go 0 to 1
    // to 2, minutes stay at 0 on the -1 notch and then go 0 to 1, and hours come back from 2 to 1.
    // That gives four reports, with none for the notch that moved nothing.
    ASSERT_TRUE(sim.scrollWheel(hours, 1));
    ASSERT_TRUE(sim.scrollWheel(hours, 1));
    ASSERT_TRUE(sim.scrollWheel(minutes, -1)); // before the first row: stays
    ASSERT_TRUE(sim.scrollWheel(minutes, 1));
    ASSERT_TRUE(sim.scrollWheel(hours, -1));
    EXPECT_EQ(picker->selectedRowInComponent(0), 1);
    EXPECT_EQ(picker->selectedRowInComponent(1), 1);
    EXPECT_EQ(listener->events,
              (std::vector<std::string>{"picked 1 in 0", "picked 2 in 0", "picked 1 in 1", "picked 1 in 0"}));
    // scrollWheel returns false when no picker lies under the point.
    EXPECT_FALSE(sim.scrollWheel({90, 100}, 1)) << "beside the picker nothing takes it";
}
