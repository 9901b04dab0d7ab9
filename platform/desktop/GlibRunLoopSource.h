#pragma once

#include <functional>
#include <glib.h>
#include <vector>

namespace platform {

class RunLoop;

// Drives a RunLoop from GLib's main loop: GLib waits on the loop's wake and clock-change
// descriptors and its watched descriptors (curl's sockets) with the loop's next timer as the
// time-out, and one dispatch runs one turn. So the app's timers and sockets cost nothing while idle.
class GlibRunLoopSource {
public:
    // Attached to the thread-default main context until destroyed.
    explicit GlibRunLoopSource(RunLoop& loop);
    ~GlibRunLoopSource();
    GlibRunLoopSource(const GlibRunLoopSource&) = delete;
    GlibRunLoopSource& operator=(const GlibRunLoopSource&) = delete;

    // Called after every turn that ran; the host brings its window up to date there.
    void setAfterTurn(std::function<void()> afterTurn) { afterTurn_ = std::move(afterTurn); }
    // Turns dispatched so far (tests check that an idle loop does not spin).
    unsigned long turns() const { return turns_; }

private:
    struct Source;
    static gboolean prepare(GSource* source, gint* timeout);
    static gboolean check(GSource* source);
    static gboolean dispatch(GSource* source, GSourceFunc, gpointer);
    void syncDescriptors();
    bool anyReady() const;

    RunLoop& loop_;
    Source* source_;
    GPollFD wake_{};
    GPollFD clockChange_{};
    bool clockChangePolled_ = false;
    std::vector<GPollFD> fds_;
    std::function<void()> afterTurn_;
    unsigned long turns_ = 0;
};

} // namespace platform
