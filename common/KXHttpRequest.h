#pragma once

#include "platform/core/Value.h"
#include "platform/net/HttpClient.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

// One multipart form POST to the platform server. The caller fills it, starts it and lets
// go: the request keeps itself alive through its callbacks, and exactly one of them runs,
// on the main loop. Transport failures are reported to the worker here, never by callers.
// A reply that comes under another login or host than the request was sent under
// (TRVNUserData::session) acts for nobody: only `dropped` runs, to let go of what the caller
// holds for the request, and nothing is reported.
class KXHttpRequest : public std::enable_shared_from_this<KXHttpRequest> {
public:
    using Finished = std::function<void(const platform::Value& dic)>;
    using Failed = std::function<void()>;
    using Dropped = std::function<void()>;

    static constexpr double timeoutSeconds = 10;
    static constexpr const char* noConnectionMessage = "亲:网络似乎断开了与互联网的连接，请检查下网络";
    static constexpr const char* connectionLostMessage = "亲:网络似乎异常，请检查下网络";

    static std::shared_ptr<KXHttpRequest> initWithURLString(std::string url);

    // An absent name stores nothing; an absent value is sent as "".
    void setPostValue(const std::optional<std::string>& value, const std::optional<std::string>& key);
    // Ignored unless both are given; sent as an "image/png" part.
    void setFile(const std::optional<std::string>& path, const std::optional<std::string>& key);
    // Adds "phonetype" and "appversion" (over the caller's), then posts. `finished` gets the
    // reply object; a reply that is not a JSON object counts as a failure.
    void startAsynchronous(Finished finished, Failed failed, Dropped dropped = {});
    void cancelAllOperations();

    const std::string& url() const { return strURL_; }

    explicit KXHttpRequest(std::string url);

private:
    platform::HttpRequest buildRequest() const;
    void succeed(const platform::Value& reply);
    void fail(const platform::HttpError& error);
    bool outlived();

    std::string strURL_;
    std::map<std::string, std::string> dicPostData_;
    std::map<std::string, std::string> dicPostFile_;
    platform::HttpClient manager_;
    Finished finished_;
    Failed failed_;
    Dropped dropped_;
    std::uint64_t session_ = 0;
};

// The reply's "status" as an integer; a numeric text converts and a missing key reads as 0.
long long replyStatus(const platform::Value& reply);
// "status" 0 is the server's yes to every action; anything else is a refusal.
bool replySucceeded(const platform::Value& reply);
