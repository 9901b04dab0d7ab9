#pragma once

#include "platform/device/TextMessageService.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// A text message for the person to send, shown over the app.
class TextMessageComposer {
public:
    TextMessageComposer();
    ~TextMessageComposer();
    TextMessageComposer(const TextMessageComposer&) = delete;
    TextMessageComposer& operator=(const TextMessageComposer&) = delete;

    static bool isAvailable();
    static bool canSendText();
    // Without one installed: the desktop's, which cannot send texts.
    static void setService(std::shared_ptr<TextMessageService> service);
    static std::shared_ptr<TextMessageService> service();

    void setBody(std::string body) { body_ = std::move(body); }
    const std::string& body() const { return body_; }
    using ResultHandler = std::function<void(TextMessageComposer&, TextMessageResult)>;
    void setResultHandler(ResultHandler handler) { handler_ = std::move(handler); }

    // A composer that cannot send answers `failed` at once.
    void present();
    void dismiss();
    bool isPresented() const { return presented_; }

private:
    void finished(TextMessageResult result);

    std::string body_;
    ResultHandler handler_;
    bool presented_ = false;
    std::shared_ptr<TextMessageComposer*> self_;
};

} // namespace platform
