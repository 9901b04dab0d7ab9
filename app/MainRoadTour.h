#pragma once

#include "platform/ui/Size.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AppDelegate;

namespace platform {
class View;
class Window;
} // namespace platform

// Plays the main road headless, on the real clock, against the server the defaults name
// (-HOST_SET): the login screen, logging in, the grab tab, the orders tab and the mine tab.
// Each step writes NN-name.png into the folder and a line into transcript.txt.
// The worker's account and password come from PELORIN_TOUR_ACCOUNT and PELORIN_TOUR_PASSWORD.
class MainRoadTour {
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
    // The orders tab: its four pages, an order's detail and a quote.
    std::vector<Step> ordersSteps();
    bool record(int number, const Step& step, bool ok);

    // The road's moves.
    bool waitFor(const std::function<bool()>& condition, double timeout);
    void settle();
    bool tap(const std::shared_ptr<platform::View>& view);
    bool typeInto(const std::shared_ptr<platform::View>& field, const std::string& text);
    bool showTab(int tag);
    bool tabShown(int tag) const;
    bool showOrdersPage(int index);
    bool openQuotableOrder();
    bool quoteShownOrder(const std::string& price);

    // What is on screen.
    std::vector<std::shared_ptr<platform::View>> visibleViews() const;
    template <class T> std::vector<std::shared_ptr<T>> visible() const;
    std::shared_ptr<platform::View> visibleWithTag(int tag) const;
    std::string visibleTexts() const;

    platform::Size screen_;
    std::filesystem::path folder_;
    std::string account_;
    std::string password_;
    std::vector<std::string> transcript_;
};
