/*
 * Shows a text-message composer through one process-wide TextMessageService and passes its result
 * to the handler. The service's callback holds only a weak pointer to a shared slot holding this
 * composer; the destructor empties the slot, so a result arriving after destruction is dropped.
 * presented_ keeps present and dismiss from reaching the service twice.
 */
#include "platform/device/TextMessageComposer.h"

#include "platform/core/Log.h"

namespace platform {
namespace {

// The default service: reports itself available but unable to send, and answers failed from inside
// compose, before present returns.
class UnableTextMessageService : public TextMessageService {
public:
    bool isAvailable() const override { return true; }
    bool canSendText() const override { return false; }
    void compose(const std::string&, std::function<void(TextMessageResult)> finished) override {
        finished(TextMessageResult::failed);
    }
    void dismiss() override {}
};

std::shared_ptr<TextMessageService>& installed() {
    // A function-local static, so the default exists on first use whatever the order of static
    // initialisation.
    static std::shared_ptr<TextMessageService> value = std::make_shared<UnableTextMessageService>();
    return value;
}

} // namespace

TextMessageComposer::TextMessageComposer() : self_(std::make_shared<TextMessageComposer*>(this)) {}

TextMessageComposer::~TextMessageComposer() {
    *self_ = nullptr;
    if (presented_)
        service()->dismiss();
}

bool TextMessageComposer::isAvailable() {
    return service()->isAvailable();
}
bool TextMessageComposer::canSendText() {
    return service()->canSendText();
}
std::shared_ptr<TextMessageService> TextMessageComposer::service() {
    return installed();
}

void TextMessageComposer::setService(std::shared_ptr<TextMessageService> service) {
    installed() = service ? std::move(service) : std::make_shared<UnableTextMessageService>();
}

void TextMessageComposer::present() {
    if (presented_)
        return;
    presented_ = true;
    log("text message: composer shown");
    std::weak_ptr<TextMessageComposer*> self = self_;
    // finished does not clear presented_, so after a result a second present is ignored until
    // dismiss is called.
    service()->compose(body_, [self](TextMessageResult result) {
        if (auto alive = self.lock(); alive && *alive)
            (*alive)->finished(result);
    });
}

void TextMessageComposer::dismiss() {
    if (!presented_)
        return;
    presented_ = false;
    service()->dismiss();
}

void TextMessageComposer::finished(TextMessageResult result) {
    log("text message: finished with result " + std::to_string(static_cast<int>(result)));
    if (handler_)
        handler_(*this, result);
}

} // namespace platform
