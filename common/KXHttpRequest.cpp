/*
 * Wraps one POST. setPostValue and setFile fill two maps keyed by name. startAsynchronous adds the
 * device fields, records the current session and hands buildRequest's request to the client, with
 * two callbacks that each hold the object. A reply goes to succeed and a transport error to fail;
 * both first call outlived, which runs only dropped when the stored session differs from the
 * current one. succeed passes a JSON object to finished and anything else to failed, while fail
 * reports some error codes and then runs failed.
 */
#include "common/KXHttpRequest.h"

#include "common/TRVNNames.h"
#include "common/TRVNUserData.h"
#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/HttpError.h"

std::shared_ptr<KXHttpRequest> KXHttpRequest::initWithURLString(std::string url) {
    return std::make_shared<KXHttpRequest>(std::move(url));
}

KXHttpRequest::KXHttpRequest(std::string url) : strURL_(std::move(url)) {}

void KXHttpRequest::setPostValue(const std::optional<std::string>& value,
                                 const std::optional<std::string>& key) {
    if (!key) {
        return;
    }
    // The map holds one value per name, so a later call with the same name overwrites the earlier
    // one.
    dicPostData_[*key] = value.value_or("");
}

void KXHttpRequest::setFile(const std::optional<std::string>& path, const std::optional<std::string>& key) {
    if (!path || !key) {
        return;
    }
    dicPostFile_[*key] = *path;
}

platform::HttpRequest KXHttpRequest::buildRequest() const {
    auto request = platform::HttpRequest::post(strURL_);
    request.timeout = timeoutSeconds;
    request.acceptedContentTypes = {"application/json", "text/json", "text/javascript", "text/html",
                                    "text/css"};
    request.decodeJson = true;
    // std::map iterates sorted, so fields and files go out in name order, not in the order they
    // were set.
    for (const auto& [name, value] : dicPostData_) {
        request.setField(name, value);
    }
    for (const auto& [name, path] : dicPostFile_) {
        request.addFile(name, path, "image/png");
    }
    return request;
}

void KXHttpRequest::startAsynchronous(Finished finished, Failed failed, Dropped dropped) {
    // These are set after the caller's fields, so they replace any caller values under the same
    // names.
    setPostValue("ios", "phonetype");
    setPostValue(platform::describe(platform::Bundle::main().infoValue("CFBundleShortVersionString")),
                 "appversion");
    finished_ = std::move(finished);
    failed_ = std::move(failed);
    dropped_ = std::move(dropped);
    // This snapshot is compared in outlived when the reply arrives.
    session_ = TRVNUserData::session();
    // The callbacks own the request until one of them has run.
    auto self = shared_from_this();
    manager_.send(
        buildRequest(), [self](const platform::HttpResponse& response) { self->succeed(response.json); },
        [self](const platform::HttpError& error) { self->fail(error); });
}

void KXHttpRequest::cancelAllOperations() {
    manager_.cancelAll();
}

bool KXHttpRequest::outlived() {
    // An unchanged session lets the reply through to the caller's callbacks.
    if (session_ == TRVNUserData::session()) {
        return false;
    }
    platform::log("the login or the host changed since this request; its reply is dropped: " + strURL_);
    if (dropped_) {
        dropped_();
    }
    return true;
}

void KXHttpRequest::succeed(const platform::Value& reply) {
    if (outlived()) {
        return;
    }
    if (!reply.is_object()) {
        // Garbage must not read as "status" 0 to a caller.
        platform::log("请求失败------:" + strURL_);
        platform::log("the reply is not a JSON object");
        if (failed_) {
            failed_();
        }
        return;
    }
    if (finished_) {
        finished_(reply);
    }
}

void KXHttpRequest::fail(const platform::HttpError& error) {
    if (outlived()) {
        return;
    }
    platform::log("请求失败------:" + strURL_);
    platform::log(error.description);
    platform::log(std::to_string(error.code));
    // Only no-connection and connection-lost raise an alert, and a timeout posts
    // notice::grabSingle with the timedOut type; every other code reports nothing. failed runs
    // after all of them.
    switch (error.code) {
    case platform::HttpErrorCode::NotConnectedToInternet:
        TRVNUserData::sharedUserData().addAlertViewWithTitleMsg(noConnectionMessage);
        break;
    case platform::HttpErrorCode::NetworkConnectionLost:
        TRVNUserData::sharedUserData().addAlertViewWithTitleMsg(connectionLostMessage);
        break;
    case platform::HttpErrorCode::TimedOut:
        platform::NotificationCenter::defaultCenter().post(
            notice::grabSingle, platform::Value{{notice::typeKey, notice::timedOut}});
        break;
    default:
        break;
    }
    if (failed_) {
        failed_();
    }
}

long long replyStatus(const platform::Value& reply) {
    return platform::integerValue(platform::objectForKey(reply, "status"));
}

bool replySucceeded(const platform::Value& reply) {
    return replyStatus(reply) == 0;
}
