#pragma once

#include "../common/CommonFixture.h"
#include "common/TRVNNames.h"
#include "common/TRVNNavBarView.h"
#include "common/TRVNShowView.h"
#include "common/TRVNTool.h"
#include "common/TRVNUserData.h"
#include "orders/TRVNOrder.h"
#include "platform/device/PhoneCall.h"
#include "platform/ui/NavigationController.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// A logged-in worker on a 375-point phone whose screens sit in a navigation controller, with
// the server's order replies scripted and the dialler and the order notices recorded.
class OrderListFixture : public CommonFixture {
protected:
    using Value = platform::Value;
    using Reply = platform::testing::FakeHttpTransport::Reply;
    using Fields = std::map<std::string, std::string>;

    void SetUp() override {
        CommonFixture::SetUp();
        startPhone();
        logIn();
        record({notice::lifeOrder});
        platform::PhoneCall::setDialler([this](const std::string& url) {
            dialled.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        platform::PhoneCall::setDialler({});
        navigation.reset();
        CommonFixture::TearDown();
    }

    static void logIn(const std::string& workerId = "17", const std::string& password = "secret1") {
        TRVNTool::setSomeObject(Value{{"status", 0}, {"worker", {{"id", workerId}, {"account", "w01"}}}},
                                defaultsKey::loginInformation);
        TRVNUserData::saveLogin("w01", password);
        TRVNUserData::sharedUserData().setData();
    }

    // One order as the list reply carries it; `fields` override the defaults.
    static Value order(const Value& fields) {
        Value dict = {{"id", "501"},
                      {"types", "3"},
                      {"typename", "家电清洗"},
                      {"status", "1"},
                      {"price", "0.00"},
                      {"tip", "5"},
                      {"paytype", "1"},
                      {"pid", "P20150723001"},
                      {"createtime", "1437613500"},
                      {"name", "王芳"},
                      {"phone", "13800001111"},
                      {"address", "朝阳区建国路88号"},
                      {"field001", "1437613500"},
                      {"field002", "空调"}};
        for (const auto& [key, value] : fields.items()) {
            dict[key] = value;
        }
        return dict;
    }
    static std::shared_ptr<TRVNOrder> orderRecord(const Value& fields) {
        return TRVNOrder::orderWithDict(order(fields));
    }
    static Value listReply(const std::vector<Value>& orders) {
        Value list = Value::array();
        for (const auto& one : orders) {
            list.push_back(one);
        }
        return Value{{"status", 0}, {"msg", "ok"}, {"volist", list}};
    }

    // Shows the screen as the root of a navigation controller without the system bar.
    void showInNavigation(const std::shared_ptr<platform::ViewController>& root) {
        navigation = platform::NavigationController::make(root);
        navigation->setNavigationBarHidden(true);
        sim->show(navigation);
        sim->runUntilIdle();
    }
    // Long enough for a programmatic pull (0.26 s of steps, 0.3 s opening) and its reply.
    void settle(double seconds = 1) { sim->advance(seconds); }

    // The requests sent to an action, each as its own fields (the wrapper's common ones left out).
    std::vector<Fields> sent(const std::string& action) const {
        std::vector<Fields> found;
        for (const auto& request : transport->requests()) {
            if (request.url.find(action) == std::string::npos) {
                continue;
            }
            Fields fields;
            for (const auto& field : request.fields) {
                fields[field.name] = field.value;
            }
            fields.erase("phonetype");
            fields.erase("appversion");
            found.push_back(fields);
        }
        return found;
    }
    std::vector<Fields> listRequests() const { return sent(api::workerOrderList); }

    // The back button of the screen on top (the detail's status panel shares its tag).
    bool tapBack() {
        for (const auto& bar : sim->findAll<TRVNNavBarView>()) {
            if (sim->isVisible(*bar->btnLeft)) {
                return sim->tap(bar->btnLeft);
            }
        }
        return false;
    }
    std::vector<std::string> toastTexts() const {
        std::vector<std::string> texts;
        for (const auto& toast : sim->findAll<TRVNShowView>()) {
            texts.push_back(toast->labelTS->text());
        }
        return texts;
    }

    std::shared_ptr<platform::NavigationController> navigation;
    std::vector<std::string> dialled;
};
