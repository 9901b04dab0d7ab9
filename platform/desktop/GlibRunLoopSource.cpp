#include "platform/desktop/GlibRunLoopSource.h"

#include "platform/core/RunLoop.h"

#include <cmath>
#include <poll.h>

namespace platform {

struct GlibRunLoopSource::Source {
    GSource base;
    GlibRunLoopSource* owner;
};

namespace {

GSourceFuncs funcs = {};

gushort glibEvents(short events) {
    gushort result = 0;
    if (events & POLLIN)
        result |= G_IO_IN;
    if (events & POLLOUT)
        result |= G_IO_OUT;
    if (events & POLLPRI)
        result |= G_IO_PRI;
    return result | G_IO_ERR | G_IO_HUP;
}

} // namespace

GlibRunLoopSource::GlibRunLoopSource(RunLoop& loop) : loop_(loop) {
    funcs.prepare = &GlibRunLoopSource::prepare;
    funcs.check = &GlibRunLoopSource::check;
    funcs.dispatch = &GlibRunLoopSource::dispatch;
    source_ = reinterpret_cast<Source*>(g_source_new(&funcs, sizeof(Source)));
    source_->owner = this;
    g_source_set_name(&source_->base, "platform run loop");
    wake_.fd = loop_.wakeFd();
    wake_.events = G_IO_IN;
    g_source_add_poll(&source_->base, &wake_);
    // A set clock or a resume: the turn that follows re-aims what is due at a wall-clock time.
    if (loop_.clockChangeFd() >= 0) {
        clockChange_.fd = loop_.clockChangeFd();
        clockChange_.events = G_IO_IN;
        g_source_add_poll(&source_->base, &clockChange_);
    }
    clockChangePolled_ = loop_.clockChangeFd() >= 0;
    g_source_attach(&source_->base, g_main_context_get_thread_default());
}

GlibRunLoopSource::~GlibRunLoopSource() {
    g_source_destroy(&source_->base);
    g_source_unref(&source_->base);
}

// The watched descriptors change as curl opens and closes connections; GLib polls the
// current set, so it is rebuilt before every wait.
void GlibRunLoopSource::syncDescriptors() {
    // The loop closes its clock watch when it cannot re-arm it; polling the closed number
    // would wake GLib on every iteration, or on whatever file takes the number next.
    if (clockChangePolled_ && loop_.clockChangeFd() != clockChange_.fd) {
        g_source_remove_poll(&source_->base, &clockChange_);
        clockChange_ = {};
        clockChangePolled_ = false;
    }
    const auto watched = loop_.watchedFds();
    bool same = watched.size() == fds_.size();
    for (std::size_t i = 0; same && i < watched.size(); ++i)
        same = fds_[i].fd == watched[i].fd && fds_[i].events == glibEvents(watched[i].events);
    if (same)
        return;
    for (auto& fd : fds_)
        g_source_remove_poll(&source_->base, &fd);
    fds_.clear();
    fds_.reserve(watched.size());
    for (const auto& w : watched)
        fds_.push_back(GPollFD{w.fd, glibEvents(w.events), 0});
    for (auto& fd : fds_)
        g_source_add_poll(&source_->base, &fd);
}

bool GlibRunLoopSource::anyReady() const {
    if (wake_.revents || clockChange_.revents)
        return true;
    for (const auto& fd : fds_)
        if (fd.revents)
            return true;
    return false;
}

gboolean GlibRunLoopSource::prepare(GSource* source, gint* timeout) {
    auto& self = *reinterpret_cast<Source*>(source)->owner;
    self.syncDescriptors();
    const double next = self.loop_.nextTimeout();
    if (next < 0) {
        *timeout = -1;
        return FALSE;
    }
    *timeout = static_cast<gint>(std::ceil(next * 1000));
    return next == 0;
}

gboolean GlibRunLoopSource::check(GSource* source) {
    auto& self = *reinterpret_cast<Source*>(source)->owner;
    return self.anyReady() || self.loop_.nextTimeout() == 0;
}

gboolean GlibRunLoopSource::dispatch(GSource* source, GSourceFunc, gpointer) {
    auto& self = *reinterpret_cast<Source*>(source)->owner;
    // The turn polls the descriptors GLib saw ready again (without waiting) and runs their
    // callbacks, after posted work and due timers; it also drains the wake descriptor.
    for (auto& fd : self.fds_)
        fd.revents = 0;
    self.wake_.revents = 0;
    self.clockChange_.revents = 0;
    self.loop_.runOnce(0);
    ++self.turns_;
    if (self.afterTurn_)
        self.afterTurn_();
    return G_SOURCE_CONTINUE;
}

} // namespace platform
