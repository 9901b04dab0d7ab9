#include "OutOfDescriptors.h"
#include "TempRoot.h"
#include "platform/core/Archive.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/FileCredentialStore.h"
#include "platform/device/LocalNotificationScheduler.h"
#include "platform/testing/SmallFilesystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using platform::AtomicFile;
using platform::UserDefaults;
using platform::Value;
using platform::testing::SmallFilesystem;

namespace {

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Files in the folder whose names hold the part.
std::vector<std::filesystem::path> named(const std::filesystem::path& folder, const std::string& part) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(part) != std::string::npos)
            found.push_back(entry.path());
    return found;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

class StorageFault : public ::testing::Test {
protected:
    void SetUp() override {
        defaults().setArgumentDomain({});
        defaults().reload();
    }
    void TearDown() override { platform::RunLoop::main().runUntilIdle(); }

    static UserDefaults& defaults() { return UserDefaults::standard(); }
    static std::filesystem::path file() { return defaults().filePath(); }
    // The app root on a tmpfs of its own, or a skip that says why there is none.
    bool onSmallDisk() {
        if (!disk_.available())
            return false;
        platform::AppPaths::setRoot(disk_.path());
        defaults().reload();
        return true;
    }

    // The four readers of the app's own files, each as a new run finds its file.
    struct Store {
        const char* name;
        std::filesystem::path file;
        // "" when nothing.
        std::function<std::string()> read;
        // True when the save was taken.
        std::function<bool(const std::string&)> save;
    };
    std::vector<Store> fourStores() {
        using platform::LocalNotification;
        using platform::LocalNotificationScheduler;
        auto credentials = [] {
            return platform::FileCredentialStore(platform::AppPaths::library().string());
        };
        auto schedulerFile = platform::AppPaths::library() / LocalNotificationScheduler::fileName;
        auto archive = platform::AppPaths::documents() / "garments.archive";
        return {
            {"user defaults", file(),
             [] {
                 defaults().reload();
                 return defaults().objectForKey("login").is_string()
                            ? defaults().objectForKey("login").get<std::string>()
                            : "";
             },
             [](const std::string& text) {
                 defaults().setObject(text, "login");
                 return defaults().synchronize();
             }},
            {"archive", archive,
             [archive] {
                 Value value = platform::Archive::read(archive);
                 return value.is_string() ? value.get<std::string>() : "";
             },
             [archive](const std::string& text) { return platform::Archive::write(text, archive); }},
            {"credentials", platform::AppPaths::library() / platform::FileCredentialStore::fileName,
             [credentials] { return credentials().secret("pelorin-worker", "w01").value_or(""); },
             [credentials](const std::string& text) {
                 return credentials().setSecret("pelorin-worker", "w01", text);
             }},
            {"pending notifications", schedulerFile,
             [this, schedulerFile] {
                 scheduler_.emplace();
                 scheduler_->keepIn(schedulerFile);
                 auto pending = scheduler_->scheduled();
                 return pending.empty() ? "" : platform::textForKey(pending[0].userInfo, "key");
             },
             [this, schedulerFile](const std::string& text) {
                 std::string before = contents(schedulerFile);
                 if (!scheduler_) {
                     scheduler_.emplace();
                     scheduler_->keepIn(schedulerFile);
                 }
                 scheduler_->cancelAll();
                 LocalNotification daily;
                 daily.fireDate = platform::RunLoop::main().now() + 3600;
                 daily.repeatInterval = LocalNotification::Repeat::Day;
                 daily.userInfo = {{"key", text}};
                 scheduler_->schedule(daily);
                 platform::RunLoop::main().runUntilIdle();
                 return contents(schedulerFile) != before;
             }},
        };
    }

    // The store's folder made anew, holding "first" as saved and read back.
    static void startWithFirstSave(const Store& store) {
        std::filesystem::remove_all(store.file.parent_path());
        ASSERT_TRUE(platform::AppPaths::ensureDirectory(store.file.parent_path()));
        ASSERT_TRUE(store.save("first"));
        ASSERT_EQ(store.read(), "first");
    }

    TempRoot root_;
    std::optional<platform::LocalNotificationScheduler> scheduler_;
    SmallFilesystem disk_;
    std::vector<std::string> lines_;
    platform::ScopedLogSink sink_{[this](const std::string& line) { lines_.push_back(line); }};
};

TEST_F(StorageFault, aFileCutOffKeepsTheEntriesWrittenWholeBeforeTheCut) {
    // The account holds the marks the scan looks for, so a cut inside it shows they are skipped.
    const Value saved = {{"host", "10.0.0.7"},
                         {"login", {{"account", "w,0}1\"x"}}},
                         {"loginReply", {{"status", 0}, {"worker", {{"id", "17"}, {"name", "王芳"}}}}},
                         {"push", {{"video", "-1"}, {"startTime", "07:30"}}}};
    for (const auto& [key, value] : saved.items())
        defaults().setObject(value, key);
    ASSERT_TRUE(defaults().synchronize());
    const std::string whole = contents(file());
    auto after = [&whole](const std::string& text) { return whole.find(text) + text.size(); };

    struct Case {
        const char* name;
        std::size_t length;
        std::vector<std::string> kept;
    } cases[] = {
        {"empty", 0, {}},
        {"one byte", 1, {}},
        {"inside the first value", after("\"10.0."), {}},
        {"right after the first comma", after("\"10.0.0.7\","), {"host"}},
        {"inside a text after its comma", after("\"w,"), {"host"}},
        {"inside a text after its brace", after("\"w,0}"), {"host"}},
        {"inside an entry", after("\"worker\":{"), {"host", "login"}},
        {"all but the closing brace", whole.size() - 1, {"host", "login", "loginReply"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& old : named(file().parent_path(), "defaults.json.corrupt-"))
            std::filesystem::remove(old);
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << whole.substr(0, c.length);
        lines_.clear();

        defaults().reload();

        Value expected = Value::object();
        for (const auto& key : c.kept)
            expected[key] = saved[key];
        for (const auto& [key, value] : saved.items())
            EXPECT_EQ(defaults().objectForKey(key), expected.contains(key) ? value : Value()) << key;
        auto copies = named(file().parent_path(), "defaults.json.corrupt-");
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(contents(copies[0]), whole.substr(0, c.length));
        ASSERT_EQ(lines_.size(), 1u);
        EXPECT_NE(lines_[0].find(copies[0].filename().string()), std::string::npos) << lines_[0];
        EXPECT_NE(lines_[0].find(c.kept.empty() ? "starting empty" : "kept what was whole: "),
                  std::string::npos)
            << lines_[0];

        // What was kept is on disk again once the loop turns, not only in memory.
        platform::RunLoop::main().runUntilIdle();
        defaults().reload();
        EXPECT_EQ(named(file().parent_path(), "defaults.json.corrupt-").size(), 1u);
        for (const auto& [key, value] : saved.items())
            EXPECT_EQ(defaults().objectForKey(key), expected.contains(key) ? value : Value()) << key;
    }
}

TEST_F(StorageFault, readingGivesNothingForWhatIsNoRegularFileAndNeverHangs) {
    auto folder = root_.path() / "a folder";
    auto pipe = root_.path() / "a pipe";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::filesystem::path path;
        const char* reason;
    } cases[] = {
        {folder, "Is a directory"}, {pipe, "not a regular file"}, {root_.path() / "missing", "No such"}};
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_FALSE(AtomicFile::read(c.path, &reason)) << c.path;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }

    // A defaults file turned into a pipe, or into a link that cannot be followed, is no missing
    // file: it is kept aside and logged like any unusable one.
    std::filesystem::create_directories(file().parent_path());
    const std::function<void()> makers[] = {
        [] { ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0); },
        [] { std::filesystem::create_symlink(file().filename(), file()); },
    };
    for (const auto& make : makers) {
        make();
        lines_.clear();
        defaults().reload();
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file())));
        ASSERT_EQ(lines_.size(), 1u);
        EXPECT_NE(lines_[0].find("is unusable"), std::string::npos) << lines_[0];
    }
    EXPECT_EQ(named(file().parent_path(), "defaults.json.corrupt-").size(), 2u);
}

TEST_F(StorageFault, anUnusableFileThatCannotBeMovedIsNeverSavedOver) {
    if (!onSmallDisk())
        GTEST_SKIP() << disk_.why();
    ASSERT_TRUE(platform::AppPaths::ensureDirectory(file().parent_path()));
    const std::string damaged = R"({"login": {"account": "w01"}, "loginReply": {"worker": )";
    std::ofstream(file(), std::ios::binary) << damaged;
    ASSERT_TRUE(disk_.setReadOnly(true));

    defaults().reload();
    defaults().setObject("new", "token");
    EXPECT_FALSE(defaults().synchronize());
    EXPECT_EQ(contents(file()), damaged);
    EXPECT_EQ(defaults().objectForKey("login"), Value({{"account", "w01"}}));

    // Once the disk takes writes again, the damaged file is moved aside before anything is saved.
    ASSERT_TRUE(disk_.setReadOnly(false));
    EXPECT_TRUE(defaults().synchronize());
    auto copies = named(file().parent_path(), "defaults.json.corrupt-");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(contents(copies[0]), damaged);
    defaults().reload();
    EXPECT_EQ(defaults().objectForKey("token"), "new");
    EXPECT_EQ(defaults().objectForKey("login"), Value({{"account", "w01"}}));
    std::string log = joined(lines_);
    EXPECT_NE(log.find("could not be moved (Read-only file system)"), std::string::npos) << log;
    EXPECT_NE(log.find("not saving over the unusable"), std::string::npos) << log;
}

// Every store that writes through AtomicFile, on a disk that refuses the write: the save says
// no, the log says why, and the copy on disk is still the last good one.
TEST_F(StorageFault, aRefusedSaveIsLoggedAndKeepsThePreviousCopy) {
    if (!onSmallDisk())
        GTEST_SKIP() << disk_.why();
    struct Store {
        const char* name;
        std::function<bool(const std::string&)> save;
        std::function<std::string()> read;
        std::filesystem::path folder;
    };
    auto archive = platform::AppPaths::documents() / "garments.archive";
    auto credentials =
        std::make_shared<platform::FileCredentialStore>(platform::AppPaths::library().string());
    const Store stores[] = {
        {"user defaults",
         [](const std::string& text) {
             defaults().setObject(text, "login");
             return defaults().synchronize();
         },
         [] {
             defaults().reload();
             return platform::describe(defaults().objectForKey("login"));
         },
         file().parent_path()},
        {"archive", [&](const std::string& text) { return platform::Archive::write(text, archive); },
         [&] { return platform::describe(platform::Archive::read(archive)); }, archive.parent_path()},
        {"credentials",
         [&](const std::string& text) { return credentials->setSecret("pelorin-worker", "w01", text); },
         [&] { return credentials->secret("pelorin-worker", "w01").value_or("(none)"); },
         platform::AppPaths::library()},
    };
    struct Refusal {
        const char* name;
        std::function<bool()> make;
        std::function<bool()> undo;
        const char* logged;
    } refusals[] = {
        {"full", [this] { return disk_.fill(); },
         [this] {
             disk_.freeUp();
             return true;
         },
         "No space left"},
        {"read-only", [this] { return disk_.setReadOnly(true); }, [this] { return disk_.setReadOnly(false); },
         "Read-only file system"},
    };
    for (const auto& refusal : refusals) {
        for (const auto& store : stores) {
            SCOPED_TRACE(std::string(store.name) + " on a " + refusal.name + " disk");
            ASSERT_TRUE(store.save("first"));
            ASSERT_TRUE(refusal.make());
            lines_.clear();

            EXPECT_FALSE(store.save(std::string(64 * 1024, 'x')));
            EXPECT_EQ(store.read(), "first");
            EXPECT_NE(joined(lines_).find(refusal.logged), std::string::npos) << joined(lines_);
            EXPECT_TRUE(named(store.folder, ".tmp-").empty());

            ASSERT_TRUE(refusal.undo());
            EXPECT_TRUE(store.save("second"));
            EXPECT_EQ(store.read(), "second");
        }
    }
}

// Clearing is archiving nothing: where the empty archive cannot be written the old one goes,
// so nobody reads back what was meant to be cleared.
TEST_F(StorageFault, clearingAnArchiveOnAFullDiskStillLeavesNothingToRead) {
    if (!onSmallDisk())
        GTEST_SKIP() << disk_.why();
    auto archive = platform::AppPaths::documents() / "garments.archive";
    ASSERT_TRUE(platform::Archive::write(Value{{"orderId", "9"}, {"array2", {"衬衫"}}}, archive));
    ASSERT_TRUE(disk_.fill());

    EXPECT_TRUE(platform::Archive::write(Value(), archive));
    EXPECT_TRUE(platform::Archive::read(archive).is_null());
    EXPECT_FALSE(std::filesystem::exists(archive));
    EXPECT_NE(joined(lines_).find("removed"), std::string::npos) << joined(lines_);
}

// A read the system fails this time (out of descriptors, no permission, an I/O error) says so;
// a file that is there but unusable as it stands does not.
TEST_F(StorageFault, aReadTheSystemFailsIsToldApartFromAFileThatIsUnusable) {
    auto file = platform::AppPaths::root() / "kept.json";
    std::ofstream(file) << "{}";
    std::filesystem::create_directories(platform::AppPaths::root() / "folder");

    AtomicFile::Reading starved;
    outOfDescriptors([&] { starved = AtomicFile::readWhole(file); });
    EXPECT_FALSE(starved.bytes);
    EXPECT_TRUE(starved.couldNotRead) << starved.problem;
    EXPECT_EQ(starved.problem, std::strerror(EMFILE));

    auto folder = AtomicFile::readWhole(platform::AppPaths::root() / "folder");
    EXPECT_FALSE(folder.couldNotRead);
    EXPECT_EQ(folder.problem, std::strerror(EISDIR));
    auto large = AtomicFile::readWhole(file, 1);
    EXPECT_FALSE(large.couldNotRead);
    EXPECT_FALSE(large.bytes);
    EXPECT_EQ(AtomicFile::readWhole(file).bytes, "{}");

    // Nothing there, not even a link: nothing to set aside and nothing that holds up a save.
    for (const auto& nothing : {platform::AppPaths::root() / "missing", file / "inside a file"}) {
        auto reading = AtomicFile::readWhole(nothing);
        EXPECT_TRUE(reading.missing) << nothing;
        EXPECT_FALSE(reading.couldNotRead) << nothing;
    }
    EXPECT_FALSE(folder.missing);
}

// The four readers of the app's own files under one rule. A file read whole and found damaged is
// set aside, and the next save goes through. One the system could not read this time stays where
// it is, the run goes on without it, no save of that run goes over it, and the next run reads it.
TEST_F(StorageFault, aFileThatCouldNotBeReadStaysAndIsNotSavedOverWhileADamagedOneIsSetAside) {
    struct Fault {
        const char* name;
        // An errno for a read the system fails, 0 for a damaged file.
        int error;
    };
    const Fault faults[] = {
        {"out of descriptors", EMFILE}, {"no permission", EACCES}, {"an I/O error", EIO}, {"damaged", 0}};
    struct Unset {
        ~Unset() { AtomicFile::setReadFaultForTesting(nullptr); }
    } unset;
    for (const auto& reader : fourStores()) {
        for (const auto& fault : faults) {
            SCOPED_TRACE(std::string(reader.name) + ", " + fault.name);
            ASSERT_NO_FATAL_FAILURE(startWithFirstSave(reader));
            if (fault.error != 0) {
                AtomicFile::setReadFaultForTesting(
                    [&](const std::filesystem::path& path) { return path == reader.file ? fault.error : 0; });
            } else {
                std::ofstream(reader.file, std::ios::trunc) << "{";
            }
            const std::string bytes = contents(reader.file);
            lines_.clear();

            EXPECT_EQ(reader.read(), "");
            auto aside = named(reader.file.parent_path(), reader.file.filename().string() + ".corrupt-");
            if (fault.error != 0) {
                EXPECT_NE(
                    joined(lines_).find("could not be read (" + std::string(std::strerror(fault.error))),
                    std::string::npos)
                    << joined(lines_);
                EXPECT_TRUE(aside.empty());
                EXPECT_FALSE(reader.save("second"));
                EXPECT_EQ(contents(reader.file), bytes);
                EXPECT_TRUE(named(reader.file.parent_path(), ".corrupt-").empty());
                AtomicFile::setReadFaultForTesting(nullptr);
                EXPECT_EQ(reader.read(), "first");
            } else {
                ASSERT_EQ(aside.size(), 1u);
                EXPECT_EQ(contents(aside[0]), bytes);
                EXPECT_TRUE(reader.save("second"));
                EXPECT_EQ(reader.read(), "second");
            }
            scheduler_.reset();
        }
    }
}

// What is there in place of a store's file and will not become a readable file by waiting is set
// aside as a damaged file is, and saving goes on, this run and the next.
TEST_F(StorageFault, whatWillNeverBeAReadableFileIsSetAsideInEveryStoreAndSavingGoesOn) {
    using std::filesystem::file_type;
    struct Thing {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        // The reason the log gives.
        const char* logged;
        // What is found kept aside.
        file_type aside;
    } things[] = {
        {"a link to nowhere",
         [](const std::filesystem::path& at) {
             std::filesystem::create_symlink(at.filename().string() + ".gone", at);
         },
         "a link to nowhere", file_type::symlink},
        {"a link to a link to nowhere",
         [](const std::filesystem::path& at) {
             std::filesystem::create_symlink(at.filename().string() + ".gone", at.string() + ".hop");
             std::filesystem::create_symlink(at.filename().string() + ".hop", at);
         },
         "a link to nowhere", file_type::symlink},
        {"a loop of links",
         [](const std::filesystem::path& at) {
             std::filesystem::create_symlink(at.filename().string() + ".back", at);
             std::filesystem::create_symlink(at.filename(), at.string() + ".back");
         },
         std::strerror(ELOOP), file_type::symlink},
        // A path through a file does not resolve however long one waits.
        {"a link through a file",
         [](const std::filesystem::path& at) {
             std::ofstream(at.string() + ".plain") << "{}";
             std::filesystem::create_symlink(at.filename().string() + ".plain/inner", at);
         },
         "a link to nowhere", file_type::symlink},
        {"a folder",
         [](const std::filesystem::path& at) { std::filesystem::create_directories(at / "inside"); },
         std::strerror(EISDIR), file_type::directory},
        {"a link to a folder",
         [](const std::filesystem::path& at) {
             std::filesystem::create_directories(at.string() + ".folder");
             std::filesystem::create_symlink(at.filename().string() + ".folder", at);
         },
         std::strerror(EISDIR), file_type::symlink},
        {"a socket",
         [](const std::filesystem::path& at) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             ASSERT_LT(at.string().size(), sizeof address.sun_path);
             std::strcpy(address.sun_path, at.c_str());
             int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             ASSERT_GE(fd, 0);
             EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
                 << std::strerror(errno);
             ::close(fd);
         },
         std::strerror(ENXIO), file_type::socket},
        {"a pipe", [](const std::filesystem::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
         "not a regular file", file_type::fifo},
    };
    for (const auto& store : fourStores()) {
        for (const auto& thing : things) {
            SCOPED_TRACE(std::string(store.name) + ", " + thing.name);
            ASSERT_NO_FATAL_FAILURE(startWithFirstSave(store));
            scheduler_.reset();
            std::filesystem::remove(store.file);
            thing.make(store.file);
            lines_.clear();

            EXPECT_EQ(store.read(), "");
            auto aside = named(store.file.parent_path(), store.file.filename().string() + ".corrupt-");
            EXPECT_EQ(aside.size(), 1u) << joined(lines_);
            if (!aside.empty()) {
                EXPECT_EQ(std::filesystem::symlink_status(aside[0]).type(), thing.aside);
            }
            EXPECT_NE(joined(lines_).find(thing.logged), std::string::npos) << joined(lines_);
            EXPECT_TRUE(store.save("second"));
            EXPECT_EQ(std::filesystem::symlink_status(store.file).type(), file_type::regular);
            scheduler_.reset();
            EXPECT_EQ(store.read(), "second");
            scheduler_.reset();
        }
    }
}

// A link made on purpose to the store's file is followed. One whose file was not there when it was
// opened but is by the time the link itself is looked at (a file put back by another program) is
// no link to nowhere: it stays and the next read gets the file.
TEST_F(StorageFault, aLinkWhoseFileAppearsJustAfterTheOpenStaysAndIsReadNextTime) {
    struct Unset {
        ~Unset() { AtomicFile::setReadFaultForTesting(nullptr); }
    } unset;
    for (const auto& store : fourStores()) {
        SCOPED_TRACE(store.name);
        ASSERT_NO_FATAL_FAILURE(startWithFirstSave(store));
        scheduler_.reset();
        auto real = store.file.string() + ".real";
        std::filesystem::rename(store.file, real);
        std::filesystem::create_symlink(std::filesystem::path(real).filename(), store.file);
        ASSERT_EQ(store.read(), "first");
        scheduler_.reset();

        // The open found nothing to follow; by the lstat the link leads to the file again.
        bool opened = false;
        AtomicFile::setReadFaultForTesting([&](const std::filesystem::path& path) {
            if (path != store.file || opened)
                return 0;
            opened = true;
            return ENOENT;
        });
        lines_.clear();
        EXPECT_EQ(store.read(), "");
        EXPECT_TRUE(opened);
        EXPECT_TRUE(named(store.file.parent_path(), ".corrupt-").empty()) << joined(lines_);
        EXPECT_EQ(std::filesystem::symlink_status(store.file).type(), std::filesystem::file_type::symlink);
        scheduler_.reset();
        EXPECT_EQ(store.read(), "first");
        scheduler_.reset();
    }
}

// A link to nowhere that could not be moved aside (a read-only disk) is not saved over: once the
// disk takes writes again it is moved aside before the save, as any unusable file is.
TEST_F(StorageFault, aLinkToNowhereThatCouldNotBeMovedIsKeptAsideBeforeTheNextSave) {
    if (!onSmallDisk())
        GTEST_SKIP() << disk_.why();
    for (const auto& store : fourStores()) {
        SCOPED_TRACE(store.name);
        ASSERT_NO_FATAL_FAILURE(startWithFirstSave(store));
        scheduler_.reset();
        std::filesystem::remove(store.file);
        std::filesystem::create_symlink(store.file.filename().string() + ".gone", store.file);
        ASSERT_TRUE(disk_.setReadOnly(true));
        lines_.clear();

        EXPECT_EQ(store.read(), "");
        EXPECT_FALSE(store.save("second"));
        EXPECT_EQ(std::filesystem::symlink_status(store.file).type(), std::filesystem::file_type::symlink);

        ASSERT_TRUE(disk_.setReadOnly(false));
        EXPECT_TRUE(store.save("third"));
        auto aside = named(store.file.parent_path(), store.file.filename().string() + ".corrupt-");
        ASSERT_EQ(aside.size(), 1u) << joined(lines_);
        EXPECT_EQ(std::filesystem::read_symlink(aside[0]), store.file.filename().string() + ".gone");
        scheduler_.reset();
        EXPECT_EQ(store.read(), "third");
        scheduler_.reset();
    }
}

// Copies kept aside are never gone over by a later one, a link to nowhere kept aside in the same
// second included.
TEST_F(StorageFault, aFileSetAsideNeverReplacesALinkToNowhereSetAsideBefore) {
    auto file = platform::AppPaths::root() / "store.json";
    std::ofstream(file) << "later";
    // The copies made in this second and the next two, as setAside names them.
    std::vector<std::filesystem::path> earlier;
    for (std::time_t second = std::time(nullptr); earlier.size() < 3; ++second) {
        std::tm utc{};
        gmtime_r(&second, &utc);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
        earlier.push_back(file.string() + ".corrupt-" + stamp);
        std::filesystem::create_symlink("gone-" + std::to_string(earlier.size()), earlier.back());
    }

    auto aside = AtomicFile::setAside(file);
    ASSERT_TRUE(aside);
    EXPECT_EQ(contents(*aside), "later");
    for (std::size_t i = 0; i < earlier.size(); ++i) {
        std::error_code error;
        EXPECT_EQ(std::filesystem::read_symlink(earlier[i], error), "gone-" + std::to_string(i + 1))
            << earlier[i];
    }
}

// What held up the saves was the unusable file itself: once it is gone (cleared by hand after
// the disk took writes again), nothing is left to protect and the next save goes through.
TEST_F(StorageFault, anUnusableFileThatCouldNotBeMovedAndIsThenGoneHoldsUpNoSave) {
    if (!onSmallDisk())
        GTEST_SKIP() << disk_.why();
    struct Unusable {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    } unusable[] = {
        {"damaged", [](const std::filesystem::path& at) { std::ofstream(at, std::ios::binary) << "{\"cut"; }},
        {"a link to nowhere",
         [](const std::filesystem::path& at) {
             std::filesystem::create_symlink(at.filename().string() + ".gone", at);
         }},
    };
    for (const auto& store : fourStores()) {
        for (const auto& thing : unusable) {
            SCOPED_TRACE(std::string(store.name) + ", " + thing.name);
            ASSERT_NO_FATAL_FAILURE(startWithFirstSave(store));
            scheduler_.reset();
            std::filesystem::remove(store.file);
            thing.make(store.file);
            ASSERT_TRUE(disk_.setReadOnly(true));
            EXPECT_EQ(store.read(), "");
            ASSERT_NE(std::filesystem::symlink_status(store.file).type(),
                      std::filesystem::file_type::not_found);
            ASSERT_TRUE(disk_.setReadOnly(false));
            std::filesystem::remove(store.file);
            lines_.clear();

            EXPECT_TRUE(store.save("second")) << joined(lines_);
            EXPECT_TRUE(named(store.file.parent_path(), ".corrupt-").empty());
            scheduler_.reset();
            EXPECT_EQ(store.read(), "second");
            scheduler_.reset();
        }
    }
}

// What held up the archive's saves was the file itself: once it is gone, as a read finds, nothing
// is left to protect and the next save goes through.
TEST_F(StorageFault, anArchiveThatCouldNotBeReadAndIsThenGoneIsSavedAgain) {
    auto archive = platform::AppPaths::documents() / "garments.archive";
    ASSERT_TRUE(platform::AppPaths::ensureDirectory(archive.parent_path()));
    ASSERT_TRUE(platform::Archive::write("first", archive));
    struct Unset {
        ~Unset() { AtomicFile::setReadFaultForTesting(nullptr); }
    } unset;
    AtomicFile::setReadFaultForTesting(
        [&](const std::filesystem::path& path) { return path == archive ? EIO : 0; });
    EXPECT_TRUE(platform::Archive::read(archive).is_null());
    AtomicFile::setReadFaultForTesting(nullptr);
    EXPECT_FALSE(platform::Archive::write("second", archive));

    std::filesystem::remove(archive);
    EXPECT_TRUE(platform::Archive::read(archive).is_null());
    EXPECT_TRUE(platform::Archive::write("third", archive)) << joined(lines_);
    EXPECT_EQ(platform::Archive::read(archive), "third");
}

// An unusable archive that could not be moved and was then put right (restored by hand) reads
// well: what the archive noted of the old file no longer holds, so the good one is not taken for
// damage and moved aside by the next write.
TEST_F(StorageFault, anArchiveReadWellAfterItCouldNotBeMovedIsNotMovedAsideByTheNextWrite) {
    if (!onSmallDisk())
        GTEST_SKIP() << disk_.why();
    auto archive = platform::AppPaths::documents() / "garments.archive";
    ASSERT_TRUE(platform::AppPaths::ensureDirectory(archive.parent_path()));
    std::ofstream(archive, std::ios::binary) << "not an archive";
    ASSERT_TRUE(disk_.setReadOnly(true));
    EXPECT_TRUE(platform::Archive::read(archive).is_null());
    ASSERT_TRUE(disk_.setReadOnly(false));
    ASSERT_TRUE(AtomicFile::write(archive, platform::Archive::encode("restored")));
    ASSERT_EQ(platform::Archive::read(archive), "restored");
    lines_.clear();

    EXPECT_TRUE(platform::Archive::write("second", archive));
    EXPECT_TRUE(named(archive.parent_path(), ".corrupt-").empty()) << joined(lines_);
    EXPECT_EQ(platform::Archive::read(archive), "second");
}

// A file that could not be read is not saved over for the rest of the run; the log says so once
// for the run, not once for every turn that changed something.
TEST_F(StorageFault, aRefusedSaveOverAFileThatCouldNotBeReadIsLoggedOnceARun) {
    using platform::LocalNotification;
    using platform::LocalNotificationScheduler;
    auto schedulerFile = platform::AppPaths::library() / LocalNotificationScheduler::fileName;
    ASSERT_TRUE(platform::AppPaths::ensureDirectory(schedulerFile.parent_path()));
    std::ofstream(schedulerFile) << "[]";
    ASSERT_TRUE(platform::AppPaths::ensureDirectory(file().parent_path()));
    std::ofstream(file()) << "{}";
    struct Unset {
        ~Unset() { AtomicFile::setReadFaultForTesting(nullptr); }
    } unset;
    AtomicFile::setReadFaultForTesting(
        [&](const std::filesystem::path& path) { return path == file() || path == schedulerFile ? EIO : 0; });
    defaults().reload();
    LocalNotificationScheduler scheduler;
    scheduler.keepIn(schedulerFile);

    for (int turn = 0; turn < 3; ++turn) {
        defaults().setObject(std::to_string(turn), "login");
        LocalNotification n;
        n.fireDate = platform::RunLoop::main().now() + 3600;
        scheduler.schedule(n);
        platform::RunLoop::main().runUntilIdle();
    }
    for (const char* store : {"user defaults: not saving over", "local notifications: not saving over"}) {
        const auto told = std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
            return line.find(store) != std::string::npos;
        });
        EXPECT_EQ(told, 1) << store << " in\n" << joined(lines_);
    }
}

} // namespace
