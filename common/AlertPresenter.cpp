/*
 * Holds every alert in one function-local State shared by all calls. show stamps the next id, logs
 * the alert and appends it to both history and the visible list. tap erases a visible alert by id
 * before running its answer. reset swaps in a fresh State, so ids restart at 1.
 */
#include "common/AlertPresenter.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace {

struct State {
    std::vector<AlertPresenter::Alert> visible;
    std::vector<AlertPresenter::Alert> history;
    AlertPresenter::Id nextId = 1;
};

State& state() {
    static State shared;
    return shared;
}

} // namespace

AlertPresenter::Id AlertPresenter::show(Alert alert) {
    alert.id = state().nextId++;
    platform::log("alert: " + alert.title + " | " + alert.message);
    state().history.push_back(alert);
    state().visible.push_back(std::move(alert));
    return state().visible.back().id;
}

const std::vector<AlertPresenter::Alert>& AlertPresenter::visible() {
    return state().visible;
}

const std::vector<AlertPresenter::Alert>& AlertPresenter::history() {
    return state().history;
}

void AlertPresenter::tap(Id id, int buttonIndex) {
    auto& shown = state().visible;
    auto found =
        std::find_if(shown.begin(), shown.end(), [id](const Alert& alert) { return alert.id == id; });
    if (found == shown.end()) {
        return;
    }
    // The answer is moved out before the erase, so it runs after its alert has left the list and
    // may show or tap other alerts.
    auto clicked = std::move(found->clicked);
    shown.erase(found);
    if (clicked) {
        clicked(buttonIndex);
    }
}

void AlertPresenter::reset() {
    state() = State{};
}
