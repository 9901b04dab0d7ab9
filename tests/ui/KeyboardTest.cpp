/*
 * Exercises text editing through a Simulator with a 320 by 568 screen: focus moving between two
 * text fields (tags 1 and 2) and a text view (tag 3), the keyboard show and hide notifications,
 * delegate checks with UTF-16 ranges, paste handling, secure text, the clear button and the
 * per-field keyboard layouts. Every field delegates to one Journal that writes into the fixture's
 * events log, and the fixture also logs the keyboard notifications there with their end frames. As
 * a result, each test can compare the whole sequence of delegate calls and keyboard notices as one
 * list.
 */
#include "platform/ui/Keyboard.h"

#include "platform/core/NotificationCenter.h"
#include "platform/testing/Simulator.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace platform;
using platform::testing::Simulator;

namespace {

// Logs every editing event of the fields it serves, and refuses one replacement.
struct Journal : TextFieldDelegate, TextViewDelegate {
    // The Journal writes into a log that it does not own; the fixture that owns the log also owns
    // the Journal.
    std::vector<std::string>* events;
    std::string refused = "😀";
    explicit Journal(std::vector<std::string>* log) : events(log) {}
    static std::string name(const View& view) { return std::string("#").append(std::to_string(view.tag())); }
    void textFieldDidBeginEditing(TextField& f) override { events->push_back("begin " + name(f)); }
    void textFieldDidEndEditing(TextField& f) override { events->push_back("end " + name(f)); }
    // Logs the range as location+length in UTF-16 units, together with the new text, and refuses
    // only the exact string in refused.
    bool shouldChangeCharactersInRange(TextField& f, TextRange range, const std::string& text) override {
        events->push_back("change " + name(f) + " " + std::to_string(range.location) + "+" +
                          std::to_string(range.length) + " '" + text + "'");
        return text != refused;
    }
    bool textFieldShouldReturn(TextField& f) override {
        events->push_back("return " + name(f));
        return true;
    }
    bool clears = true;
    bool textFieldShouldClear(TextField& f) override {
        events->push_back("should clear " + name(f));
        return clears;
    }
    void textViewDidBeginEditing(TextView& v) override { events->push_back("begin " + name(v)); }
    void textViewDidEndEditing(TextView& v) override { events->push_back("end " + name(v)); }
    // Unlike the field's check, this one logs no range, only that the question was asked; refusing
    // still blocks the change.
    bool shouldChangeTextInRange(TextView& v, TextRange, const std::string& text) override {
        events->push_back("should change " + name(v));
        return text != refused;
    }
    void textViewDidChange(TextView& v) override { events->push_back("did change " + name(v)); }
};

struct Form : ::testing::Test {
    Simulator sim{{320, 568}};
    std::shared_ptr<ViewController> controller = std::make_shared<ViewController>();
    std::vector<std::string> events;
    // Members are built in declaration order, so the journal must stay above account and password,
    // whose field() calls hand it out as their delegate.
    std::shared_ptr<Journal> journal = std::make_shared<Journal>(&events);
    std::shared_ptr<TextField> account = field(1, 100);
    std::shared_ptr<TextField> password = field(2, 150);
    // The text view has no tag yet at this point; SetUp gives it tag 3 before it is added.
    std::shared_ptr<TextView> notes = TextView::make({10, 200, 300, 80});
    std::vector<NotificationCenter::Token> tokens;

    std::shared_ptr<TextField> field(int tag, double y) {
        auto made = TextField::make({85.5, y, 224.5, 44});
        made->setTag(tag);
        made->setDelegate(journal);
        return made;
    }
    void SetUp() override {
        sim.show(controller);
        for (auto& f : {account, password}) {
            controller->view()->addSubview(f);
        }
        notes->setTag(3);
        notes->setDelegate(journal);
        controller->view()->addSubview(notes);
        // Each observer captures this, so its token is kept and removed in TearDown; otherwise the
        // process-wide default center would call into a destroyed fixture.
        for (const char* name : {Keyboard::willShowNotification, Keyboard::willHideNotification}) {
            tokens.push_back(
                NotificationCenter::defaultCenter().addObserver(name, [this](const Notification& n) {
                    Rect end = Keyboard::frameEnd(n.userInfo);
                    events.push_back(n.name + " " + end.description());
                }));
        }
    }
    void TearDown() override {
        for (auto token : tokens) {
            NotificationCenter::defaultCenter().removeObserver(token);
        }
    }
};

} // namespace

TEST_F(Form, FocusMovesWithEndBeforeBeginAndKeyboardNotices) {
    ASSERT_TRUE(sim.tap(account));
    ASSERT_TRUE(sim.tap(password));
    password->resignFirstResponder();
    // A keyboard 216 points tall on a 568-point screen ends at y 568 - 216 = 352 when shown, and
    // at y 568, just below the screen, when hidden. The field losing focus ends its editing before
    // the next one begins.
    EXPECT_EQ(events, (std::vector<std::string>{
                          "begin #1", "KeyboardWillShowNotification (0, 352, 320, 216)", // bottom 216 points
                          "end #1", "begin #2", "KeyboardWillShowNotification (0, 352, 320, 216)", "end #2",
                          "KeyboardWillHideNotification (0, 568, 320, 216)"}));
    EXPECT_FALSE(Keyboard::isVisible());
    EXPECT_EQ(Responder::current(), nullptr);
}

TEST_F(Form, TypingAndDeletingGoThroughTheDelegateInUtf16Ranges) {
    ASSERT_TRUE(sim.tap(account));
    events.clear();
    // Offsets count UTF-16 units: 'a' goes in at 0 and '中' at 1; the emoji is refused at 2, so 'b'
    // also goes in at 2. The backspace then asks to replace 2+1.
    ASSERT_TRUE(sim.type("a中😀b"));
    EXPECT_EQ(account->text(), "a中b"); // the emoji key was refused
    ASSERT_TRUE(sim.deleteBackward());
    EXPECT_EQ(account->text(), "a中");
    EXPECT_EQ(events,
              (std::vector<std::string>{"change #1 0+0 'a'", "change #1 1+0 '中'", "change #1 2+0 '😀'",
                                        "change #1 2+0 'b'", "change #1 2+1 ''"}));
    journal->refused = "nothing refused";
    account->setText("x😀");
    // The emoji takes two UTF-16 units, so one backspace must remove both to leave "x".
    ASSERT_TRUE(sim.deleteBackward());
    EXPECT_EQ(account->text(), "x"); // a surrogate pair goes in one backspace
    ASSERT_TRUE(sim.pressReturn());
    EXPECT_EQ(events.back(), "return #1");
}

TEST_F(Form, TextViewReportsShouldChangeThenDidChange) {
    ASSERT_TRUE(sim.tap(notes));
    events.clear();
    ASSERT_TRUE(sim.paste("服务很好"));
    EXPECT_EQ(events, (std::vector<std::string>{"should change #3", "did change #3"}));
    ASSERT_TRUE(sim.type("😀"));
    // The emoji is refused by the delegate, so the text is unchanged and no "did change" follows
    // the "should change".
    EXPECT_EQ(notes->text(), "服务很好");
    EXPECT_EQ(events.back(), "should change #3");
}

TEST_F(Form, OneLineFieldsTakePastedLineBreaksAsBlanksAndTextViewsKeepThem) {
    ASSERT_TRUE(sim.tap(account));
    events.clear();
    ASSERT_TRUE(sim.paste("138\n1111\r\n2222\r3\u2028"));
    // Each of "\n", "\r\n", "\r" and U+2028 becomes exactly one blank, so "\r\n" gives one space,
    // not two.
    EXPECT_EQ(account->text(), "138 1111 2222 3 ");
    // The delegate is asked about what would go in.
    EXPECT_EQ(events, std::vector<std::string>{"change #1 0+0 '138 1111 2222 3 '"});
    ASSERT_TRUE(sim.tap(notes));
    ASSERT_TRUE(sim.paste("第一行\n第二行"));
    EXPECT_EQ(notes->text(), "第一行\n第二行");
}

TEST_F(Form, ARefusingDelegateKeepsFocusOutAndTypingNeedsAField) {
    struct Closed : TextFieldDelegate {
        bool textFieldShouldBeginEditing(TextField&) override { return false; }
    };
    auto closed = std::make_shared<Closed>();
    account->setDelegate(closed);
    ASSERT_TRUE(sim.tap(account));
    EXPECT_FALSE(account->isFirstResponder());
    // Since no field holds focus, typing fails, and no keyboard notice or delegate call appears in
    // the log.
    EXPECT_FALSE(sim.type("abc"));
    EXPECT_TRUE(events.empty());
}

TEST_F(Form, SecureTextAndPlaceholdersShowAsPainted) {
    password->setSecureTextEntry(true);
    password->setPlaceholder("请输入6-20位的数字或者字母");
    EXPECT_EQ(password->visibleText(), "请输入6-20位的数字或者字母");
    password->setText("abc1");
    // In secure entry each character shows as one bullet, so four characters give four bullets;
    // the placeholder shows only while the text is empty.
    EXPECT_EQ(password->visibleText(), "••••");
    password->setClearButtonMode(TextFieldViewMode::WhileEditing);
    // WhileEditing shows the button only while the field holds focus, which it does not until the
    // tap below.
    EXPECT_FALSE(password->showsClearButton());
    ASSERT_TRUE(sim.tap(password));
    EXPECT_TRUE(password->showsClearButton());
    // Text lookup matches what is painted, so the bullets are found and the real text would not
    // be.
    EXPECT_FALSE(sim.findByText("••••").empty());
}

TEST_F(Form, EndEditingResignsOnlyInsideTheView) {
    ASSERT_TRUE(sim.tap(password));
    // The text view does not contain the focused password field, so the call leaves the focus
    // where it is.
    EXPECT_TRUE(notes->endEditing());
    EXPECT_TRUE(password->isFirstResponder());
    EXPECT_TRUE(controller->view()->endEditing());
    EXPECT_FALSE(password->isFirstResponder());
    EXPECT_FALSE(Keyboard::isVisible());
}

TEST_F(Form, HidingOrRemovingTheFocusedFieldLetsTheKeyboardGo) {
    ASSERT_TRUE(sim.tap(account));
    account->removeFromSuperview();
    EXPECT_FALSE(Keyboard::isVisible());
    ASSERT_TRUE(sim.tap(notes));
    // Hiding the controller's view, which is the field's superview, ends editing just as removing
    // the field does.
    notes->superview()->setHidden(true);
    EXPECT_EQ(Responder::current(), nullptr);
    EXPECT_EQ(events.back(), "KeyboardWillHideNotification (0, 568, 320, 216)");
}

// The ⓧ at the field's right end, as a finger finds it: in the middle of its tap area.
TEST_F(Form, TheClearButtonEmptiesTheFieldUnlessItsDelegateRefuses) {
    account->setClearButtonMode(TextFieldViewMode::WhileEditing);
    account->setText("13811112222");
    // The token joins the fixture's list so that TearDown also removes this observer.
    auto notice = NotificationCenter::defaultCenter().addObserver(
        TextField::textDidChangeNotification,
        [this](const Notification&) { events.push_back("text changed"); });
    tokens.push_back(notice);
    ASSERT_TRUE(sim.tap(account));
    ASSERT_TRUE(account->showsClearButton());
    const Rect button = account->clearButtonRect();
    EXPECT_EQ(button.maxX(), account->bounds().maxX());
    // The tap point is the button's centre, converted from field coordinates to window
    // coordinates, because tapAt works in window coordinates.
    const Point at = account->convertPointToWindow({button.midX(), button.midY()});

    journal->clears = false;
    events.clear();
    ASSERT_TRUE(sim.tapAt(at));
    EXPECT_EQ(account->text(), "13811112222");
    // A refusing delegate leaves the text in place, and no change notification is posted.
    EXPECT_EQ(events, std::vector<std::string>{"should clear #1"});

    journal->clears = true;
    events.clear();
    ASSERT_TRUE(sim.tapAt(at));
    EXPECT_EQ(account->text(), "");
    EXPECT_EQ(events, (std::vector<std::string>{"should clear #1", "text changed"}));
    EXPECT_TRUE(account->isFirstResponder());
    // The field stays focused, but now that it is empty the WhileEditing clear button is gone.
    EXPECT_FALSE(account->showsClearButton());
    ASSERT_TRUE(sim.type("139"));
    EXPECT_EQ(account->text(), "139"); // typing starts afresh, not after the old text

    // Beside the button the tap only edits, as on an empty field the button's place does.
    events.clear();
    ASSERT_TRUE(sim.tapAt(account->convertPointToWindow({10, 22})));
    ASSERT_TRUE(sim.tap(password));
    // The account field is no longer editing after the tap on password, so the clear button is not
    // shown and a tap at its place only starts editing again.
    ASSERT_TRUE(sim.tapAt(at));
    EXPECT_EQ(account->text(), "139");
    EXPECT_TRUE(std::find(events.begin(), events.end(), "should clear #1") == events.end());
}

namespace {
// Keeps only each key's label, so whole layouts can be compared as lists of strings.
std::vector<std::string> labelsOf(const std::vector<Keyboard::Key>& keys) {
    std::vector<std::string> labels;
    for (const auto& key : keys) {
        labels.push_back(key.label);
    }
    return labels;
}
} // namespace

// A price field asks for the decimal pad: the keyboard shows it and types nothing else, neither
// from its keys nor from a typist; the other fields keep the letters.
TEST_F(Form, EachFieldGetsTheKeyboardItsTypeAsksForAndAPadTypesOnlyItsKeys) {
    // The letter layout at the screen's 320-point width is taken as the expected list for every
    // type that is not a pad.
    const std::vector<std::string> letters = labelsOf(Keyboard::keys(KeyboardType::Default, 320));
    struct Case {
        KeyboardType type;
        std::vector<std::string> labels;
    };
    const std::vector<Case> cases = {
        {KeyboardType::NumberPad, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", "⌫"}},
        {KeyboardType::DecimalPad, {"1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "0", "⌫"}},
        {KeyboardType::PhonePad, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "+", "0", "⌫"}},
        {KeyboardType::Default, letters},
        {KeyboardType::EmailAddress, letters},
        {KeyboardType::NumbersAndPunctuation, letters},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        account->setKeyboardType(c.type);
        ASSERT_TRUE(sim.tap(account));
        EXPECT_EQ(Keyboard::type(), c.type);
        EXPECT_EQ(labelsOf(Keyboard::keys()), c.labels);
        for (const auto& key : Keyboard::keys()) {
            const Rect area = Keyboard::view()->bounds();
            // The 1e-9 slack allows for rounding when the keyboard width is divided among the
            // keys.
            EXPECT_TRUE(key.frame.x() >= 0 && key.frame.y() >= 0 && key.frame.maxX() <= area.maxX() + 1e-9 &&
                        key.frame.maxY() <= area.maxY() + 1e-9)
                << key.label << " " << key.frame.description();
        }
        // Resigning here makes the next tap show the keyboard anew, with the next case's type.
        account->resignFirstResponder();
    }

    account->setKeyboardType(KeyboardType::DecimalPad);
    account->setText("");
    ASSERT_TRUE(sim.tap(account));
    // The backspace removes the '9', so the keys typed leave "12.0".
    for (const char* key : {"1", "2", "9", "⌫", ".", "0"}) {
        ASSERT_TRUE(sim.tapKey(key)) << key;
    }
    EXPECT_EQ(account->text(), "12.0");
    EXPECT_FALSE(sim.tapKey("q")) << "the pad shows no letters";
    EXPECT_FALSE(sim.type("3a元5")) << "a typist's letters find no key";
    // Typing goes on past a character that finds no key: "3" and "5" go in, "a" and "元" are
    // dropped, and the call reports false.
    EXPECT_EQ(account->text(), "12.035");
    events.clear();
    // Point (2, 2) lies inside the keyboard view but outside every key, so nothing is typed.
    ASSERT_TRUE(sim.tapAt(Keyboard::view()->convertPointToWindow({2, 2}))); // between the keys
    EXPECT_EQ(account->text(), "12.035");
    EXPECT_TRUE(account->isFirstResponder()) << "a tap on the keyboard keeps the focus";

    ASSERT_TRUE(sim.tap(password)); // back to letters
    ASSERT_TRUE(sim.tapKey("q"));
    ASSERT_TRUE(sim.tapKey("空格"));
    ASSERT_TRUE(sim.type("中"));
    ASSERT_TRUE(sim.tapKey("换行"));
    // The space key and the return key end up as " " in the text and as a "return #2" delegate
    // call, in that order.
    EXPECT_EQ(password->text(), "q 中");
    EXPECT_EQ(events.back(), "return #2");
}
