#pragma once

#include "platform/core/Timer.h"
#include "platform/ui/ProgressView.h"

#include <memory>

// The thin bar along the top of the web page: a blue fill without a track that fades away
// 0.3 s after it is full.
class ChromeProgressBar : public platform::ProgressView {
public:
    static constexpr double fadeDelay = 0.3;
    static constexpr double fadeDuration = 0.5;

    static std::shared_ptr<ChromeProgressBar> make(platform::Rect frame);
    explicit ChromeProgressBar(platform::Rect frame);
    ~ChromeProgressBar() override;

    static platform::Color fillColor() { return platform::Color::rgb(51, 153, 255); }

    // A smaller fraction is taken only with the flag; the flag never animates the bar.
    void setProgress(double progress, bool animated);
    // Runs at each redisplay: a full bar starts the fade timer once.
    void drawRect();
    void hideWithFadeOut();
    bool isFading() const { return fadeTimer_ != nullptr; }

private:
    std::shared_ptr<platform::Timer> fadeTimer_;
};
