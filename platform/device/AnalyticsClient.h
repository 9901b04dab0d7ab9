#pragma once

#include "platform/core/RunLoop.h"
#include "platform/core/Value.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// Usage reporting as the app drives it. Nothing leaves the machine: every call is a log
// line. The update check answers from a local file when one is set and present (so the
// update prompt can be seen), else with {"update": "NO"}.
class AnalyticsClient {
public:
    explicit AnalyticsClient(RunLoop& loop = RunLoop::main());
    ~AnalyticsClient();
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    static AnalyticsClient& shared();

    // The key comes from the build (PELORIN_ANALYTICS_KEY), passed in by the app.
    void start(const std::string& appKey, int reportPolicy, const std::string& channel);
    bool isStarted() const { return started_; }
    void setAppVersion(const std::string& version);
    const std::string& appVersion() const { return version_; }

    using UpdateCallback = std::function<void(const Value& answer)>;
    // Answers on a later turn of the loop.
    void checkUpdate(UpdateCallback callback);
    // A JSON object such as {"update": "YES", "version": "2.4.0", "update_log": "..."}.
    void setUpdateFile(std::string path) { updateFile_ = std::move(path); }

private:
    Value updateAnswer() const;

    RunLoop& loop_;
    bool started_ = false;
    std::string version_;
    std::string updateFile_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace platform
