/*
 * Tests SelectView, a dimmed full-screen sheet with a title bar and a wheel picker that slides up
 * from the bottom. PickerOwner is a view controller that the simulator shows and the sheet uses as
 * its delegate; it stores every array the sheet reports. showTime loads two wheels, hours 00–23
 * and minutes 00–59, preselects rows, shows the sheet and waits 0.2 s for it to rise. With
 * isUseBtn and isUseSelectRow both set, reports come only from the confirm button; with the flags
 * left as made, turning a wheel reports and confirming does not. The tests drive the wheels with
 * picks, drags, flings and raw touches and compare the reports with what the wheels show.
 */
#include "common/SelectView.h"

#include "CommonFixture.h"

namespace {

using platform::Value;

struct PickerOwner : platform::ViewController, SelectViewDelegate {
    std::vector<Value> reports;
    void selectRowReturnArray(const Value& texts) override { reports.push_back(texts); }
};

// Makes count zero-padded texts from 0 to count − 1: 3 gives "00", "01", "02", and 10 and above
// stay unpadded.
Value twoDigits(int count) {
    Value texts = Value::array();
    for (int i = 0; i < count; ++i) {
        std::string text = std::to_string(i);
        texts.push_back(i < 10 ? "0" + text : text);
    }
    return texts;
}

class PickerSheet : public CommonFixture {
protected:
    void SetUp() override {
        CommonFixture::SetUp();
        startPhone({320, 568});
        owner = std::make_shared<PickerOwner>();
        sim->show(owner);
        sheet = SelectView::make();
        sheet->setDelegate(owner);
        owner->view()->addSubview(sheet);
    }
    void showTime(int hour, int minute) {
        sheet->setTitle("上班时间");
        sheet->setDataWithArray(Value::array({twoDigits(24), twoDigits(60)}), hour, minute);
        sheet->show();
        sim->advance(0.2);
    }

    // The middle of a wheel's band, in window points.
    platform::Point wheelMiddle(int component) const {
        const auto& picker = *sheet->picker();
        const auto frame = picker.convertRect(picker.bounds(), nullptr);
        return {frame.minX() + frame.width() * (component + 0.5) / picker.numberOfComponents(), frame.midY()};
    }
    // Wheel 0's row height is used for both wheels.
    double rowHeight() const { return sheet->picker()->rowHeightForComponent(0); }
    // Lifted while still moving up, so the wheel coasts on to later rows.
    bool flick(int component, double rows) {
        platform::testing::Simulator::Drag fling;
        fling.fling = true;
        return sim->dragAt(wheelMiddle(component), {0, -rows * rowHeight()}, fling) &&
               sheet->picker()->isSpinning();
    }
    // Reads the title of each wheel's selected row through the sheet's own title method, so it
    // gives what the wheels show, not what was reported.
    Value shownTexts() const {
        Value texts = Value::array();
        for (int c = 0; c < sheet->picker()->numberOfComponents(); ++c) {
            texts.push_back(
                sheet->titleForRow(*sheet->picker(), sheet->picker()->selectedRowInComponent(c), c));
        }
        return texts;
    }

    std::shared_ptr<PickerOwner> owner;
    std::shared_ptr<SelectView> sheet;
};

// Confirming with untouched wheels reports the preselected rows. Cancel reports nothing, even
// after both wheels moved. A tap on the dim area above the sheet hides it without reporting.
TEST_F(PickerSheet, theReminderSettingReportsOnlyOnConfirm) {
    sheet->isUseBtn = true;
    sheet->isUseSelectRow = true;
    showTime(8, 30);
    EXPECT_EQ(sheet->picker()->selectedRowInComponent(0), 8);
    EXPECT_EQ(sheet->picker()->selectedRowInComponent(1), 30);
    EXPECT_EQ(sheet->titleLabel()->text(), "上班时间");

    ASSERT_TRUE(sim->tap("确定"));
    sim->advance(0.2);
    ASSERT_EQ(owner->reports.size(), 1u);
    EXPECT_EQ(owner->reports[0], Value::array({"08", "30"})) << "the preselected rows, untouched";
    EXPECT_TRUE(sheet->isHidden());

    showTime(8, 30);
    ASSERT_TRUE(sim->pickRow(sheet->picker(), 9, 0));
    ASSERT_TRUE(sim->pickRow(sheet->picker(), 15, 1));
    EXPECT_EQ(owner->reports.size(), 1u) << "no report while the wheels move";
    ASSERT_TRUE(sim->tap("取消"));
    sim->advance(0.2);
    EXPECT_EQ(owner->reports.size(), 1u);

    showTime(9, 15);
    ASSERT_TRUE(sim->tapAt({160, 100}));
    sim->advance(0.2);
    EXPECT_TRUE(sheet->isHidden());
    EXPECT_EQ(owner->reports.size(), 1u) << "a tap on the dim background reports nothing";
}

// One wheel is flicked and, while it still coasts, the other is dragged. The press stops the
// coast, so the flicked wheel stays on the row it showed when the drag began. The dragged wheel
// moves by exactly dragRows, and the confirmed report equals what the wheels show.
TEST_F(PickerSheet, aFlickOnOneWheelAndADragOnTheOtherConfirmWhatTheWheelsShow) {
    struct Case {
        int flicked;     // the other wheel is dragged
        double rows;     // the flick's length
        double after;    // seconds into the coast when the drag begins
        double dragRows; // up is positive
    };
    const Case cases[] = {
        {0, 3, 1.0 / 60, 2},  {0, 3, 0.1, 2}, {0, 3, 0.2, -2}, {0, 3, 0.28, 3},
        {1, 4, 1.0 / 60, -3}, {1, 4, 0.1, 2}, {1, 4, 0.2, 3},  {1, 4, 0.28, -2},
    };
    sheet->isUseBtn = true;
    sheet->isUseSelectRow = true;
    const auto& picker = sheet->picker();
    for (const Case& c : cases) {
        SCOPED_TRACE("flick on wheel " + std::to_string(c.flicked) + ", drag " + std::to_string(c.after) +
                     " s into the coast");
        // 08:10: a minute dragged down two rows lands on the hour's starting row.
        showTime(8, 10);
        owner->reports.clear();
        // Picks the wheel that was not flicked: 0 becomes 1 and 1 becomes 0.
        const int dragged = 1 - c.flicked;
        const int draggedFrom = picker->selectedRowInComponent(dragged);

        ASSERT_TRUE(flick(c.flicked, c.rows));
        sim->advance(c.after);
        ASSERT_TRUE(picker->isSpinning()) << "the drag comes within the coast";
        ASSERT_TRUE(sim->dragAt(wheelMiddle(dragged), {0, -c.dragRows * rowHeight()}, {}));
        // Read after the drag, whose press already stopped the coast.
        const int flickedAt = picker->selectedRowInComponent(c.flicked);
        sim->advance(1);
        EXPECT_FALSE(picker->isSpinning());
        EXPECT_EQ(picker->selectedRowInComponent(c.flicked), flickedAt) << "the press stopped the coast";
        EXPECT_EQ(picker->selectedRowInComponent(dragged), draggedFrom + static_cast<int>(c.dragRows));

        ASSERT_TRUE(sim->tap("确定"));
        // Waits the sheet's slide time before the report is checked.
        sim->advance(SelectView::slideSeconds);
        ASSERT_EQ(owner->reports.size(), 1u);
        EXPECT_EQ(owner->reports[0], shownTexts());
    }

    // Confirmed while a wheel still coasts: the row it shows then, and it goes no further.
    showTime(8, 10);
    owner->reports.clear();
    ASSERT_TRUE(flick(1, 4));
    sim->advance(0.1);
    ASSERT_TRUE(picker->isSpinning());
    ASSERT_TRUE(sim->tap("确定"));
    const Value shown = shownTexts();
    sim->advance(1);
    EXPECT_EQ(shownTexts(), shown);
    ASSERT_EQ(owner->reports.size(), 1u);
    EXPECT_EQ(owner->reports[0], shown);
}

// A click takes a moment between press and release; a wheel still coasting stops at the press,
// and that row is what the release confirms, and where the wheel stays as the sheet goes.
TEST_F(PickerSheet, confirmingWhileAWheelCoastsStoresWhatTheWheelsShowedAtThePress) {
    sheet->isUseBtn = true;
    sheet->isUseSelectRow = true;
    const auto& picker = sheet->picker();
    // The press is held for three lengths to check that the stop at the press lasts however long
    // the finger stays down.
    for (const double held : {0.05, 0.12, 0.25}) {
        SCOPED_TRACE("held " + std::to_string(held) + " s");
        showTime(8, 10);
        owner->reports.clear();
        ASSERT_TRUE(flick(0, 4));
        sim->advance(1.0 / 60);
        ASSERT_TRUE(picker->isSpinning());
        const auto confirm = sim->findByText("确定");
        ASSERT_FALSE(confirm.empty());
        const platform::Point at = confirm.front()->convertRect(confirm.front()->bounds(), nullptr).center();
        // Raw touches split the click so the wheels can be read between the press and the release.
        sim->window()->touchBegan(at);
        const Value pressed = shownTexts();
        sim->advance(held);
        EXPECT_EQ(shownTexts(), pressed) << "the wheel turned on under the finger";
        sim->window()->touchEnded(at);
        sim->advance(SelectView::slideSeconds);
        EXPECT_EQ(shownTexts(), pressed);
        ASSERT_EQ(owner->reports.size(), 1u);
        EXPECT_EQ(owner->reports[0], pressed);
    }
}

// Picking the same row twice gives one report, because the joined texts did not change. After new
// data at 05:00, picking minute 0 again matches the last report and stays silent; minute 7
// reports.
TEST_F(PickerSheet, wheelReportsComeOnlyWhenTheJoinedTextsChange) {
    showTime(0, 0);
    ASSERT_TRUE(sim->pickRow(sheet->picker(), 5, 0));
    ASSERT_TRUE(sim->pickRow(sheet->picker(), 5, 0));
    ASSERT_EQ(owner->reports.size(), 1u);
    EXPECT_EQ(owner->reports[0], Value::array({"05", "00"}));

    // New data: compared with the last movement, not with the preselected rows.
    showTime(5, 0);
    ASSERT_TRUE(sim->pickRow(sheet->picker(), 0, 1));
    EXPECT_EQ(owner->reports.size(), 1u);
    ASSERT_TRUE(sim->pickRow(sheet->picker(), 7, 1));
    ASSERT_EQ(owner->reports.size(), 2u);
    EXPECT_EQ(owner->reports[1], Value::array({"05", "07"}));

    ASSERT_TRUE(sim->tap("确定"));
    EXPECT_EQ(owner->reports.size(), 2u) << "confirm reports only with isUseBtn";
}

TEST_F(PickerSheet, preselectionTakesFlatDataFromTheTopAndClampsRowsPastTheEnd) {
    // A flat list of texts becomes one wheel, and the selection takes the first item, even with
    // row 1 asked for.
    sheet->setDataWithArray(Value::array({"男", "女"}), 1, 1);
    EXPECT_EQ(sheet->selection(), Value::array({"男"}));
    EXPECT_EQ(sheet->picker()->numberOfComponents(), 1);

    // Rows past the end are clamped to the last row: 99 becomes 23 and 60 becomes 59.
    sheet->setDataWithArray(Value::array({twoDigits(24), twoDigits(60)}), 99, 60);
    EXPECT_EQ(sheet->selection(), Value::array({"23", "59"}));
    EXPECT_EQ(sheet->picker()->selectedRowInComponent(0), 23);

    sheet->isUseBtn = true;
    // With empty data, the confirm reports a null value instead of an array.
    sheet->setDataWithArray(Value::array(), 0, 0);
    sheet->show();
    sim->advance(0.2);
    ASSERT_TRUE(sim->tap("确定"));
    ASSERT_EQ(owner->reports.size(), 1u);
    EXPECT_TRUE(owner->reports[0].is_null()) << "no data, no array";
}

TEST_F(PickerSheet, theSheetRisesToTheOwnersBottomAndTwoShowsKeepItThere) {
    EXPECT_TRUE(sheet->isHidden());
    EXPECT_EQ(sheet->frame(), platform::Rect(0, 0, 320, 568));
    // The panel waits just below the 568-point screen.
    EXPECT_EQ(sheet->sheet()->frame(), platform::Rect(0, 568, 320, 256));
    EXPECT_EQ(sheet->backgroundColor(), platform::Color::rgb(100, 100, 100, 0.3));
    EXPECT_EQ(sheet->titleLabel()->frame(), platform::Rect(60, 0, 200, 40));
    EXPECT_EQ(sheet->titleLabel()->text(), "设置标题");
    EXPECT_EQ(sheet->picker()->frame().origin, (platform::Point{0, 40}));
    const auto& bar = sheet->titleLabel()->superview();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->frame(), platform::Rect(0, 0, 320, 40));
    auto cancel = std::dynamic_pointer_cast<platform::Button>(bar->viewWithTag(SelectView::cancelTag));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->currentTitle(), "取消");
    EXPECT_EQ(cancel->frame(), platform::Rect(10, 0, 50, 40));
    showTime(1, 1);
    EXPECT_FALSE(sheet->isHidden());
    // Risen, the panel's top is at 568 − 255 = 313; a second show leaves it there.
    EXPECT_EQ(sheet->sheet()->frame().minY(), 568 - 255);
    sheet->show();
    sim->advance(0.2);
    EXPECT_EQ(sheet->sheet()->frame().minY(), 568 - 255);
}

// A double click on what opens the sheet: its second click lands on the dimmed screen as the sheet
// rises, and leaves it up; once it has risen, a click there puts it away.
TEST_F(PickerSheet, theSecondClickOfADoubleClickThatOpensItLeavesItUp) {
    // A tap on the dimmed screen 0.03 s into the rise leaves the sheet up, while the same tap
    // after it has fully risen hides it.
    const platform::Point dimmed{160, 150};
    sheet->setDataWithArray(Value::array({twoDigits(24), twoDigits(60)}), 8, 10);
    sheet->show();
    sim->advance(0.03);
    ASSERT_TRUE(sim->tapAt(dimmed));
    sim->advance(1);
    EXPECT_FALSE(sheet->isHidden()) << "the second click put the sheet away";
    EXPECT_EQ(sheet->sheet()->frame().minY(), 568 - 255);
    ASSERT_TRUE(sim->tapAt(dimmed));
    sim->advance(1);
    EXPECT_TRUE(sheet->isHidden());
}

} // namespace
