/*
 * Tests FakeHttpTransport under an HttpClient on a manual-clock loop. Replies are enqueued under a
 * name the request's address contains, each with a delay, and they arrive only once the clock
 * passes that delay. A request with nothing scripted stays in flight. The fixture's send posts
 * with a workerid field and logs either the URL with ok and the reply's JSON, or the URL with
 * failed and the error code, so tests compare outcomes as strings. The tests also check that
 * scripted bodies go through the client's checks, that cancelling reports once, and that every way
 * a request ends restores the HttpTask counts.
 */
#include "NetTestSupport.h"
#include "platform/testing/FakeHttpTransport.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testing::FakeHttpTransport;

namespace {

class FakeTransportTest : public ::testing::Test {
protected:
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    RunLoop loop{clock};
    std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>(loop);
    HttpClient client{transport, loop};
    std::vector<std::string> log;

    // The returned task handle lets a test control how long the task lives; the callbacks capture
    // the URL so log lines can be told apart.
    std::shared_ptr<HttpTask> send(const std::string& url) {
        auto request = HttpRequest::post(url);
        request.acceptedContentTypes = appContentTypes();
        request.setField("workerid", "42");
        return client.send(
            request, [this, url](const HttpResponse& r) { log.push_back(url + " ok " + r.json.dump()); },
            [this, url](const HttpError& e) { log.push_back(url + " failed " + std::to_string(e.code)); });
    }
};

TEST_F(FakeTransportTest, ScriptedRepliesArriveAfterTheirDelaysOnTheManualClock) {
    // Due at 2.0 seconds: advancing by 1.9 delivers nothing, and the further 0.1 delivers it
    // exactly on time.
    transport->enqueue("getworkopen", FakeHttpTransport::Reply::json({{"status", 0}}, 2.0));
    // A scripted error comes on its own delay and is logged once, even though the clock moves well
    // past it.
    transport->enqueue("workerorderlist", FakeHttpTransport::Reply::error(HttpErrorCode::TimedOut, 10.0));
    send("http://h/getworkopen/");
    send("http://h/workerorderlist");
    send("http://h/feedback"); // nothing scripted: stays in flight

    ASSERT_EQ(transport->requests().size(), 3u);
    EXPECT_EQ(*transport->requests()[0].field("workerid"), "42");
    loop.advance(1.9);
    EXPECT_TRUE(log.empty());
    loop.advance(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"http://h/getworkopen/ ok {\"status\":0}"}));
    loop.advance(60);
    EXPECT_EQ(log.back(), "http://h/workerorderlist failed -1001");
    EXPECT_EQ(log.size(), 2u);
    // Only the unscripted feedback request is still in flight.
    EXPECT_EQ(transport->inFlight(), 1u);
}

TEST_F(FakeTransportTest, ScriptedBodiesGoThroughTheClientsChecks) {
    // A JSON body still fails under an unaccepted content type, and a text body with no content
    // type set fails JSON parsing, each with its own code.
    FakeHttpTransport::Reply css;
    css.contentType = "image/png";
    css.body = "{}";
    FakeHttpTransport::Reply text;
    text.body = "not json";
    transport->enqueue("a", css);
    transport->enqueue("b", text);
    send("http://h/a");
    send("http://h/b");
    loop.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"http://h/a failed -1016", "http://h/b failed 3840"}));
}

TEST_F(FakeTransportTest, CancelAllDropsTheTransferAndReportsCancelledOnce) {
    transport->enqueue("slow", FakeHttpTransport::Reply::json({{"status", 0}}, 5));
    send("http://h/slow");
    // The second cancelAll finds nothing left, so there is one cancelled failure, and the reply
    // scripted for 5 seconds never arrives.
    client.cancelAll();
    client.cancelAll();
    loop.advance(10);
    EXPECT_EQ(log, (std::vector<std::string>{"http://h/slow failed -999"}));
    EXPECT_EQ(transport->cancelled(), 1u);
}

// For each case, the test records both counts and sends in an inner block so the task handle is
// released. It then ends the request the case's way and advances 1 second, past the 0.5-second
// reply. Both counts must be back where they started.
TEST_F(FakeTransportTest, EveryWayARequestEndsTakesItOutOfTheCountsInFlightAndAlive) {
    using Reply = FakeHttpTransport::Reply;
    struct Case {
        const char* name;
        const char* url;
        std::function<void()> script;
        std::function<void()> end;
        // A malformed address fails before it is sent, so it is never in flight.
        long inFlightWhileOpen;
    };
    auto nothing = [] {};
    const std::vector<Case> cases{
        {"answered", "http://h/x",
         [&] {
             transport->enqueue("x", Reply::json({{"status", 0}}, 0.5));
         },
         nothing, 1},
        {"refused by the checks", "http://h/x", [&] { transport->enqueue("x", Reply{}); }, nothing, 1},
        {"a transport error", "http://h/x",
         [&] { transport->enqueue("x", Reply::error(HttpErrorCode::TimedOut)); }, nothing, 1},
        {"cancelled", "http://h/x", nothing, [&] { client.cancelAll(); }, 1},
        {"dropped by the transport", "http://h/x", nothing, [&] { transport->forgetInFlight(); }, 1},
        {"a malformed address", "http:///x", nothing, nothing, 0},
    };
    for (const auto& c : cases) {
        const long inFlight = HttpTask::inFlightCount();
        const long alive = HttpTask::liveCount();
        c.script();
        {
            auto task = send(c.url);
            // A malformed address fails before it is sent, so it adds 0 to the in-flight count,
            // while every other case adds 1.
            EXPECT_EQ(HttpTask::inFlightCount(), inFlight + c.inFlightWhileOpen) << c.name;
            c.end();
        }
        loop.advance(1);
        EXPECT_EQ(HttpTask::inFlightCount(), inFlight) << c.name;
        EXPECT_EQ(HttpTask::liveCount(), alive) << c.name;
    }
}

} // namespace

// forgetInFlight drops the pending callback without calling it, so whatever the callback captured
// is freed and no answer arrives later.
TEST(FakeTransportForget, ForgettingTheRequestsInFlightLetsGoOfWhatTheyHoldWithoutAnswering) {
    auto clock = std::make_shared<ManualClock>();
    RunLoop loop{clock};
    auto transport = std::make_shared<FakeHttpTransport>(loop);
    // Once the local pointer is reset, only the callback's capture keeps this int alive, so the
    // weak pointer shows when the transport lets the callback go.
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    bool called = false;
    transport->start(HttpRequest::post("http://h/feedback"),
                     [held, &called](HttpTransport::Outcome) { called = true; });
    held.reset();
    ASSERT_EQ(transport->inFlight(), 1u);
    ASSERT_FALSE(watch.expired()) << "the request in flight holds what its callback captured";

    transport->forgetInFlight();
    EXPECT_EQ(transport->inFlight(), 0u);
    EXPECT_TRUE(watch.expired());
    // Advancing well past any delay shows that a forgotten request is never answered.
    loop.advance(60);
    EXPECT_FALSE(called);
}
