#pragma once

#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/Touch.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class View;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

// Watches the touches of its view (and of the view's subviews) before the views get them.
// The window runs one touch at a time through every recogniser on the hit view's chain.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Action action = {});
    virtual ~GestureRecognizer() = default;

    void addTarget(Action action);
    GestureState state() const { return state_; }
    std::shared_ptr<View> view() const { return view_.lock(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // When it recognises, the touched view gets touchesCancelled instead of the rest.
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    // The owner's own condition for beginning, asked before the delegate.
    void setBeginCondition(std::function<bool(GestureRecognizer&)> condition) {
        condition_ = std::move(condition);
    }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    // Where the touch is now, in `view`'s coordinates (window when null).
    Point locationInView(const View* view) const;

    // The window's side.
    struct Arbiter {
        // Whether this recogniser may begin (or recognise) now.
        std::function<bool(GestureRecognizer&)> mayBegin;
        std::function<void(GestureRecognizer&)> didBegin;
    };
    void touchBegan(const std::shared_ptr<Touch>& touch, Arbiter arbiter);
    void touchMoved();
    void touchEnded();
    void touchCancelled();
    bool isActive() const;
    bool hasRecognized() const;
    void fail();
    void reset();

protected:
    virtual void began() {}
    virtual void moved() {}
    virtual void ended() {}
    virtual void cancelled();
    // Moves to a new state, asking the window first for Began and for a discrete Ended.
    void setState(GestureState state);
    const Touch* touch() const { return touch_.get(); }
    Point startLocation() const { return startLocation_; }
    double startTime() const { return startTime_; }
    // How far the finger has gone from where it began.
    double distanceMoved() const;

private:
    friend class View;
    void setView(std::weak_ptr<View> view) { view_ = std::move(view); }

    GestureState state_ = GestureState::Possible;
    std::weak_ptr<View> view_;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::vector<Action> actions_;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    std::shared_ptr<Touch> touch_;
    Point startLocation_;
    double startTime_ = 0;
    Arbiter arbiter_;
    std::function<bool(GestureRecognizer&)> condition_;
};

} // namespace platform
