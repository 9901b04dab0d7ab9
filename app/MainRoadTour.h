#pragma once

#include "app/HeadlessDriver.h"
#include "platform/ui/Size.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AppDelegate;
class CustomServiceViewController;
class ViewController;

namespace platform {
class View;
class ViewController;
class Window;
} // namespace platform

// Plays the main road headless, on the real clock, against the server the defaults name
// (-HOST_SET): the login screen, logging in, the three tabs, the garment picker, the mine tab's
// password and reminder screens, feedback with a text typed, the about page and the in-app web
// page on the server's home page; then back on the grab tab: on duty, the open orders, a grab and
// its success screen; then the orders tab's pages, an order's detail and a quote.
// Each step writes NN-name.png into the folder and a line into transcript.txt.
// The worker's account and password come from PELORIN_TOUR_ACCOUNT and PELORIN_TOUR_PASSWORD.
class MainRoadTour : private HeadlessDriver {
public:
    MainRoadTour(platform::Size screen, std::filesystem::path folder);

    // 0 when every step did what it should, 1 when one did not, 2 when it could not start.
    int run(const std::shared_ptr<AppDelegate>& delegate);

private:
    struct Step {
        std::string name;
        // Acts, and answers whether the screen then showed what the step expects.
        std::function<bool()> act;
    };
    std::vector<Step> steps();
    // From the mine tab: the password change, then the reminders with the time picker open.
    std::vector<Step> settingsSteps();
    std::vector<Step> infoSteps();
    // On duty, the open orders, grabbing the first one and its success screen, then back.
    std::vector<Step> grabSteps();
    // The orders tab: its four pages, an order's detail and a quote.
    std::vector<Step> ordersSteps();
    bool record(int number, const Step& step, bool ok);

    bool countGarments();
    bool openQuotableOrder();
    bool quoteShownOrder(const std::string& price);

    platform::Size screen_;
    std::filesystem::path folder_;
    std::string account_;
    std::string password_;
    std::vector<std::string> transcript_;
    std::weak_ptr<CustomServiceViewController> garments_;
};
