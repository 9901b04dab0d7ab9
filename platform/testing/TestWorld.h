#pragma once

#include "platform/device/LocationSource.h"
#include "platform/device/SoundOutput.h"
#include "platform/net/HttpTransport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::testing {

// The process-wide state a test touches, set up fresh and put back as a new process has it:
// files under `root`, empty defaults and notices, the given fakes in place of the services.
// Every global a test may change is reset here, so a service added later is added once and
// cannot leak from one test to the next.
class TestWorld {
public:
    struct Services {
        std::shared_ptr<HttpTransport> transport;
        std::shared_ptr<LocationSource> location;
        std::shared_ptr<SoundOutput> sounds;
    };

    TestWorld(const std::string& root, Services services);
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    // State of the layers above the platform: `restore` runs first when the world ends.
    void atEnd(std::function<void()> restore);

private:
    std::vector<std::function<void()>> restores_;
};

} // namespace platform::testing
