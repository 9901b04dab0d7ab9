#include "platform/core/Timer.h"

#include "platform/core/RunLoop.h"

namespace platform {

void Timer::invalidate() {
    if (!valid_)
        return;
    valid_ = false;
    // Dropping the callback releases whatever it captured, as the phone's timer does.
    auto keepAlive = weak_from_this().lock();
    if (loop_)
        loop_->removeTimer(*this);
    loop_ = nullptr;
    callback_ = nullptr;
}

} // namespace platform
