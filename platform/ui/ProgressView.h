#pragma once

#include "platform/ui/View.h"

namespace platform {

// A thin bar filled to a fraction.
class ProgressView : public View {
public:
    static std::shared_ptr<ProgressView> make(Rect frame = {});
    explicit ProgressView(Rect frame = {});

    double progress() const { return progress_; }
    // Clamped to 0..1; animated changes are remembered for a painter like any animation.
    void setProgress(double progress, bool animated = false);
    const Color& progressTintColor() const { return progressTint_; }
    void setProgressTintColor(const Color& color);
    const Color& trackTintColor() const { return trackTint_; }
    void setTrackTintColor(const Color& color);
    std::string debugDescription() const override;

private:
    double progress_ = 0;
    Color progressTint_ = Color::systemBlue();
    Color trackTint_ = Color::rgb(183, 183, 183);
};

} // namespace platform
