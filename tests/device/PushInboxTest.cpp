#include "platform/device/PushInbox.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/device/PushClient.h"
#include "platform/testing/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace platform;
namespace pt = platform::testing;

namespace {

// A real socket and a real-time loop: the client blocks on its own thread while the
// loop serves it here.
struct PushInboxTest : ::testing::Test {
    pt::TemporaryFolder runtime;
    RunLoop loop;
    std::vector<Value> received;
    std::vector<std::string> logged;
    ScopedLogSink sink{[this](const std::string& line) { logged.push_back(line); }};
    PushInbox inbox{PushInbox::socketPath(runtime.path()), [this](const Value& p) { received.push_back(p); },
                    loop};

    // Runs the client on a thread of its own while the loop turns, then lets the loop handle
    // what the inbox handed it.
    template <typename F> auto serve(F client) {
        auto result = std::async(std::launch::async, client);
        loop.runUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                      10);
        loop.runUntilIdle();
        return result.get();
    }

    // Sends through the app's client; answers (taken, reply).
    std::pair<bool, std::string> send(const std::string& message) {
        return serve([&] {
            std::string reply;
            bool taken = PushInbox::send(inbox.path(), message, reply) == PushInbox::Outcome::taken;
            return std::pair{taken, reply};
        });
    }

    // A client that ignores the size cap, as a hostile or broken one would.
    std::string sendRaw(const std::string& bytes) {
        return serve([&] {
            int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", inbox.path().c_str());
            std::string reply;
            if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                shutdown(fd, SHUT_WR);
                char chunk[256];
                ssize_t n;
                while ((n = recv(fd, chunk, sizeof chunk, 0)) > 0)
                    reply.append(chunk, static_cast<size_t>(n));
            }
            close(fd);
            return reply;
        });
    }

    bool loggedContaining(const std::string& text) const {
        for (const auto& line : logged)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};

} // namespace

TEST_F(PushInboxTest, DeliversEachJsonObjectThroughAnOwnerOnlySocket) {
    ASSERT_TRUE(inbox.open());
    struct stat info {};
    ASSERT_EQ(stat(inbox.path().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    std::string payload = R"({"aps":{"alert":"新订单"},"pjson":"{\"voice\":10,\"tag\":1}"})";
    EXPECT_EQ(send(payload), (std::pair<bool, std::string>{true, "ok"}));
    EXPECT_EQ(send(R"({"pjson":"{\"voice\":12}"})").first, true);

    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], Value::parse(payload));
    EXPECT_EQ(textForKey(received[1], "pjson"), R"({"voice":12})");
}

TEST_F(PushInboxTest, MalformedMessagesAreLoggedAndDroppedAndTheInboxCarriesOn) {
    ASSERT_TRUE(inbox.open());
    const std::string deep =
        R"({"aps":{},"pjson":)" + std::string(10000, '[') + std::string(10000, ']') + "}";
    for (const std::string& bad :
         {std::string("{\"aps\": "), std::string("[1, 2]"), std::string("\"text\""), std::string(), deep}) {
        auto [taken, reply] = send(bad);
        EXPECT_FALSE(taken) << bad.substr(0, 20);
        EXPECT_EQ(reply, "error: not a JSON object") << bad.substr(0, 20);
    }
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(loggedContaining("not a JSON object"));

    EXPECT_TRUE(send(R"({"pjson":"{}"})").first);
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(PushInboxTest, OversizedMessagesAreRefusedByTheClientAndDroppedByTheInbox) {
    ASSERT_TRUE(inbox.open());
    std::string huge = R"({"pjson":")" + std::string(PushInbox::maxMessageBytes, 'x') + R"("})";

    auto [taken, reply] = send(huge);
    EXPECT_FALSE(taken);
    EXPECT_NE(reply.find("longer than"), std::string::npos);

    sendRaw(huge);
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(loggedContaining("longer than 65536 bytes"));

    std::string justFits = R"({"p":")" + std::string(PushInbox::maxMessageBytes - 8, 'y') + R"("})";
    ASSERT_EQ(justFits.size(), PushInbox::maxMessageBytes);
    EXPECT_EQ(sendRaw(justFits), "ok\n");
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(PushInboxTest, ReplacesAStaleSocketButNotALiveInbox) {
    ASSERT_TRUE(inbox.open());
    PushInbox second(inbox.path(), nullptr, loop);
    EXPECT_FALSE(second.open());
    EXPECT_TRUE(loggedContaining("another instance"));

    // A socket file left by a process that died: nothing accepts on it.
    inbox.close();
    int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", inbox.path().c_str());
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(stale);

    ASSERT_TRUE(second.open());
    std::string reply;
    EXPECT_EQ(serve([&] { return PushInbox::send(second.path(), "{}", reply); }), PushInbox::Outcome::taken);
}

TEST_F(PushInboxTest, SendingWithNoAppRunningFailsWithAReason) {
    std::string reply;
    EXPECT_EQ(PushInbox::send(inbox.path(), "{}", reply), PushInbox::Outcome::refused);
    EXPECT_NE(reply.find("no running app"), std::string::npos);
}

// The app's loop may be busy for seconds (a long handler, a large screen): the sender still
// hears at once that its push arrived, and the app handles it when the loop turns.
TEST_F(PushInboxTest, AnswersOnReceiptWhileTheLoopIsBusy) {
    ASSERT_TRUE(inbox.open());
    std::string reply;
    // The loop does not turn while this thread sends.
    EXPECT_EQ(PushInbox::send(inbox.path(), R"({"pjson":"{\"voice\":10}"})", reply, 5),
              PushInbox::Outcome::taken);
    EXPECT_EQ(reply, "ok");
    EXPECT_TRUE(received.empty()) << "handled on the loop, not on the inbox's thread";

    loop.runUntil([&] { return !received.empty(); }, 5);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(textForKey(received[0], "pjson"), R"({"voice":10})");
}

// A message that went out whole but drew no reply may well be handled: the client says so
// rather than "not delivered", because sending it again may deliver it twice.
TEST_F(PushInboxTest, AMessageSentWithoutAReplyIsReportedAsSentButUnacknowledged) {
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", inbox.path().c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0); // accepts into its backlog, never answers

    std::string reply;
    EXPECT_EQ(PushInbox::send(inbox.path(), "{}", reply, 0.2), PushInbox::Outcome::unacknowledged);
    EXPECT_EQ(reply, "sent; no acknowledgement from the app");
    std::ofstream(runtime.file("push.json")) << "{}";
    EXPECT_EQ(PushInbox::sendFile(inbox.path(), runtime.file("push.json"), 0.2), 3);
    close(listener);
}

// Whoever may write into the runtime folder could put a socket of their own in the inbox's
// place; such a folder is refused with a line that says why.
TEST_F(PushInboxTest, RefusesARuntimeFolderThatIsNotPrivateToTheUser) {
    pt::TemporaryFolder parent;
    const std::string folder = parent.file("run");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    struct Case {
        const char* name;
        std::function<bool()> arrange;
        std::string logged;
        bool opens;
    } cases[] = {
        {"private", [&] { return chmod(folder.c_str(), 0700) == 0; }, "listening on", true},
        {"open to the group", [&] { return chmod(folder.c_str(), 0770) == 0; }, "its mode is 0770, not 0700",
         false},
        {"open to all", [&] { return chmod(folder.c_str(), 01777) == 0; }, "its mode is 1777, not 0700",
         false},
        // Only root can give a folder away; elsewhere the case has nothing to arrange.
        {"another user's",
         [&] { return chmod(folder.c_str(), 0700) == 0 && chown(folder.c_str(), 65534, 65534) == 0; },
         "belongs to user 65534, not to this user", false},
    };
    for (const auto& c : cases) {
        if (!c.arrange())
            continue;
        logged.clear();
        PushInbox guarded(PushInbox::socketPath(folder), nullptr, loop);
        EXPECT_EQ(guarded.open(), c.opens) << c.name;
        EXPECT_TRUE(loggedContaining(c.logged)) << c.name;
        EXPECT_EQ(std::filesystem::exists(guarded.path()), c.opens) << c.name;
    }
}

// The way a person pushes on the desktop: `pelorin-worker --push FILE` against the push
// client listening in the runtime folder, through to the app's payload handler.
TEST(PushClientOverTheSocket, FilesSentWithThePushCommandReachTheAppOrAreRefused) {
    pt::TemporaryFolder runtime;
    RunLoop loop;
    NotificationCenter::defaultCenter().reset();
    std::vector<Value> messages;
    NotificationCenter::defaultCenter().addObserver(
        PushClient::didReceiveMessageNotice, [&](const Notification& n) { messages.push_back(n.userInfo); });
    PushClient client(loop);
    std::vector<Value> payloads;
    client.setPayloadHandler([&](const Value& p) { payloads.push_back(p); });
    ASSERT_TRUE(client.listen(runtime.path()));

    const std::string payload = R"({"aps":{"alert":"新订单","sound":"default"},"pjson":"{\"voice\":10}"})";
    std::ofstream(runtime.file("order.json")) << payload;
    std::ofstream(runtime.file("custom.json")) << R"({"custom":{"kick":"w42"}})";
    std::ofstream(runtime.file("broken.json")) << R"({"aps": )";
    struct Case {
        std::string file;
        int exitCode;
    };
    const Case cases[] = {{runtime.file("order.json"), 0},
                          {runtime.file("custom.json"), 0},
                          {runtime.file("broken.json"), 1},
                          {runtime.file("missing.json"), 2}};
    for (const auto& c : cases) {
        auto sent = std::async(std::launch::async, [&] {
            return PushInbox::sendFile(PushInbox::socketPath(runtime.path()), c.file);
        });
        loop.runUntil([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                      10);
        loop.runUntilIdle();
        EXPECT_EQ(sent.get(), c.exitCode) << c.file;
    }

    ASSERT_EQ(payloads.size(), 1u);
    EXPECT_EQ(payloads[0], Value::parse(payload));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(textForKey(messages[0], "kick"), "w42");

    client.close();
    EXPECT_FALSE(std::filesystem::exists(PushInbox::socketPath(runtime.path())));
    EXPECT_EQ(PushInbox::sendFile(PushInbox::socketPath(runtime.path()), runtime.file("order.json")), 1);
    NotificationCenter::defaultCenter().reset();
}
