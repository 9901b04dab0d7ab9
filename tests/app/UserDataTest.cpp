/*
 * Checks the shared user store that the app rebuilds from saved defaults. Each test writes a login
 * reply, credentials, preferences or a host through the tool helpers, then calls setData or
 * restart. It then reads the store's fields and the push client's tags and alias. Passwords go to
 * a credential store keyed by account, and only the account stays in defaults; the fixture's
 * credentials object or a ScriptedStore set through setCredentialStore shows this. After restart,
 * anything held only in memory, such as the tags callback, no longer reaches the test.
 */
#include "AppFixture.h"
#include "common/TRVNNames.h"
#include "common/TRVNTool.h"
#include "platform/core/Log.h"
#include "platform/device/PushClient.h"

namespace {

using platform::Value;

// Fixture that gives each test the singleton store, a simulated new process and a canned server
// reply for a worker with id 17, account w01 and shop 3.
class UserData : public AppFixture {
protected:
    // Fetched on every use rather than kept, so after restart the test reaches whatever instance
    // reset leaves behind.
    TRVNUserData& user() { return TRVNUserData::sharedUserData(); }
    // A new process: the store is made again from what is on disk.
    void restart() {
        // The singleton is dropped before defaults reload, so the next access builds the store
        // only from what was synchronised to disk.
        TRVNUserData::reset();
        platform::UserDefaults::standard().reload();
    }
    // The worker's id becomes strWorkId and also the push tag and alias, shopid becomes
    // strTheServiceProvider, and eid becomes strWorkEid.
    static Value loginReply() {
        return Value{{"status", 0},
                     {"msg", "登录成功"},
                     {"worker",
                      {{"account", "w01"},
                       {"id", "17"},
                       {"shopid", "3"},
                       {"sex", "女"},
                       {"picurl", "/upload/17.png"},
                       {"phone", "13812345678"},
                       {"name", "李阿姨"},
                       {"jianjie", "十年经验"},
                       {"city", "上海"},
                       {"eid", "9"}}}};
    }
};

// With nothing saved, setData leaves every profile text empty and sets video, vibration and
// working to 1. It also uses an 08:00 to 20:00 window and the default host, and registers no tag
// or alias with the push client.
TEST_F(UserData, firstLaunchStartsLoggedOutWithDefaultSwitchesAndHost) {
    user().setData();
    EXPECT_FALSE(user().boolIsLogin);
    // Pointers let one loop check the eleven text fields that must all start empty.
    for (const auto* text :
         {&user().strWorkId, &user().strWorkName, &user().strWorkSex, &user().strWorkTelphone,
          &user().strWorkBriefIntroduction, &user().strTheServiceProvider, &user().strWorkCity,
          &user().strWorkEid, &user().strWorkAccount, &user().strWorkPassword, &user().strWorkPicurl}) {
        EXPECT_EQ(*text, "");
    }
    EXPECT_EQ(user().intVideo, 1);
    EXPECT_EQ(user().intVibration, 1);
    EXPECT_EQ(user().intIsWork, 1);
    EXPECT_EQ(user().stringStartTime, "08:00");
    EXPECT_EQ(user().stringEndTime, "20:00");
    EXPECT_EQ(user().strHOST, TRVNUserData::defaultHOST());
    EXPECT_TRUE(platform::PushClient::shared().tags().empty()) << "nobody is tagged \"\"";
    EXPECT_EQ(platform::PushClient::shared().alias(), "");
}

// A stored reply plus saveLogin makes setData mark the worker logged in and give the push client
// the worker id, here 17, both as its only tag and as its alias.
TEST_F(UserData, aStoredLoginFillsTheProfileAndTagsTheWorker) {
    TRVNTool::setSomeObject(loginReply(), defaultsKey::loginInformation);
    TRVNUserData::saveLogin("w01", "secret1");
    user().setData();
    EXPECT_TRUE(user().boolIsLogin);
    EXPECT_EQ(user().strWorkId, "17");
    EXPECT_EQ(user().strWorkName, "李阿姨");
    EXPECT_EQ(user().strWorkBriefIntroduction, "十年经验");
    EXPECT_EQ(user().strTheServiceProvider, "3");
    EXPECT_EQ(user().strWorkEid, "9");
    EXPECT_EQ(user().strWorkPassword, "secret1");
    EXPECT_EQ(platform::PushClient::shared().tags(), (std::set<std::string>{"17"}));
    EXPECT_EQ(platform::PushClient::shared().alias(), "17");

    // Logout removes the reply and keeps the account and password for the form.
    TRVNTool::setSomeObject(nullptr, defaultsKey::loginInformation);
    // The id and name clear with the reply, but the picture path is kept as well, and the push
    // alias goes back to empty.
    user().setData();
    EXPECT_FALSE(user().boolIsLogin);
    EXPECT_EQ(user().strWorkId, "");
    EXPECT_EQ(user().strWorkName, "");
    EXPECT_EQ(user().strWorkAccount, "w01");
    EXPECT_EQ(user().strWorkPassword, "secret1");
    EXPECT_EQ(user().strWorkPicurl, "/upload/17.png");
    EXPECT_EQ(platform::PushClient::shared().alias(), "");
}

// saveLogin splits a login: defaults get only the account, while the secret is kept in the
// credential store under credentialService and that account.
TEST_F(UserData, thePasswordLivesInTheCredentialStoreOnly) {
    TRVNUserData::saveLogin("w01", "secret1");
    EXPECT_EQ(TRVNTool::someObjectForKey(defaultsKey::login), (Value{{"account", "w01"}}));
    EXPECT_EQ(credentials->secret(TRVNUserData::credentialService, "w01"), "secret1");

    // An older install kept it in the clear: the first read moves it.
    TRVNTool::setSomeObject(Value{{"account", "w02"}, {"password", "old-secret"}}, defaultsKey::login);
    // The first restart makes setData read the plain record as a new process would. The second
    // restart shows that the rewritten record, with no password, reached disk.
    restart();
    user().setData();
    EXPECT_EQ(user().strWorkAccount, "w02");
    EXPECT_EQ(user().strWorkPassword, "old-secret");
    EXPECT_EQ(credentials->secret(TRVNUserData::credentialService, "w02"), "old-secret");
    restart();
    EXPECT_EQ(TRVNTool::someObjectForKey(defaultsKey::login), (Value{{"account", "w02"}}));
}

// The callback given to setTagsAliasCallback gets code 0 with the tags and alias only once the
// simulator runs the push client's queued answer, which is why runUntilIdle comes before the
// check.
TEST_F(UserData, thePushClientsAnswerGoesToTheCallbackTheAppGave) {
    TRVNTool::setSomeObject(loginReply(), defaultsKey::loginInformation);
    std::vector<std::pair<std::set<std::string>, std::string>> answers;
    TRVNUserData::setTagsAliasCallback(
        [&](int code, const std::set<std::string>& tags, const std::string& alias) {
            EXPECT_EQ(code, 0);
            answers.emplace_back(tags, alias);
        });
    user().setData();
    sim->runUntilIdle();
    EXPECT_EQ(answers, (decltype(answers){{{"17"}, "17"}}));

    // A new process has nobody to tell until the app says who.
    restart();
    // setData still runs on the stored reply, but answers keeps its single entry because no
    // callback was given after the reset.
    user().setData();
    sim->runUntilIdle();
    EXPECT_EQ(answers.size(), 1u);
}

// A credential store that can refuse, and counts how often it is read.
class ScriptedStore : public platform::CredentialStore {
public:
    // Refusal is checked before delegating, so a refused secret never reaches kept and the earlier
    // secret stays readable.
    bool setSecret(const std::string& service, const std::string& account,
                   const std::string& secret) override {
        return !refuses && kept.setSecret(service, account, secret);
    }
    // Every lookup is counted, letting a test prove that the user store caches the password.
    Found lookUp(const std::string& service, const std::string& account) override {
        ++reads;
        return kept.lookUp(service, account);
    }
    bool removeSecret(const std::string& service, const std::string& account) override {
        return kept.removeSecret(service, account);
    }

    bool refuses = false;
    int reads = 0;
    // Holds the accepted secrets; tests may seed it directly, which bypasses both refuses and the
    // read count.
    platform::testing::InMemoryCredentialStore kept;
};

// While the store refuses, neither a migration nor a save may lose the copy already kept, and each
// refusal must be logged without the password.
TEST_F(UserData, aRefusedPasswordIsLoggedAndTheSavedCopyStaysWhereItWas) {
    auto store = std::make_shared<ScriptedStore>();
    TRVNUserData::setCredentialStore(store);
    std::vector<std::string> logged;
    // The sink keeps only lines that mention the credential store, so the size check at the end
    // counts those lines alone.
    platform::ScopedLogSink sink([&](const std::string& line) {
        if (line.find("credential store") != std::string::npos) {
            logged.push_back(line);
        }
    });
    store->refuses = true;

    // An older install's password in the clear stays there until the store takes it.
    const Value plain{{"account", "w02"}, {"password", "old-secret"}};
    TRVNTool::setSomeObject(plain, defaultsKey::login);
    restart();
    user().setData();
    EXPECT_EQ(user().strWorkPassword, "old-secret");
    restart();
    EXPECT_EQ(TRVNTool::someObjectForKey(defaultsKey::login), plain);

    // A login the store refuses: the run goes on with it, and what was saved stays.
    store->refuses = false;
    // Accepted while refuses is off, so secret1 is what the store holds before the next save is
    // turned down.
    ASSERT_TRUE(TRVNUserData::saveLogin("w01", "secret1"));
    store->refuses = true;
    // saveLogin reports the refusal with false. The running store still uses secret2 until
    // restart, when secret1 comes back from the credential store.
    EXPECT_FALSE(TRVNUserData::saveLogin("w01", "secret2"));
    user().setData();
    EXPECT_EQ(user().strWorkPassword, "secret2");
    restart();
    user().setData();
    EXPECT_EQ(TRVNTool::someObjectForKey(defaultsKey::login), (Value{{"account", "w01"}}));
    EXPECT_EQ(user().strWorkPassword, "secret1");

    // Each logged line must say refused and must not contain the substring secret, which rules out
    // both secret1 and secret2.
    ASSERT_EQ(logged.size(), 2u);
    for (const auto& line : logged) {
        EXPECT_NE(line.find("refused"), std::string::npos) << line;
        EXPECT_EQ(line.find("secret"), std::string::npos) << "no password in the log: " << line;
    }
}

// Three setData calls read the credential store once. saveLogin then updates the cached password
// itself, so the count stays at 1.
TEST_F(UserData, thePasswordIsReadFromTheStoreOnceARun) {
    auto store = std::make_shared<ScriptedStore>();
    TRVNUserData::setCredentialStore(store);
    store->kept.setSecret(TRVNUserData::credentialService, "w01", "secret1");
    TRVNTool::setSomeObject(Value{{"account", "w01"}}, defaultsKey::login);
    for (int i = 0; i < 3; ++i) {
        user().setData();
    }
    EXPECT_EQ(user().strWorkPassword, "secret1");
    EXPECT_EQ(store->reads, 1);

    // A new login is known without asking the store again.
    ASSERT_TRUE(TRVNUserData::saveLogin("w01", "secret2"));
    user().setData();
    EXPECT_EQ(user().strWorkPassword, "secret2");
    EXPECT_EQ(store->reads, 1);
}

// Each preference in the push dictionary is read on its own: a missing key falls back to its
// default while the others keep their stored values. Stored values are the strings 1 and -1, and
// any other text, such as on, gives 0.
TEST_F(UserData, missingPreferencesFallBackOneByOne) {
    TRVNTool::setSomeObject(Value{{defaultsKey::video, "-1"}}, defaultsKey::push);
    user().setData();
    EXPECT_EQ(user().intVideo, -1);
    EXPECT_EQ(user().intVibration, 1);
    EXPECT_EQ(user().intIsWork, 1);
    EXPECT_EQ(user().stringStartTime, "08:00");
    EXPECT_EQ(user().stringEndTime, "20:00");

    TRVNTool::setSomeObject(Value{{defaultsKey::video, "1"},
                                  {defaultsKey::vibration, "on"},
                                  {defaultsKey::isWork, "-1"},
                                  {defaultsKey::startTime, "07:30"}},
                            defaultsKey::push);
    user().setData();
    EXPECT_EQ(user().intVibration, 0); // neither on nor off
    EXPECT_EQ(user().intIsWork, -1);
    EXPECT_EQ(user().stringStartTime, "07:30");
}

// upDateHOST persists the host, so the store rebuilt by restart has it even without setData. An
// empty stored host counts as missing and gives defaultHOST.
TEST_F(UserData, theHostSurvivesARestartAndAnEmptyOneFallsBack) {
    user().upDateHOST("192.168.1.120");
    EXPECT_EQ(user().strHOST, "192.168.1.120");
    restart();
    EXPECT_EQ(user().strHOST, "192.168.1.120");

    // Writing straight to defaults and synchronising puts the empty value on disk for the next
    // restart to read.
    platform::UserDefaults::standard().setObject("", defaultsKey::host);
    platform::UserDefaults::standard().synchronize();
    restart();
    EXPECT_EQ(user().strHOST, TRVNUserData::defaultHOST());
}

// addAlertViewWithTitleMsg remembers each message for the run: a repeat raises no second alert
// even after the first is dismissed, while a new text does.
TEST_F(UserData, eachMessageIsShownOnceForTheRun) {
    const std::string lost = "亲:网络似乎异常，请检查下网络";
    user().addAlertViewWithTitleMsg(lost);
    user().addAlertViewWithTitleMsg(lost);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0]->title(), "提示");
    ASSERT_EQ(alerts()[0]->numberOfButtons(), 1);
    EXPECT_EQ(alerts()[0]->buttonTitleAtIndex(0), "确定");
    // Closing it does not let it show again; another message shows.
    EXPECT_TRUE(sim->tapAlertButton(0));
    user().addAlertViewWithTitleMsg(lost);
    user().addAlertViewWithTitleMsg("另一条");
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"另一条"});
}

// refresh posts the same refresh-typed notice to my, grabSingle and order, in that order. record
// captures only those names.
TEST_F(UserData, refreshTellsTheThreeTabsMineFirst) {
    record({notice::my, notice::grabSingle, notice::order});
    user().refresh();
    const Value refresh{{notice::typeKey, notice::refresh}};
    EXPECT_EQ(posted, (decltype(posted){
                          {notice::my, refresh}, {notice::grabSingle, refresh}, {notice::order, refresh}}));
}

} // namespace
