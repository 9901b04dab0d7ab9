#pragma once

#include "platform/core/RunLoop.h"
#include "platform/core/Value.h"
#include "platform/device/LocationSource.h"

#include <memory>
#include <optional>

namespace platform {

// The desktop's position: one fix given on the command line or in the settings file,
// reported once on the turn after updates start.
class FixedLocationSource : public LocationSource {
public:
    FixedLocationSource(LocationAuthorization authorization, std::optional<LocationCoordinate> fix,
                        RunLoop& loop = RunLoop::main());
    ~FixedLocationSource() override;

    // `--location LAT,LNG` wins over the settings' "location" ("LAT,LNG"); the settings'
    // "locationAuthorization" = "denied" or "restricted" withholds the position.
    static std::shared_ptr<FixedLocationSource> fromSettings(const std::string& locationArgument,
                                                             const Value& settings);

    LocationAuthorization authorization() const override { return authorization_; }
    void start(Handlers handlers) override;
    void stop() override;

private:
    LocationAuthorization authorization_;
    std::optional<LocationCoordinate> fix_;
    RunLoop& loop_;
    std::shared_ptr<Timer> pending_;
};

} // namespace platform
