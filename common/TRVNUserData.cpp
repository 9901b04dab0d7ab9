/*
 * Holds the logged-in worker's data and settings for the whole run, loaded from the user defaults
 * and the credential store. `setData` reads the stored login reply, then the account and password,
 * then the push settings, and finally applies the push tags. `keepLogin` and `setLoginInformation`
 * write a login back. A session counter moves on whenever the worker or the API host changes, so
 * answers to older requests can be recognised. The instance, the credential store, the counter and
 * the tags callback live in function statics, so `reset` and `setCredentialStore` can swap them
 * out between tests.
 */
#include "common/TRVNUserData.h"

#include "common/TRVNNames.h"
#include "common/TRVNTool.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/CredentialStore.h"
#include "platform/ui/AlertView.h"

#include <set>
#include <utility>

using platform::Value;

namespace {

// Kept in a unique_ptr, not as a plain static object, so `reset` can destroy the instance and the
// next `sharedUserData` builds a new one.
std::unique_ptr<TRVNUserData>& instance() {
    static std::unique_ptr<TRVNUserData> shared;
    return shared;
}

// Filled lazily by `credentialStore`, or replaced by `setCredentialStore`; it outlives a `reset`
// of the instance.
std::shared_ptr<platform::CredentialStore>& storeSlot() {
    static std::shared_ptr<platform::CredentialStore> store;
    return store;
}

// Never reset: a request sent before a reset is not taken for one sent after.
std::uint64_t& sessionSlot() {
    // Starts at 0 and only ever goes up.
    static std::uint64_t session = 0;
    return session;
}

// Kept outside the instance so the delegate's callback survives a new instance; only `reset`
// clears it.
platform::PushClient::TagsCallback& tagsAliasSlot() {
    static platform::PushClient::TagsCallback callback;
    return callback;
}

std::string pushFlag(const Value& push, const char* key, const char* fallback) {
    const Value& value = platform::objectForKey(push, key);
    // A missing key falls back to the given default. Any value that is present is turned into
    // text, so a stored number 0 reads as "0".
    return platform::isMissing(value) ? fallback : platform::describe(value);
}

} // namespace

TRVNUserData& TRVNUserData::sharedUserData() {
    auto& shared = instance();
    if (!shared) {
        shared.reset(new TRVNUserData());
        // Only the host is read when the instance is made; the login data stays empty until
        // `setData` is called.
        shared->upDateHOST();
    }
    return *shared;
}

void TRVNUserData::reset() {
    instance().reset();
    // The session counter is left untouched here.
    tagsAliasSlot() = nullptr;
}

std::string TRVNUserData::defaultHOST() {
    return PELORIN_DEFAULT_API_HOST;
}

void TRVNUserData::setData() {
    // The worker id is taken before the reload so a change of worker can be spotted. The duty
    // state belongs to the old worker and must not decide the new worker's tags.
    const std::string workerBefore = strWorkId;
    loadLoginInformation();
    if (strWorkId != workerBefore)
        onDuty_.reset();
    loadLogin();
    loadPush();
    // Runs last because it reads the login flag, the worker id and the duty state that the steps
    // above set.
    addPushTag();
}

void TRVNUserData::loadLoginInformation() {
    // A reply this run could not store takes the place of the stored one, so that worker stays
    // logged in until the process ends.
    Value information = unkeptLoginInformation_ ? *unkeptLoginInformation_
                                                : TRVNTool::someObjectForKey(defaultsKey::loginInformation);
    if (platform::isMissing(information)) {
        for (auto* text : {&strWorkId, &strTheServiceProvider, &strWorkSex, &strWorkTelphone, &strWorkName,
                           &strWorkBriefIntroduction, &strWorkCity, &strWorkEid}) {
            text->clear();
        }
        boolIsLogin = false;
        return;
    }
    const Value& worker = platform::objectForKey(information, "worker");
    const std::pair<std::string*, const char*> fields[] = {
        {&strWorkAccount, "account"},
        {&strWorkId, "id"},
        {&strTheServiceProvider, "shopid"},
        {&strWorkSex, "sex"},
        {&strWorkPicurl, "picurl"},
        {&strWorkTelphone, "phone"},
        {&strWorkName, "name"},
        {&strWorkBriefIntroduction, "jianjie"},
        {&strWorkCity, "city"},
        {&strWorkEid, "eid"},
    };
    for (const auto& [property, key] : fields) {
        *property = platform::textForKey(worker, key);
    }
    // Any reply that is present counts as logged in; worker fields it lacks read as "".
    boolIsLogin = true;
}

void TRVNUserData::loadLogin() {
    // Cleared on every load, so the flag only describes the latest attempt to read the store.
    passwordUnread_ = false;
    // Once `login_` is set, the store is not asked again this run.
    if (!login_) {
        Value stored = TRVNTool::someObjectForKey(defaultsKey::login);
        if (platform::isMissing(stored)) {
            return;
        }
        // The account is still shown, but the password is left empty and flagged, so nothing saves
        // that empty password over the stored one.
        if (!readLogin(stored)) {
            strWorkAccount = platform::textForKey(stored, "account");
            strWorkPassword.clear();
            passwordUnread_ = true;
            return;
        }
    }
    strWorkAccount = login_->account;
    strWorkPassword = login_->password;
}

// The store may be a keyring that answers slowly, so it is asked once a run; one that could not
// be read this time is asked again at the next load.
bool TRVNUserData::readLogin(const Value& stored) {
    std::string account = platform::textForKey(stored, "account");
    if (stored.is_object() && stored.contains("password")) {
        // An older install kept the password in the clear: move it to the credential store.
        saveLogin(account, platform::textForKey(stored, "password"));
        return true;
    }
    auto store = credentialStore();
    // Without a store, the empty result counts as read with no secret, so the login goes on with
    // an empty password.
    auto found = store ? store->lookUp(credentialService, account) : platform::CredentialStore::Found{};
    if (found.unread) {
        platform::log("login: the saved password could not be read; the login form starts without it");
        return false;
    }
    // Every save of "kLogin" follows a stored password, so a missing one was lost on the way.
    if (!found.secret && !account.empty()) {
        platform::log("login: the saved account has no saved password; the login form starts without it");
    }
    login_ = Login{account, found.secret.value_or("")};
    return true;
}

void TRVNUserData::loadPush() {
    Value push = TRVNTool::someObjectForKey(defaultsKey::push);
    // Each push setting falls back to its default when the push record or the key is missing:
    // video, vibration and work on as "1", hours "08:00" to "20:00".
    intVideo = platform::integerValue(pushFlag(push, defaultsKey::video, "1"));
    intVibration = platform::integerValue(pushFlag(push, defaultsKey::vibration, "1"));
    intIsWork = platform::integerValue(pushFlag(push, defaultsKey::isWork, "1"));
    stringStartTime = pushFlag(push, defaultsKey::startTime, "08:00");
    stringEndTime = pushFlag(push, defaultsKey::endTime, "20:00");
}

bool TRVNUserData::saveLogin(const std::string& account, const std::string& password) {
    // Written to the shared instance before the store is asked, so this run uses the new login
    // even if the store refuses it.
    sharedUserData().login_ = Login{account, password};
    sharedUserData().passwordUnread_ = false;
    auto store = credentialStore();
    if (!store || !store->setSecret(credentialService, account, password)) {
        platform::log("login: the credential store refused the password; the saved login stays as it was");
        return false;
    }
    // "kLogin" gets only the account, and only after the store has taken the password, so the two
    // never refer to different logins.
    TRVNTool::setSomeObject(Value{{"account", account}}, defaultsKey::login);
    return true;
}

bool TRVNUserData::keepLogin(const std::string& account, const std::string& password) {
    if (saveLogin(account, password)) {
        return true;
    }
    // The alert is shown once per message, so repeated refusals in one run show it only the first
    // time.
    sharedUserData().addAlertViewWithTitleMsg(loginNotKeptMessage);
    return false;
}

bool TRVNUserData::keepLogin(const Value& reply, const std::string& account, const std::string& password) {
    if (keepLogin(account, password)) {
        setLoginInformation(reply);
        return true;
    }
    // Storing null removes the saved reply, which logs out on disk. This step must come first,
    // because `setLoginInformation` clears the in-memory reply that the next line sets.
    setLoginInformation(Value());
    sharedUserData().unkeptLoginInformation_ = reply;
    return false;
}

void TRVNUserData::setLoginInformation(const Value& reply) {
    auto& user = sharedUserData();
    // A fresh login reply for the worker logged in (after a password change) is the same login.
    const std::string worker = platform::textForKey(platform::objectForKey(reply, "worker"), "id");
    // The session moves on when nobody was logged in, when the reply has no worker id (a null
    // reply, for example), or when the id differs. Logged in as "7" with a reply for "7" it stays
    // the same.
    if (!user.boolIsLogin || worker.empty() || worker != user.strWorkId)
        ++sessionSlot();
    user.unkeptLoginInformation_.reset();
    // Only stores the reply; the fields are refreshed at the next `setData`.
    TRVNTool::setSomeObject(reply, defaultsKey::loginInformation);
}

void TRVNUserData::refresh() {
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const char* name : {notice::my, notice::grabSingle, notice::order}) {
        // Each of the three notices carries the same refresh type, so every listener reloads its
        // data.
        center.post(name, Value{{notice::typeKey, notice::refresh}});
    }
}

void TRVNUserData::upDateHOST(std::optional<std::string> host) {
    if (host) {
        // Setting the same host again keeps the session, so requests already sent still count.
        if (*host != sharedUserData().strHOST)
            ++sessionSlot();
        auto& defaults = platform::UserDefaults::standard();
        defaults.setObject(*host, defaultsKey::host);
        defaults.synchronize();
        // Written to the shared instance, not to `this`, so a call with a host always changes the
        // single instance.
        sharedUserData().strHOST = *host;
        return;
    }
    Value stored = platform::UserDefaults::standard().objectForKey(defaultsKey::host);
    // A stored value that is not text, or is empty, falls back to the default host.
    if (stored.is_string() && !stored.get<std::string>().empty()) {
        strHOST = stored.get<std::string>();
    } else {
        strHOST = defaultHOST();
    }
}

std::uint64_t TRVNUserData::session() {
    return sessionSlot();
}

void TRVNUserData::addAlertViewWithTitleMsg(const std::string& msg) {
    // Keyed by the message text, and the map only grows, so a message already shown never opens a
    // second alert while this instance lives.
    if (dicAlertView.count(msg) != 0) {
        return;
    }
    // Nobody answers it: a tap only closes it.
    auto alert = platform::AlertView::make("提示", msg, {}, "确定");
    alert->show();
    dicAlertView[msg] = alert;
}

void TRVNUserData::addPushTag() {
    const auto& user = sharedUserData();
    // Nobody logged in is tagged with nothing: a tag "" would gather every logged-out phone.
    if (!user.isLoggedIn() || user.strWorkId.empty()) {
        // Clears both the tags and the alias, and still passes the callback so the delegate hears
        // the answer.
        platform::PushClient::shared().setTags({}, "", tagsAliasSlot());
        return;
    }
    // Off duty the worker keeps the grab tab's empty tag whatever else is saved; before the
    // duty state is known the worker is tagged, as at every login.
    const std::string workId = user.onDuty_.value_or(true) ? user.strWorkId : "";
    platform::PushClient::shared().setTags({workId}, workId, tagsAliasSlot());
}

void TRVNUserData::setOnDuty(bool work) {
    // Stored before tagging, because `addPushTag` reads it.
    sharedUserData().onDuty_ = work;
    addPushTag();
}

void TRVNUserData::setTagsAliasCallback(platform::PushClient::TagsCallback callback) {
    tagsAliasSlot() = std::move(callback);
}

const platform::PushClient::TagsCallback& TRVNUserData::tagsAliasCallback() {
    return tagsAliasSlot();
}

void TRVNUserData::clearData() {
    // Only the worker fields and the login flag are cleared. The password, host, push settings and
    // stored defaults stay as they were, so a later `setData` reads the stored reply again.
    for (auto* text :
         {&strWorkAccount, &strWorkId, &strTheServiceProvider, &strWorkSex, &strWorkPicurl, &strWorkTelphone,
          &strWorkName, &strWorkBriefIntroduction, &strWorkCity, &strWorkEid}) {
        text->clear();
    }
    boolIsLogin = false;
}

std::shared_ptr<platform::CredentialStore> TRVNUserData::credentialStore() {
    auto& store = storeSlot();
    if (!store) {
        // Made on first use from the library folder, unless a store was set first; tests set an
        // in-memory store before this runs.
        store = platform::CredentialStore::makeDefault(platform::AppPaths::library().string());
    }
    return store;
}

void TRVNUserData::setCredentialStore(std::shared_ptr<platform::CredentialStore> store) {
    storeSlot() = std::move(store);
}
