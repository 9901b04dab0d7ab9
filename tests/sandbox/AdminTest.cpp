/*
 * Checks that the sandbox's admin endpoints under __sandbox/ accept a post only when it carries
 * the running server's own token in the token header. Each refused post must come back as 403 and
 * leave no trace: the open order list keeps its newest entry, and no fault reaches the feedback
 * action. The second test runs two servers and checks that their tokens differ and do not cross
 * over. It also checks that the log records admin posts by path and status without showing either
 * token.
 */
#include "SandboxTest.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

using platform::Value;
using platform::testing::SandboxServer;

namespace {

// The admin order body used throughout; only the presence and form of the token decide whether it
// is taken.
const std::string kOrder = R"({"types": "1"})";

// Builds the "Name: value" line that postRaw hands to curl as an extra header.
std::string tokenLine(const std::string& token) {
    return std::string(SandboxServer::kTokenHeader) + ": " + token;
}

} // namespace

// Any local process or web page could once add orders and set faults. Now only the token the
// server printed opens the admin endpoints: not its absence, not a near miss, not a page's
// text/plain post that carries it in the body, and nothing of a refused request takes effect.
TEST_F(SandboxTest, AdminEndpointsAnswerOnlyTheTokenInItsHeader) {
    const std::string token = server.token();
    // The token's shape is pinned first, so the 63- and 65-digit cases below sit just either side
    // of it.
    ASSERT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    std::string nearMiss = token;
    // Always changes the digit: a last '0' becomes '1', and any other digit becomes '0'.
    nearMiss.back() = nearMiss.back() == '0' ? '1' : '0';
    struct Case {
        const char* name;
        std::string type;
        std::string body;
        std::vector<std::string> headers;
    };
    // In curl, a header written as "Name;" goes out with an empty value, which gives the
    // empty-token case.
    const std::vector<Case> cases = {
        {"no token", "application/json", kOrder, {}},
        {"an empty token", "application/json", kOrder, {std::string(SandboxServer::kTokenHeader) + ";"}},
        {"the last digit wrong", "application/json", kOrder, {tokenLine(nearMiss)}},
        {"the token cut short", "application/json", kOrder, {tokenLine(token.substr(0, 63))}},
        {"the token and one more digit", "application/json", kOrder, {tokenLine(token + "0")}},
        {"a web page's text/plain post", "text/plain", tokenLine(token) + "\n" + kOrder, {}},
    };
    // The newest open order before any refused post; if a refused post had added an order, a
    // different id would head the list.
    const Value newestBefore = orders(kDemoId, kDemoPassword, "0", "0")["volist"][0]["id"];
    const std::string fault = R"({"path": "*", "mode": "server-error"})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case hits both endpoints, and the faults endpoint always gets a well-formed
        // wildcard fault, so only the token or its absence can explain a refusal.
        for (const auto& [endpoint, body] : {std::pair{"orders", c.body}, std::pair{"faults", fault}}) {
            const HttpResult refused =
                postRaw(server.url(std::string("__sandbox/") + endpoint), c.type, body, c.headers);
            EXPECT_EQ(refused.status, 403) << endpoint;
            EXPECT_EQ(refused.json()["status"], 403) << refused.body;
        }
    }
    EXPECT_EQ(orders(kDemoId, kDemoPassword, "0", "0")["volist"][0]["id"], newestBefore)
        << "no order was added";
    // Feedback answers status 0 only if the wildcard server-error fault from the loop never took
    // hold.
    EXPECT_EQ(call(api::feedback, {{"workerid", kDemoId}, {"content", "hi"}})["status"], 0)
        << "no fault was set";

    // The same body with the real token in its header is taken, so the refusals above came from
    // the token alone.
    const HttpResult allowed =
        postRaw(server.url("__sandbox/orders"), "application/json", kOrder, {tokenLine(token)});
    EXPECT_EQ(allowed.status, 200);
    EXPECT_TRUE(allowed.json()["aps"].is_object()) << allowed.body;
}

TEST(SandboxAdminToken, EachRunDrawsItsOwnTokenAndTheLogNeverShowsIt) {
    SandboxServer::Options options;
    // The process id keeps the log file apart from those of concurrent test processes.
    options.log = ::testing::TempDir() + "sandbox-token-" + std::to_string(::getpid()) + ".log";
    SandboxServer first(options);
    first.start();
    SandboxServer second;
    second.start();
    const std::string token = first.token();
    EXPECT_NE(token, second.token());
    EXPECT_TRUE(first.admin("orders", {{"types", "2"}})["aps"].is_object());
    // The second server's well-formed token, sent to the first server.
    EXPECT_EQ(postRaw(first.url("__sandbox/orders"), "application/json", kOrder, {tokenLine(second.token())})
                  .status,
              403)
        << "one run's token opens only its own server";
    first.stop();
    std::ifstream file(options.log);
    std::stringstream log;
    log << file.rdbuf();
    // Both the accepted post and the refused one appear in the log by path and status.
    EXPECT_NE(log.str().find("/__sandbox/orders 200"), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("/__sandbox/orders 403"), std::string::npos) << log.str();
    EXPECT_EQ(log.str().find(token), std::string::npos);
    EXPECT_EQ(log.str().find(second.token()), std::string::npos);
    std::remove(options.log.c_str());
}
