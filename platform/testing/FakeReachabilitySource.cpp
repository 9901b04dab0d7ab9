/*
 * Stores the new status and passes it to the listener when one is started.
 */
#include "platform/testing/FakeReachabilitySource.h"

namespace platform::testing {

void FakeReachabilitySource::setStatus(ReachabilityStatus status) {
    status_ = status;
    if (listener_)
        listener_(status);
}

} // namespace platform::testing
