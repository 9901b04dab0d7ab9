#pragma once

#include "platform/device/HeadlessWebEngine.h"

#include <map>

namespace platform::testing {

// Pages for the headless web engine: each address answers its scripted body, or fails, on
// a later turn of the loop; unknown addresses fail as not found.
class ScriptedWebFetch {
public:
    explicit ScriptedWebFetch(RunLoop& loop) : loop_(loop) {}

    void page(const std::string& url, std::string body) { answers_[url] = {true, std::move(body), ""}; }
    void failure(const std::string& url, std::string error) { answers_[url] = {false, "", std::move(error)}; }
    // Requests wait until released; tests use it to stop a load half-way.
    void hold(bool holding) { holding_ = holding; }
    void release() {
        auto held = std::move(held_);
        held_.clear();
        for (auto& answer : held)
            answer();
    }

    HeadlessWebEngine::Fetch function() {
        return [this](const std::string& url, HeadlessWebEngine::FetchDone done) {
            requested.push_back(url);
            auto found = answers_.find(url);
            HeadlessWebEngine::FetchResult result =
                found != answers_.end() ? found->second
                                        : HeadlessWebEngine::FetchResult{false, "", "not found"};
            auto answer = [done = std::move(done), result] { done(result); };
            if (holding_)
                held_.push_back(answer);
            else
                loop_.post(answer);
        };
    }

    std::vector<std::string> requested;

private:
    RunLoop& loop_;
    std::map<std::string, HeadlessWebEngine::FetchResult> answers_;
    bool holding_ = false;
    std::vector<std::function<void()>> held_;
};

} // namespace platform::testing
