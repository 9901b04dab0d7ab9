/*
 * Declares the bit sets that controls use and the Control base class. ControlEvent values are
 * single bits, and ControlState combines highlighted, disabled and selected bits, with normal as
 * zero. Control keeps its targets in the order they were added, plus the flags that state() and
 * the touch handlers read.
 */
#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <vector>

namespace platform {

enum class ControlEvent : unsigned {
    // The values are spaced bits, so a target can listen for several events through a cast bitwise
    // OR.
    TouchDown = 1u << 0,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    TouchCancel = 1u << 8,
    ValueChanged = 1u << 12,
    EditingDidBegin = 1u << 16,
    EditingChanged = 1u << 17,
    EditingDidEnd = 1u << 18,
    EditingDidEndOnExit = 1u << 19,
};

// A bit set: the looks of a button are chosen by the combination.
using ControlState = unsigned;
// Normal has no bit, so it is the state only when no flag is set. Highlighted with selected is 1|4
// = 5, and disabled with selected is 6.
inline constexpr ControlState ControlStateNormal = 0;
inline constexpr ControlState ControlStateHighlighted = 1u << 0;
inline constexpr ControlState ControlStateDisabled = 1u << 1;
inline constexpr ControlState ControlStateSelected = 1u << 2;

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view that tracks a touch and sends target-actions. A disabled control lets touches
// through to what lies beneath.
class Control : public View {
public:
    using View::View;
    using Action = std::function<void(Control&)>;

    void addTarget(Action action, ControlEvent event);
    void removeAllTargets();
    void sendActionsForControlEvents(ControlEvent event);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    ControlState state() const;
    bool isTracking() const { return tracking_; }

    ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);
    ContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
    void setContentVerticalAlignment(ContentVerticalAlignment alignment);

    std::shared_ptr<View> hitTest(Point point) override;
    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;

protected:
    // Runs after each real change of enabled, selected or highlighted. The default only relayouts,
    // while Button overrides it to refresh its looks.
    virtual void stateDidChange() { setNeedsLayout(); }

private:
    bool touchInside(const Touches& touches) const;

    // One registration; the same action added twice fires twice.
    struct Target {
        Action action;
        ControlEvent event;
    };
    std::vector<Target> targets_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    // Set by touchesBegan on an enabled control and cleared by the end or the cancel. It gates
    // moves, ends and cancels.
    bool tracking_ = false;
    ContentHorizontalAlignment horizontalAlignment_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment verticalAlignment_ = ContentVerticalAlignment::Center;
};

} // namespace platform
