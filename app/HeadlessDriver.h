#pragma once

#include "platform/ui/ViewController.h"
#include "platform/ui/ViewVisibility.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TRVNLifeOrderViewController;
class ViewController;

namespace platform {
class Button;
class NavigationController;
class View;
class ViewController;
} // namespace platform

// A finger on the headless app, on the real clock: taps and typing through the key window, the
// tabs of the root container, and what is on screen. The tour and the soak run move with it.
class HeadlessDriver {
public:
    // Long enough for a reply from a loopback server and the screen's animations after it.
    static constexpr double stepTimeout = 15;

    // Turns the main loop until the condition holds or the time-out passes.
    bool waitFor(const std::function<bool()>& condition, double timeout);
    // Until the network is quiet and the loop has had time for what follows a reply.
    void settle();
    // Touches the middle of the part of the view that shows; refused (with a line on stderr) when
    // the view is not on screen or something else lies over that point, as the keyboard may.
    bool tap(const std::shared_ptr<platform::View>& view);
    // Taps the field, clears it and types the text key by key, as a person would.
    bool typeInto(const std::shared_ptr<platform::View>& field, const std::string& text);
    // Key by key into the focused input.
    bool typeText(const std::string& text);
    // Puts the keyboard away as a worker does: the keyboard bar's confirm button where the form
    // has one, the return key otherwise.
    bool dismissKeyboard();
    // Pushes the screen on the app's navigation stack, over whatever is on it.
    bool push(const std::shared_ptr<platform::ViewController>& screen);
    bool showTab(int tag);
    // Back to the root container, whatever is pushed over it.
    bool popToRoot();
    // The root container in front with that tab shown.
    bool tabShown(int tag) const;
    std::shared_ptr<::ViewController> rootContainer() const;
    // The screen on top of the app's navigation stack.
    std::shared_ptr<platform::ViewController> topScreen() const;
    // The screen in front: the top of the last presented stack (the login screen is presented
    // over the app's stack), or of the app's stack when nothing is presented.
    std::shared_ptr<platform::ViewController> frontScreen() const;
    // The front screen when it is a T and on screen; a step checks for its own screen with it.
    template <class T> std::shared_ptr<T> shows() const {
        auto screen = std::dynamic_pointer_cast<T>(frontScreen());
        return screen && screen->isViewLoaded() && platform::ViewVisibility::isOnScreen(*screen->view())
                   ? screen
                   : nullptr;
    }

    // The grab tab's duty switch, once it shows the state the server gave.
    std::shared_ptr<platform::Button> dutySwitch() const;
    // Waits for the switch and turns it on when it is off.
    bool goOnDuty();
    // The top card's grab button: a card cut off by the bottom bar may come first in the tree.
    std::shared_ptr<platform::View> topGrabButton() const;
    // Selects a page of the orders tab by its title and waits until it has its orders.
    std::shared_ptr<TRVNLifeOrderViewController> showOrdersPage(int index);

    // What is on screen.
    std::vector<std::shared_ptr<platform::View>> visibleViews() const;
    template <class T> std::vector<std::shared_ptr<T>> visible() const {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& view : visibleViews())
            if (auto typed = std::dynamic_pointer_cast<T>(view))
                found.push_back(typed);
        return found;
    }
    std::shared_ptr<platform::View> visibleWithTag(int tag) const;
    std::shared_ptr<platform::View> visibleWithText(const std::string& text) const;
    // The labels on screen whose text does not show whole: lines past the frame or the line limit,
    // a number or word broken across lines, or text cut by a clipping view around it (a scroll
    // view's edge excepted, which moves). Labels that truncate on purpose are left out; the list
    // of those is in HeadlessDriver.cpp.
    std::vector<std::string> cutLabels() const;
    // The texts on screen, each once, in tree order; what a reader of a transcript needs.
    std::string visibleTexts() const;

private:
    // The key window's root: the app's one navigation stack.
    static std::shared_ptr<platform::NavigationController> navigation();
};
