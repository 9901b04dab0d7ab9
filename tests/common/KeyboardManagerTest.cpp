/*
 * Exercises KeyBoardNew, a bar with previous, next and confirm buttons that follows the keyboard.
 * The form under it has two CowTextField rows and a text-view row, all in a scroll view. The
 * fixture registers the rows with addTextFieldOrTextViewToArray and then hands the scroll view to
 * mainViewAnd. From then on the manager is the fields' delegate: it moves its bar, shrinks the
 * scroll view when a field takes focus, and forwards edits to a FormListener that logs them. The
 * tests follow frames through the show and hide animation, step the focus, feed in emoji and check
 * which fields get bound.
 */
#include "CommonFixture.h"
#include "common/CowTextField.h"
#include "common/KeyBoardNew.h"
#include "platform/ui/Keyboard.h"

#include <string>
#include <vector>

namespace {

// Logs what the manager forwards to the screen. beginEditTF and endEditTF come only for text
// fields, so focus moving onto or off the text view leaves no entry.
struct FormListener : keyBoardDelegateNew {
    std::vector<std::string> events;
    void beginEditTF(platform::TextField& field) override {
        events.push_back("begin " + field.placeholder());
    }
    void endEditTF(platform::TextField& field) override { events.push_back("end " + field.placeholder()); }
    bool TV(platform::TextView& view, platform::TextRange, const std::string& text) override {
        events.push_back("should [" + view.text() + "] + " + text);
        return false;
    }
    void changeTV(platform::TextView& view) override { events.push_back("changed [" + view.text() + "]"); }
};

// A form of three rows (the last a text view in a plain row) in a scroll view below the bar.
class KeyboardManager : public CommonFixture {
protected:
    void SetUp() override {
        CommonFixture::SetUp();
        startPhone({320, 568});
        scroll = platform::ScrollView::make({0, 64, 320, 504});
        scroll->setContentSize({320, 600});
        screenView()->addSubview(scroll);
        manager = KeyBoardNew::make();
        manager->setBoardDelegate(listener);
        screenView()->addSubview(manager);
        for (int i = 0; i < 2; ++i) {
            auto row = CowTextField::make({0, 100.0 + 60 * i, 320, 50});
            row->textFieldContent->setPlaceholder("field " + std::to_string(i));
            scroll->addSubview(row);
            // The rows are registered in order, which fixes the indices 0, 1 and 2 that previous
            // and next step through.
            manager->addTextFieldOrTextViewToArray(row);
            fields.push_back(row->textFieldContent);
        }
        auto row = platform::View::make({0, 220, 320, 100});
        textView = platform::TextView::make({10, 0, 300, 100});
        row->addSubview(textView);
        scroll->addSubview(row);
        manager->addTextFieldOrTextViewToArray(row);
        // Called after the rows are registered; the nested-field test calls it again after adding
        // a row.
        manager->mainViewAnd(scroll);
    }
    // The frame as drawn at the current uptime, which lags the model frame while an animation
    // runs.
    platform::Rect presented(const platform::View& view) { return view.presentationFrame(now()); }

    std::shared_ptr<platform::ScrollView> scroll;
    std::shared_ptr<KeyBoardNew> manager;
    std::shared_ptr<FormListener> listener = std::make_shared<FormListener>();
    std::vector<std::shared_ptr<platform::TextField>> fields;
    std::shared_ptr<platform::TextView> textView;
};

TEST_F(KeyboardManager, theBarRidesOnTheKeyboardAndConfirmPutsItAway) {
    // While hidden, the 40-point bar waits just below the 568-point screen.
    EXPECT_EQ(manager->frame(), platform::Rect(0, 568, 320, 40));
    struct Expected {
        int tag;
        platform::Rect frame;
        const char* image; // null: a title instead
    };
    const Expected buttons[] = {{KeyBoardNew::ConfirmTag, {250, 0, 60, 40}, nullptr},
                                {KeyBoardNew::PreviousTag, {10, 0, 50, 40}, "S_jian2"},
                                {KeyBoardNew::NextTag, {70, 0, 50, 40}, "S_jian1"}};
    for (const auto& expected : buttons) {
        auto button = std::dynamic_pointer_cast<platform::Button>(manager->viewWithTag(expected.tag));
        ASSERT_NE(button, nullptr) << expected.tag;
        EXPECT_EQ(button->frame(), expected.frame) << expected.tag;
        if (expected.image) {
            ASSERT_NE(button->currentImage(), nullptr);
            EXPECT_EQ(button->currentImage()->name(), expected.image);
        } else {
            EXPECT_EQ(button->currentTitle(), "确认");
        }
    }
    ASSERT_TRUE(sim->tap(fields[0]));
    // The keyboard takes 216 points, so the bar sits at 568 − 216 − 40 = 312, and the scroll view
    // ends at the bar: 312 − 64 = 248.
    EXPECT_EQ(manager->frame(), platform::Rect(0, 312, 320, 40));
    EXPECT_EQ(scroll->frame(), platform::Rect(0, 64, 320, 248));

    ASSERT_TRUE(sim->tap("确认"));
    EXPECT_FALSE(fields[0]->isFirstResponder());
    EXPECT_FALSE(platform::Keyboard::isVisible());
    // The model is restored at once; the eye sees it go over 0.25 s.
    EXPECT_EQ(scroll->frame(), platform::Rect(0, 64, 320, 504));
    EXPECT_DOUBLE_EQ(presented(*scroll).height(), 248);
    // Halfway through the 0.25 s animation, the drawn height lies between the two.
    sim->advance(0.125);
    EXPECT_GT(presented(*scroll).height(), 248);
    EXPECT_LT(presented(*scroll).height(), 504);
    EXPECT_GT(presented(*manager).minY(), 312);
    sim->advance(0.125);
    EXPECT_DOUBLE_EQ(presented(*scroll).height(), 504);
    EXPECT_DOUBLE_EQ(presented(*manager).minY(), 568);
}

// A double click on "确认": the form comes back under the bar at once, but the second click
// lands on the bar as it slides away; once it has gone, the form takes clicks there again.
TEST_F(KeyboardManager, theSecondClickOfADoubleClickOnConfirmReachesNothingUnderTheBar) {
    ASSERT_TRUE(sim->tap(fields[0]));
    const auto confirm = manager->viewWithTag(KeyBoardNew::ConfirmTag);
    ASSERT_NE(confirm, nullptr);
    // Over the text view's row once the form has its full height again.
    const platform::Point at = confirm->convertRect(confirm->bounds(), nullptr).center();
    ASSERT_TRUE(sim->tapAt(at));
    ASSERT_FALSE(platform::Keyboard::isVisible());
    // 0.08 s is inside the bar's 0.25 s slide; the tap must not reach the text view then.
    sim->advance(0.08);
    ASSERT_TRUE(sim->tapAt(at));
    EXPECT_FALSE(textView->isFirstResponder()) << "the form under the bar took the second click";
    EXPECT_FALSE(platform::Keyboard::isVisible());
    sim->advance(1);
    ASSERT_TRUE(sim->tapAt(at));
    EXPECT_TRUE(textView->isFirstResponder());
}

TEST_F(KeyboardManager, previousAndNextStepThroughTheFieldsAndStopAtTheEnds) {
    struct Expect {
        int index;
        bool previous;
        bool next;
    };
    // An arrow is enabled unless the focus sits at that end: index 0 disables previous, and index
    // 2 disables next.
    auto check = [&](Expect e) {
        EXPECT_EQ(manager->currentIndex(), e.index);
        EXPECT_EQ(manager->previousButton()->isUserInteractionEnabled(), e.previous) << e.index;
        EXPECT_EQ(manager->nextButton()->isUserInteractionEnabled(), e.next) << e.index;
    };
    ASSERT_TRUE(sim->tap(textView));
    check({2, true, false});
    ASSERT_TRUE(sim->tap(manager->previousButton()));
    EXPECT_TRUE(fields[1]->isFirstResponder());
    check({1, true, true});
    ASSERT_TRUE(sim->tap(manager->previousButton()));
    EXPECT_TRUE(fields[0]->isFirstResponder());
    check({0, false, true});
    // A disabled arrow lets the tap fall on the bar: nothing moves.
    ASSERT_TRUE(sim->tapAt(
        manager->previousButton()->convertRect(manager->previousButton()->bounds(), nullptr).center()));
    EXPECT_TRUE(fields[0]->isFirstResponder());
    ASSERT_TRUE(sim->tap(manager->nextButton()));
    EXPECT_TRUE(fields[1]->isFirstResponder());
    // Tapping the text view adds nothing. Each arrow step logs the end of the field being left,
    // when it is a field, and then the begin of the new one.
    EXPECT_EQ(listener->events, (std::vector<std::string>{"begin field 1", "end field 1", "begin field 0",
                                                          "end field 0", "begin field 1"}));
}

TEST_F(KeyboardManager, emojiIsRefusedWithoutTellingTheScreen) {
    ASSERT_TRUE(sim->tap(fields[0]));
    // Typing drops the emoji but keeps the characters around it, and a pasted emoji is refused
    // whole.
    ASSERT_TRUE(sim->type("a😀1"));
    ASSERT_TRUE(sim->paste("🚗"));
    EXPECT_EQ(fields[0]->text(), "a1");

    ASSERT_TRUE(sim->tap(textView));
    listener->events.clear();
    // An emoji pasted into the text view is refused before the screen's TV is asked, so no event
    // appears.
    ASSERT_TRUE(sim->paste("😀"));
    EXPECT_EQ(textView->text(), "");
    EXPECT_TRUE(listener->events.empty());
    ASSERT_TRUE(sim->type("x"));
    EXPECT_EQ(textView->text(), "x") << "the screen's answer does not matter";
    // For plain text, the screen is asked first and then told of the change.
    EXPECT_EQ(listener->events, (std::vector<std::string>{"should [] + x", "changed [x]"}));
}

TEST_F(KeyboardManager, aManagerWithoutRowsIgnoresTheKeyboard) {
    auto bare = KeyBoardNew::make();
    screenView()->addSubview(bare);
    bare->mainViewAnd(scroll);
    auto field = platform::TextField::make({0, 10, 100, 30});
    screenView()->addSubview(field);
    ASSERT_TRUE(sim->tap(field));
    // Bound to no rows, the bar stays below the screen even with the keyboard up.
    EXPECT_EQ(bare->frame(), platform::Rect(0, 568, 320, 40));
}

TEST_F(KeyboardManager, aFieldNestedDeeperThanTheRowIsNotBound) {
    auto row = platform::View::make({0, 400, 320, 50});
    auto inner = platform::View::make({0, 0, 320, 50});
    auto deep = platform::TextField::make({0, 0, 320, 50});
    inner->addSubview(deep);
    row->addSubview(inner);
    scroll->addSubview(row);
    manager->addTextFieldOrTextViewToArray(row);
    manager->mainViewAnd(scroll);
    // Only direct subviews of a registered row are bound. The field two levels down keeps no
    // delegate, while the earlier rows' fields keep the manager.
    EXPECT_EQ(deep->delegate(), nullptr);
    EXPECT_EQ(fields[0]->delegate(), manager);
}

TEST_F(KeyboardManager, aRowOnANarrowScreenPutsItsFieldAfterTitleAndSeparator) {
    auto row = CowTextField::make({0, 100, 300, 50});
    // On a 300-point row, the title runs from 5 to 75 and the separator sits at 80. The field runs
    // from 85.5 to 290, leaving a 10-point right margin: 300 − 85.5 − 10 = 204.5.
    EXPECT_EQ(row->labelTitle->frame(), platform::Rect(5, 0, 70, 50));
    EXPECT_EQ(row->labelLine->frame(), platform::Rect(80, 0, 0.5, 50));
    EXPECT_EQ(row->textFieldContent->frame(), platform::Rect(85.5, 0, 204.5, 50));
}

} // namespace
