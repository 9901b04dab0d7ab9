#include "AppFixture.h"
#include "app/LocalDataStore.h"
#include "common/TRVNLoginViewController.h"
#include "common/TRVNNames.h"
#include "orders/CustomServiceViewController.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/device/FileCredentialStore.h"
#include "platform/testing/KilledWriter.h"
#include "platform/testing/SmallFilesystem.h"
#include "platform/ui/NavigationController.h"
#include "settings/TRVNMyViewController.h"

#include <cctype>
#include <cerrno>
#include <fstream>
#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

using platform::Value;
using platform::testing::SmallFilesystem;

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Cuts the file after the first place the text appears in it; false when it is not there.
bool cutAfter(const std::filesystem::path& file, const std::string& text) {
    std::string whole = contents(file);
    auto at = whole.find(text);
    if (at != std::string::npos)
        std::ofstream(file, std::ios::binary | std::ios::trunc) << whole.substr(0, at + text.size());
    return at != std::string::npos;
}

// Leftovers of a writer that never got to its rename, anywhere under the folder.
std::vector<std::string> leftovers(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            found.push_back(entry.path().string());
    return found;
}

// A case's name as gtest takes it: letters and digits only.
std::string caseName(const char* name) {
    std::string kept;
    for (char c : std::string(name))
        if (std::isalnum(static_cast<unsigned char>(c)))
            kept += c;
    return kept;
}

struct Login {
    bool loggedIn;
    std::string account;
    std::string password;
};

// The app as a worker's phone runs it, with its files where the app keeps them: the defaults
// file, the credentials file (no keyring here) and the documents. Each run ends as a process
// does, and the next one starts from what is on disk.
class StorageFaults : public LaunchedApp {
protected:
    void SetUp() override {
        LaunchedApp::SetUp();
        useTheFileOnDisk();
    }

    static void useTheFileOnDisk() {
        TRVNUserData::setCredentialStore(
            std::make_shared<platform::FileCredentialStore>(platform::AppPaths::library().string()));
    }
    bool moveToTheSmallDisk() {
        disk.emplace();
        if (!disk->available())
            return false;
        platform::AppPaths::setRoot(disk->path());
        platform::UserDefaults::standard().reload();
        useTheFileOnDisk();
        return true;
    }
    // A login as the login screen stores it.
    static void logIn(const std::string& workerId, const std::string& account, const std::string& password) {
        TRVNTool::setSomeObject(Value{{"status", 0}, {"worker", {{"id", workerId}, {"account", account}}}},
                                defaultsKey::loginInformation);
        TRVNUserData::saveLogin(account, password);
    }
    void restart() {
        lines.clear();
        platform::Application::shared().reset();
        closeAlerts();
        TRVNUserData::reset();
        platform::UserDefaults::standard().reload();
        useTheFileOnDisk();
        launch();
        settle();
    }
    static Login login() {
        const auto& user = TRVNUserData::sharedUserData();
        return {user.boolIsLogin, user.strWorkAccount, user.strWorkPassword};
    }
    std::string log() const {
        std::string text;
        for (const auto& line : lines)
            text += line + "\n";
        return text;
    }
    void expectStarted() {
        ASSERT_NE(delegate->window, nullptr);
        EXPECT_NE(delegate->window->rootViewController(), nullptr);
        EXPECT_TRUE(platform::Application::shared().isLaunched());
    }

    // Mounted only for the cases that need it.
    std::optional<SmallFilesystem> disk;
    std::vector<std::string> lines;
    platform::ScopedLogSink sink{[this](const std::string& line) { lines.push_back(line); }};
};

void expectLogin(const Login& login, const Login& expected) {
    EXPECT_EQ(login.loggedIn, expected.loggedIn);
    EXPECT_EQ(login.account, expected.account);
    EXPECT_EQ(login.password, expected.password);
}

const Login before{true, "w01", "secret1"};
const Login formOnly{false, "w01", "secret1"};
const Login nothing{false, "", ""};
const Login accountOnly{true, "w01", ""};
const Login next{true, "w02", "secret2"};

// The small disk is there only for the cases on it.
using Damage = std::function<bool(std::optional<SmallFilesystem>&)>;

struct Fault {
    const char* name;
    bool onSmallDisk;
    // Damages what the last run left; false when this machine cannot make the fault.
    Damage make;
    Login atStart;
    std::string host;
    // What the log must say about it.
    std::vector<std::string> logged;
    // After the worker logs in anew and the app starts again.
    Login afterNextLogin;
};

void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}

std::filesystem::path defaultsFile() {
    return platform::UserDefaults::standard().filePath();
}
std::filesystem::path credentialsFile() {
    return platform::AppPaths::library() / platform::FileCredentialStore::fileName;
}

using File = std::filesystem::path (*)();
Damage cut(File file, std::string after) {
    return [file, after](std::optional<SmallFilesystem>&) { return cutAfter(file(), after); };
}
Damage folderFor(File file) {
    return [file](std::optional<SmallFilesystem>&) {
        std::filesystem::remove(file());
        return std::filesystem::create_directories(file() / "inside");
    };
}
Damage permissions(std::function<std::filesystem::path()> path, mode_t mode) {
    return [path, mode](std::optional<SmallFilesystem>&) { return ::chmod(path().c_str(), mode) == 0; };
}
// Where an object entry's first key begins.
std::string entryStart(const char* key) {
    return "\"" + std::string(key) + "\":{\"";
}
const std::string notJson = "is unusable (not JSON)";
const std::string keptWhole = "kept what was whole: ";
const std::string savedHost = "10.0.0.7";

const Fault faults[] = {
    {"defaults cut inside the login reply",
     false,
     cut(defaultsFile, entryStart(defaultsKey::loginInformation)),
     formOnly,
     savedHost,
     {notJson, keptWhole + defaultsKey::host + ", " + defaultsKey::login},
     next},
    {"defaults cut inside the account",
     false,
     cut(defaultsFile, entryStart(defaultsKey::login) + "acc"),
     nothing,
     savedHost,
     {notJson, keptWhole + defaultsKey::host},
     next},
    {"defaults cut to one byte",
     false,
     cut(defaultsFile, "{"),
     nothing,
     TRVNUserData::defaultHOST(),
     {notJson, "starting empty"},
     next},
    {"defaults emptied",
     false,
     cut(defaultsFile, ""),
     nothing,
     TRVNUserData::defaultHOST(),
     {notJson, "starting empty"},
     next},
    {"defaults replaced by a folder",
     false,
     folderFor(defaultsFile),
     nothing,
     TRVNUserData::defaultHOST(),
     {"is unusable (Is a directory)", "starting empty"},
     next},
    {"defaults file without write permission",
     false,
     permissions(defaultsFile, 0400),
     before,
     savedHost,
     {},
     next},
    {"defaults folder without write permission",
     false,
     permissions([] { return defaultsFile().parent_path(); }, 0500),
     before,
     savedHost,
     {},
     next},
    {"credentials cut off",
     false,
     cut(credentialsFile, "\"w01\":"),
     accountOnly,
     savedHost,
     {"credentials file is unreadable (not a JSON object)", "has no saved password"},
     next},
    {"credentials of another shape",
     false,
     [](std::optional<SmallFilesystem>&) {
         std::ofstream(credentialsFile(), std::ios::trunc)
             << Value{{TRVNUserData::credentialService, "w01"}}.dump();
         return true;
     },
     accountOnly,
     savedHost,
     {"credentials file is unreadable (not services of accounts of passwords)", "has no saved password"},
     next},
    {"credentials replaced by a folder",
     false,
     folderFor(credentialsFile),
     accountOnly,
     savedHost,
     {"credentials file is unreadable (Is a directory)", "has no saved password"},
     next},
    {"data folder read-only",
     true,
     [](std::optional<SmallFilesystem>& disk) { return disk->setReadOnly(true); },
     before,
     savedHost,
     {"defaults.json failed: Read-only file system"},
     before},
    {"data folder full",
     true,
     [](std::optional<SmallFilesystem>& disk) { return disk->fill(); },
     before,
     savedHost,
     {"defaults.json failed: No space left on device"},
     before},
};

class StorageFaultAtStart : public StorageFaults, public ::testing::WithParamInterface<Fault> {};

TEST_P(StorageFaultAtStart, theAppStartsKeepsWhatItCanAndSaysWhatWentWrong) {
    const Fault& fault = GetParam();
    if (fault.onSmallDisk && !moveToTheSmallDisk())
        GTEST_SKIP() << disk->why();
    logIn("17", "w01", "secret1");
    TRVNUserData::sharedUserData().upDateHOST(savedHost);
    ASSERT_TRUE(fault.make(disk)) << "the fault could not be made";

    restart();
    expectStarted();
    expectLogin(login(), fault.atStart);
    EXPECT_EQ(TRVNUserData::sharedUserData().strHOST, fault.host);
    for (const auto& fragment : fault.logged)
        EXPECT_NE(log().find(fragment), std::string::npos) << fragment << " in\n" << log();

    // The app keeps working on what is left: the next login is saved where the disk takes it,
    // and where it does not, the refusal is logged and the last good login stays.
    lines.clear();
    logIn("18", "w02", "secret2");
    bool refused = fault.afterNextLogin.account == before.account;
    if (refused) {
        EXPECT_NE(log().find("credential store refused"), std::string::npos) << log();
    }
    restart();
    expectLogin(login(), fault.afterNextLogin);
    EXPECT_EQ(TRVNUserData::sharedUserData().strWorkId, refused ? "17" : "18");
}

INSTANTIATE_TEST_SUITE_P(Faults, StorageFaultAtStart, ::testing::ValuesIn(faults),
                         [](const auto& info) { return caseName(info.param.name); });

// The defaults file is sound but the system could not read it at this start (out of
// descriptors, an I/O error): the run goes on as without it and saves nothing over it, and the
// next run finds the worker logged in as before, with the saved host.
TEST_F(StorageFaults, aDefaultsFileThatCouldNotBeReadIsKeptWholeForTheNextRun) {
    logIn("17", "w01", "secret1");
    TRVNUserData::sharedUserData().upDateHOST(savedHost);
    const std::string saved = contents(defaultsFile());
    struct Unset {
        ~Unset() { platform::AtomicFile::setReadFaultForTesting(nullptr); }
    } unset;
    platform::AtomicFile::setReadFaultForTesting(
        [](const std::filesystem::path& path) { return path == defaultsFile() ? EIO : 0; });

    restart();
    expectStarted();
    EXPECT_FALSE(login().loggedIn);
    EXPECT_EQ(TRVNUserData::sharedUserData().strHOST, TRVNUserData::defaultHOST());
    logIn("18", "w02", "secret2");
    settle();
    EXPECT_EQ(contents(defaultsFile()), saved);
    EXPECT_NE(log().find("not saving over"), std::string::npos) << log();
    EXPECT_EQ(log().find("unusable"), std::string::npos) << log();

    platform::AtomicFile::setReadFaultForTesting(nullptr);
    restart();
    expectLogin(login(), before);
    EXPECT_EQ(TRVNUserData::sharedUserData().strWorkId, "17");
    EXPECT_EQ(TRVNUserData::sharedUserData().strHOST, savedHost);
}

// The credentials file is sound but could not be read at this start: the run goes on as
// without the saved password, asks the file again later, and a logout saves no empty password
// over the one on disk.
TEST_F(StorageFaults, aCredentialsFileThatCouldNotBeReadIsAskedAgainAndNeverWrittenOver) {
    logIn("17", "w01", "secret1");
    const std::string saved = contents(credentialsFile());
    struct Unset {
        ~Unset() { platform::AtomicFile::setReadFaultForTesting(nullptr); }
    } unset;
    platform::AtomicFile::setReadFaultForTesting(
        [](const std::filesystem::path& path) { return path == credentialsFile() ? EIO : 0; });

    restart();
    expectStarted();
    expectLogin(login(), accountOnly);
    EXPECT_NE(log().find("could not be read"), std::string::npos) << log();

    platform::AtomicFile::setReadFaultForTesting(nullptr);
    ASSERT_TRUE(sim->tapAt({312.5, 667 - 25}));
    ASSERT_TRUE(sim->tap(TRVNMyViewController::logoutTag));
    ASSERT_TRUE(sim->tapAlertButton(1));
    settle();
    EXPECT_EQ(contents(credentialsFile()), saved);
    EXPECT_TRUE(alerts().empty()) << "nothing was refused";
    auto tabs = delegate->window->rootViewController();
    auto front = std::dynamic_pointer_cast<platform::NavigationController>(tabs->presentedViewController());
    ASSERT_NE(front, nullptr);
    auto form = std::dynamic_pointer_cast<TRVNLoginViewController>(front->topViewController());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->accountField()->text(), "w01");
    EXPECT_EQ(form->passwordField()->text(), "secret1");

    restart();
    expectLogin(login(), formOnly);
}

// The app killed while it saves: each file it writes survives whole, as the last complete save
// left it, and what the killed writer left behind is cleared away.
struct KilledSave {
    const char* name;
    // In the child, which is killed midway.
    std::function<void(const std::function<void()>& signalReady)> save;
    // Right after the kill, to show the save was caught midway.
    std::function<void()> killed;
    // Once the app has run again, to its end.
    std::function<void()> check;
};

void PrintTo(const KilledSave& save, std::ostream* out) {
    *out << save.name;
}

const Value garments = Value{{"orderId", "9"}, {"array1", Value::array()}, {"array2", {"衬衫"}}};

std::filesystem::path storeFile() {
    return AppDelegate::applicationDocumentsDirectory() / LocalDataStore::fileName;
}

// What one statement answers in the store's first column, as text.
std::vector<std::string> storeRows(const char* statement) {
    std::vector<std::string> rows;
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(storeFile().c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            database, statement,
            [](void* found, int, char** values, char**) {
                static_cast<std::vector<std::string>*>(found)->push_back(values[0] ? values[0] : "");
                return 0;
            },
            &rows, nullptr);
    }
    sqlite3_close(database);
    return rows;
}

const KilledSave killedSaves[] = {
    {"user defaults",
     [](const std::function<void()>&) {
         TRVNTool::setSomeObject(Value{{"status", 0}, {"worker", {{"id", "18"}}}},
                                 defaultsKey::loginInformation);
     },
     [] { EXPECT_EQ(leftovers(defaultsFile().parent_path()).size(), 1u); },
     [] { EXPECT_EQ(TRVNUserData::sharedUserData().strWorkId, "17"); }},
    {"credentials", [](const std::function<void()>&) { TRVNUserData::saveLogin("w01", "changed"); },
     [] { EXPECT_EQ(leftovers(platform::AppPaths::library()).size(), 1u); }, [] {}},
    {"garment archive",
     [](const std::function<void()>&) {
         TRVNTool::writeData(Value{{"orderId", "10"}, {"array1", Value::array()}}, archive::garments);
     },
     [] {
         EXPECT_EQ(leftovers(AppDelegate::applicationDocumentsDirectory()).size(), 1u);
         EXPECT_EQ(TRVNTool::readData(archive::garments), garments);
     },
     [] {}},
    {"local store",
     [](const std::function<void()>& signalReady) {
         // A small cache makes SQLite write pages into the file before the commit.
         sqlite3* database = nullptr;
         sqlite3_open(storeFile().c_str(), &database);
         sqlite3_exec(database, "PRAGMA cache_size=2; BEGIN; CREATE TABLE filler (x BLOB);", nullptr, nullptr,
                      nullptr);
         for (int i = 0; i < 200; ++i)
             sqlite3_exec(database, "INSERT INTO filler VALUES (zeroblob(4096));", nullptr, nullptr, nullptr);
         signalReady();
     },
     [] { EXPECT_TRUE(std::filesystem::exists(storeFile().string() + "-journal")); },
     [] {
         EXPECT_EQ(storeRows("SELECT model FROM store_metadata"),
                   std::vector<std::string>{"VandrelServiceApp"});
         EXPECT_TRUE(storeRows("SELECT name FROM sqlite_master WHERE name = 'filler'").empty());
     }},
};

class KilledWhileSaving : public StorageFaults, public ::testing::WithParamInterface<KilledSave> {};

TEST_P(KilledWhileSaving, theLastCompleteSaveSurvivesWhole) {
    logIn("17", "w01", "secret1");
    launch();
    platform::Application::shared().terminate();
    ASSERT_TRUE(std::filesystem::exists(storeFile()));
    // Written after the run, as the order lists clear it when they load.
    ASSERT_TRUE(TRVNTool::writeData(garments, archive::garments));

    ASSERT_TRUE(platform::testing::KilledWriter::killMidway(GetParam().save));
    GetParam().killed();

    restart();
    expectStarted();
    expectLogin(login(), before);
    platform::Application::shared().terminate();
    GetParam().check();
    EXPECT_EQ(log().find("Unresolved error"), std::string::npos) << log();
    // The next save of each file clears what the killed one left.
    logIn("17", "w01", "secret1");
    CustomServiceViewController::clearSelection();
    EXPECT_EQ(leftovers(platform::AppPaths::root()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Writers, KilledWhileSaving, ::testing::ValuesIn(killedSaves),
                         [](const auto& info) { return caseName(info.param.name); });

} // namespace
