#pragma once

#include "../common/CommonFixture.h"
#include "common/TRVNNames.h"
#include "common/TRVNShowView.h"
#include "common/TRVNTool.h"
#include "platform/device/LocalNotificationScheduler.h"
#include "platform/ui/NavigationController.h"

#include <map>
#include <string>
#include <vector>

// The settings screens on a phone: a logged-in worker, notifications allowed, and the screen
// at the root of a navigation stack without a bar, as the root container holds its tabs.
class SettingsFixture : public CommonFixture {
protected:
    void SetUp() override {
        CommonFixture::SetUp();
        startPhone();
        platform::Application::shared().registerUserNotificationSettings(platform::Value{{"types", 7}});
    }
    void TearDown() override {
        root.reset();
        CommonFixture::TearDown();
    }

    // What the login screen leaves behind for worker 17, "w01", password "abc123".
    void logIn(const platform::Value& worker = {
                   {"id", "17"}, {"account", "w01"}, {"name", "王师傅"}, {"phone", "13800001111"}}) {
        TRVNTool::setSomeObject(platform::Value{{"status", 0}, {"worker", worker}},
                                defaultsKey::loginInformation);
        TRVNUserData::saveLogin("w01", "abc123");
        TRVNUserData::sharedUserData().setData();
    }

    template <class Screen> std::shared_ptr<Screen> showAtRoot() {
        auto screen = std::make_shared<Screen>();
        root = platform::NavigationController::make(screen);
        root->setNavigationBarHidden(true);
        screenController->presentViewController(root, false);
        sim->runUntilIdle();
        return screen;
    }

    // The controller at the top of whatever the root stack presents, if anything.
    std::shared_ptr<platform::NavigationController> presentedStack() const {
        return std::dynamic_pointer_cast<platform::NavigationController>(root->presentedViewController());
    }

    std::vector<std::string> toastTexts() const {
        std::vector<std::string> texts;
        for (const auto& toast : sim->findAll<TRVNShowView>()) {
            texts.push_back(toast->labelTS->text());
        }
        return texts;
    }
    std::vector<platform::HttpRequest> requestsTo(const std::string& path) const {
        std::vector<platform::HttpRequest> found;
        for (const auto& request : transport->requests()) {
            if (request.url.find(path) != std::string::npos) {
                found.push_back(request);
            }
        }
        return found;
    }
    static std::map<std::string, std::string> fields(const platform::HttpRequest& request) {
        std::map<std::string, std::string> named;
        for (const auto& field : request.fields) {
            named[field.name] = field.value;
        }
        return named;
    }
    // The "key" of every pending local notification, soonest first.
    static std::vector<std::string> pendingKeys() {
        std::vector<std::string> keys;
        for (const auto& pending : platform::LocalNotificationScheduler::shared().scheduled()) {
            keys.push_back(platform::textForKey(pending.userInfo, "key"));
        }
        return keys;
    }
    std::optional<std::string> storedPassword(const std::string& account) const {
        return credentials->secret(TRVNUserData::credentialService, account);
    }

    std::shared_ptr<platform::NavigationController> root;
};
