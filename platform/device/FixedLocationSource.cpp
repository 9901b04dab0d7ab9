/*
 * Reports one fixed position, or a failure, to a single set of handlers. start() schedules the
 * report on the loop and stop() cancels it, so at most one report is pending. Because the
 * scheduled task captures `this`, the destructor has to stop it.
 */
#include "platform/device/FixedLocationSource.h"

#include "platform/core/Log.h"

namespace platform {

FixedLocationSource::FixedLocationSource(LocationAuthorization authorization,
                                         std::optional<LocationCoordinate> fix, RunLoop& loop)
    : authorization_(authorization), fix_(fix), loop_(loop) {}

FixedLocationSource::~FixedLocationSource() {
    stop();
}

std::shared_ptr<FixedLocationSource> FixedLocationSource::fromSettings(const std::string& locationArgument,
                                                                       const Value& settings) {
    // A withheld authorization ends the lookup there: any location text is ignored, and the source
    // carries no fix.
    std::string withheld = textForKey(settings, "locationAuthorization");
    if (withheld == "denied" || withheld == "restricted")
        return std::make_shared<FixedLocationSource>(withheld == "denied" ? LocationAuthorization::denied
                                                                          : LocationAuthorization::restricted,
                                                     std::nullopt);
    // An empty command-line argument falls back to the settings. Text that is present but fails to
    // parse is logged and still yields an authorized source with no fix, whose start reports
    // failure.
    std::string text = locationArgument.empty() ? textForKey(settings, "location") : locationArgument;
    auto fix = LocationCoordinate::parse(text);
    if (!text.empty() && !fix)
        log("location: \"" + text + "\" is not LAT,LNG in degrees; no position");
    return std::make_shared<FixedLocationSource>(LocationAuthorization::authorized, fix);
}

void FixedLocationSource::start(Handlers handlers) {
    stop();
    // A zero delay still defers the report, so handlers never run inside start(). The task clears
    // pending_ first because it has already fired.
    pending_ = loop_.after(0, [this, handlers = std::move(handlers)] {
        pending_.reset();
        // With no fix the failure handler runs instead; if the matching handler is absent, nothing
        // is reported.
        if (fix_ && handlers.fix)
            handlers.fix(*fix_);
        else if (!fix_ && handlers.failure)
            handlers.failure("no position is known");
    });
}

void FixedLocationSource::stop() {
    if (pending_)
        pending_->invalidate();
    pending_.reset();
}

} // namespace platform
