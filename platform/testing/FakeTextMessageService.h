/*
 * Text messaging double: compose() records each body and holds a single completion, which finish()
 * fires once; the availability answers come from public flags.
 */
#pragma once

#include "platform/device/TextMessageService.h"

#include <vector>

namespace platform::testing {

// A phone that can send texts; the test plays the person's choice with finish().
class FakeTextMessageService : public TextMessageService {
public:
    bool isAvailable() const override { return available; }
    bool canSendText() const override { return canSend; }
    void compose(const std::string& body, std::function<void(TextMessageResult)> finished) override {
        bodies.push_back(body);
        // A second compose replaces the pending completion without calling it.
        finished_ = std::move(finished);
    }
    // Only counts; a pending completion stays in place.
    void dismiss() override { ++dismissals; }
    void finish(TextMessageResult result) {
        // Moved out and cleared before the call, so a second finish() does nothing and the
        // callback may compose again.
        auto finished = std::move(finished_);
        finished_ = nullptr;
        if (finished)
            finished(result);
    }

    bool available = true;
    bool canSend = true;
    std::vector<std::string> bodies;
    int dismissals = 0;

private:
    std::function<void(TextMessageResult)> finished_;
};

} // namespace platform::testing
