/*
 * Checks how the platform's controls look once painted. Each test builds controls on the white
 * root of a key window and paints the whole window into a 375 × 667 Canvas. It then probes single
 * pixels with at(), or counts pixels that pass a colour test inside or outside a rectangle with
 * count(). Several tests change state after a first paint and call paintChanges(), which repaints
 * only the damaged areas, then compare the bytes with a fresh Canvas painted from scratch. The
 * counts and the probes a quarter point off an edge show two device pixels per point.
 */
#include "platform/render/TextFieldLook.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"
#include "tests/render/Canvas.h"

#include <gtest/gtest.h>

using platform::Color;
using platform::Rect;
using platform::View;

namespace {

// Loose colour tests, so anti-aliased pixels blended with the white background still count when
// they keep enough of the hue.
bool reddish(const Canvas::Pixel& p) {
    return p.r > 180 && p.g < 150 && p.b < 150;
}
bool bluish(const Canvas::Pixel& p) {
    return p.b > 180 && p.r < 150;
}
// Strong blue with moderate green and little red; pure blue text (0, 0, 255) fails the green
// bound, so blue text never passes for a caret.
bool caretBlue(const Canvas::Pixel& p) {
    return p.b > 200 && p.r < 60 && p.g > 80 && p.g < 160;
}

// A key window of the default screen with a white root, where alerts and the keyboard go.
class LooksTest : public testing::Test {
protected:
    // A fresh window for each test, with a white root filling its bounds so any paint shows
    // against it; the window is made key and visible before any test adds controls.
    void SetUp() override {
        window_ = platform::Window::make();
        root_ = View::make(window_->bounds());
        root_->setBackgroundColor(Color::white());
        window_->addSubview(root_);
        window_->makeKeyAndVisible();
    }
    // Ends any editing a test left open and resets the keyboard, which is shared static state, so
    // the next test starts with no keyboard up.
    void TearDown() override {
        if (auto* responder = platform::Responder::current())
            responder->resignFirstResponder();
        platform::Keyboard::reset();
    }
    // Paints the whole window, not only the changes, and returns the canvas so a probe can follow
    // in the same expression.
    Canvas& paint() {
        canvas_.paint(*window_);
        return canvas_;
    }

    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<View> root_;
    // Sized in points to the window, 375 × 667.
    Canvas canvas_{375, 667};
};

// A red placeholder and blue text let the two states be told apart by colour alone: before text
// there must be red and no blue, after it blue and no red.
TEST_F(LooksTest, ATextFieldShowsThePlaceholderInItsColourUntilThereIsText) {
    const Rect frame{20, 100, 300, 40};
    auto field = platform::TextField::make(frame);
    field->setPlaceholder("请输入用户名");
    field->setPlaceholderColor(Color::rgb(255, 0, 0));
    field->setTextColor(Color::rgb(0, 0, 255));
    root_->addSubview(field);
    EXPECT_GT(paint().count(frame, true, reddish), 50);
    EXPECT_EQ(canvas_.count(frame, true, bluish), 0);

    field->setText("worker01");
    EXPECT_EQ(paint().count(frame, true, reddish), 0);
    EXPECT_GT(canvas_.count(frame, true, bluish), 50);
    // No blue pixel outside the frame, so the typed text stays inside the field.
    EXPECT_EQ(canvas_.count(frame, false, bluish), 0);
}

// Typing goes through the field's text input, as the keyboard sends it, while the form scrolls to
// keep the field in sight; a repaint of the damage only must show the typed text just as a fresh
// full paint does.
TEST_F(LooksTest, TypedTextShowsInAFullPaintAndInARepaintOfTheDamage) {
    // Content 900 points tall in a 603-point view, so it can scroll by the 120 used below.
    auto form = platform::ScrollView::make({0, 64, 375, 603});
    form->setContentSize({375, 900});
    auto row = View::make({20, 300, 300, 40});
    auto field = platform::TextField::make({80, 0, 220, 40});
    field->setPlaceholder("请输入用户名");
    field->setTextColor(Color::rgb(0, 0, 255));
    row->addSubview(field);
    form->addSubview(row);
    root_->addSubview(form);
    paint();
    // Editing starts before the scroll and the typing, so the damage repaint must cover both the
    // moved content and the new text.
    ASSERT_TRUE(field->becomeFirstResponder());
    form->setContentOffset({0, 120});
    for (const char* key : {"w", "o", "r", "k", "e", "r"})
        field->insertText(key);
    // canvas_ still holds the paint from before the edits; paintChanges repaints only the damaged
    // areas into it.
    EXPECT_FALSE(canvas_.paintChanges(*window_).empty());
    // A nullptr target gives window coordinates: 64 for the scroll view, plus 300 for the row,
    // minus the 120 offset, which is 244.
    const Rect shown = field->convertRect(field->bounds(), nullptr);
    EXPECT_NEAR(shown.y(), 64 + 300 - 120, 0.01);
    EXPECT_GT(canvas_.count(shown, true, bluish), 50);

    Canvas fresh(375, 667);
    fresh.paint(*window_);
    // Byte-for-byte equality; a damage repaint that missed any area would leave stale pixels that
    // the fresh paint lacks.
    EXPECT_EQ(canvas_.raw(), fresh.raw());
}

// A borderless field's text starts at its very edge, and so does the caret of an empty one; a
// repaint covers the field's frame only, so the caret must not reach past it.
TEST_F(LooksTest, TheCaretOfAnEmptyBorderlessFieldLeavesNothingBehindWhenTextArrives) {
    const Rect frame{100, 100, 200, 40};
    auto field = platform::TextField::make(frame);
    field->setPlaceholder("请输入用户名");
    root_->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    paint();
    // Confirms the empty field's caret is on screen first, so the later check that nothing is left
    // behind means something.
    ASSERT_GT(canvas_.count(frame, true, caretBlue), 10);
    for (const char* key : {"1", "3", "8"})
        field->insertText(key);
    EXPECT_FALSE(canvas_.paintChanges(*window_).empty());

    Canvas fresh(375, 667);
    fresh.paint(*window_);
    EXPECT_EQ(canvas_.raw(), fresh.raw());
    // A strip 4 points either side of the field's left edge; once text arrives, no caret blue may
    // remain there, inside or outside the frame.
    EXPECT_EQ(canvas_.count({frame.x() - 4, frame.y(), 8, frame.height()}, true, caretBlue), 0);
}

TEST_F(LooksTest, ASecureFieldPaintsABulletPerCharacter) {
    auto secure = platform::TextField::make({20, 100, 300, 40});
    secure->setSecureTextEntry(true);
    secure->setText("abc123");
    auto plain = platform::TextField::make({20, 200, 300, 40});
    // The plain field shows the bullets as literal text; every half point of the first 100 points
    // must match 100 points lower, so the secure field paints one bullet per character of its six.
    plain->setText("••••••");
    root_->addSubview(secure);
    root_->addSubview(plain);
    paint();
    for (double x = 20; x < 120; x += 0.5)
        for (double y = 100; y < 140; y += 0.5)
            ASSERT_EQ(canvas_.at(x, y), canvas_.at(x, y + 100)) << x << "," << y;
}

TEST_F(LooksTest, TheClearButtonAndTheCaretShowOnlyWhenTheyShould) {
    const Rect frame{20, 100, 300, 40};
    auto field = platform::TextField::make(frame);
    field->setText("13800000000");
    // WhileEditing shows the clear button only while the field is first responder.
    field->setClearButtonMode(platform::TextFieldViewMode::WhileEditing);
    root_->addSubview(field);
    // clearButtonRect works in the field's own bounds; offsetting by the frame origin (20, 100)
    // puts it in window coordinates.
    const Rect circle = platform::render::TextFieldLook::clearButtonRect(field->bounds()).offsetBy(20, 100);
    // An exact grey; anti-aliased rim pixels do not count, so the test needs more than 50 solid
    // pixels.
    auto clearGrey = [](const Canvas::Pixel& p) { return p == Canvas::rgb(178, 178, 178); };

    // Not editing yet, so neither the clear circle nor a caret shows.
    paint();
    EXPECT_EQ(canvas_.count(circle, true, clearGrey), 0);
    EXPECT_EQ(canvas_.count(frame, true, caretBlue), 0);

    ASSERT_TRUE(field->becomeFirstResponder());
    // Once first responder, both the clear circle and the caret appear.
    paint();
    EXPECT_GT(canvas_.count(circle, true, clearGrey), 50);
    EXPECT_GT(canvas_.count(frame, true, caretBlue), 20);
}

// The caret stands where it was moved to, in a field and in a text view, and a repaint of the
// damage after a move is what a fresh paint shows.
TEST_F(LooksTest, theCaretIsPaintedWhereItStandsAndMovesWithARepaintOfTheDamage) {
    const Rect fieldFrame{20, 100, 300, 40};
    auto field = platform::TextField::make(fieldFrame);
    field->setText("一二三四五");
    const Rect boxFrame{20, 200, 300, 100};
    auto box = platform::TextView::make(boxFrame);
    box->setText("一二三\n四五六");
    root_->addSubview(field);
    root_->addSubview(box);
    const auto style = field->textStyle();
    // The indices are byte offsets into UTF-8 text: each of these characters takes three bytes, so
    // 6 falls after the second character and 15 after the fifth, at the end.
    const double fieldX = fieldFrame.x() + platform::TextMeasure::caretOffset("一二三四五", 6, style, 0);
    const double endX = fieldFrame.x() + platform::TextMeasure::caretOffset("一二三四五", 15, style, 0);
    // Counts caret pixels in a band 6 points wide centred on x, over the full height of frame;
    // only frame's y and height are used.
    auto caretAround = [&](double x, const Rect& frame) {
        return canvas_.count({x - 3, frame.y(), 6, frame.height()}, true, caretBlue);
    };

    ASSERT_TRUE(field->becomeFirstResponder());
    paint();
    ASSERT_GT(caretAround(endX, fieldFrame), 20) << "the caret after the text";
    // Three moves left from the end, after five characters, leave the caret after two, where
    // fieldX is.
    field->moveCaret(platform::TextInput::CaretMove::Left);
    field->moveCaret(platform::TextInput::CaretMove::Left);
    field->moveCaret(platform::TextInput::CaretMove::Left);
    EXPECT_FALSE(canvas_.paintChanges(*window_).empty());
    EXPECT_GT(caretAround(fieldX, fieldFrame), 20) << "the caret after 一二";
    EXPECT_EQ(caretAround(endX, fieldFrame), 0) << "and no longer at the end";

    ASSERT_TRUE(box->becomeFirstResponder());
    // Location 1 with length 0 is an empty selection, a caret after the first character; its x is
    // measured at byte offset 3, the end of that character.
    box->setSelectedRange({1, 0});
    // Only the repaint matters here; the damage list is not checked.
    canvas_.paintChanges(*window_);
    const double boxX = boxFrame.x() + platform::TextView::insetSide +
                        platform::TextMeasure::caretOffset("一二三", 3, box->textStyle(), 0);
    // The first line is taken as 8 + 18 points from the box's top; the next check looks 40 points
    // below that and must find no caret.
    const Rect firstLine{boxFrame.x(), boxFrame.y(), boxFrame.width(), 8 + 18};
    EXPECT_GT(caretAround(boxX, firstLine), 10) << "the caret after 一 on the first line";
    EXPECT_EQ(canvas_.count({boxFrame.x(), boxFrame.y() + 8 + 18, boxFrame.width(), 40}, true, caretBlue), 0)
        << "none on the second";

    // End on a line wrapped between two characters: the caret after its last one, not before the
    // next line's first.
    const Rect narrowFrame{20, 320, 130, 100};
    auto narrow = platform::TextView::make(narrowFrame);
    // Twenty wide characters in a 130-point view wrap onto several lines, so the first line ends
    // between two characters.
    narrow->setText("一二三四五六七八九十一二三四五六七八九十");
    root_->addSubview(narrow);
    ASSERT_TRUE(narrow->becomeFirstResponder());
    narrow->setSelectedRange({1, 0});
    narrow->moveCaret(platform::TextInput::CaretMove::LineEnd);
    const auto& lines = narrow->lines().lines();
    ASSERT_GE(lines.size(), 2u);
    // At the end of the first wrapped line the caret index equals the start of the second, so the
    // index alone does not say which line it belongs to; it must be drawn at the end of the first.
    ASSERT_EQ(narrow->caretIndex(), lines[1].start);
    canvas_.paintChanges(*window_);
    // The x after the first line's text: its prefix up to lines[1].start, measured at that same
    // offset.
    const double lineEndX = narrowFrame.x() + platform::TextView::insetSide +
                            platform::TextMeasure::caretOffset(narrow->text().substr(0, lines[1].start),
                                                               lines[1].start, narrow->textStyle(), 0);
    const double lineTop = narrowFrame.y() + platform::TextView::insetTop;
    // The rectangle's x and width are 0 because caretAround sets its own horizontal band; only the
    // first line's top and height are used.
    EXPECT_GT(caretAround(lineEndX, {0, lineTop + lines[0].top, 0, lines[0].bottom - lines[0].top}), 10)
        << "the caret at the end of the first line";
    // A 10-point strip at the left of the second line, where a caret placed at its start would
    // show.
    EXPECT_EQ(canvas_.count({narrowFrame.x(), lineTop + lines[1].top, 10, lines[1].bottom - lines[1].top},
                            true, caretBlue),
              0)
        << "none at the start of the second";

    Canvas fresh(375, 667);
    fresh.paint(*window_);
    EXPECT_EQ(canvas_.raw(), fresh.raw());
}

TEST_F(LooksTest, TheKeyboardAreaShowsKeysAtTheBottomWhileItIsUp) {
    // The keyboard's band along the bottom of the 667-point screen.
    const Rect area{0, 667 - platform::Keyboard::height, 375, platform::Keyboard::height};
    auto white = [](const Canvas::Pixel& p) { return p == Canvas::rgb(255, 255, 255); };
    platform::Keyboard::show();
    paint();
    // The pixel just inside the bottom-left corner shows the keyboard's background grey, not the
    // white root.
    EXPECT_EQ(canvas_.at(1, 667 - 2), Canvas::rgb(209, 213, 219));
    EXPECT_GT(canvas_.count(area, true, white), 20000); // key caps
    // Some nearly black ink in the band, which the key labels supply.
    EXPECT_EQ(canvas_.count(area, true, [](const Canvas::Pixel& p) { return p.r < 60 && p.g < 60; }) > 0,
              true);
    platform::Keyboard::hide();
    // Once the keyboard is hidden, every device pixel of the band is white: 375 × 2 columns by
    // height × 2 rows.
    EXPECT_EQ(paint().count(area, true, white), 375 * 2 * int(platform::Keyboard::height) * 2);
}

TEST_F(LooksTest, AnAlertDimsTheScreenAndSplitsItsButtonsWithHairlines) {
    auto alert = platform::AlertView::make("提示", "网络连接异常", {}, "确定", {"取消"});
    alert->show();
    paint();
    // Far from the alert's box, at (5, 300), the white root shows through the dimming as grey 153;
    // near() allows for rounding.
    EXPECT_TRUE(near(canvas_.at(5, 300), Canvas::rgb(153, 153, 153)));
    const auto second = alert->buttonAtIndex(1);
    ASSERT_TRUE(second);
    // Window coordinates of the second button, so the probes below can sit just outside its frame.
    const Rect frame = second->convertRect(second->bounds(), nullptr);
    const Canvas::Pixel hairline = Canvas::rgb(219, 219, 223);
    // A quarter point left of the button, and a quarter point above it, fall in the device pixel
    // just outside it: the hairlines beside and above the button.
    EXPECT_EQ(canvas_.at(frame.x() - 0.25, frame.midY()), hairline);
    EXPECT_EQ(canvas_.at(frame.midX(), frame.y() - 0.25), hairline);
    // Inside the button and clear of the lines, the panel is white.
    EXPECT_EQ(canvas_.at(frame.x() + 10, frame.y() + 2), Canvas::rgb(255, 255, 255));
}

TEST_F(LooksTest, AnActionSheetRisesFromTheBottomOverADimmedScreenWithHairlinesBetweenButtons) {
    auto sheet = platform::ActionSheet::make("", {}, "取消", "", {"拍照", "从相册选择"});
    sheet->showInView(root_);
    paint();
    EXPECT_TRUE(near(canvas_.at(5, 300), Canvas::rgb(153, 153, 153)));
    const auto first = sheet->buttonAtIndex(0);
    const auto second = sheet->buttonAtIndex(1);
    // The cancel button is looked up through cancelButtonIndex rather than a fixed index.
    const auto cancel = sheet->buttonAtIndex(sheet->cancelButtonIndex());
    ASSERT_TRUE(first && second && cancel);
    const Rect top = first->convertRect(first->bounds(), nullptr);
    const Rect next = second->convertRect(second->bounds(), nullptr);
    const Rect last = cancel->convertRect(cancel->bounds(), nullptr);
    EXPECT_GT(top.y(), 667 / 2.0); // it rises only as far as its buttons need
    EXPECT_EQ(canvas_.at(top.midX(), top.y() + 2), Canvas::rgb(255, 255, 255));
    // A rounded panel clear of the screen's sides and bottom.
    const Canvas::Pixel dim = Canvas::rgb(153, 153, 153);
    // Half a point inside the top button's top-left corner is still dim, because the panel's
    // corners are rounded.
    EXPECT_TRUE(near(canvas_.at(top.x() + 0.5, top.y() + 0.5), dim));
    EXPECT_TRUE(near(canvas_.at(4, last.midY()), dim));
    EXPECT_TRUE(near(canvas_.at(last.midX(), 667 - 4), dim));
    EXPECT_EQ(canvas_.at(last.midX(), last.maxY() - 2), Canvas::rgb(255, 255, 255));
    // The hairline lies in the device pixel just above the second button.
    EXPECT_EQ(canvas_.at(next.midX(), next.y() - 0.25), Canvas::rgb(219, 219, 223));
    // Dismissed without animation, so the next paint shows the screen undimmed at once.
    sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    EXPECT_EQ(paint().at(5, 300), Canvas::rgb(255, 255, 255));
}

// One column of 24 rows, titled 0 to 23 and each 40 points high; one shared object serves as both
// data source and delegate.
class Hours : public platform::PickerViewDataSource, public platform::PickerViewDelegate {
public:
    int numberOfComponentsInPickerView(platform::PickerView&) override { return 1; }
    int numberOfRowsInComponent(platform::PickerView&, int) override { return 24; }
    double rowHeightForComponent(platform::PickerView&, int) override { return 40; }
    std::string titleForRow(platform::PickerView&, int row, int) override { return std::to_string(row); }
};

TEST_F(LooksTest, APickerFramesItsSelectedRowBetweenHairlinesInTheMiddle) {
    auto hours = std::make_shared<Hours>();
    const Rect frame{0, 300, 375, platform::PickerView::standardHeight};
    auto picker = platform::PickerView::make(frame);
    picker->setDataSource(hours);
    picker->setDelegate(hours);
    picker->setShowsSelectionIndicator(true);
    picker->reloadAllComponents();
    // Row 8 is selected without animation, so the first paint already shows it in the middle.
    picker->selectRow(8, 0, false);
    root_->addSubview(picker);
    paint();
    // With 40-point rows the selected row spans 20 points either side of the middle; each hairline
    // is probed a quarter point inside one of those edges.
    const double middle = frame.midY();
    const Canvas::Pixel line = Canvas::rgb(200, 199, 204);
    EXPECT_EQ(canvas_.at(300, middle - 20 + 0.25), line);
    EXPECT_EQ(canvas_.at(300, middle + 20 - 0.25), line);
    EXPECT_EQ(canvas_.at(300, middle), Canvas::rgb(255, 255, 255));
    auto black = [](const Canvas::Pixel& p) { return p.r < 60 && p.g < 60 && p.b < 60; };
    EXPECT_GT(canvas_.count({0, middle - 20, 375, 40}, true, black), 20); // the selected row's title
    // All dark ink in the picker lies inside that band, so only the selected row's title is drawn
    // dark.
    EXPECT_EQ(canvas_.count(frame, true, black), canvas_.count({0, middle - 20, 375, 40}, true, black));
    picker->setShowsSelectionIndicator(false);
    // With the indicator off, the top hairline's pixel is white.
    EXPECT_EQ(paint().at(300, middle - 20 + 0.25), Canvas::rgb(255, 255, 255));
}

TEST_F(LooksTest, AToolbarPaintsItsTintUnderAHairlineAndItsItems) {
    // A 44-point bar along the bottom of the 667-point screen.
    const Rect frame{0, 623, 375, 44};
    auto bar = platform::Toolbar::make(frame);
    bar->setBarTintColor(Color::rgb(240, 240, 240));
    auto mark = View::make({0, 0, 30, 30});
    mark->setBackgroundColor(Color::rgb(252, 64, 77));
    bar->setItems({platform::BarButtonItem::customView(mark)});
    root_->addSubview(bar);
    paint();
    EXPECT_EQ(canvas_.at(200, frame.y() + 0.25), Canvas::rgb(168, 168, 168)); // 30% black over the tint
    EXPECT_EQ(canvas_.at(200, frame.midY()), Canvas::rgb(240, 240, 240));
    // The custom view's window rectangle must fall inside the bar and show its own colour at its
    // centre.
    const Rect item = mark->convertRect(mark->bounds(), nullptr);
    EXPECT_TRUE(frame.contains({item.midX(), item.midY()}));
    EXPECT_EQ(canvas_.at(item.midX(), item.midY()), Canvas::rgb(252, 64, 77));
}

TEST_F(LooksTest, AnActivityIndicatorPaintsSpokesAroundItsCentreInItsColour) {
    auto indicator = platform::ActivityIndicatorView::make(platform::ActivityIndicatorStyle::Gray);
    indicator->setColor(Color::rgb(252, 64, 77));
    indicator->setFrame({100, 100, 20, 20});
    indicator->startAnimating();
    root_->addSubview(indicator);
    paint();
    // More than 40 red device pixels inside the 20 × 20 frame and none outside it.
    EXPECT_GT(canvas_.count({100, 100, 20, 20}, true, reddish), 40);
    EXPECT_EQ(canvas_.count({100, 100, 20, 20}, false, reddish), 0);
    EXPECT_EQ(canvas_.at(110, 110), Canvas::rgb(255, 255, 255)); // the hub is empty
}

TEST_F(LooksTest, AProgressBarFillsItsDonePartFromTheLeft) {
    // A 2-point-high bar. Progress 0.25 of 375 points ends the filled part at 93.75, so x 90 is
    // red and x 96 is track grey.
    auto bar = platform::ProgressView::make({0, 300, 375, 2});
    bar->setProgressTintColor(Color::rgb(252, 64, 77));
    bar->setTrackTintColor(Color::rgb(234, 234, 234));
    bar->setProgress(0.25);
    root_->addSubview(bar);
    paint();
    EXPECT_EQ(canvas_.at(90, 301), Canvas::rgb(252, 64, 77));
    EXPECT_EQ(canvas_.at(96, 301), Canvas::rgb(234, 234, 234));
}

TEST_F(LooksTest, ACellShowsItsSelectionAndItsDisclosureChevron) {
    auto cell = platform::TableViewCell::make(platform::TableViewCellStyle::Default, "menu");
    cell->setFrame({0, 200, 375, 50});
    cell->setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
    root_->addSubview(cell);
    // The accessory strip, accessoryWidth wide at the cell's right edge, where the chevron is
    // drawn.
    const Rect strip{375 - platform::TableViewCell::accessoryWidth, 200,
                     platform::TableViewCell::accessoryWidth, 50};
    // A tolerance of 3 lets anti-aliased chevron pixels close to the grey count.
    auto chevronGrey = [](const Canvas::Pixel& p) { return near(p, Canvas::rgb(199, 199, 204), 3); };
    paint();
    EXPECT_GT(canvas_.count(strip, true, chevronGrey), 10);
    // Near the cell's top-left the unselected cell is white; once selected it shows grey 217.
    EXPECT_EQ(canvas_.at(5, 205), Canvas::rgb(255, 255, 255));
    cell->setSelected(true);
    EXPECT_EQ(paint().at(5, 205), Canvas::rgb(217, 217, 217));
}

// Three plain rows in one section, with a new cell made for each request.
class ThreeRows : public platform::TableViewDataSource {
public:
    int numberOfRowsInSection(platform::TableView&, int) override { return 3; }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                   platform::IndexPath) override {
        return platform::TableViewCell::make(platform::TableViewCellStyle::Default, "row");
    }
};

TEST_F(LooksTest, ATableDrawsSeparatorsUnderItsRowsOnlyWhenAskedTo) {
    auto rows = std::make_shared<ThreeRows>();
    auto table = platform::TableView::make({0, 100, 375, 300});
    table->setRowHeight(44);
    table->setDataSource(rows);
    table->reloadData();
    root_->addSubview(table);
    const Canvas::Pixel line = Canvas::rgb(200, 199, 204);
    paint();
    for (int row = 1; row <= 3; ++row) {
        // The last device row of each 44-point row, a quarter point above its bottom edge, counted
        // from the table's y of 100.
        const double y = 100 + row * 44 - 0.25;
        EXPECT_EQ(canvas_.at(200, y), line) << row;
        EXPECT_EQ(canvas_.at(10, y), Canvas::rgb(255, 255, 255)) << row; // inset from the left
    }
    table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    // With the style None, the first row's separator pixel is white.
    EXPECT_EQ(paint().at(200, 100 + 44 - 0.25), Canvas::rgb(255, 255, 255));
}

// Two sections of three rows, each with a 30-point header and a 10-point footer in solid colours,
// so where they are placed can be read off the canvas.
class SectionViews : public ThreeRows, public platform::TableViewDelegate {
public:
    int numberOfSections(platform::TableView&) override { return 2; }
    double heightForHeaderInSection(platform::TableView&, int) override { return 30; }
    double heightForFooterInSection(platform::TableView&, int) override { return 10; }
    std::shared_ptr<View> viewForHeaderInSection(platform::TableView&, int) override {
        return band(Color::rgb(252, 64, 77));
    }
    std::shared_ptr<View> viewForFooterInSection(platform::TableView&, int) override {
        return band(Color::rgb(0, 0, 255));
    }

private:
    // Made with no frame; the test below checks where the table places it.
    static std::shared_ptr<View> band(const Color& color) {
        auto view = View::make();
        view->setBackgroundColor(color);
        return view;
    }
};

TEST_F(LooksTest, ATableShowsItsSectionHeadersAndFootersWhereItPlacesThem) {
    auto sections = std::make_shared<SectionViews>();
    auto table = platform::TableView::make({0, 100, 375, 400});
    table->setRowHeight(44);
    table->setDataSource(sections);
    table->setDelegate(sections);
    table->reloadData();
    root_->addSubview(table);
    paint();
    for (int section = 0; section < 2; ++section) {
        SCOPED_TRACE(section);
        // Section rectangles come in the table's own coordinates; the table sits at y 100 and is
        // not scrolled, so offsetting by 100 gives window coordinates.
        const Rect header = table->rectForHeaderInSection(section).offsetBy(0, 100);
        const Rect footer = table->rectForFooterInSection(section).offsetBy(0, 100);
        EXPECT_EQ(canvas_.at(200, header.midY()), Canvas::rgb(252, 64, 77));
        EXPECT_EQ(canvas_.at(200, footer.midY()), Canvas::rgb(0, 0, 255));
        EXPECT_EQ(canvas_.at(200, header.maxY() + 22), Canvas::rgb(255, 255, 255)); // a row between
    }
}

TEST_F(LooksTest, ATextViewWrapsItsTextFromTheTopAndScrollsItInsideItsFrame) {
    const Rect frame{20, 100, 200, 80};
    auto text = platform::TextView::make(frame);
    text->setFont(platform::Font::systemFont(15));
    std::string many;
    // Twelve copies of a sentence hold far more text than the 80-point-high view shows, so it can
    // scroll.
    for (int i = 0; i < 12; ++i)
        many += "请检查网络设置或稍后再试。";
    text->setText(many);
    root_->addSubview(text);
    auto inkIn = [this](const Rect& area) {
        return canvas_.count(area, true,
                             [](const Canvas::Pixel& p) { return p.r < 120 && p.g < 120 && p.b < 120; });
    };
    paint();
    EXPECT_GT(inkIn({20, 100, 200, 25}), 100); // the first line sits at the top
    // No dark pixel outside the frame: the overflowing text is clipped to the view, before the
    // scroll and after it.
    EXPECT_EQ(canvas_.count(frame, false, [](const Canvas::Pixel& p) { return p.r < 120; }), 0);
    const std::string before = canvas_.raw();
    // A scroll of 40 points must change the picture while still keeping all ink inside.
    text->setContentOffset({0, 40});
    paint();
    EXPECT_NE(canvas_.raw(), before);
    EXPECT_EQ(canvas_.count(frame, false, [](const Canvas::Pixel& p) { return p.r < 120; }), 0);
}

// Bytes that are not UTF-8 show as U+FFFD: a text view holding them, scrolled anywhere, paints
// what one holding the valid text paints there.
TEST_F(LooksTest, ATextViewWithInvalidBytesPaintsItsValidTextWhereverItIsScrolled) {
    // One piece mixes invalid bytes into text and the other holds nothing else; each is repeated
    // 3000 times to make a long text.
    const std::pair<std::string, std::string> pieces[] = {
        {"a few", "the worker \xff came \xfe\xfd on time "},
        {"only invalid bytes", "\xff\xfe\xfd\xfc "},
    };
    for (const auto& [what, piece] : pieces) {
        SCOPED_TRACE(what);
        std::string raw;
        for (int i = 0; i < 3000; ++i)
            raw += piece;
        // Builds a fresh view for the text, scrolls it by a number of wheel notches, paints the
        // window and removes the view again, so every call starts from the same window.
        auto paintScrolled = [this](const std::string& text, double notches) {
            auto view = platform::TextView::make({20, 100, 200, 80});
            view->setText(text);
            root_->addSubview(view);
            view->scrollWheel(notches, {});
            paint();
            view->removeFromSuperview();
            return canvas_.raw();
        };
        // From the top, a little way down, far down, and an amount far past the end, which must
        // clamp just as the valid text does.
        for (double notches : {0.0, 20.0, 500.0, 1e9}) {
            const std::string shown = paintScrolled(raw, notches);
            // EXPECT_TRUE on == rather than EXPECT_EQ keeps gtest from printing two whole canvases
            // on a mismatch.
            EXPECT_TRUE(shown == paintScrolled(platform::TextMeasure::validText(raw), notches))
                << notches << " lines down";
        }
    }
}

// The title's colour and the background image follow the state: the toolbar's "退出" button sits on
// nav_r_button_bg, a theme-red rounded pill.
TEST_F(LooksTest, AButtonPaintsTheTitleColourAndBackgroundOfItsState) {
    const Rect frame{100, 300, 50, 30};
    auto button = platform::Button::make(platform::ButtonType::Custom, frame);
    button->setTitle("退出");
    button->setTitleColor(Color::rgb(0, 0, 255));
    // Blue title normally and green when highlighted; the background image is set for the
    // highlighted state only.
    button->setTitleColor(Color::rgb(0, 255, 0), platform::ControlStateHighlighted);
    button->setBackgroundImage(platform::Image::named("nav_r_button_bg"), platform::ControlStateHighlighted);
    root_->addSubview(button);
    auto green = [](const Canvas::Pixel& p) { return p.g > 180 && p.r < 120 && p.b < 120; };
    paint();
    EXPECT_GT(canvas_.count(frame, true, bluish), 20);
    // No red while unhighlighted, so the red seen later comes from the background image.
    EXPECT_EQ(canvas_.count(frame, true, reddish), 0);
    button->setHighlighted(true);
    paint();
    EXPECT_EQ(canvas_.count(frame, true, bluish), 0);
    EXPECT_GT(canvas_.count(frame, true, green), 20);
    // More than 1500 red device pixels, a quarter of the 6000 in the 50 × 30 frame, so the image
    // covers much of the button.
    EXPECT_GT(canvas_.count(frame, true, reddish), 50 * 30);
}

TEST_F(LooksTest, AButtonShowsTheImageOfItsState) {
    auto button = platform::Button::make(platform::ButtonType::Custom, {100, 100, 50, 50});
    // One image for the normal state and another for the selected state.
    button->setImage(platform::Image::named("SY_GrabNorm"));
    button->setImage(platform::Image::named("SY_GrabSelect"), platform::ControlStateSelected);
    root_->addSubview(button);
    // Inside the icon's disc, left of its bolt: empty when idle, theme red when selected.
    const double x = 100 + 12.5 + 6, y = 125;
    EXPECT_EQ(paint().at(x, y), Canvas::rgb(255, 255, 255));
    button->setSelected(true);
    EXPECT_EQ(paint().at(x, y), Canvas::rgb(252, 64, 77));
}

} // namespace

// The price field's keyboard is drawn as the pad it types with: twelve wide white caps in a
// 3 × 4 grid (the letter keyboard's narrow caps and gaps cross every one of them).
TEST_F(LooksTest, ADecimalPadFieldShowsThePadAndALetterFieldTheLetters) {
    // Two fields: the first types with a decimal pad, the second with the default keyboard.
    auto price = platform::TextField::make({20, 100, 300, 40});
    price->setKeyboardType(platform::KeyboardType::DecimalPad);
    auto name = platform::TextField::make({20, 160, 300, 40});
    root_->addSubview(price);
    root_->addSubview(name);
    const double top = 667 - platform::Keyboard::height;
    auto white = [](const Canvas::Pixel& p) { return p == Canvas::rgb(255, 255, 255); };
    auto dark = [](const Canvas::Pixel& p) { return p.r < 90 && p.g < 90 && p.b < 90; };
    // The share of a key's device pixels that are pure white: the count divided by the area in
    // points times 4, two device pixels each way.
    auto whiteShare = [&](const Rect& key) {
        return double(canvas_.count(key, true, white)) / (key.width() * key.height() * 4);
    };
    ASSERT_TRUE(price->becomeFirstResponder());
    paint();
    // The pad's keys for a 375-point width, framed in keyboard coordinates; each frame is moved
    // down by top and inset by 4 points to sample inside the cap.
    const auto pad = platform::Keyboard::keys(platform::KeyboardType::DecimalPad, 375);
    ASSERT_EQ(pad.size(), 12u);
    for (const auto& key : pad) {
        const Rect cap = key.frame.offsetBy(0, top).insetBy(4, 4);
        // The delete key's cap is not white, so it is left out.
        if (key.label == "⌫") {
            continue; // grey
        }
        EXPECT_GT(whiteShare(cap), 0.8) << key.label;
        EXPECT_GT(canvas_.count(cap, true, dark), 10) << key.label << ": its label is drawn";
    }
    ASSERT_TRUE(name->becomeFirstResponder());
    paint();
    // Moving first responder to the letter field swaps the keyboard, so the pad's first cap area
    // is no longer mostly white.
    EXPECT_LT(whiteShare(pad[0].frame.offsetBy(0, top).insetBy(4, 4)), 0.8) << "the letters are back";
    const auto letters = platform::Keyboard::keys(platform::KeyboardType::Default, 375);
    // The first letter key, inset by only 3 points because its caps are narrower, is mostly white.
    EXPECT_GT(whiteShare(letters[0].frame.offsetBy(0, top).insetBy(3, 3)), 0.7) << letters[0].label;
}
