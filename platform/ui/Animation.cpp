/*
 * Keeps a stack of animation contexts. animate pushes one while its changes block runs, so code
 * inside the block can read the start time, duration and curve through current(). It then pops the
 * context and schedules the completion on the main loop after the delay plus the duration. Nested
 * calls stack, and the innermost one is current.
 */
#include "platform/ui/Animation.h"

#include "platform/core/RunLoop.h"

#include <algorithm>

namespace platform {

std::vector<Animation::Context>& Animation::stack() {
    static std::vector<Context> contexts;
    return contexts;
}

void Animation::animate(double duration, double delay, AnimationCurve curve, Changes changes,
                        Completion completion) {
    duration = std::max(duration, 0.0);
    delay = std::max(delay, 0.0);
    RunLoop& loop = RunLoop::main();
    // A duration of zero or less pushes nothing, so its changes apply unanimated, yet the
    // completion still runs after the delay.
    if (duration > 0) {
        stack().push_back({loop.clock().uptime() + delay, duration, curve});
    }
    if (changes) {
        changes();
    }
    if (duration > 0) {
        stack().pop_back();
    }
    if (completion) {
        loop.after(delay + duration, [completion = std::move(completion)] { completion(true); });
    }
}

void Animation::animate(double duration, Changes changes, Completion completion) {
    animate(duration, 0, AnimationCurve::EaseInOut, std::move(changes), std::move(completion));
}

void Animation::performWithoutAnimation(const Changes& changes) {
    std::vector<Context> saved;
    // Swapping in an empty stack hides every enclosing animation from the block; swapping back
    // restores them unchanged.
    saved.swap(stack());
    changes();
    saved.swap(stack());
}

const Animation::Context* Animation::current() {
    return stack().empty() ? nullptr : &stack().back();
}

double Animation::progress(const Context& context, double now) {
    if (context.duration <= 0) {
        return 1;
    }
    double t = std::clamp((now - context.begin) / context.duration, 0.0, 1.0);
    switch (context.curve) {
    case AnimationCurve::Linear:
        return t;
    case AnimationCurve::EaseIn:
        return t * t;
    case AnimationCurve::EaseOut:
        return t * (2 - t);
    case AnimationCurve::EaseInOut:
        break;
    }
    // Ease-in-out: at t = 0.25 this gives 0.125, and at t = 0.75 it gives −1 + 2.5 × 0.75 = 0.875.
    return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
}

} // namespace platform
