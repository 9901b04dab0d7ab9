#pragma once

#include "platform/ui/View.h"

namespace platform {

class Timer;

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

// The spinning wheel. A painter rotates it by `phase()`; it ticks the damage signal while spinning.
class ActivityIndicatorView : public View {
public:
    static std::shared_ptr<ActivityIndicatorView>
    make(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
    explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
    ~ActivityIndicatorView() override;

    ActivityIndicatorStyle style() const { return style_; }
    void setStyle(ActivityIndicatorStyle style);
    const Color& color() const { return color_; }
    void setColor(const Color& color);
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    // 0..1 through one turn, from the main loop's clock.
    double phase() const;
    std::string debugDescription() const override;

private:
    ActivityIndicatorStyle style_;
    Color color_;
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
    double started_ = 0;
    std::shared_ptr<Timer> timer_;
};

} // namespace platform
