#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// A drag: begins once the finger has moved past a small threshold, then reports every move.
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    static constexpr double threshold = 10;

    // Since the pan began, in `view`'s coordinate space (only its scale and rotation matter).
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second at the last move; zero once the finger rested before lifting.
    Point velocityInView(const View* view) const;

protected:
    void began() override;
    void moved() override;
    void ended() override;
    // Subclasses narrow where a pan may start.
    virtual bool mayStart() const { return true; }

private:
    Point origin_;
    Point velocity_;
    Point lastLocation_;
    double lastTime_ = 0;
};

} // namespace platform
