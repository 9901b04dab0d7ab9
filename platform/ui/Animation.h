#pragma once

#include <functional>
#include <vector>

namespace platform {

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

// The phone's animation model: the changes take effect at once, views remember where they
// came from so a painter can interpolate, and the completion runs once the delay and the
// duration have passed on the main run loop's clock.
class Animation {
public:
    using Changes = std::function<void()>;
    using Completion = std::function<void(bool finished)>;

    static void animate(double duration, double delay, AnimationCurve curve, Changes changes,
                        Completion completion = {});
    static void animate(double duration, Changes changes, Completion completion = {});
    static void performWithoutAnimation(const Changes& changes);

    struct Context {
        double begin; // uptime at which the change starts to show
        double duration;
        AnimationCurve curve;
    };
    // The animation whose changes block is running, null outside one.
    static const Context* current();
    // Eased progress 0..1 of an animation at uptime `now`.
    static double progress(const Context& context, double now);

private:
    static std::vector<Context>& stack();
};

} // namespace platform
