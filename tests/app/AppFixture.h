/*
 * Gives each test a fresh app world on a simulated phone, and LaunchedApp starts the real
 * AppDelegate on that world. SetUp builds the TestWorld on the temporary folder and the shared
 * fakes, then ties the user data to the in-memory credential store. Only after that does it make
 * the Simulator and take its manual clock. TearDown drains the main run loop and releases the
 * simulator and world in reverse order. Helpers record notifications, read and close alerts, and
 * reach the navigation stack, the tab container, the grab screen and the tab bar items.
 */
#pragma once

#include "common/TRVNNames.h"
#include "common/TRVNUserData.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Calendar.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/LocalNotificationScheduler.h"
#include "platform/device/LocationService.h"
#include "platform/device/PushClient.h"
#include "platform/device/SystemSounds.h"
#include "platform/net/HttpClient.h"
#include "platform/testing/FakeHttpTransport.h"
#include "platform/testing/FakeLocationSource.h"
#include "platform/testing/InMemoryCredentialStore.h"
#include "platform/testing/RecordingSoundOutput.h"
#include "platform/testing/Simulator.h"
#include "platform/testing/TemporaryFolder.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemVersion.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A fresh app world per test on a simulated phone: its own files, a manual clock, empty
// defaults and fake services (HTTP transport, location, sounds, password store).
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The world is built on the fixture's own fakes, so what a test enqueues on transport or
        // reads from sounds is what the app meets.
        world.emplace(folder.path(), platform::testing::TestWorld::Services{transport, location, sounds});
        // Clears whatever a previous test left in the shared user data before the empty in-memory
        // store is attached.
        TRVNUserData::reset();
        TRVNUserData::setCredentialStore(credentials);
        // Runs when TearDown resets the world: it resets the user data and detaches the store
        // before the fixture's credentials member can be destroyed.
        world->atEnd([] {
            TRVNUserData::reset();
            TRVNUserData::setCredentialStore(nullptr);
        });
        sim = std::make_unique<platform::testing::Simulator>();
        // Points into the simulator, so it is valid only while that simulator lives; a test that
        // replaces sim must take the clock again.
        clock = &sim->clock();
    }

    void TearDown() override {
        // Pending main-loop work runs while the simulator and world still exist, and held requests
        // such as delayed replies are dropped, before teardown in the reverse of SetUp's order.
        platform::RunLoop::main().runUntilIdle();
        transport->forgetInFlight();
        sim.reset();
        world.reset();
    }

    // Every notification posted under these names, in order: name and object.
    void record(std::vector<std::string> names) {
        // Each observer captures this and stays registered with the default center; posted gets
        // name and object in the order the notifications arrive.
        for (auto& name : names) {
            platform::NotificationCenter::defaultCenter().addObserver(
                name,
                [this](const platform::Notification& note) { posted.emplace_back(note.name, note.object); });
        }
    }

    std::vector<std::shared_ptr<platform::AlertView>> alerts() const {
        return sim->findAll<platform::AlertView>();
    }
    std::vector<std::string> alertMessages() const {
        std::vector<std::string> messages;
        for (const auto& alert : alerts()) {
            messages.push_back(alert->message());
        }
        return messages;
    }
    void closeAlerts() {
        for (const auto& alert : alerts()) {
            // Presses button 0 without animation, then runs the simulator until idle so work
            // started by the dismissals is done before the next check.
            alert->dismissWithClickedButtonIndex(0, false);
        }
        sim->runUntilIdle();
    }

    platform::testing::TemporaryFolder folder;
    std::optional<platform::testing::TestWorld> world;
    std::unique_ptr<platform::testing::Simulator> sim;
    platform::ManualClock* clock = nullptr;
    std::shared_ptr<platform::testing::FakeHttpTransport> transport =
        std::make_shared<platform::testing::FakeHttpTransport>(platform::RunLoop::main());
    std::shared_ptr<platform::testing::FakeLocationSource> location =
        std::make_shared<platform::testing::FakeLocationSource>();
    std::shared_ptr<platform::testing::RecordingSoundOutput> sounds =
        std::make_shared<platform::testing::RecordingSoundOutput>();
    std::shared_ptr<platform::testing::InMemoryCredentialStore> credentials =
        std::make_shared<platform::testing::InMemoryCredentialStore>();
    std::vector<std::pair<std::string, platform::Value>> posted;
};

#include "app/AppDelegate.h"
#include "app/ViewController.h"
#include "common/TRVNTool.h"
#include "orders/TRVNGrabSingleViewController.h"
#include "platform/ui/NavigationController.h"

// The app launched as a host launches it, on the fixture's fakes.
class LaunchedApp : public AppFixture {
protected:
    // The shared application is reset before the base drains the run loop, and the delegate is let
    // go only after the world is gone.
    void TearDown() override {
        platform::Application::shared().reset();
        AppFixture::TearDown();
        delegate.reset();
    }
    void storeLogin(const std::string& workerId = "17") {
        // Stores both the login record the app reads (worker id, account w01) and the saved
        // password secret1.
        TRVNTool::setSomeObject(
            platform::Value{{"status", 0}, {"worker", {{"id", workerId}, {"account", "w01"}}}},
            defaultsKey::loginInformation);
        TRVNUserData::saveLogin("w01", "secret1");
    }
    void launch() {
        delegate = std::make_shared<AppDelegate>();
        sim->launch(delegate);
    }
    // Lets presentations and other delayed work finish.
    void settle() { sim->advance(1); }
    std::shared_ptr<platform::NavigationController> navigation() const {
        return std::dynamic_pointer_cast<platform::NavigationController>(
            delegate->window->rootViewController());
    }
    std::shared_ptr<ViewController> container() const {
        return std::dynamic_pointer_cast<ViewController>(navigation()->viewControllers().front());
    }
    std::shared_ptr<TRVNGrabSingleViewController> grab() const {
        return std::dynamic_pointer_cast<TRVNGrabSingleViewController>(
            container()->childViewControllers().front());
    }
    // A tap on the item of the tab bar with this tag.
    void tapItem(int tag) {
        // The item's index is its tag minus grabTag and items are 125 points wide, so the tap
        // lands on the item's centre, 25 points above the bottom of a 667-point screen; e.g.
        // grabTag + 2 taps x = 312.5, y = 642.
        EXPECT_TRUE(sim->tapAt({62.5 + 125 * (tag - ViewController::grabTag), 667 - 25}));
    }

    std::shared_ptr<AppDelegate> delegate;
};
