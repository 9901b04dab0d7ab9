#pragma once

#include "../common/CommonFixture.h"
#include "platform/testing/SandboxServer.h"

// A phone on the real clock and the real HTTP client, pointed at a fresh stand-in server.
class SandboxFixture : public CommonFixture {
protected:
    void SetUp() override {
        CommonFixture::SetUp();
        server.start();
        startPhone();
        platform::RunLoop::main().setClock(std::make_shared<platform::SystemClock>());
        platform::HttpClient::setDefaultTransport(nullptr);
        TRVNUserData::sharedUserData().upDateHOST(server.host());
    }
    void TearDown() override {
        // Drops curl's kept-alive connection before the server stops.
        platform::HttpClient::setDefaultTransport(transport);
        // Back on a manual clock before the rest is torn down.
        sim = std::make_unique<platform::testing::Simulator>();
        clock = &sim->clock();
        server.stop();
        CommonFixture::TearDown();
    }

    platform::testing::SandboxServer server;
};
