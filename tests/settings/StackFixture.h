#pragma once

#include "../common/CommonFixture.h"
#include "platform/ui/NavigationController.h"

#include <map>
#include <memory>
#include <string>

// A phone showing the app's navigation stack on a plain root screen (where the mine tab would
// be), onto which a test pushes the screen it tries.
class StackFixture : public CommonFixture {
protected:
    void startStack(platform::Size screen = {375, 667}) {
        startPhone(screen);
        root = std::make_shared<platform::ViewController>();
        navigation = platform::NavigationController::make(root);
        navigation->setNavigationBarHidden(true);
        screenController->presentViewController(navigation, false);
        sim->runUntilIdle();
    }
    void push(const std::shared_ptr<platform::ViewController>& screen) {
        navigation->pushViewController(screen, false);
        sim->runUntilIdle();
    }
    std::shared_ptr<platform::ViewController> top() const { return navigation->topViewController(); }
    std::map<std::string, std::string> sentFields(std::size_t index) const {
        std::map<std::string, std::string> fields;
        for (const auto& field : transport->requests().at(index).fields) {
            fields[field.name] = field.value;
        }
        return fields;
    }

    std::shared_ptr<platform::ViewController> root;
    std::shared_ptr<platform::NavigationController> navigation;
};
