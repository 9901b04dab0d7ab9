/*
 * Shows a picker as a sheet that slides up over a dimmed full-screen view, with cancel, a title
 * and confirm on a bar above the wheels. Data is either a flat array, shown as one wheel, or an
 * array of arrays, one wheel each; the text picked on each wheel is kept in arrSelect_. report
 * hands these to the delegate at each new pick unless isUseSelectRow is set, and on confirm when
 * isUseBtn is set. A tap on the view, cancel and confirm all put the sheet away.
 */
#include "common/SelectView.h"

#include "common/Palette.h"
#include "common/WeakTarget.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemVersion.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"

#include <algorithm>

using platform::Color;
using platform::Value;

namespace {
platform::Rect screen() {
    return platform::Screen::main().bounds();
}
// Before system 7 the sheet sat 20 points higher, under the status bar's share.
double statusShift() {
    return platform::SystemVersion::number() < 7.0 ? 20 : 0;
}

std::shared_ptr<platform::View> hairline(double top, double width) {
    auto line = platform::View::make({0, top, width, 0.5});
    line->setBackgroundColor(palette::hairline);
    return line;
}
} // namespace

std::shared_ptr<SelectView> SelectView::make(platform::Rect frame) {
    auto view = std::make_shared<SelectView>(platform::PassKey<SelectView>(), frame);
    view->build();
    return view;
}

// The frame passed in is ignored: the view always covers the main screen, and it stays hidden
// until show.
SelectView::SelectView(platform::PassKey<SelectView>, platform::Rect) : View(screen()) {
    setBackgroundColor(Color::rgb(100, 100, 100, 0.3));
    setHidden(true);
}

// Where the sheet's top sits when put away: the screen's bottom edge, or 20 points above it before
// system 7.
double SelectView::hiddenTop() const {
    return screen().size.height - statusShift();
}

void SelectView::build() {
    const double width = screen().size.width;
    // This needs the shared pointer, so make calls build after construction, because
    // shared_from_this cannot be used inside a constructor.
    auto self = std::static_pointer_cast<SelectView>(shared_from_this());

    viewSelect_ = View::make({0, hiddenTop(), width, sheetHeight});
    viewSelect_->setBackgroundColor(Color::white());
    addSubview(viewSelect_);

    auto bar = View::make({0, 0, width, barHeight});
    bar->setBackgroundColor(Color::rgb(240, 240, 240));
    bar->addSubview(hairline(0, width));
    bar->addSubview(hairline(39.5, width));
    viewSelect_->addSubview(bar);

    auto cancel = platform::Button::make(platform::ButtonType::Custom, {10, 0, 50, barHeight});
    cancel->setTitle("取消");
    cancel->setTitleColor(Color::black());
    cancel->setCornerRadius(5);
    cancel->setClipsToBounds(true);
    cancel->setTag(cancelTag);
    addWeakTarget(*cancel, self, &SelectView::btnClick);
    bar->addSubview(cancel);

    labelTitle_ = platform::Label::make({60, 0, width - 120, barHeight});
    labelTitle_->setTextColor(Color::rgb(160, 160, 160));
    labelTitle_->setFont(platform::Font::systemFont(16));
    labelTitle_->setTextAlignment(platform::TextAlignment::Center);
    labelTitle_->setBackgroundColor(Color::clear());
    labelTitle_->setText("设置标题");
    bar->addSubview(labelTitle_);

    auto confirm = platform::Button::make(platform::ButtonType::Custom, {width - 60, 0, 50, barHeight});
    confirm->setTitle("确定");
    confirm->setTitleColor(palette::themeRed);
    confirm->setCornerRadius(5);
    confirm->setClipsToBounds(true);
    addWeakTarget(*confirm, self, &SelectView::btnClick);
    bar->addSubview(confirm);

    pickerView_ = platform::PickerView::make({0, barHeight, width, platform::PickerView::standardHeight});
    pickerView_->setShowsSelectionIndicator(true);
    pickerView_->setDataSource(self);
    pickerView_->setDelegate(self);
    viewSelect_->addSubview(pickerView_);
    // A finger on the bar's buttons stops a coasting wheel at once, so what is confirmed as the
    // finger lifts is what the wheels showed as it came down.
    std::weak_ptr<platform::PickerView> weakPicker = pickerView_;
    for (const auto& button : {cancel, confirm}) {
        button->addTarget(
            [weakPicker](platform::Button&) {
                if (auto picker = weakPicker.lock()) {
                    picker->stopSpinning();
                }
            },
            platform::ControlEvent::TouchDown);
    }

    // Captured weakly because the view owns the recognizer and the recognizer owns this closure; a
    // strong capture would keep the view alive on its own.
    std::weak_ptr<SelectView> weakSelf = self;
    addGestureRecognizer(
        std::make_shared<platform::TapGestureRecognizer>([weakSelf](platform::GestureRecognizer& tap) {
            if (auto strong = weakSelf.lock()) {
                strong->tapGesture(tap);
            }
        }));
}

bool SelectView::isNested() const {
    // Only the first element decides: if it is an array, the data counts as one wheel per element.
    return !arrData_.empty() && arrData_[0].is_array();
}

const Value& SelectView::wheel(int component) const {
    // A missing wheel reads as this empty array, so callers can take sizes and rows without checks
    // and keep the reference.
    static const Value none = Value::array();
    if (!isNested()) {
        return component == 0 ? arrData_ : none;
    }
    if (component < 0 || component >= static_cast<int>(arrData_.size())) {
        return none;
    }
    return arrData_[static_cast<std::size_t>(component)];
}

std::string SelectView::text(const Value& wheel, int row) {
    // A row outside the wheel yields an empty string; a non-string item, such as a number, is
    // shown through describe.
    if (row < 0 || row >= static_cast<int>(wheel.size())) {
        return {};
    }
    const Value& item = wheel[static_cast<std::size_t>(row)];
    return item.is_string() ? item.get<std::string>() : platform::describe(item);
}

int SelectView::numberOfComponentsInPickerView(platform::PickerView&) {
    return isNested() ? static_cast<int>(arrData_.size()) : 1;
}

int SelectView::numberOfRowsInComponent(platform::PickerView&, int component) {
    return static_cast<int>(wheel(component).size());
}

double SelectView::rowHeightForComponent(platform::PickerView&, int) {
    return 40;
}

std::string SelectView::titleForRow(platform::PickerView&, int row, int component) {
    return text(wheel(component), row);
}

void SelectView::setDataWithArray(const Value& data, int hour, int minute) {
    // Anything but an array is taken as no data; then arrSelect_ becomes null, and didSelectRow
    // ignores every pick.
    arrData_ = data.is_array() ? data : Value::array();
    pickerView_->reloadAllComponents();
    if (arrData_.empty()) {
        arrSelect_ = Value();
        return;
    }
    // strSelect_ is left as it was, so the next pick is compared with the last joined text;
    // nothing is reported from here.
    arrSelect_ = Value::array();
    const int wheels = numberOfComponentsInPickerView(*pickerView_);
    for (int i = 0; i < wheels; ++i) {
        const int rows = static_cast<int>(wheel(i).size());
        // Flat data always starts on its first row.
        int row = !isNested() ? 0 : i == 0 ? hour : minute;
        if (row >= rows || row < 0) {
            row = std::max(rows - 1, 0);
        }
        arrSelect_.push_back(text(wheel(i), row));
        // An empty wheel still records an empty text, so arrSelect_ keeps one entry per wheel, but
        // it has no row to select.
        if (rows > 0) {
            pickerView_->selectRow(row, i, false);
        }
    }
}

void SelectView::didSelectRow(platform::PickerView&, int row, int component) {
    if (arrData_.empty() || !arrSelect_.is_array() || component < 0 ||
        component >= static_cast<int>(arrSelect_.size())) {
        return;
    }
    arrSelect_[static_cast<std::size_t>(component)] = text(wheel(component), row);
    // The picks are joined with no separator, so "08" and "30" give "0830"; a pick that leaves
    // this text unchanged reports nothing.
    std::string joined;
    for (const auto& picked : arrSelect_) {
        joined += picked.get<std::string>();
    }
    if (joined == strSelect_) {
        return;
    }
    strSelect_ = joined;
    // With isUseSelectRow set, picks are only kept, and they reach the delegate through confirm if
    // isUseBtn allows it.
    if (!isUseSelectRow) {
        report();
    }
}

void SelectView::report() {
    if (auto listener = delegate_.lock()) {
        listener->selectRowReturnArray(arrSelect_);
    }
}

void SelectView::setTitle(const std::string& title) {
    strTitle = title;
    labelTitle_->setText(title);
}

void SelectView::show() {
    double viewHeight = screen().size.height;
    // The sheet lines up with the delegate's own view when the delegate is a view controller, and
    // with the screen otherwise.
    if (auto owner = std::dynamic_pointer_cast<platform::ViewController>(delegate_.lock())) {
        viewHeight = owner->view()->bounds().size.height;
    }
    auto self = std::static_pointer_cast<SelectView>(shared_from_this());
    // Recorded so that tapGesture can ignore taps during the slide up.
    risingSince_ = platform::RunLoop::main().clock().uptime();
    View::animate(slideSeconds, [self, viewHeight] {
        self->setHidden(false);
        auto frame = self->viewSelect_->frame();
        // The sheet's last point lies just below the view's bottom edge.
        frame.origin.y = viewHeight - (sheetHeight - 1);
        self->viewSelect_->setFrame(frame);
    });
}

void SelectView::hidden() {
    // Whatever is handed on is what the wheels show as the sheet goes.
    pickerView_->stopSpinning();
    auto self = std::static_pointer_cast<SelectView>(shared_from_this());
    std::weak_ptr<SelectView> weakSelf = self;
    View::animate(
        slideSeconds,
        [self] {
            auto frame = self->viewSelect_->frame();
            frame.origin.y = self->hiddenTop();
            self->viewSelect_->setFrame(frame);
        },
        [weakSelf](bool) {
            if (auto strong = weakSelf.lock()) {
                strong->setHidden(true);
            }
        });
}

void SelectView::btnClick(platform::Button& sender) {
    // Either button hides the sheet; only the one not tagged cancelTag reports, and only when
    // isUseBtn is set, handing on the picks as they stand.
    hidden();
    if (sender.tag() != cancelTag && isUseBtn) {
        report();
    }
}

void SelectView::tapGesture(platform::GestureRecognizer&) {
    // The second click of a double click on what opened the sheet is not a click to put it away.
    if (platform::RunLoop::main().clock().uptime() - risingSince_ < slideSeconds) {
        return;
    }
    hidden();
}
