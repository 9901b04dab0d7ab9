#pragma once

#include "common/AlertPresenter.h"
#include "common/TRVNUserData.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Calendar.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/LocalNotificationScheduler.h"
#include "platform/device/LocationService.h"
#include "platform/device/SystemSounds.h"
#include "platform/net/HttpClient.h"
#include "platform/testing/FakeHttpTransport.h"
#include "platform/testing/FakeLocationSource.h"
#include "platform/testing/InMemoryCredentialStore.h"
#include "platform/testing/RecordingSoundOutput.h"
#include "platform/testing/TemporaryFolder.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemVersion.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A fresh app world per test: its own files, a manual clock, empty defaults and fake
// services (HTTP transport, location, sounds, password store).
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::AppPaths::setRoot(folder.path());
        platform::UserDefaults::standard().reload();
        platform::RunLoop::main().setClock(clock);
        platform::NotificationCenter::defaultCenter().reset();
        platform::Application::shared().reset();
        platform::Screen::main().configure({375, 667}, 2);
        platform::SystemVersion::set("8.0");
        platform::HttpClient::setDefaultTransport(transport);
        platform::LocationService::setSource(location);
        platform::SystemSounds::shared().setOutput(sounds);
        platform::LocalNotificationScheduler::shared().cancelAll();
        AlertPresenter::reset();
        TRVNUserData::reset();
        TRVNUserData::setCredentialStore(credentials);
    }

    void TearDown() override {
        platform::RunLoop::main().runUntilIdle();
        platform::HttpClient::setDefaultTransport(nullptr);
        platform::LocationService::setSource(nullptr);
        platform::NotificationCenter::defaultCenter().reset();
        platform::Application::shared().reset();
        AlertPresenter::reset();
        TRVNUserData::reset();
        platform::AppPaths::setRoot({});
    }

    // Every notification posted under these names, in order: name and object.
    void record(std::vector<std::string> names) {
        for (auto& name : names) {
            platform::NotificationCenter::defaultCenter().addObserver(
                name,
                [this](const platform::Notification& note) { posted.emplace_back(note.name, note.object); });
        }
    }

    std::vector<std::string> alertMessages() const {
        std::vector<std::string> messages;
        for (const auto& alert : AlertPresenter::history()) {
            messages.push_back(alert.message);
        }
        return messages;
    }

    platform::testing::TemporaryFolder folder;
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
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
#include "common/TRVNTool.h"

// The app launched as a host launches it, on the fixture's fakes.
class LaunchedApp : public AppFixture {
protected:
    void TearDown() override {
        platform::Application::shared().reset();
        delegate.reset();
        AppFixture::TearDown();
    }
    void storeLogin(const std::string& workerId = "17") {
        TRVNTool::setSomeObject(
            platform::Value{{"status", 0}, {"worker", {{"id", workerId}, {"account", "w01"}}}},
            "kLoginInformation");
        TRVNUserData::saveLogin("w01", "secret1");
    }
    void launch() {
        delegate = std::make_shared<AppDelegate>();
        platform::Application::shared().setDelegate(delegate);
        platform::Application::shared().launch();
        platform::RunLoop::main().runUntilIdle();
    }
    // Lets presentations and other delayed work finish.
    void settle() { platform::RunLoop::main().advance(1); }
    void tap(platform::Point where) {
        delegate->window->touchBegan(where);
        delegate->window->touchEnded(where);
        platform::RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<AppDelegate> delegate;
};
