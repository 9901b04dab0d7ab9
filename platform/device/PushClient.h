#pragma once

#include "platform/core/RunLoop.h"
#include "platform/core/Value.h"
#include "platform/device/PushInbox.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace platform {

// The push client as the app sees it: registration, tags and alias, the registration id,
// and payloads handed to the app. On the desktop payloads come through the PushInbox.
class PushClient {
public:
    // Notification types, combined as a mask (badge | sound | alert = 7).
    enum Type { badge = 1, sound = 2, alert = 4 };

    // Connection notices on NotificationCenter::defaultCenter().
    static constexpr const char* didSetUpNotice = "PushClientDidSetUp";
    static constexpr const char* didCloseNotice = "PushClientDidClose";
    static constexpr const char* didRegisterNotice = "PushClientDidRegister";
    static constexpr const char* didLogInNotice = "PushClientDidLogIn";
    // A message for the app rather than for the person: {"custom": {...}} in the inbox.
    static constexpr const char* didReceiveMessageNotice = "PushClientDidReceiveMessage";

    explicit PushClient(RunLoop& loop = RunLoop::main());
    ~PushClient();
    PushClient(const PushClient&) = delete;
    PushClient& operator=(const PushClient&) = delete;

    static PushClient& shared();

    void registerForRemoteNotificationTypes(int types);
    int registeredTypes() const { return types_; }
    // Connects: the set-up, registered and logged-in notices follow on later turns.
    void start(const Value& launchOptions);
    void registerDeviceToken(const std::string& token);
    // This machine's stand-in for the token a phone's push service hands out; the same
    // for the life of the process.
    static const std::string& localDeviceToken();
    bool hasDeviceToken() const { return !deviceToken_.empty(); }
    // Empty until started.
    const std::string& registrationID() const { return registrationID_; }

    using TagsCallback =
        std::function<void(int resultCode, const std::set<std::string>& tags, const std::string& alias)>;
    // Kept and logged; the callback runs on a later turn with result code 0.
    void setTags(std::set<std::string> tags, std::string alias, TagsCallback callback);
    const std::set<std::string>& tags() const { return tags_; }
    const std::string& alias() const { return alias_; }

    // Where received payloads go: the application delegate's remote-notification callback.
    using PayloadHandler = std::function<void(const Value& payload)>;
    void setPayloadHandler(PayloadHandler handler) { payloadHandler_ = std::move(handler); }
    // A payload arrived (from the inbox, or from a test).
    void receive(const Value& payload);
    // The app hands a payload back to the client, as phones ask it to.
    void handleRemoteNotification(const Value& payload);

    // Desktop: take payloads from the socket in the runtime folder.
    bool listen(const std::string& runtimeFolder);
    void close();

private:
    void postLater(const char* notice, Value userInfo = {});

    RunLoop& loop_;
    int types_ = 0;
    bool started_ = false;
    std::string deviceToken_;
    std::string registrationID_;
    std::set<std::string> tags_;
    std::string alias_;
    PayloadHandler payloadHandler_;
    std::unique_ptr<PushInbox> inbox_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace platform
