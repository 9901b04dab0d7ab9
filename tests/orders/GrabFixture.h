#pragma once

#include "../common/CommonFixture.h"
#include "common/TRVNNames.h"
#include "common/TRVNShowView.h"
#include "common/TRVNTool.h"
#include "orders/TRVNGrabSingleViewController.h"
#include "platform/ui/NavigationController.h"

#include <map>
#include <string>
#include <vector>

// The app's world on a phone, for the order screens and their rows. `openGrab` shows the grab
// tab as the root of the app's navigation controller, with worker 17 logged in.
class GrabFixture : public CommonFixture {
protected:
    using Reply = platform::testing::FakeHttpTransport::Reply;
    using Fields = std::map<std::string, std::string>;

    static constexpr const char* password = "secret1";
    // The lower-case MD5 of the password.
    static constexpr const char* passwordDigest = "e52d98c459819a11775936d8dfbb7929";

    void TearDown() override {
        // A request left in flight holds its screen through the transport, for ever.
        EXPECT_EQ(transport->inFlight(), 0u) << "every request a test causes gets its answer";
        grab.reset();
        navigation.reset();
        CommonFixture::TearDown();
    }

    void logIn() {
        TRVNTool::setSomeObject(
            platform::Value{{"status", 0}, {"worker", {{"id", "17"}, {"account", "w01"}}}},
            defaultsKey::loginInformation);
        TRVNUserData::saveLogin("w01", password);
        TRVNUserData::sharedUserData().setData();
    }

    // Opens the grab tab; the server says whether the worker is on duty, and the first page
    // (when on duty) holds these orders.
    void openGrab(bool onDuty, platform::Value firstPage = platform::Value::array(),
                  platform::Size screen = {375, 667}) {
        startPhone(screen);
        logIn();
        transport->enqueue("getworkopen",
                           Reply::json({{"status", 0}, {"worker", {{"isopen", onDuty ? "1" : "0"}}}}));
        if (onDuty)
            answerList(std::move(firstPage));
        grab = std::make_shared<TRVNGrabSingleViewController>();
        navigation = platform::NavigationController::make(grab);
        navigation->setNavigationBarHidden(true);
        sim->show(navigation);
        settle();
    }
    void answerList(platform::Value orders, double delay = 0) {
        transport->enqueue("workerorderlist",
                           Reply::json({{"status", 0}, {"volist", std::move(orders)}}, delay));
    }
    // Lets pulls, replies and animations finish.
    void settle() { sim->advance(1); }

    // The fields of every request sent to a path, in order.
    std::vector<Fields> sentTo(const std::string& path) const {
        std::vector<Fields> found;
        for (const auto& request : transport->requests()) {
            if (request.url.find(path) == std::string::npos)
                continue;
            Fields fields;
            for (const auto& field : request.fields)
                fields[field.name] = field.value;
            found.push_back(fields);
        }
        return found;
    }
    std::vector<std::string> toastTexts() const {
        std::vector<std::string> texts;
        for (const auto& toast : sim->findAll<TRVNShowView>())
            texts.push_back(toast->labelTS->text());
        return texts;
    }

    static platform::Value order(const std::string& id, const std::string& types, platform::Value more = {}) {
        platform::Value made = {{"id", id},
                                {"types", types},
                                {"typename", std::string("服务").append(types)},
                                {"address", "滨江路1号"}};
        if (more.is_object())
            made.update(more);
        return made;
    }

    std::shared_ptr<TRVNGrabSingleViewController> grab;
    std::shared_ptr<platform::NavigationController> navigation;
};
