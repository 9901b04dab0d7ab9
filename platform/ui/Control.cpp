/*
 * Implements target-action and touch tracking for controls. A touch that begins on an enabled
 * control highlights it and sends TouchDown. Moves then set the highlight from whether the finger
 * lies within the enlarged bounds. The end sends TouchUpInside or TouchUpOutside, and a cancel
 * sends TouchCancel. Each real change of enabled, selected or highlighted runs stateDidChange and
 * a redraw.
 */
#include "platform/ui/Control.h"

namespace platform {

namespace {
// A finger may wander this far outside before the control stops counting it as inside.
constexpr double trackingSlop = 70;
} // namespace

void Control::addTarget(Action action, ControlEvent event) {
    if (action) {
        targets_.push_back({std::move(action), event});
    }
}

void Control::removeAllTargets() {
    targets_.clear();
}

void Control::sendActionsForControlEvents(ControlEvent event) {
    auto keep = shared_from_this();
    // Works on a copy of the targets, so an action that adds or removes targets cannot disturb the
    // loop. `keep` holds the control alive through every action.
    auto targets = targets_;
    for (auto& target : targets) {
        // A target fires when its event shares any bit with the event sent.
        if (static_cast<unsigned>(target.event) & static_cast<unsigned>(event)) {
            target.action(*this);
        }
    }
}

void Control::setEnabled(bool enabled) {
    if (enabled_ != enabled) {
        enabled_ = enabled;
        // Disabling also drops the highlight in the same step, so state() never reports
        // highlighted and disabled together after this call.
        highlighted_ = highlighted_ && enabled;
        stateDidChange();
        setNeedsDisplay();
    }
}

void Control::setSelected(bool selected) {
    if (selected_ != selected) {
        selected_ = selected;
        stateDidChange();
        setNeedsDisplay();
    }
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ != highlighted) {
        highlighted_ = highlighted;
        stateDidChange();
        setNeedsDisplay();
    }
}

ControlState Control::state() const {
    ControlState state = ControlStateNormal;
    if (highlighted_) {
        state |= ControlStateHighlighted;
    }
    if (!enabled_) {
        state |= ControlStateDisabled;
    }
    if (selected_) {
        state |= ControlStateSelected;
    }
    return state;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment alignment) {
    horizontalAlignment_ = alignment;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment alignment) {
    verticalAlignment_ = alignment;
    setNeedsLayout();
}

std::shared_ptr<View> Control::hitTest(Point point) {
    // A disabled control and all its subviews return null, so the touch falls to the views
    // beneath.
    return enabled_ ? View::hitTest(point) : nullptr;
}

bool Control::touchInside(const Touches& touches) const {
    if (touches.empty()) {
        return false;
    }
    // Only the first touch counts. Bounds are grown by 70 on every side, so a 100×44 control
    // accepts points anywhere in a 240×184 area.
    return bounds().insetBy(-trackingSlop, -trackingSlop).contains(touches.front()->locationInView(this));
}

void Control::touchesBegan(const Touches&) {
    if (!enabled_) {
        return;
    }
    tracking_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvent::TouchDown);
}

void Control::touchesMoved(const Touches& touches) {
    if (tracking_) {
        setHighlighted(touchInside(touches));
    }
}

void Control::touchesEnded(const Touches& touches) {
    // Ends and cancels are ignored unless touchesBegan started tracking, so a touch that began
    // while the control was disabled sends nothing.
    if (!tracking_) {
        return;
    }
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(touchInside(touches) ? ControlEvent::TouchUpInside
                                                     : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled(const Touches&) {
    if (!tracking_) {
        return;
    }
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

} // namespace platform
