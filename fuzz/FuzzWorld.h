/*
 * Gives one fuzz input a fresh app world and takes it down afterwards. The constructor builds the
 * test world on its own temporary folder and fake transport, resets the user data and swaps in an
 * in-memory credential store before the simulator starts. The destructor undoes this in the
 * reverse order.
 */
#pragma once

#include "common/TRVNUserData.h"
#include "platform/core/RunLoop.h"
#include "platform/testing/FakeHttpTransport.h"
#include "platform/testing/FakeLocationSource.h"
#include "platform/testing/InMemoryCredentialStore.h"
#include "platform/testing/RecordingSoundOutput.h"
#include "platform/testing/Simulator.h"
#include "platform/testing/TemporaryFolder.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Application.h"

#include <memory>
#include <optional>

// A fresh app world for one input, as a test fixture has it: its own files, a manual clock,
// empty defaults and fake services. Nothing one input leaves behind reaches the next.
class FuzzWorld {
public:
    FuzzWorld() {
        using namespace platform::testing;
        // `transport` is already set up here, because in-class initializers run before the
        // constructor body.
        world.emplace(folder.path(), TestWorld::Services{transport, std::make_shared<FakeLocationSource>(),
                                                         std::make_shared<RecordingSoundOutput>()});
        TRVNUserData::reset();
        // Swapped in before anything reads the store, so the default store is never made.
        TRVNUserData::setCredentialStore(std::make_shared<InMemoryCredentialStore>());
        sim = std::make_unique<Simulator>();
    }
    ~FuzzWorld() {
        // Pending run-loop work runs while the app and world still exist, so it cannot reach
        // objects that are already gone.
        platform::RunLoop::main().runUntilIdle();
        platform::Application::shared().reset();
        // Requests still in flight are dropped, so no reply reaches the next input's world.
        transport->forgetInFlight();
        sim.reset();
        TRVNUserData::reset();
        TRVNUserData::setCredentialStore(nullptr);
        // The world is torn down last by hand. `folder` is declared first, so it is destroyed
        // after the world that uses its path.
        world.reset();
    }
    FuzzWorld(const FuzzWorld&) = delete;
    FuzzWorld& operator=(const FuzzWorld&) = delete;

    platform::testing::TemporaryFolder folder;
    std::shared_ptr<platform::testing::FakeHttpTransport> transport =
        std::make_shared<platform::testing::FakeHttpTransport>(platform::RunLoop::main());
    std::optional<platform::testing::TestWorld> world;
    std::unique_ptr<platform::testing::Simulator> sim;
};
