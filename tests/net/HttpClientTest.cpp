#include "NetTestSupport.h"
#include "platform/net/CurlTransport.h"
#include "platform/testing/LoopbackHttpServer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace platform;
using platform::testing::LoopbackHttpServer;

namespace {

// A loopback port that nothing listens on: bound once, then released.
int closedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left zero by the value-initialised address, so bind lets the kernel choose a
    // free ephemeral port, which getsockname then reads back.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    // Closing before any listen leaves the port with no listener, so connecting to it is refused
    // at once rather than timing out; the refused case below expects CannotConnectToHost from
    // this.
    close(fd);
    return ntohs(address.sin_port);
}

// Members are built in declaration order: the loop first because the transport and client are
// built on it, and the transport before the client that holds it.
class HttpClientTest : public ::testing::Test {
protected:
    RunLoop loop;
    LoopbackHttpServer server;
    // Held through a shared_ptr the test keeps, so the cancellation test can ask it how many
    // transfers are still in flight.
    std::shared_ptr<CurlTransport> transport = std::make_shared<CurlTransport>(loop);
    HttpClient client{transport, loop};

    // Builds a GET for a path on the loopback server that accepts only appContentTypes(), the same
    // acceptance the POST cases set by hand.
    HttpRequest jsonGet(const std::string& path) {
        auto request = HttpRequest::get(server.url(path));
        request.acceptedContentTypes = appContentTypes();
        return request;
    }
};

TEST_F(HttpClientTest, PostsAMultipartFormOfTextAndFileParts) {
    auto file =
        std::filesystem::temp_directory_path() / ("net-test-" + std::to_string(getpid())) / "photo.png";
    std::filesystem::create_directories(file.parent_path());
    // 3000 bytes of filler so the echoed size can be checked exactly; the pid in the folder name
    // keeps concurrent test processes apart.
    std::ofstream(file) << std::string(3000, 'p');

    auto request = HttpRequest::post(server.url("/echo"));
    request.acceptedContentTypes = appContentTypes();
    // Setting account twice must leave one field with the later value, and the empty field must
    // still be sent, which the fields assertion checks.
    request.setField("account", "worker");
    request.setField("name", "张三 ✓");
    request.setField("empty", "");
    request.setField("account", "replaced");
    request.addFile("photo", file.string(), "image/png");
    // Recorded so the test can show the success callback runs on the thread that runs the loop,
    // not on a transfer thread.
    auto callerThread = std::this_thread::get_id();
    std::thread::id callbackThread;
    Outcome outcome;
    client.send(
        request,
        [&](const HttpResponse& response) {
            callbackThread = std::this_thread::get_id();
            outcome.response = response;
            ++outcome.callbacks;
        },
        [&](const HttpError& error) {
            outcome.error = error;
            ++outcome.callbacks;
        });
    // Runs the loop until either callback has fired, for at most 10 seconds; the file is removed
    // only after the loop stops, once the transfer is done with it.
    loop.runUntil([&] { return outcome.callbacks > 0; }, 10);
    std::filesystem::remove_all(file.parent_path());

    // On failure the message shows the error's description, or notes that neither callback ran in
    // time.
    ASSERT_TRUE(outcome.response) << (outcome.error ? outcome.error->description : "no callback");
    EXPECT_EQ(callbackThread, callerThread);
    const Value& form = outcome.response->json;
    // /echo answers with the parsed form as JSON: text fields by name, and file parts by part name
    // with their filename, content type and size.
    EXPECT_EQ(form["fields"], (Value{{"account", "replaced"}, {"name", "张三 ✓"}, {"empty", ""}}));
    EXPECT_EQ(form["files"]["photo"],
              (Value{{"filename", "photo.png"}, {"content_type", "image/png"}, {"size", 3000}}));
}

TEST_F(HttpClientTest, GetDecodesAJsonReplyWhateverItsCharsetParameter) {
    server.serve("/state", LoopbackHttpServer::Reply{200, "text/html; charset=UTF-8",
                                                     R"({"status":"0","worker":{"isopen":1}})"});
    // The reply claims text/html with a charset parameter, yet its body must still be decoded as
    // JSON.
    auto outcome = sendAndWait(loop, client, jsonGet("/state"));
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->json["worker"]["isopen"], 1);
    // Exactly one callback: success never also triggers the failure path.
    EXPECT_EQ(outcome.callbacks, 1);
}

TEST_F(HttpClientTest, EachFailureCarriesItsCodeOverRealSockets) {
    // 4000 spaces and then "{}", cut off partway, so the connection drops before the declared
    // length arrives.
    LoopbackHttpServer::Reply cut{200, "application/json", std::string(4000, ' ') + "{}"};
    cut.cutMidBody = true;
    LoopbackHttpServer::Reply streamed{200, "application/json", ""};
    streamed.streamedBytes = 64 * 1024 * 1024; // more than socket buffers can swallow
    LoopbackHttpServer::Reply redirect{302, "text/html", ""};
    // Points at /fine, a route that would succeed; the zero hit count at the end shows the 302 is
    // reported and not followed.
    redirect.location = "/fine";
    server.serve("/fine", {200, "application/json", "{}"});
    server.serve("/cut", cut);
    server.serve("/not-json", {200, "text/html", "<html><body>busy</body></html>"});
    // 10000 nested brackets inside an otherwise valid object must fail as InvalidJSON rather than
    // crash the parser.
    server.serve("/deep",
                 {200, "application/json",
                  R"({"status":0,"msg":)" + std::string(10000, '[') + std::string(10000, ']') + "}"});
    // Valid JSON, but image/png is not among the accepted types, so the body is refused as
    // undecodable content.
    server.serve("/png", {200, "image/png", "{}"});
    server.serve("/streamed", streamed);
    // One byte over the cap, sent as a single body of known length, unlike the streamed case.
    server.serve("/declared", {200, "application/json", std::string(HttpRequest::kMaxBodyBytes + 1, ' ')});
    server.serve("/redirect", redirect);
    // A 500 fails even though its body is valid JSON.
    server.serve("/broken", {500, "application/json", "{}"});
    // The reserved .test domain does not resolve, so this URL gives CannotFindHost.
    const std::string unknownHost = "http://" + std::string(64, 'a') + ".test/x";
    const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort()) + "/x";

    struct Case {
        std::string url;
        int code;
    };
    const Case cases[] = {
        {server.url("/cut"), HttpErrorCode::NetworkConnectionLost},
        {server.url("/not-json"), HttpErrorCode::InvalidJSON},
        {server.url("/deep"), HttpErrorCode::InvalidJSON},
        {server.url("/png"), HttpErrorCode::CannotDecodeContentData},
        {server.url("/streamed"), HttpErrorCode::DataLengthExceedsMaximum},
        {server.url("/declared"), HttpErrorCode::DataLengthExceedsMaximum},
        {server.url("/redirect"), HttpErrorCode::BadServerResponse},
        {server.url("/broken"), HttpErrorCode::BadServerResponse},
        {refused, HttpErrorCode::CannotConnectToHost},
        {unknownHost, HttpErrorCode::CannotFindHost},
    };
    // Every case is a POST with a form field, so each failure is also met with a body going out;
    // each must report its own URL and a non-empty description through exactly one callback.
    for (const auto& c : cases) {
        auto request = HttpRequest::post(c.url);
        request.acceptedContentTypes = appContentTypes();
        request.setField("workerid", "7");
        auto outcome = sendAndWait(loop, client, request);
        ASSERT_TRUE(outcome.error) << c.url;
        EXPECT_EQ(outcome.error->code, c.code) << c.url << ": " << outcome.error->description;
        EXPECT_EQ(outcome.error->url, c.url);
        EXPECT_FALSE(outcome.error->description.empty());
        EXPECT_EQ(outcome.callbacks, 1);
    }
    EXPECT_EQ(server.hits("/fine"), 0) << "a redirect must not be followed";
    // Streaming 64 MB with the server counting what it wrote; a count under the total shows the
    // client stopped reading at the cap instead of draining the stream.
    EXPECT_LT(server.bytesStreamed(), streamed.streamedBytes) << "the transfer must stop at the cap";
}

TEST_F(HttpClientTest, ABodyOfExactlyTheCapIsTakenWhole) {
    // The cap is inclusive, whether the length is declared or the body streamed in chunks.
    LoopbackHttpServer::Reply streamed{200, "image/png", ""};
    streamed.streamedBytes = HttpRequest::kMaxBodyBytes; // whole 64 KB chunks
    server.serve("/streamed", streamed);
    server.serve("/declared", {200, "image/png", std::string(HttpRequest::kMaxBodyBytes, 'p')});
    // decodeJson is off and no accepted types are set, so image/png comes back raw; for a body
    // exactly kMaxBodyBytes long the size must equal the cap, not fail.
    for (const char* path : {"/streamed", "/declared"}) {
        auto request = HttpRequest::get(server.url(path));
        request.decodeJson = false;
        auto outcome = sendAndWait(loop, client, request);
        ASSERT_TRUE(outcome.response) << path << ": " << (outcome.error ? outcome.error->description : "");
        EXPECT_EQ(outcome.response->body.size(), HttpRequest::kMaxBodyBytes) << path;
    }
}

TEST_F(HttpClientTest, LoopbackNeverGoesThroughTheEnvironmentsProxy) {
    // A proxy on loopback that answers nobody: only whether anyone knocked matters.
    int proxy = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(proxy, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A client connecting to the proxy would complete its handshake into this backlog even though
    // nothing accepts, so the later accept can see it.
    ASSERT_EQ(listen(proxy, 4), 0);
    getsockname(proxy, reinterpret_cast<sockaddr*>(&address), &length);
    // The previous value, or its absence, is saved so it can be put back exactly for the rest of
    // the process.
    const char* saved = std::getenv("http_proxy");
    std::string previous = saved ? saved : "";
    setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port))).c_str(), 1);

    server.serve("/state", {200, "application/json", "{}"});
    auto request = jsonGet("/state");
    // If the request did go to the silent proxy it fails within 2 seconds instead of hanging.
    request.timeout = 2;
    auto outcome = sendAndWait(loop, client, request);

    // Restored before any assertion so a failing expectation cannot leave the proxy variable set
    // for other tests.
    saved ? setenv("http_proxy", previous.c_str(), 1) : unsetenv("http_proxy");
    // Returns a descriptor only if some client connected to the proxy; otherwise -1.
    int knocked = accept(proxy, nullptr, nullptr);
    if (knocked >= 0)
        close(knocked);
    close(proxy);
    EXPECT_TRUE(outcome.response) << (outcome.error ? outcome.error->description : "");
    EXPECT_LT(knocked, 0) << "a loopback request went to the proxy";
}

// A server may close a connection idle for 5 s just as a form goes out on it, which loses the
// form; so after a few seconds of quiet the next request opens a connection of its own.
TEST_F(HttpClientTest, AConnectionIsReusedRightAwayButNotAfterSecondsIdle) {
    server.serve("/a", {200, "application/json", "{}"});
    ASSERT_TRUE(sendAndWait(loop, client, jsonGet("/a")).response);
    ASSERT_TRUE(sendAndWait(loop, client, jsonGet("/a")).response);
    // The second request reused the first one's connection, so the server saw a single connection.
    EXPECT_EQ(server.connections(), 1) << "back-to-back requests share a connection";

    // The predicate never holds, so this just lets 3.2 seconds of idle time pass with the loop
    // running.
    loop.runUntil([] { return false; }, 3.2);
    // A form POST, the kind of request the idle rule is there to protect, must open a second
    // connection.
    auto afterQuiet = HttpRequest::post(server.url("/a"));
    afterQuiet.acceptedContentTypes = appContentTypes();
    afterQuiet.setField("orderId", "7");
    ASSERT_TRUE(sendAndWait(loop, client, afterQuiet).response);
    EXPECT_EQ(server.connections(), 2) << "a connection idle for over 3 s was reused";
}

TEST_F(HttpClientTest, TimesOutWhileTheLoopKeepsRunning) {
    server.serve("/slow", {200, "application/json", "{}", 3000});
    int ticks = 0;
    // Ticks every 50 ms; over the 0.4 s time-out a free loop would tick about 8 times, and at
    // least 5 leaves slack while still showing the loop was not blocked.
    auto timer = loop.scheduleTimer(0.05, true, [&](Timer&) { ++ticks; });
    auto request = jsonGet("/slow");
    request.timeout = 0.4;
    auto outcome = sendAndWait(loop, client, request);
    timer->invalidate();
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, HttpErrorCode::TimedOut);
    EXPECT_GE(ticks, 5) << "the loop must not block while the request waits";

    request.timeout = 0.0002; // under a millisecond: still a time-out, never "no time-out"
    auto tiny = sendAndWait(loop, client, request);
    ASSERT_TRUE(tiny.error);
    EXPECT_EQ(tiny.error->code, HttpErrorCode::TimedOut);
}

TEST_F(HttpClientTest, CancellingRunsOnlyTheFailureCallbackOnce) {
    server.serve("/slow", {200, "application/json", "{}", 3000});
    Outcome outcome;
    auto task = client.send(
        jsonGet("/slow"), [&](const HttpResponse&) { ++outcome.callbacks; },
        [&](const HttpError& error) {
            outcome.error = error;
            ++outcome.callbacks;
        });
    loop.runUntil([] { return false; }, 0.1);
    // cancelAll has already failed the task, so cancelling it again must not run a second
    // callback.
    client.cancelAll();
    task->cancel();
    // Another 0.2 s of loop time gives any late or duplicate callback the chance to be counted.
    loop.runUntil([] { return false; }, 0.2);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, HttpErrorCode::Cancelled);
    EXPECT_EQ(outcome.callbacks, 1);
    // Zero shows the transport released the cancelled transfer as well as reporting it.
    EXPECT_EQ(transport->transfersInFlight(), 0u);
}

TEST_F(HttpClientTest, BadInputFailsWithACodeNeverAThrow) {
    // Invalid UTF-8 inside a JSON string may be accepted or refused as InvalidJSON, but it must
    // end in exactly one callback and no exception.
    server.serve("/bad-utf8", {200, "application/json", "{\"msg\":\"\xff\xfe\xc3\x28\"}"});
    auto outcome = sendAndWait(loop, client, jsonGet("/bad-utf8"));
    ASSERT_EQ(outcome.callbacks, 1);
    if (outcome.error) {
        EXPECT_EQ(outcome.error->code, HttpErrorCode::InvalidJSON);
    }

    auto withoutItsFile = HttpRequest::post(server.url("/echo"));
    // A missing file fails with its own code before any response is counted as a success.
    withoutItsFile.addFile("photo", "/nonexistent/photo.png", "image/png");
    auto missing = sendAndWait(loop, client, withoutItsFile);
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->code, HttpErrorCode::FileDoesNotExist);

    // A space in the path, an empty host, no scheme at all and an empty string are each refused as
    // BadURL.
    for (std::string url : {server.url("/a b"), std::string("http:///index.php"),
                            std::string("no url at all"), std::string("")}) {
        auto failed = sendAndWait(loop, client, HttpRequest::post(url));
        ASSERT_TRUE(failed.error) << url;
        EXPECT_EQ(failed.error->code, HttpErrorCode::BadURL) << url;
    }

    // The client speaks only http and https: no local files, no other protocols.
    const std::pair<std::string, int> otherSchemes[] = {
        {"ftp://127.0.0.1:" + std::to_string(server.port()) + "/x", HttpErrorCode::UnsupportedURL},
        {"file://localhost/etc/passwd", HttpErrorCode::BadURL}, // curl's parser gives a file: URL no host
    };
    for (const auto& [url, code] : otherSchemes) {
        auto refused = sendAndWait(loop, client, HttpRequest::get(url));
        ASSERT_TRUE(refused.error) << url;
        EXPECT_EQ(refused.error->code, code) << url;
    }
    // The ftp URL targets the loopback server's own port, so zero hits shows nothing reached the
    // server.
    EXPECT_EQ(server.hits("/x"), 0);
}

} // namespace
