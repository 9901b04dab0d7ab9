/*
 * Tests PushClient on a loop with a manual clock, so nothing happens until the test turns the
 * loop. The fixture records, in order, the name of each of the five PushClient notices it
 * observes. Registration, start, close and tag answers all post on later loop turns, so each test
 * checks that nothing arrived before runUntilIdle and checks the order after it. Received payloads
 * are handled at once, without a turn of the loop.
 */
#include "platform/device/PushClient.h"

#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct PushClientTest : ::testing::Test {
    // The manual clock keeps timing out of the tests: work queued on this loop runs only when a
    // test turns it.
    RunLoop loop{std::make_shared<ManualClock>()};
    PushClient client{loop};
    std::vector<std::string> notices;

    PushClientTest() {
        // Resetting first drops observers left by earlier tests. The destructor resets again, so
        // no lambda that captured this outlives the fixture.
        NotificationCenter::defaultCenter().reset();
        for (const char* name :
             {PushClient::didSetUpNotice, PushClient::didCloseNotice, PushClient::didRegisterNotice,
              PushClient::didLogInNotice, PushClient::didReceiveMessageNotice})
            NotificationCenter::defaultCenter().addObserver(
                name, [this](const Notification& n) { notices.push_back(n.name); });
    }
    ~PushClientTest() override { NotificationCenter::defaultCenter().reset(); }
};

} // namespace

TEST_F(PushClientTest, StartingPostsTheConnectionNoticesInOrderOnLaterTurns) {
    // The three flags or'd together make the mask that registeredTypes later returns as 7.
    client.registerForRemoteNotificationTypes(PushClient::badge | PushClient::sound | PushClient::alert);
    client.start(Value::object());
    // Start posts nothing synchronously; the set-up, register and log-in notices come only when
    // the loop turns.
    EXPECT_TRUE(notices.empty());
    loop.runUntilIdle();
    EXPECT_EQ(notices, (std::vector<std::string>{PushClient::didSetUpNotice, PushClient::didRegisterNotice,
                                                 PushClient::didLogInNotice}));
    EXPECT_EQ(client.registeredTypes(), 7);
    EXPECT_EQ(client.registrationID().size(), 20u);

    // Close is deferred like start, so its notice shows up only after another turn and lands last
    // in the list.
    client.close();
    loop.runUntilIdle();
    EXPECT_EQ(notices.back(), PushClient::didCloseNotice);
}

TEST_F(PushClientTest, TagsAndAliasAreKeptAndAnsweredOnALaterTurn) {
    std::vector<std::string> answers;
    // The answer echoes a code of 0 with the stored tags and alias, and it too waits for a later
    // turn.
    client.setTags({"w42"}, "w42",
                   [&](int code, const std::set<std::string>& tags, const std::string& alias) {
                       answers.push_back(std::to_string(code) + " " + *tags.begin() + " " + alias);
                   });
    EXPECT_TRUE(answers.empty());
    loop.runUntilIdle();
    EXPECT_EQ(answers, std::vector<std::string>{"0 w42 w42"});
    EXPECT_EQ(client.tags(), std::set<std::string>{"w42"});
    EXPECT_EQ(client.alias(), "w42");
}

TEST_F(PushClientTest, PayloadsReachTheHandlerAndCustomMessagesBecomeANotice) {
    std::vector<Value> payloads;
    client.setPayloadHandler([&](const Value& p) { payloads.push_back(p); });
    // A payload with an aps key goes to the handler. One with only a custom key skips the handler
    // and is posted as didReceiveMessageNotice instead.
    client.receive({{"aps", {{"alert", "x"}}}, {"pjson", "{\"voice\":11}"}});
    client.receive({{"custom", {{"text", "hello"}}}});
    ASSERT_EQ(payloads.size(), 1u);
    EXPECT_EQ(textForKey(payloads[0], "pjson"), "{\"voice\":11}");
    EXPECT_EQ(notices, std::vector<std::string>{PushClient::didReceiveMessageNotice});
}

TEST_F(PushClientTest, ATagAnswerForAClientThatIsGoneIsDropped) {
    int answered = 0;
    {
        // The client is destroyed while its tag answer is still queued, so the loop must not call
        // back into it.
        PushClient shortLived(loop);
        shortLived.setTags({}, "",
                           [&](int, const std::set<std::string>&, const std::string&) { ++answered; });
    }
    loop.runUntilIdle();
    EXPECT_EQ(answered, 0);
}
