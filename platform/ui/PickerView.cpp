/*
 * Shows one or more wheels whose row counts come from a weakly held data source, and whose titles
 * and row heights come from a weakly held delegate. rows_ and selected_ hold one entry per wheel,
 * and layout rebuilds labels only around each selection. A tap, a drag ending in a timed coast, or
 * a scroll wheel changes the selection through selectRow, which stays silent, or spinTo, which
 * also tells the delegate. turn_ records the wheel being dragged, so that settle reports once the
 * row it rests on differs from where the drag began.
 */
#include "platform/ui/PickerView.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Rows shown above and below the selected one.
constexpr int reach = 2;
// As a scroll view's: a flick travels this many seconds of its speed, stepped at 60 Hz for 0.3 s.
constexpr double momentumTime = 0.35;
constexpr double stepsPerSecond = 60;
constexpr int coastSteps = 18;
} // namespace

std::shared_ptr<PickerView> PickerView::make(Rect frame) {
    auto picker = std::make_shared<PickerView>(frame);
    std::weak_ptr<PickerView> weak = picker;
    // Both recognisers capture the picker weakly, so the picker holding them does not keep itself
    // alive.
    picker->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& tap) {
        if (auto self = weak.lock()) {
            self->tapped(tap);
        }
    }));
    auto pan = std::make_shared<PanGestureRecognizer>();
    pan->addTarget([weak](GestureRecognizer& recognizer) {
        if (auto self = weak.lock()) {
            self->panned(recognizer);
        }
    });
    picker->addGestureRecognizer(pan);
    return picker;
}

// This stops a coast still running when the picker goes away.
PickerView::~PickerView() {
    if (coast_) {
        coast_->invalidate();
    }
}

PickerView::PickerView(Rect frame)
    : View(Rect{frame.origin, Size{frame.size.width > 0 ? frame.size.width : 320, standardHeight}}) {
    setClipsToBounds(true);
}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    reloadAllComponents();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> delegate) {
    delegate_ = std::move(delegate);
    setNeedsLayout();
}

void PickerView::setShowsSelectionIndicator(bool shows) {
    showsSelectionIndicator_ = shows;
    setNeedsDisplay();
}

void PickerView::readRows(int component) {
    auto source = dataSource_.lock();
    auto index = static_cast<std::size_t>(component);
    // A negative count reads as 0. The old selection is clamped into the new range, or set to -1
    // for an empty wheel; for example, row 7 with 5 rows becomes 4.
    rows_[index] = source ? std::max(source->numberOfRowsInComponent(*this, component), 0) : 0;
    int& selected = selected_[index];
    selected = rows_[index] == 0 ? -1 : std::clamp(selected, 0, rows_[index] - 1);
}

void PickerView::reloadAllComponents() {
    auto source = dataSource_.lock();
    int count = source ? std::max(source->numberOfComponentsInPickerView(*this), 0) : 0;
    rows_.assign(static_cast<std::size_t>(count), 0);
    // resize keeps the selections of wheels that remain, and new wheels start at 0 before readRows
    // clamps them.
    selected_.resize(static_cast<std::size_t>(count), 0);
    for (int c = 0; c < count; ++c) {
        readRows(c);
    }
    setNeedsLayout();
}

void PickerView::reloadComponent(int component) {
    if (component < 0 || component >= numberOfComponents()) {
        log("ui: picker has no wheel " + std::to_string(component));
        return;
    }
    readRows(component);
    setNeedsLayout();
}

int PickerView::numberOfRowsInComponent(int component) const {
    return component >= 0 && component < numberOfComponents() ? rows_[static_cast<std::size_t>(component)]
                                                              : 0;
}

int PickerView::selectedRowInComponent(int component) const {
    return component >= 0 && component < numberOfComponents() ? selected_[static_cast<std::size_t>(component)]
                                                              : -1;
}

bool PickerView::inRange(int row, int component) const {
    return component >= 0 && component < numberOfComponents() && row >= 0 &&
           row < numberOfRowsInComponent(component);
}

// The animated flag is not used; the selection changes without telling the delegate, which spinTo
// does.
void PickerView::selectRow(int row, int component, bool) {
    if (!inRange(row, component)) {
        log("ui: picker has no row " + std::to_string(row) + " in wheel " + std::to_string(component));
        return;
    }
    selected_[static_cast<std::size_t>(component)] = row;
    setNeedsLayout();
    setNeedsDisplay();
}

bool PickerView::spinTo(int row, int component) {
    if (!inRange(row, component)) {
        log("ui: cannot spin picker wheel " + std::to_string(component) + " to row " + std::to_string(row));
        return false;
    }
    selectRow(row, component, true);
    if (auto delegate = delegate_.lock()) {
        // keep holds the picker alive while the delegate runs, even if the delegate drops its last
        // reference to it.
        auto keep = shared_from_this();
        delegate->didSelectRow(*this, row, component);
    }
    return true;
}

int PickerView::componentAt(Point location) const {
    const int count = numberOfComponents();
    // Wheels split the width evenly; for example, with width 320 and 2 wheels, x = 200 gives 200 /
    // 160 = 1. Callers ensure count is above zero.
    return std::clamp(static_cast<int>(location.x / (bounds().width() / count)), 0, count - 1);
}

void PickerView::tapped(GestureRecognizer& tap) {
    const int count = numberOfComponents();
    // Taps are ignored while a wheel coasts.
    if (count == 0 || coast_) {
        return;
    }
    const Point at = tap.locationInView(this);
    const int component = componentAt(at);
    const double height = rowHeightForComponent(component);
    // Rows lie a row height apart around the selected one, which is centred.
    const int steps = static_cast<int>(std::floor((at.y - bounds().height() / 2 + height / 2) / height));
    const int row = selectedRowInComponent(component) + steps;
    if (steps != 0 && inRange(row, component)) {
        spinTo(row, component);
    }
}

void PickerView::panned(GestureRecognizer& recognizer) {
    auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
    auto keep = shared_from_this();
    if (pan.state() == GestureState::Began) {
        // A finger stops a coasting wheel where it shows, whichever wheel it lands on, and the
        // new turn starts from the rows the wheels then show.
        stopSpinning();
        // The translation counts from the touch-down point, so subtracting it recovers where the
        // finger landed.
        const Point start = pan.locationInView(this) - pan.translationInView(this);
        const int component = numberOfComponents() == 0 ? -1 : componentAt(start);
        if (component < 0 || numberOfRowsInComponent(component) == 0) {
            turn_ = {};
            return;
        }
        const int row = selectedRowInComponent(component);
        turn_ = {component, row, row};
    }
    if (turn_.component < 0) {
        return;
    }
    const double height = rowHeightForComponent(turn_.component);
    const int last = numberOfRowsInComponent(turn_.component) - 1;
    // The finger carries the rows: moving up brings later rows into the band.
    const int dragged = std::clamp(
        turn_.grabbedRow - static_cast<int>(std::lround(pan.translationInView(this).y / height)), 0, last);
    switch (pan.state()) {
    case GestureState::Began:
    case GestureState::Changed:
        if (dragged != selectedRowInComponent(turn_.component)) {
            selectRow(dragged, turn_.component, false);
        }
        break;
    case GestureState::Ended: {
        // For example, an upward flick at 1000 points per second with rows 32 high throws 1000 ×
        // 0.35 / 32 ≈ 10.9, so 11 more rows, clamped to the wheel.
        const double thrown = -pan.velocityInView(this).y * momentumTime / height;
        coast(std::clamp(dragged + static_cast<int>(std::lround(thrown)), 0, last));
        break;
    }
    case GestureState::Cancelled:
        settle();
        break;
    case GestureState::Possible:
    case GestureState::Failed:
        break;
    }
}

void PickerView::coast(int target) {
    const int from = selectedRowInComponent(turn_.component);
    if (target == from) {
        settle();
        return;
    }
    // step is shared by each firing of the repeating timer and counts from 1 up to coastSteps.
    auto step = std::make_shared<int>(0);
    std::weak_ptr<View> weak = weak_from_this();
    // The timer holds the picker weakly and invalidates itself once the picker has gone.
    coast_ =
        RunLoop::main().scheduleTimer(1 / stepsPerSecond, true, [weak, from, target, step](Timer& timer) {
            auto self = std::static_pointer_cast<PickerView>(weak.lock());
            if (!self) {
                timer.invalidate();
                return;
            }
            const double t = static_cast<double>(++*step) / coastSteps;
            // The ease-out covers ground early; for example, halfway through, at t = 0.5, the
            // wheel is 0.75 of the way from `from` to target.
            const double eased = 1 - (1 - t) * (1 - t);
            self->selectRow(
                *step >= coastSteps ? target : from + static_cast<int>(std::lround((target - from) * eased)),
                self->turn_.component, false);
            // The last step lands exactly on target, clears coast_ so that taps and scrolls work
            // again, and reports through settle.
            if (*step >= coastSteps) {
                timer.invalidate();
                self->coast_.reset();
                self->settle();
            }
        });
}

void PickerView::stopSpinning() {
    if (!coast_) {
        return;
    }
    // The wheel stays on whatever row the coast had reached, and settle reports that row.
    coast_->invalidate();
    coast_.reset();
    settle();
}

// The wheel came to rest: the delegate hears of it when it rests on another row than before.
void PickerView::settle() {
    // turn_ is copied and cleared first, so a second settle for the same turn reports nothing.
    const Turn turn = turn_;
    turn_ = {};
    const int row = selectedRowInComponent(turn.component);
    if (turn.component >= 0 && row != turn.fromRow) {
        spinTo(row, turn.component);
    }
}

bool PickerView::scrollWheel(double notches, Point location) {
    // A zero delta, or a coast in progress, changes nothing. The result only says whether the
    // picker has any wheels.
    if (numberOfComponents() == 0 || notches == 0 || coast_) {
        return numberOfComponents() > 0;
    }
    const int component = componentAt(location);
    // Fractions round away from zero, so 0.3 notches moves one row down and −0.3 moves one row up.
    const int step =
        notches > 0 ? static_cast<int>(std::ceil(notches)) : static_cast<int>(std::floor(notches));
    const int row =
        std::clamp(selectedRowInComponent(component) + step, 0, numberOfRowsInComponent(component) - 1);
    if (row != selectedRowInComponent(component)) {
        spinTo(row, component);
    }
    return true;
}

double PickerView::rowHeightForComponent(int component) const {
    const auto index = static_cast<std::size_t>(component);
    // 32 applies before the first layout and for any wheel index outside the cached heights.
    return component >= 0 && index < rowHeights_.size() ? rowHeights_[index] : 32;
}

// Labels are rebuilt from scratch on each layout. The row heights cached here are the ones that
// tap and drag handling use until the next layout.
void PickerView::layoutSubviews() {
    for (const auto& label : labels_) {
        label->removeFromSuperview();
    }
    labels_.clear();
    int count = numberOfComponents();
    rowHeights_.assign(static_cast<std::size_t>(count), 32);
    if (count == 0) {
        return;
    }
    auto delegate = delegate_.lock();
    double width = bounds().width() / count;
    double middle = bounds().height() / 2;
    for (int c = 0; c < count; ++c) {
        int selected = selected_[static_cast<std::size_t>(c)];
        double height = delegate ? delegate->rowHeightForComponent(*this, c) : 32;
        rowHeights_[static_cast<std::size_t>(c)] = height;
        int first = std::max(selected - reach, 0);
        int last = std::min(selected + reach, numberOfRowsInComponent(c) - 1);
        // An empty wheel has its selection at −1, so it gets no labels.
        for (int r = first; r <= last && selected >= 0; ++r) {
            auto label =
                Label::make({c * width, middle - height / 2 + (r - selected) * height, width, height});
            label->setText(delegate ? delegate->titleForRow(*this, r, c) : std::string());
            label->setTextAlignment(TextAlignment::Center);
            label->setFont(Font::systemFont(r == selected ? 21 : 18));
            label->setTextColor(r == selected ? Color::black() : Color::gray());
            addSubview(label);
            labels_.push_back(label);
        }
    }
}

std::string PickerView::debugDescription() const {
    std::string line = View::debugDescription() + " selected=[";
    for (std::size_t c = 0; c < selected_.size(); ++c) {
        line += (c ? ", " : "") + std::to_string(selected_[c]);
    }
    return line + "]";
}

} // namespace platform
