/*
 * Turns each analytics call into a log line and answers update checks from an optional local JSON
 * file. The shared `alive_` flag is held only by the client, so a posted update answer can tell
 * whether its client still exists before calling back.
 */
#include "platform/device/AnalyticsClient.h"

#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"

#include <fstream>
#include <sstream>

namespace platform {

AnalyticsClient::AnalyticsClient(RunLoop& loop) : loop_(loop) {}

AnalyticsClient::~AnalyticsClient() {
    *alive_ = false;
}

AnalyticsClient& AnalyticsClient::shared() {
    static AnalyticsClient client;
    return client;
}

void AnalyticsClient::start(const std::string& appKey, int reportPolicy, const std::string& channel) {
    started_ = true;
    // The key identifies the app to the service; its length is enough to see it is set.
    log("analytics: started with a key of " + std::to_string(appKey.size()) + " characters, report policy " +
        std::to_string(reportPolicy) + ", channel \"" + channel + "\"");
}

void AnalyticsClient::setAppVersion(const std::string& version) {
    version_ = version;
    log("analytics: app version " + version);
}

void AnalyticsClient::checkUpdate(UpdateCallback callback) {
    Value answer = updateAnswer();
    log("analytics: update check answers " + answer.dump());
    // Only a weak reference goes into the posted task, so the task never keeps the flag alive;
    // once the client is destroyed, lock() comes back empty and the callback is skipped.
    std::weak_ptr<bool> alive = alive_;
    loop_.post([alive, answer, callback = std::move(callback)] {
        if (alive.lock() && callback)
            callback(answer);
    });
}

// Every failure gives the same {"update": "NO"}: no path set, a file that cannot be opened, or
// text that is not a JSON object. An object is passed on as written, whatever keys it holds.
Value AnalyticsClient::updateAnswer() const {
    Value none = {{"update", "NO"}};
    if (updateFile_.empty())
        return none;
    std::ifstream in(updateFile_);
    if (!in)
        return none;
    std::stringstream text;
    text << in.rdbuf();
    Value answer = JsonReader::read(text.str());
    if (!answer.is_object()) {
        log("analytics: " + updateFile_ + " is not a JSON object; no update");
        return none;
    }
    return answer;
}

} // namespace platform
