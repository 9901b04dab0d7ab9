#pragma once

#include "platform/core/Value.h"
#include "platform/device/PushClient.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace platform {
class AlertView;
class CredentialStore;
} // namespace platform

// The login state and the worker's settings for the whole run. One instance, made on first
// use; `setData` fills it from the user defaults. Absent texts read as "".
class TRVNUserData {
public:
    static TRVNUserData& sharedUserData();

    // Message text -> the alert shown for it; only grows.
    std::map<std::string, std::shared_ptr<platform::AlertView>> dicAlertView;
    bool boolIsLogin = false;
    std::string strHOST;
    std::string strWorkPassword;
    std::string strWorkAccount;
    std::string strWorkId;
    std::string strWorkName;
    std::string strWorkSex;
    std::string strWorkTelphone;
    std::string strWorkBriefIntroduction;
    std::string strWorkPicurl;
    std::string strTheServiceProvider;
    std::string strWorkCity;
    std::string strWorkEid;
    long long intVideo = 0;
    long long intVibration = 0;
    long long intIsWork = 0;
    std::string stringStartTime;
    std::string stringEndTime;

    void setData();
    // Whether a worker is logged in: pushes, refreshes and requests for a worker ask here.
    bool isLoggedIn() const { return boolIsLogin; }
    void refresh();
    // With a host: stored under "HOST_SET" and used. Without: the stored one, else the default.
    void upDateHOST(std::optional<std::string> host = std::nullopt);
    void addAlertViewWithTitleMsg(const std::string& msg);
    // Tags the logged-in worker, but only while on duty as far as is known; otherwise no tags.
    static void addPushTag();
    // The duty state the grab tab applied for this worker, which the tags follow from then on.
    static void setOnDuty(bool work);
    // Who hears the push client's answer when the worker is tagged (at login, and by the grab
    // tab going on duty): the app's delegate, set at launch.
    static void setTagsAliasCallback(platform::PushClient::TagsCallback callback);
    static const platform::PushClient::TagsCallback& tagsAliasCallback();
    void clearData();
    // The saved password could not be read at the last load: strWorkPassword is empty only for
    // want of it, so it is never saved over the stored one.
    bool savedPasswordUnread() const { return passwordUnread_; }

    // The password never sits in the user defaults: "kLogin" keeps the account and the
    // credential store keeps the password under it. Every writer of "kLogin" goes through here.
    // "kLogin" is rewritten only once the store has taken the password; a refusal is logged and
    // leaves both as they were. Either way this run goes on with the login given.
    static bool saveLogin(const std::string& account, const std::string& password);
    // saveLogin for the login screen and logout: a refusal is told to the worker, once a run.
    static bool keepLogin(const std::string& account, const std::string& password);
    static constexpr const char* loginNotKeptMessage = "账号和密码未能保存在本机，下次打开时请重新登录";
    // A login reply is stored only once the account and password it came with are kept: one the
    // device cannot keep logs the worker in for this run alone, and what is stored stays the
    // last kept pair, logged out, so a restart never pairs this worker with another password.
    static bool keepLogin(const platform::Value& reply, const std::string& account,
                          const std::string& password);
    // Stores the login reply ("kLoginInformation"); a null one logs out. Either way it takes the
    // place of a reply this run held alone.
    static void setLoginInformation(const platform::Value& reply);
    // Moves on whenever who is logged in or the API host changes; a reply acts only under the
    // one its request was sent under (KXHttpRequest).
    static std::uint64_t session();
    static constexpr const char* credentialService = "pelorin-worker";
    // The store of the worker's password; the desktop's keyring or file unless replaced.
    static std::shared_ptr<platform::CredentialStore> credentialStore();
    static void setCredentialStore(std::shared_ptr<platform::CredentialStore> store);

    static std::string defaultHOST();
    // A fresh instance on next use and no tags callback, as at process start (tests and the benchmark).
    static void reset();

private:
    TRVNUserData() = default;
    void loadLoginInformation();
    void loadLogin();
    // False when the store could not be read: nothing is kept, so the next load asks again.
    bool readLogin(const platform::Value& stored);
    void loadPush();

    // The account and password of this run: read from "kLogin" and the store once, then kept.
    struct Login {
        std::string account;
        std::string password;
    };
    std::optional<Login> login_;
    bool passwordUnread_ = false;
    // Unknown until the grab tab applies the worker's duty state; forgotten with the worker.
    std::optional<bool> onDuty_;
    // A login reply of this run that the device could not keep (keepLogin).
    std::optional<platform::Value> unkeptLoginInformation_;
};
