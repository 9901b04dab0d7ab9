#include "RawConnection.h"
#include "SandboxTest.h"

#include <fstream>
#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using platform::Value;

namespace {

// `count` header lines of `length` bytes each (line end not counted).
std::string fillerHeaders(size_t count, size_t length = 24) {
    std::string lines;
    for (size_t i = 0; i < count; ++i) {
        const std::string name = "X-Filler-" + std::to_string(i) + ": ";
        lines += name + std::string(length > name.size() ? length - name.size() : 1, 'h') + "\r\n";
    }
    return lines;
}

// A GET of the home page: two header lines of its own, then `more`.
std::string homeRequest(const std::string& more, const std::string& target = "/") {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + more + "\r\n";
}

// The feedback form as the app posts it, as a multipart body.
std::string feedbackBody(const std::string& content) {
    std::string body;
    for (const auto& [name, value] : Fields{{"workerid", kDemoId}, {"content", content}}) {
        body += "--zz\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    }
    return body + "--zz--\r\n";
}

// The body in chunks of at most `size` bytes.
std::string chunked(const std::string& body, size_t size) {
    std::string chunks;
    char length[32];
    for (size_t at = 0; at < body.size(); at += size) {
        const std::string piece = body.substr(at, size);
        std::snprintf(length, sizeof length, "%zx\r\n", piece.size());
        chunks += length + piece + "\r\n";
    }
    return chunks + "0\r\n\r\n";
}

// The chunked post of the feedback form; the connection closes after it unless `more` follow.
std::string chunkedFeedback(const std::string& chunks, bool more = false) {
    return "POST /" + std::string(api::feedback) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
           (more ? "" : "Connection: close\r\n") +
           "Content-Type: multipart/form-data; boundary=zz\r\nTransfer-Encoding: chunked\r\n\r\n" + chunks;
}

size_t occurrences(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) {
        ++count;
    }
    return count;
}

std::string exchange(int port, const std::string& request) {
    RawConnection connection(port);
    EXPECT_TRUE(connection.send(request));
    return connection.receive();
}

long residentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

} // namespace

TEST_F(SandboxTest, HeadsOverTheLimitsAreRefusedWithTheirStatus) {
    struct Case {
        const char* name;
        std::string request;
        int status;
    };
    const std::vector<Case> cases = {
        {"100 header lines", homeRequest(fillerHeaders(98)), 200},
        {"101 header lines", homeRequest(fillerHeaders(99)), 431},
        {"a header line over 8 KB", homeRequest(fillerHeaders(1, 8 * 1024 + 1)), 431},
        {"lines under 8 KB, over 64 KB together", homeRequest(fillerHeaders(9, 7600)), 431},
        {"a request line over 8 KB", homeRequest("", "/" + std::string(8 * 1024, 'u')), 414},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string response = exchange(server.port(), c.request);
        ASSERT_EQ(statusOf(response), c.status) << response.substr(0, 300);
        if (c.status != 200) {
            const Value refusal = Value::parse(bodyOf(response), nullptr, false);
            EXPECT_EQ(refusal["status"], 400) << response;
            EXPECT_FALSE(refusal.value("msg", "").empty());
        }
    }
}

// One request of a million headers once took the server from 45 MB to 293 MB.
TEST_F(SandboxTest, AMillionHeadersAreRefusedEarlyAndLeaveTheMemoryAlone) {
    const long before = residentKb(server.pid());
    ASSERT_GT(before, 0);
    RawConnection connection(server.port());
    ASSERT_TRUE(connection.send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    const std::string thousand = fillerHeaders(1000);
    for (int sent = 0; sent < 1000 && !connection.answered() && connection.send(thousand); ++sent) {
    }
    const std::string response = connection.receive();
    EXPECT_EQ(statusOf(response), 431) << response.substr(0, 300);
    const long after = residentKb(server.pid());
    EXPECT_LT(after - before, 16 * 1024) << before << " KB before, " << after << " KB after";
    EXPECT_EQ(statusOf(exchange(server.port(), homeRequest(""))), 200);
}

// Joining the chunks keeps to the limit of a counted body: 1 MB, then the app's refusal.
TEST_F(SandboxTest, ChunkedBodiesKeepToTheBodyLimit) {
    struct Case {
        const char* name;
        std::string chunks;
        int status;
        const char* msg;
    };
    const std::string overLimit = feedbackBody(std::string(1024 * 1024, 'x'));
    const std::vector<Case> cases = {
        {"a small form in small chunks", chunked(feedbackBody("很好用"), 7), 0, "感谢您的反馈"},
        {"a form over 1 MB in 64 KB chunks", chunked(overLimit, 64 * 1024), 400, "请求内容超过 1 MB"},
        {"one chunk declared over 1 MB", "100001\r\n" + overLimit.substr(0, 1000), 400, "请求内容超过 1 MB"},
        {"a chunk size that is not hex", "zz\r\n" + feedbackBody("hi") + "\r\n0\r\n\r\n", 400,
         "表单格式错误"},
        {"a chunk longer than its size", "3\r\n" + feedbackBody("hi") + "\r\n0\r\n\r\n", 400, "表单格式错误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string response = exchange(server.port(), chunkedFeedback(c.chunks));
        ASSERT_EQ(statusOf(response), 200) << response.substr(0, 300);
        const Value reply = Value::parse(bodyOf(response), nullptr, false);
        EXPECT_EQ(reply["status"], c.status) << response;
        EXPECT_EQ(reply["msg"], c.msg);
    }
}

// The server reads each request whole before httplib parses it; what came after it on the
// connection is the next request's, whichever way the body was framed.
TEST_F(SandboxTest, RequestsSentTogetherOnOneConnectionAreEachAnswered) {
    const std::string counted = feedbackBody("计数");
    const std::string together = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" +
                                 chunkedFeedback(chunked(feedbackBody("分块"), 5), true) + "POST /" +
                                 std::string(api::feedback) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                 "Content-Type: multipart/form-data; boundary=zz\r\nContent-Length: " +
                                 std::to_string(counted.size()) + "\r\n\r\n" + counted + homeRequest("");
    const std::string responses = exchange(server.port(), together);
    EXPECT_EQ(occurrences(responses, "HTTP/1.1 200 OK"), 4u) << responses;
    EXPECT_EQ(occurrences(responses, "<title>Pelorin</title>"), 2u);
    EXPECT_EQ(occurrences(responses, "感谢您的反馈"), 2u);
}

// Forty clients that never finish their requests hold up no worker, and each is let go at the
// time-out: the worker's request is answered while all of them still wait.
TEST(SandboxSlowClients, HalfSentRequestsTimeOutAndHoldNobodyUp) {
    platform::testing::SandboxServer::Options options;
    options.timeoutMs = 3000;
    platform::testing::SandboxServer server(options);
    server.start();
    const std::string post = "POST /" + std::string(api::feedback) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    struct Half {
        std::string bytes;
        int status; // what the server answers at the time-out; 0: it only closes
    };
    const std::vector<Half> halves = {
        {"", 0},
        {post, 408},
        {post + "Content-Type: multipart/form-data; boundary=zz\r\nContent-Length: 1000\r\n\r\n--zz\r\n",
         408},
        {post +
             "Content-Type: multipart/form-data; boundary=zz\r\nTransfer-Encoding: chunked\r\n\r\n40\r\n--zz",
         408},
    };
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (size_t i = 0; i < 40; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(slow.back()->connected());
        ASSERT_TRUE(slow.back()->send(halves[i % halves.size()].bytes));
    }
    const HttpResult worker =
        postForm(server.url(api::feedback), {{"workerid", kDemoId}, {"content", "hi"}}, 30000);
    ASSERT_EQ(worker.code, CURLE_OK);
    EXPECT_EQ(worker.json()["status"], 0);
    for (size_t i = 0; i < slow.size(); ++i) {
        EXPECT_FALSE(slow[i]->answered()) << "client " << i << " was let go before the worker was answered";
    }
    for (size_t i = 0; i < slow.size(); ++i) {
        const std::string response = slow[i]->receive(10s);
        EXPECT_TRUE(slow[i]->closedWithin(0ms)) << "client " << i << " is still held";
        EXPECT_EQ(statusOf(response), halves[i % halves.size()].status) << "client " << i << ": " << response;
    }
}

// A request that keeps trickling in is cut at its time-out, not at the last byte's.
TEST(SandboxSlowClients, ATrickleIsCutAtTheRequestsTimeOut) {
    platform::testing::SandboxServer::Options options;
    options.timeoutMs = 500;
    platform::testing::SandboxServer server(options);
    server.start();
    RawConnection connection(server.port());
    ASSERT_TRUE(connection.send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "));
    // 200 bytes, one each 50 ms: 10 s, far past the time-out.
    for (int sent = 0; sent < 200 && !connection.answered() && connection.send("s"); ++sent) {
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(statusOf(connection.receive()), 408);
}

namespace {

// The log line of the server's log that holds `what`; "" when none comes within a few seconds
// (a line is written just after its answer is sent).
std::string logLine(const std::string& log, const std::string& what) {
    for (int tries = 0; tries < 250; ++tries) {
        std::ifstream file(log);
        for (std::string line; std::getline(file, line);) {
            if (line.find(what) != std::string::npos) {
                return line;
            }
        }
        std::this_thread::sleep_for(20ms);
    }
    return {};
}

long loggedMs(const std::string& line) {
    const size_t end = line.rfind("ms");
    const size_t start = line.rfind(' ', end);
    return end == std::string::npos || start == std::string::npos ? -1 : std::atol(line.c_str() + start + 1);
}

} // namespace

// A request's time in the log runs from its first byte to its answer, also for the requests
// refused before they reach a route.
TEST(SandboxLog, TimesRunFromARequestsFirstByte) {
    platform::testing::SandboxServer::Options options;
    options.log = ::testing::TempDir() + "sandbox-times-" + std::to_string(::getpid()) + ".log";
    platform::testing::SandboxServer server(options);
    server.start();
    struct Case {
        const char* name;
        std::string first; // sent, then 300 ms later the rest
        std::string rest;
        const char* logged;
    };
    const std::string post = "POST /" + std::string(api::feedback) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const std::vector<Case> cases = {
        {"a request answered by its route", "GET / HTTP/1.1\r\n",
         "Host: 127.0.0.1\r\nConnection: close\r\n\r\n", "GET / 200"},
        {"a head over the limits", "GET / HTTP/1.1\r\n" + fillerHeaders(60), fillerHeaders(60), "GET / 431"},
        {"a request line over the limit", "GET /" + std::string(5000, 'u'), std::string(5000, 'u'), " 414 "},
        {"a body over the limit", post + "Content-Type: multipart/form-data; boundary=zz\r\n",
         "Content-Length: 2000000\r\n\r\n", "feedback 200 status=400"},
        {"a form httplib cannot read", post + "Content-Type: multipart/form-data; boundary=zz\r\n",
         "Content-Length: 9\r\n\r\nnot parts", "feedback 200 status=400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(options.log, std::ios::trunc); // each case finds only its own line
        RawConnection connection(server.port());
        ASSERT_TRUE(connection.send(c.first));
        std::this_thread::sleep_for(300ms);
        connection.send(c.rest); // may fail once the server has refused what it had
        ASSERT_GT(statusOf(connection.receive()), 0);
        const std::string line = logLine(options.log, c.logged);
        ASSERT_FALSE(line.empty()) << c.logged;
        EXPECT_GE(loggedMs(line), 250) << line;
        EXPECT_LT(loggedMs(line), 10000) << line;
    }
    server.stop();
    std::remove(options.log.c_str());
}
