#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The app's alerts: a title, a message and buttons (the cancel button first), answered by
// index. Alerts on screen are kept in order so the host and the tests can see and tap them.
class AlertPresenter {
public:
    using Id = std::uint64_t;
    struct Alert {
        std::string title;
        std::string message;
        std::vector<std::string> buttons;
        int tag = 0;
        std::function<void(int buttonIndex)> clicked;
        Id id = 0;
    };

    static Id show(Alert alert);
    // Oldest first.
    static const std::vector<Alert>& visible();
    // Closes the alert, then runs its answer; an unknown id does nothing.
    static void tap(Id id, int buttonIndex);
    // Every alert shown since the last reset, answered or not (tests count them).
    static const std::vector<Alert>& history();
    static void reset();
};
