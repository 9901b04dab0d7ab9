#include "platform/render/TextFieldLook.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "tests/render/Canvas.h"

#include <gtest/gtest.h>

using platform::Color;
using platform::Rect;
using platform::View;

namespace {

bool reddish(const Canvas::Pixel& p) {
    return p.r > 180 && p.g < 150 && p.b < 150;
}
bool bluish(const Canvas::Pixel& p) {
    return p.b > 180 && p.r < 150;
}
bool caretBlue(const Canvas::Pixel& p) {
    return p.b > 200 && p.r < 60 && p.g > 80 && p.g < 160;
}

// A key window of the default screen with a white root, where alerts and the keyboard go.
class LooksTest : public testing::Test {
protected:
    void SetUp() override {
        window_ = platform::Window::make();
        root_ = View::make(window_->bounds());
        root_->setBackgroundColor(Color::white());
        window_->addSubview(root_);
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        if (auto* responder = platform::Responder::current())
            responder->resignFirstResponder();
        platform::Keyboard::reset();
    }
    Canvas& paint() {
        canvas_.paint(*window_);
        return canvas_;
    }

    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<View> root_;
    Canvas canvas_{375, 667};
};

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
    EXPECT_EQ(canvas_.count(frame, false, bluish), 0);
}

TEST_F(LooksTest, ASecureFieldPaintsABulletPerCharacter) {
    auto secure = platform::TextField::make({20, 100, 300, 40});
    secure->setSecureTextEntry(true);
    secure->setText("abc123");
    auto plain = platform::TextField::make({20, 200, 300, 40});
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
    field->setClearButtonMode(platform::TextFieldViewMode::WhileEditing);
    root_->addSubview(field);
    const Rect circle = platform::render::TextFieldLook::clearButtonRect(field->bounds()).offsetBy(20, 100);
    auto clearGrey = [](const Canvas::Pixel& p) { return p == Canvas::rgb(178, 178, 178); };

    paint();
    EXPECT_EQ(canvas_.count(circle, true, clearGrey), 0);
    EXPECT_EQ(canvas_.count(frame, true, caretBlue), 0);

    ASSERT_TRUE(field->becomeFirstResponder());
    paint();
    EXPECT_GT(canvas_.count(circle, true, clearGrey), 50);
    EXPECT_GT(canvas_.count(frame, true, caretBlue), 20);
}

TEST_F(LooksTest, TheKeyboardAreaShowsKeysAtTheBottomWhileItIsUp) {
    const Rect area{0, 667 - platform::Keyboard::height, 375, platform::Keyboard::height};
    auto white = [](const Canvas::Pixel& p) { return p == Canvas::rgb(255, 255, 255); };
    platform::Keyboard::show();
    paint();
    EXPECT_EQ(canvas_.at(1, 667 - 2), Canvas::rgb(209, 213, 219));
    EXPECT_GT(canvas_.count(area, true, white), 20000); // key caps
    EXPECT_EQ(canvas_.count(area, true, [](const Canvas::Pixel& p) { return p.r < 60 && p.g < 60; }) > 0,
              true);
    platform::Keyboard::hide();
    EXPECT_EQ(paint().count(area, true, white), 375 * 2 * int(platform::Keyboard::height) * 2);
}

TEST_F(LooksTest, AnAlertDimsTheScreenAndSplitsItsButtonsWithHairlines) {
    auto alert = platform::AlertView::make("提示", "网络连接异常", {}, "确定", {"取消"});
    alert->show();
    paint();
    EXPECT_TRUE(near(canvas_.at(5, 300), Canvas::rgb(153, 153, 153)));
    const auto second = alert->buttonAtIndex(1);
    ASSERT_TRUE(second);
    const Rect frame = second->convertRect(second->bounds(), nullptr);
    const Canvas::Pixel hairline = Canvas::rgb(219, 219, 223);
    EXPECT_EQ(canvas_.at(frame.x() - 0.25, frame.midY()), hairline);
    EXPECT_EQ(canvas_.at(frame.midX(), frame.y() - 0.25), hairline);
    EXPECT_EQ(canvas_.at(frame.x() + 10, frame.y() + 2), Canvas::rgb(255, 255, 255));
}

TEST_F(LooksTest, AnActivityIndicatorPaintsSpokesAroundItsCentreInItsColour) {
    auto indicator = platform::ActivityIndicatorView::make(platform::ActivityIndicatorStyle::Gray);
    indicator->setColor(Color::rgb(252, 64, 77));
    indicator->setFrame({100, 100, 20, 20});
    indicator->startAnimating();
    root_->addSubview(indicator);
    paint();
    EXPECT_GT(canvas_.count({100, 100, 20, 20}, true, reddish), 40);
    EXPECT_EQ(canvas_.count({100, 100, 20, 20}, false, reddish), 0);
    EXPECT_EQ(canvas_.at(110, 110), Canvas::rgb(255, 255, 255)); // the hub is empty
}

TEST_F(LooksTest, AProgressBarFillsItsDonePartFromTheLeft) {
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
    const Rect strip{375 - platform::TableViewCell::accessoryWidth, 200,
                     platform::TableViewCell::accessoryWidth, 50};
    auto chevronGrey = [](const Canvas::Pixel& p) { return near(p, Canvas::rgb(199, 199, 204), 3); };
    paint();
    EXPECT_GT(canvas_.count(strip, true, chevronGrey), 10);
    EXPECT_EQ(canvas_.at(5, 205), Canvas::rgb(255, 255, 255));
    cell->setSelected(true);
    EXPECT_EQ(paint().at(5, 205), Canvas::rgb(217, 217, 217));
}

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
        const double y = 100 + row * 44 - 0.25;
        EXPECT_EQ(canvas_.at(200, y), line) << row;
        EXPECT_EQ(canvas_.at(10, y), Canvas::rgb(255, 255, 255)) << row; // inset from the left
    }
    table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    EXPECT_EQ(paint().at(200, 100 + 44 - 0.25), Canvas::rgb(255, 255, 255));
}

TEST_F(LooksTest, ATextViewWrapsItsTextFromTheTopAndScrollsItInsideItsFrame) {
    const Rect frame{20, 100, 200, 80};
    auto text = platform::TextView::make(frame);
    text->setFont(platform::Font::systemFont(15));
    std::string many;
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
    EXPECT_EQ(canvas_.count(frame, false, [](const Canvas::Pixel& p) { return p.r < 120; }), 0);
    const std::string before = canvas_.raw();
    text->setContentOffset({0, 40});
    paint();
    EXPECT_NE(canvas_.raw(), before);
    EXPECT_EQ(canvas_.count(frame, false, [](const Canvas::Pixel& p) { return p.r < 120; }), 0);
}

TEST_F(LooksTest, AButtonShowsTheImageOfItsState) {
    auto button = platform::Button::make(platform::ButtonType::Custom, {100, 100, 50, 50});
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
