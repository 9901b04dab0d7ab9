#include "platform/device/PushInbox.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/device/PushClient.h"
#include "platform/testing/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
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

    template <typename F> auto serve(F client) {
        auto result = std::async(std::launch::async, client);
        loop.runUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                      10);
        return result.get();
    }

    // Sends through the app's client; answers (taken, reply).
    std::pair<bool, std::string> send(const std::string& message) {
        return serve([&] {
            std::string reply;
            bool taken = PushInbox::send(inbox.path(), message, reply);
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
    for (const char* bad : {"{\"aps\": ", "[1, 2]", "\"text\"", ""}) {
        auto [taken, reply] = send(bad);
        EXPECT_FALSE(taken) << bad;
        EXPECT_EQ(reply, "error: not a JSON object") << bad;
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
    EXPECT_TRUE(serve([&] { return PushInbox::send(second.path(), "{}", reply); }));
}

TEST_F(PushInboxTest, SendingWithNoAppRunningFailsWithAReason) {
    std::string reply;
    EXPECT_FALSE(PushInbox::send(inbox.path(), "{}", reply));
    EXPECT_NE(reply.find("no running app"), std::string::npos);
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
