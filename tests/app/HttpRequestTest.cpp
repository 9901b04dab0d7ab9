/*
 * Tests KXHttpRequest against the fake transport. It covers the fields and files the request puts
 * on the wire, which replies reach the success or the failure callback, and what each failure code
 * does. It also covers how long a request lives and the URL, digest and status helpers. post()
 * starts a request the way screens do and keeps only a shared Outcome that the callbacks count
 * into, so the test can look after the run loop has delivered. The last test swaps in the system
 * clock and the real default transport to log in at a SandboxServer, then restores the simulator
 * and the fake transport.
 */
#include "AppFixture.h"
#include "common/KXHttpRequest.h"
#include "common/NSStringVerification.h"
#include "common/TRVNNames.h"
#include "platform/core/Bundle.h"
#include "platform/core/Text.h"
#include "platform/net/HttpError.h"
#include "platform/testing/SandboxServer.h"

namespace {

using platform::Value;
using Reply = platform::testing::FakeHttpTransport::Reply;

class HttpWrapper : public AppFixture {
protected:
    // Counts each callback and keeps the last reply the success callback got; it is shared so that
    // the callbacks, not post's frame, keep it alive.
    struct Outcome {
        int finished = 0;
        int failed = 0;
        Value reply;
    };
    // Starts a request the way screens do: fill, start, let go.
    std::shared_ptr<Outcome> post(const std::string& path) {
        auto outcome = std::make_shared<Outcome>();
        // The request is not kept after post returns; it must keep itself alive until its callback
        // runs.
        auto request = KXHttpRequest::initWithURLString(setHOST(path));
        request->setPostValue("17", "workerid");
        request->startAsynchronous(
            [outcome](const Value& dic) {
                ++outcome->finished;
                outcome->reply = dic;
            },
            [outcome] { ++outcome->failed; });
        return outcome;
    }
    // Lets a test set any body and content type, including bodies Reply::json would not produce.
    static Reply raw(std::string body, std::string contentType = "application/json") {
        Reply reply;
        reply.body = std::move(body);
        reply.contentType = std::move(contentType);
        return reply;
    }
};

TEST_F(HttpWrapper, fieldsOnTheWire) {
    auto request = KXHttpRequest::initWithURLString(setHOST(api::feedback));
    request->setPostValue("android", "phonetype");
    request->setPostValue("0.1", "appversion");
    // setPostValue takes the value first and the key second; per the expected map, a null value
    // goes out as an empty field and a null key adds nothing.
    request->setPostValue(std::nullopt, "content");
    request->setPostValue("dropped", std::nullopt);
    // Of the two values for workerid, only the later one is on the wire.
    request->setPostValue("first", "workerid");
    request->setPostValue("17", "workerid");
    // Only the file that has a path is sent, typed image/png.
    request->setFile("/tmp/photo.png", "pic");
    request->setFile(std::nullopt, "none");
    request->startAsynchronous([](const Value&) {}, [] {});

    ASSERT_EQ(transport->requests().size(), 1u);
    const auto& sent = transport->requests()[0];
    EXPECT_EQ(sent.method, platform::HttpRequest::Method::Post);
    EXPECT_EQ(sent.url, "http://" + TRVNUserData::defaultHOST() + "/" + api::feedback);
    EXPECT_EQ(sent.timeout, 10);
    EXPECT_EQ(sent.acceptedContentTypes, (std::set<std::string>{"application/json", "text/json",
                                                                "text/javascript", "text/html", "text/css"}));
    std::map<std::string, std::string> fields;
    for (const auto& field : sent.fields) {
        fields[field.name] = field.value;
    }
    const std::string version =
        platform::describe(platform::Bundle::main().infoValue("CFBundleShortVersionString"));
    // Must not be empty, so the comparison below cannot pass on two empty versions.
    ASSERT_FALSE(version.empty());
    // phonetype and appversion go out as ios and the bundle's short version, not the android and
    // 0.1 set above.
    EXPECT_EQ(fields,
              (std::map<std::string, std::string>{
                  {"phonetype", "ios"}, {"appversion", version}, {"content", ""}, {"workerid", "17"}}));
    ASSERT_EQ(sent.files.size(), 1u);
    EXPECT_EQ(sent.files[0].name, "pic");
    EXPECT_EQ(sent.files[0].contentType, "image/png");
    // Nothing answers here; the request lets go of itself once cancelled.
    request->cancelAllOperations();
}

TEST_F(HttpWrapper, onlyAJsonObjectReachesTheSuccessCallback) {
    struct Case {
        const char* what;
        Reply reply;
        bool finished;
    };
    // A JSON object reaches the success callback whatever its status, even as text/html with a
    // charset; any other JSON, non-JSON text or a content type outside the accepted set reaches
    // the failure callback once.
    const Case cases[] = {
        {"object", Reply::json(Value{{"status", 0}, {"msg", "ok"}}), true},
        {"object without status", Reply::json(Value{{"msg", "?"}}), true},
        {"object as text/html", raw(R"({"status":"1"})", "text/html; charset=utf-8"), true},
        {"array", Reply::json(Value::array({1, 2})), false},
        {"number", raw("0"), false},
        {"text", raw(R"("ok")"), false},
        {"null", raw("null"), false},
        {"not JSON", raw("<html>busy</html>", "text/html"), false},
        {"content type not accepted", raw(R"({"status":0})", "text/plain"), false},
    };
    for (const auto& c : cases) {
        transport->enqueue("workerorderlist", c.reply);
        auto outcome = post(api::workerOrderList);
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(outcome->finished, c.finished ? 1 : 0) << c.what;
        EXPECT_EQ(outcome->failed, c.finished ? 0 : 1) << c.what;
        if (c.finished) {
            EXPECT_TRUE(outcome->reply.is_object()) << c.what;
        }
    }
    // None of these replies shows an alert.
    EXPECT_TRUE(alerts().empty());
    // A reply without "status" reads as 0 to callers.
    transport->enqueue("getworkopen", Reply::json(Value{{"msg", "?"}}));
    auto outcome = post(api::getWorkOpen);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(platform::integerValue(platform::objectForKey(outcome->reply, "status")), 0);
}

TEST_F(HttpWrapper, eachFailureCodeHasItsOwnAction) {
    namespace code = platform::HttpErrorCode;
    struct Case {
        int error;
        const char* alert; // null: none
        bool timeoutNotice;
    };
    const Case cases[] = {
        {code::NotConnectedToInternet, KXHttpRequest::noConnectionMessage, false},
        {code::NetworkConnectionLost, KXHttpRequest::connectionLostMessage, false},
        {code::TimedOut, nullptr, true},
        {code::InvalidJSON, nullptr, false},
        {code::CannotConnectToHost, nullptr, false},
        {code::CannotFindHost, nullptr, false},
        {code::Cancelled, nullptr, false},
    };
    for (const auto& c : cases) {
        // Each case starts clean: alerts closed, user data reset, recorded posts cleared and every
        // observer removed, so grabSingle is recorded again below.
        closeAlerts();
        TRVNUserData::reset();
        posted.clear();
        platform::NotificationCenter::defaultCenter().reset();
        record({notice::grabSingle});
        // Stays -1 unless grabSingle is posted; otherwise it holds the failure count at the moment
        // of posting, which shows which came first.
        int failedWhenPosted = -1;
        auto outcome = std::make_shared<Outcome>();
        platform::NotificationCenter::defaultCenter().addObserver(
            notice::grabSingle, [&failedWhenPosted, outcome](const platform::Notification&) {
                failedWhenPosted = outcome->failed;
            });

        transport->enqueue("feedback", Reply::error(c.error));
        auto request = KXHttpRequest::initWithURLString(setHOST(api::feedback));
        request->startAsynchronous([outcome](const Value&) { ++outcome->finished; },
                                   [outcome] { ++outcome->failed; });
        // Dropped before the run loop turns, so the failure callback depends on the request
        // keeping itself alive.
        request.reset();
        platform::RunLoop::main().runUntilIdle();

        EXPECT_EQ(outcome->failed, 1) << c.error;
        EXPECT_EQ(outcome->finished, 0) << c.error;
        // Only no-connection and lost-connection show an alert, each with its own message; a
        // time-out instead posts grabSingle with typeKey set to timedOut.
        EXPECT_EQ(alertMessages(), c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{})
            << c.error;
        if (c.timeoutNotice) {
            EXPECT_EQ(posted,
                      (decltype(posted){{notice::grabSingle, Value{{notice::typeKey, notice::timedOut}}}}));
            EXPECT_EQ(failedWhenPosted, 0) << "the notice goes out before the failure callback";
        } else {
            EXPECT_TRUE(posted.empty()) << c.error;
        }
    }
}

TEST_F(HttpWrapper, twoFailuresWithoutNetworkShowOneAlert) {
    transport->enqueue("checkorder", Reply::error(platform::HttpErrorCode::NotConnectedToInternet));
    transport->enqueue("checkorder", Reply::error(platform::HttpErrorCode::NotConnectedToInternet));
    auto first = post(api::checkOrder);
    auto second = post(api::checkOrder);
    platform::RunLoop::main().runUntilIdle();
    // Both failure callbacks run, but the second no-connection failure adds no second alert.
    EXPECT_EQ(first->failed + second->failed, 2);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{KXHttpRequest::noConnectionMessage});
}

TEST_F(HttpWrapper, theRequestLivesUntilItsCallbackHasRun) {
    // The reply is due only after 5 seconds, so runUntilIdle alone cannot deliver it.
    transport->enqueue("getrushresult", Reply::json(Value{{"status", 0}}, 5));
    std::weak_ptr<KXHttpRequest> weak;
    int calls = 0;
    {
        auto request = KXHttpRequest::initWithURLString(setHOST(api::getRushResult));
        weak = request;
        request->startAsynchronous([&calls](const Value&) { ++calls; }, [&calls] { ++calls; });
    }
    // The test's own pointer went out of scope above, so only the request's hold on itself keeps
    // weak alive until the reply.
    platform::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(weak.expired());
    // Reaching the reply time delivers it: exactly one callback, after which the request is
    // released.
    platform::RunLoop::main().advance(5);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(weak.expired());
}

TEST_F(HttpWrapper, urlsFollowTheHostAndPasswordsAreDigested) {
    EXPECT_EQ(setHOST(api::workerLogin), "http://" + TRVNUserData::defaultHOST() + "/" + api::workerLogin);
    // Later URLs use the new host and port.
    TRVNUserData::sharedUserData().upDateHOST("192.168.1.120:8080");
    EXPECT_EQ(setHOST(api::workerLogin), std::string("http://192.168.1.120:8080/") + api::workerLogin);

    const std::pair<const char*, const char*> digests[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"123456", "E10ADC3949BA59ABBE56E057F20F883E"},
        {"密码", "A8105204604A0B11E916F3879AAE3B0B"},
    };
    for (const auto& [text, digest] : digests) {
        // md5 gives uppercase hex and passwordDigest gives the same digest in lowercase.
        EXPECT_EQ(md5(text), digest) << text;
        EXPECT_EQ(passwordDigest(text), platform::Text::lowercase(digest)) << text;
    }
}

TEST_F(HttpWrapper, onlyStatusZeroIsSuccess) {
    // status is read as a number or a numeric string, and a missing or non-numeric status reads 0
    // and so counts as success: "abc" gives 0, while "401" gives 401 and fails.
    const std::pair<Value, long long> replies[] = {
        {Value{{"status", 0}}, 0},     {Value{{"status", "0"}}, 0},     {Value{{"msg", "no status"}}, 0},
        {Value{{"status", 1}}, 1},     {Value{{"status", "401"}}, 401}, {Value{{"status", -1}}, -1},
        {Value{{"status", "abc"}}, 0},
    };
    for (const auto& [reply, status] : replies) {
        EXPECT_EQ(replyStatus(reply), status) << reply.dump();
        EXPECT_EQ(replySucceeded(reply), status == 0) << reply.dump();
    }
}

TEST_F(HttpWrapper, logsInAtTheStandInServerOverRealHttp) {
    platform::testing::SandboxServer server;
    server.start();
    // A real clock, so the 10-second limit of runUntil below is real time while the server
    // answers.
    platform::RunLoop::main().setClock(std::make_shared<platform::SystemClock>());
    // With no fake transport set, requests go over real HTTP to the sandbox server's host.
    platform::HttpClient::setDefaultTransport(nullptr);
    TRVNUserData::sharedUserData().upDateHOST(server.host());

    // The seed's demo worker, logged in the way the login screen does it.
    auto login = [](const std::string& password) {
        auto outcome = std::make_shared<Outcome>();
        auto request = KXHttpRequest::initWithURLString(setHOST(api::workerLogin));
        request->setPostValue("13811112222", "account");
        request->setPostValue(passwordDigest(password), "password");
        request->startAsynchronous(
            [outcome](const Value& dic) {
                ++outcome->finished;
                outcome->reply = dic;
            },
            [outcome] { ++outcome->failed; });
        // Turns the run loop until either callback has run, for at most 10 seconds.
        platform::RunLoop::main().runUntil([&] { return outcome->finished + outcome->failed > 0; }, 10);
        return outcome;
    };
    auto accepted = login("pelorin123");
    ASSERT_EQ(accepted->finished, 1);
    EXPECT_EQ(platform::integerValue(accepted->reply["status"]), 0);
    EXPECT_EQ(platform::textForKey(accepted->reply["worker"], "id"), "1001");
    auto refused = login("wrong-password");
    ASSERT_EQ(refused->finished, 1);
    EXPECT_NE(platform::integerValue(refused->reply["status"]), 0);

    // A reply that is JSON but not an object reaches the failure callback.
    server.setFault(api::workerLogin, "not-object");
    auto wrapped = login("pelorin123");
    EXPECT_EQ(wrapped->finished, 0);
    EXPECT_EQ(wrapped->failed, 1);

    // Back on a simulated phone with its manual clock for the rest of the test.
    sim = std::make_unique<platform::testing::Simulator>();
    // The old simulator is gone, so the clock pointer is taken again from the new one.
    clock = &sim->clock();
    // Drops curl's kept-alive connection before the server stops.
    platform::HttpClient::setDefaultTransport(transport);
}

} // namespace
