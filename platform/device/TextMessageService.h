#pragma once

#include <functional>
#include <string>

namespace platform {

enum class TextMessageResult { cancelled = 0, sent = 1, failed = 2 };

// The system's text-message composer behind TextMessageComposer. The desktop has one that
// exists but cannot send; tests install a fake that can.
class TextMessageService {
public:
    virtual ~TextMessageService() = default;
    virtual bool isAvailable() const = 0;
    virtual bool canSendText() const = 0;
    // Shows the composer with the body; `finished` runs once, on the main run loop.
    virtual void compose(const std::string& body, std::function<void(TextMessageResult)> finished) = 0;
    virtual void dismiss() = 0;
};

} // namespace platform
