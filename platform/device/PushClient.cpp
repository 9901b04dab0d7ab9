/*
 * Holds the push client's state: notification types, registration id, device token, tags and
 * alias. Every notice and tag callback is deferred to the run loop, so observers hear of a start
 * only on a later turn. Payloads come in through receive, from a PushInbox opened by listen or
 * from a caller; custom messages go to NotificationCenter and the rest to the payload handler.
 * alive_ lets queued callbacks see that the client is gone.
 */
#include "platform/device/PushClient.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"

#include <random>

namespace platform {
namespace {

// Each character comes from one random_device draw taken modulo 16, giving `length` lower-case hex
// digits.
std::string randomHex(int length) {
    std::random_device random;
    static const char digits[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < length; ++i)
        id += digits[random() % 16];
    return id;
}

std::string joined(const std::set<std::string>& tags) {
    std::string text;
    for (const auto& tag : tags)
        text += (text.empty() ? "" : ", ") + tag;
    return text;
}

} // namespace

PushClient::PushClient(RunLoop& loop) : loop_(loop) {}

PushClient::~PushClient() {
    *alive_ = false;
}

PushClient& PushClient::shared() {
    static PushClient client;
    return client;
}

void PushClient::registerForRemoteNotificationTypes(int types) {
    types_ = types;
    log("push: registered for notification types " + std::to_string(types));
}

void PushClient::start(const Value& launchOptions) {
    if (started_)
        return;
    started_ = true;
    registrationID_ = randomHex(20);
    log("push: started" +
        std::string(launchOptions.is_object() && !launchOptions.empty() ? " with launch options" : ""));
    // Queued in this order, so observers see set-up, then registered, then logged in.
    postLater(didSetUpNotice);
    postLater(didRegisterNotice);
    postLater(didLogInNotice);
}

const std::string& PushClient::localDeviceToken() {
    // Drawn once on the first call and kept for the process.
    static const std::string token = randomHex(64);
    return token;
}

void PushClient::registerDeviceToken(const std::string& token) {
    deviceToken_ = token;
    log("push: device token registered");
}

void PushClient::setTags(std::set<std::string> tags, std::string alias, TagsCallback callback) {
    tags_ = std::move(tags);
    alias_ = std::move(alias);
    log("push: tags {" + joined(tags_) + "}, alias \"" + alias_ + "\"");
    if (!callback)
        return;
    std::weak_ptr<bool> alive = alive_;
    // The task reads tags_ and alias_ when it runs, so a later setTags before that turn changes
    // what the callback gets; the alive_ check skips it once the client is destroyed.
    loop_.post([this, alive, callback = std::move(callback)] {
        if (auto still = alive.lock(); still && *still)
            callback(0, tags_, alias_);
    });
}

void PushClient::receive(const Value& payload) {
    if (payload.contains("custom")) {
        log("push: custom message received");
        // A custom message goes only to the notice, with the "custom" value as its user info; the
        // payload handler never sees it.
        NotificationCenter::defaultCenter().post(didReceiveMessageNotice, {}, payload["custom"]);
        return;
    }
    log("push: remote notification received");
    if (payloadHandler_)
        payloadHandler_(payload);
}

void PushClient::handleRemoteNotification(const Value&) {
    log("push: remote notification handled by the app");
}

bool PushClient::listen(const std::string& runtimeFolder) {
    // The new inbox is built before the assignment destroys the old one, and it opens only
    // afterwards, so the old socket is already closed when the new one binds.
    inbox_ = std::make_unique<PushInbox>(
        PushInbox::socketPath(runtimeFolder), [this](const Value& payload) { receive(payload); }, loop_);
    return inbox_->open();
}

void PushClient::close() {
    inbox_.reset();
    if (!started_)
        return;
    started_ = false;
    // didCloseNotice follows only a start; closing a client that was not started just drops the
    // inbox.
    postLater(didCloseNotice);
}

void PushClient::postLater(const char* notice, Value userInfo) {
    loop_.post([notice, userInfo = std::move(userInfo)] {
        NotificationCenter::defaultCenter().post(notice, {}, userInfo);
    });
}

} // namespace platform
