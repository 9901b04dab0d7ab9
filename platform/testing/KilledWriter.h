#pragma once

#include <functional>

namespace platform::testing {

// Runs `save` in a child process and kills it (SIGKILL) as soon as an AtomicFile in it has
// written bytes to its temporary file, before the rename that would put them in place: the
// crash that a save must survive. `signalReady` lets a writer that does not go through
// AtomicFile (SQLite) say for itself that it is midway. True when the child died there;
// false when it finished, or failed, before reaching that point.
class KilledWriter {
public:
    static bool killMidway(const std::function<void(const std::function<void()>& signalReady)>& save);
};

} // namespace platform::testing
