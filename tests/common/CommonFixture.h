#pragma once

#include "../app/AppFixture.h"
#include "platform/testing/Simulator.h"
#include "platform/ui/ViewController.h"

#include <memory>

// The app's world (files, defaults, fake services) with a phone of the given size on top,
// showing one plain screen that the test fills.
class CommonFixture : public AppFixture {
protected:
    void startPhone(platform::Size screen = {375, 667}) {
        // One phone at a time: the fixture's own goes before this one comes.
        sim.reset();
        sim = std::make_unique<platform::testing::Simulator>(screen);
        clock = &sim->clock();
        screenController = std::make_shared<platform::ViewController>();
        sim->show(screenController);
    }

    void TearDown() override {
        screenController.reset();
        AppFixture::TearDown();
    }

    // A new run over the same files: the user data is made again from what was stored.
    void restart() {
        closeAlerts();
        TRVNUserData::reset();
        platform::UserDefaults::standard().reload();
        TRVNUserData::sharedUserData().setData();
    }

    // The uptime animations are timed by.
    double now() const { return platform::RunLoop::main().clock().uptime(); }
    std::shared_ptr<platform::View> screenView() { return screenController->view(); }

    std::shared_ptr<platform::ViewController> screenController;
};
