#include "platform/testing/Simulator.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextBoundaries.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <glib.h>
#include <gtest/gtest.h>

using namespace platform;
using platform::testing::Simulator;

namespace {

using Move = TextInput::CaretMove;

// A text with the caret marked by "|": the text, and the caret's byte index.
struct Marked {
    std::string text;
    std::size_t caret = 0;
};

Marked unmark(const std::string& marked) {
    const std::size_t at = marked.find('|');
    std::string text = marked;
    text.erase(at, 1);
    return {text, at};
}

std::string mark(const std::string& text, std::size_t caret) {
    return text.substr(0, caret) + "|" + text.substr(caret);
}

// One step of a typist: a key that moves the caret, or an edit.
struct Step {
    enum class Kind { Move, Type, Backspace, Delete, Paste, Return } kind;
    Move move = Move::Left;
    std::string text;
};
Step key(Move move) {
    return {Step::Kind::Move, move, {}};
}
Step typed(std::string text) {
    return {Step::Kind::Type, Move::Left, std::move(text)};
}
Step pasted(std::string text) {
    return {Step::Kind::Paste, Move::Left, std::move(text)};
}
const Step backspace{Step::Kind::Backspace, Move::Left, {}};
const Step deleteKey{Step::Kind::Delete, Move::Left, {}};
const Step returnKey{Step::Kind::Return, Move::Left, {}};

// Remembers the ranges its input was asked about, as the phone's delegate sees them.
struct Ranges : TextFieldDelegate, TextViewDelegate {
    std::vector<std::string> asked;
    void note(TextRange range, const std::string& text) {
        asked.push_back(std::to_string(range.location) + "+" + std::to_string(range.length) + " '" + text +
                        "'");
    }
    bool shouldChangeCharactersInRange(TextField&, TextRange range, const std::string& text) override {
        note(range, text);
        return true;
    }
    bool shouldChangeTextInRange(TextView&, TextRange range, const std::string& text) override {
        note(range, text);
        return true;
    }
};

struct Case {
    const char* what;
    std::string before;
    std::vector<Step> steps;
    std::string after;
};

class Caret : public ::testing::Test {
protected:
    Simulator sim{{320, 568}};
    std::shared_ptr<ViewController> controller = std::make_shared<ViewController>();
    std::shared_ptr<TextField> field = TextField::make({10, 60, 300, 44});
    // Wide enough for every line of the cases below; the wrapping case sets its own width.
    std::shared_ptr<TextView> box = TextView::make({10, 120, 300, 100});
    std::shared_ptr<Ranges> ranges = std::make_shared<Ranges>();

    void SetUp() override {
        sim.show(controller);
        controller->view()->addSubview(field);
        controller->view()->addSubview(box);
        field->setDelegate(ranges);
        box->setDelegate(ranges);
    }
    template <class Input> void focus(Input& input, const std::string& marked) {
        const Marked start = unmark(marked);
        input.setText(start.text);
        ASSERT_TRUE(input.becomeFirstResponder());
        input.setSelectedRange({TextBoundaries::utf16Offset(start.text, start.caret), 0});
        ASSERT_EQ(input.caretIndex(), start.caret) << "the case's caret is not between two characters";
    }
    // Each case from its own text and caret: the text and caret after its steps.
    template <class Input> void check(Input& input, const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            focus(input, c.before);
            run(input, c.steps);
            EXPECT_EQ(mark(input.text(), input.caretIndex()), c.after);
        }
    }
    static void run(TextInput& input, const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            switch (step.kind) {
            case Step::Kind::Move:
                input.moveCaret(step.move);
                break;
            case Step::Kind::Type:
                input.insertText(step.text);
                break;
            case Step::Kind::Backspace:
                input.deleteBackward();
                break;
            case Step::Kind::Delete:
                input.deleteForward();
                break;
            case Step::Kind::Paste:
                input.paste(step.text);
                break;
            case Step::Kind::Return:
                input.returnKey();
                break;
            }
        }
    }
};

} // namespace

TEST_F(Caret, movesAndEditsInAFieldActAtTheCaretAndNeverSplitACharacter) {
    const std::vector<Case> cases = {
        {"left moves back one character", "abc|", {key(Move::Left)}, "ab|c"},
        {"left at the start stays", "|abc", {key(Move::Left)}, "|abc"},
        {"right at the end stays", "abc|", {key(Move::Right)}, "abc|"},
        {"a Chinese character is one step", "中文|", {key(Move::Left)}, "中|文"},
        {"an emoji with a skin tone is one step", "a👍🏽|", {key(Move::Left)}, "a|👍🏽"},
        {"a family joined by zero-width joiners is one step",
         "👨‍👩‍👧|x",
         {key(Move::Left)},
         "|👨‍👩‍👧x"},
        {"a flag is one step", "|🇨🇳x", {key(Move::Right)}, "🇨🇳|x"},
        {"a letter and its accent are one step", "e\u0301|", {key(Move::Left)}, "|e\u0301"},
        {"typing goes in at the caret", "a|c", {typed("b")}, "ab|c"},
        {"backspace removes the character before the caret", "a中|b", {backspace}, "a|b"},
        {"backspace removes a whole emoji", "x😀|y", {backspace}, "x|y"},
        {"backspace at the start removes nothing", "|ab", {backspace}, "|ab"},
        {"delete removes the character after the caret", "a|中b", {deleteKey}, "a|b"},
        {"delete removes a whole flag", "a|🇨🇳b", {deleteKey}, "a|b"},
        {"delete at the end removes nothing", "ab|", {deleteKey}, "ab|"},
        {"a paste goes in at the caret as one change", "a|b", {pasted("师傅")}, "a师傅|b"},
        // One line holds no line break, pasted in the middle as at the end.
        {"a pasted line break is a blank", "a|b", {pasted("1\n2")}, "a1 2|b"},
        {"home and up go to the start", "ab|c", {key(Move::LineStart), typed("x")}, "x|abc"},
        {"end and down go to the end", "a|bc", {key(Move::Down), typed("x")}, "abcx|"},
        {"left then typing mends a typo",
         "teh|",
         {key(Move::Left), backspace, key(Move::Right), typed("e")},
         "the|"},
    };
    check(*field, cases);
}

// Lines of the same full-width characters, so a column is the same x on every line.
TEST_F(Caret, movesAndEditsInATextViewFollowItsLines) {
    const std::vector<Case> cases = {
        {"up keeps the column", "一二\n三|四", {key(Move::Up)}, "一|二\n三四"},
        {"down keeps the column", "一|二\n三四", {key(Move::Down)}, "一二\n三|四"},
        {"down onto a shorter line goes to its end", "一二|三\n四", {key(Move::Down)}, "一二三\n四|"},
        {"and back up finds the column it came from",
         "一二|三\n四",
         {key(Move::Down), key(Move::Up)},
         "一二|三\n四"},
        {"up on the first line goes to the start", "一|二\n三", {key(Move::Up)}, "|一二\n三"},
        {"down on the last line goes to the end", "一\n二|三", {key(Move::Down)}, "一\n二三|"},
        {"home goes to the start of the caret's line", "一二\n三|四", {key(Move::LineStart)}, "一二\n|三四"},
        {"end stops before the line break", "一|二\n三四", {key(Move::LineEnd)}, "一二|\n三四"},
        {"left goes over a line break", "一\n|二", {key(Move::Left)}, "一|\n二"},
        {"return breaks the line at the caret", "一二|三", {returnKey}, "一二\n|三"},
        {"a paste keeps its line breaks", "一|二", {pasted("a\nb")}, "一a\nb|二"},
        {"backspace joins two lines", "一\n|二", {backspace}, "一|二"},
        {"delete joins two lines", "一|\n二", {deleteKey}, "一|二"},
    };
    check(*box, cases);
}

// The phone's delegate counts in UTF-16 units: an emoji before the caret is two of them.
TEST_F(Caret, theDelegateIsAskedAboutTheCaretsPlaceInUtf16Units) {
    focus(*field, "中😀|x");
    EXPECT_EQ(field->selectedRange(), (TextRange{3, 0}));
    run(*field, {typed("y"), backspace, backspace, deleteKey});
    focus(*box, "a\n😀|b");
    run(*box, {typed("c"), pasted("de")});
    EXPECT_EQ(ranges->asked,
              (std::vector<std::string>{"3+0 'y'", "3+1 ''", "1+2 ''", "1+1 ''", "4+0 'c'", "5+0 'de'"}));
    EXPECT_EQ(field->text(), "中");
    EXPECT_EQ(box->text(), "a\n😀cdeb");
}

// A delegate that sets a text of its own while it is asked, then agrees: the edit's place, counted
// in the old text, may fall inside a character of the new one, and the text must stay whole UTF-8.
TEST_F(Caret, aDelegateThatSetsTheTextWhileAskedLeavesItWholeCharacters) {
    struct Resets : TextFieldDelegate, TextViewDelegate {
        bool shouldChangeCharactersInRange(TextField& field, TextRange, const std::string&) override {
            field.setText("一二");
            return true;
        }
        bool shouldChangeTextInRange(TextView& view, TextRange, const std::string&) override {
            view.setText("一二");
            return true;
        }
    };
    auto resets = std::make_shared<Resets>();
    field->setDelegate(resets);
    box->setDelegate(resets);
    // Four bytes in: inside "二", which takes bytes 3 to 5.
    focus(*field, "abcd|");
    field->insertText("x");
    EXPECT_TRUE(g_utf8_validate(field->text().c_str(), -1, nullptr)) << field->text();
    EXPECT_EQ(mark(field->text(), field->caretIndex()), "一x|二");
    focus(*box, "abcd|e");
    box->deleteForward();
    EXPECT_TRUE(g_utf8_validate(box->text().c_str(), -1, nullptr)) << box->text();
    EXPECT_EQ(mark(box->text(), box->caretIndex()), "一|二");
}

// A pad types only its keys, and a paste is held to the same: a price takes no letters.
TEST_F(Caret, aPasteIntoAPadFieldMustBeTheKeysOfThePad) {
    field->setKeyboardType(KeyboardType::DecimalPad);
    ASSERT_TRUE(sim.tap(field));
    EXPECT_FALSE(sim.paste("12元"));
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(sim.paste("12.5"));
    EXPECT_EQ(field->text(), "12.5");
}

// Code that sets the text leaves the caret after it, as on the phone.
TEST_F(Caret, settingTheTextPutsTheCaretAtItsEnd) {
    focus(*field, "a|b");
    field->setText("xyz");
    EXPECT_EQ(field->caretIndex(), 3u);
    focus(*box, "a|b");
    box->setText("一二");
    EXPECT_EQ(box->caretIndex(), std::string("一二").size());
}

// A tap puts the caret between the characters it falls between, in a field and in a text view's
// lines; past a line's end the caret stands at that end, before its line break.
TEST_F(Caret, aTapPutsTheCaretWhereItLands) {
    field->setText("一二三四五");
    const TextStyle style = field->textStyle();
    const double afterTwo = TextMeasure::caretOffset(field->text(), std::string("一二").size(), style, 0);
    ASSERT_TRUE(sim.tapAt(field->convertPointToWindow({afterTwo + 2, 22})));
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_EQ(mark(field->text(), field->caretIndex()), "一二|三四五");
    ASSERT_TRUE(sim.type("x"));
    EXPECT_EQ(field->text(), "一二x三四五");

    box->setText("一二三\n四五六\n七");
    const auto& lines = box->lines().lines();
    ASSERT_EQ(lines.size(), 3u);
    const double secondLine = TextView::insetTop + (lines[1].top + lines[1].bottom) / 2;
    const double afterOne = TextMeasure::caretOffset("四五六", std::string("四").size(), box->textStyle(), 0);
    ASSERT_TRUE(sim.tapAt(box->convertPointToWindow({TextView::insetSide + afterOne - 2, secondLine})));
    ASSERT_TRUE(box->isFirstResponder());
    EXPECT_EQ(mark(box->text(), box->caretIndex()), "一二三\n四|五六\n七");
    ASSERT_TRUE(sim.tapAt(box->convertPointToWindow({250, secondLine})));
    EXPECT_EQ(mark(box->text(), box->caretIndex()), "一二三\n四五六|\n七");
    ASSERT_TRUE(sim.type("好"));
    EXPECT_EQ(box->text(), "一二三\n四五六好\n七");
}

// A text longer than the box: moving the caret up to the first line scrolls the box to the top,
// and typing there keeps it there; moving down to the end scrolls back down.
TEST_F(Caret, theTextViewScrollsToTheCaretsLine) {
    std::string text;
    for (int line = 1; line <= 30; ++line)
        text += "第" + std::to_string(line) + "行\n";
    box->setText(text);
    ASSERT_TRUE(sim.tap(box));
    box->setSelectedRange({TextRange::lengthOf(text), 0});
    const double bottom = box->contentOffset().y;
    ASSERT_GT(bottom, box->minimumOffset().y) << "the end of the text is below the box";
    for (int line = 0; line < 30; ++line)
        box->moveCaret(Move::Up);
    EXPECT_EQ(box->caretIndex(), 0u);
    EXPECT_EQ(box->contentOffset().y, box->minimumOffset().y);
    ASSERT_TRUE(sim.type("x"));
    EXPECT_EQ(box->text().substr(0, 5), "x第1");
    EXPECT_EQ(box->contentOffset().y, box->minimumOffset().y);
    for (int line = 0; line < 30; ++line)
        box->moveCaret(Move::Down);
    EXPECT_EQ(box->caretIndex(), box->text().size());
    EXPECT_EQ(box->contentOffset().y, bottom);
}

// Wrapped lines: End stops before the blank the line wraps at, so the caret stays on that line.
TEST_F(Caret, endOfAWrappedLineStaysOnIt) {
    box->setFrame({10, 120, 120, 100});
    box->setText("alpha beta gamma delta");
    focus(*box, "a|lpha beta gamma delta");
    const auto& lines = box->lines().lines();
    ASSERT_GE(lines.size(), 2u);
    const std::size_t second = lines[1].start;
    box->moveCaret(Move::LineEnd);
    EXPECT_EQ(box->caretIndex(), second - 1);
    EXPECT_EQ(box->text()[second - 1], ' ');
    EXPECT_EQ(box->lines().lineNumberOf(box->caretIndex()), 0u);
}

// A line of Chinese wraps between two characters, with no blank: its end and the next line's start
// are one place in the text, and the caret there stands at the end of the line End, a tap past
// its end, Up or Down put it on, so the next key acts from that line.
TEST_F(Caret, theEndOfALineWrappedWithNoBlankIsOnThatLine) {
    box->setFrame({10, 120, 120, 100});
    const std::string ten = "一二三四五六七八九十";
    const std::string text = ten + ten + ten;
    box->setText(text);
    const auto& lines = box->lines().lines();
    ASSERT_GE(lines.size(), 3u);
    const std::size_t second = lines[1].start, third = lines[2].start;
    ASSERT_EQ(second, std::string("一二三四五六七八九").size()) << "the box wraps after nine characters";
    const auto at = [&](std::size_t index) { return mark(text, index); };
    const std::vector<Case> cases = {
        {"end twice stays at the line's end", at(3), {key(Move::LineEnd), key(Move::LineEnd)}, at(second)},
        {"home after end goes back to the line's start",
         at(6),
         {key(Move::LineEnd), key(Move::LineStart)},
         at(0)},
        {"up after end goes to the end of the line above",
         at(second + 3),
         {key(Move::LineEnd), key(Move::Up)},
         at(second)},
        {"down after end stands at the end of the next line",
         at(3),
         {key(Move::LineEnd), key(Move::Down), key(Move::LineStart)},
         at(second)},
        {"typing at the line's end goes in there",
         at(3),
         {key(Move::LineEnd), typed("x")},
         mark(ten.substr(0, second) + "x" + text.substr(second), second + 1)},
    };
    check(*box, cases);
    // A tap past the end of the first line: Home then goes to that line's start.
    focus(*box, at(third));
    const double y = TextView::insetTop + (lines[0].top + lines[0].bottom) / 2;
    ASSERT_TRUE(sim.tapAt(box->convertPointToWindow({115, y})));
    EXPECT_EQ(box->caretIndex(), second);
    box->moveCaret(Move::LineStart);
    EXPECT_EQ(mark(box->text(), box->caretIndex()), at(0)) << "the tap put the caret on the next line";
}
