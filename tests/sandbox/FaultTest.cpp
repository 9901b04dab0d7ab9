/*
 * Drives the sandbox's fault table through setFault and clearFaults and checks what each fault
 * mode does to a real curl exchange. The first test sets one mode at a time on the feedback
 * action, checks what comes back, then clears the table and confirms a plain call works again
 * before the next mode. Other tests check that a fault stays on its path and stops after its
 * count, that bad settings are refused whole, that wrong-kinds reaches nested fields, and that a
 * restart drops all faults and restores the seeded state.
 */
#include "SandboxTest.h"

#include <functional>

namespace {

const std::string kFeedback = api::feedback;
const Fields kFeedbackForm = {{"workerid", kDemoId}, {"content", "很好用"}};

// One mode to set, its ms argument (the delay for delay and hang, otherwise 0), and the check run
// on the faulted reply.
struct FaultCase {
    const char* mode;
    int ms;
    std::function<void(const HttpResult&)> check;
};

} // namespace

// Each fault as a curl client sees it, with the app's kind of short time-out (1 s here).
TEST_F(SandboxTest, EachFaultModeReachesACurlClientAsIntended) {
    const std::vector<FaultCase> cases = {
        {"delay", 300,
         [](const HttpResult& r) {
             EXPECT_EQ(r.code, CURLE_OK);
             EXPECT_GE(r.seconds, 0.3);
             EXPECT_EQ(r.json()["status"], 0);
         }},
        {"hang", 3000, [](const HttpResult& r) { EXPECT_EQ(r.code, CURLE_OPERATION_TIMEDOUT); }},
        {"cut", 0, [](const HttpResult& r) { EXPECT_EQ(r.code, CURLE_PARTIAL_FILE); }},
        {"not-json", 0,
         [](const HttpResult& r) {
             EXPECT_EQ(r.code, CURLE_OK);
             EXPECT_TRUE(r.json().is_discarded());
         }},
        {"not-object", 0,
         [](const HttpResult& r) {
             EXPECT_EQ(r.code, CURLE_OK);
             EXPECT_TRUE(r.json().is_array());
         }},
        {"wrong-type", 0,
         [](const HttpResult& r) {
             EXPECT_EQ(r.json()["status"], 0);
             // rfind with position 0 is a prefix test, so a charset suffix after text/plain still
             // passes.
             EXPECT_EQ(r.contentType.rfind("text/plain", 0), 0u) << r.contentType;
         }},
        {"server-error", 0, [](const HttpResult& r) { EXPECT_EQ(r.status, 500); }},
        {"wrong-kinds", 0,
         [](const HttpResult& r) {
             // The numeric status comes back as the text "0", and the text msg comes back as a
             // number.
             EXPECT_EQ(r.json()["status"], "0");
             EXPECT_EQ(r.json()["msg"], 0) << "a text that spells no number reads as 0";
         }},
        {"missing", 0,
         [](const HttpResult& r) {
             EXPECT_EQ(r.json(), (platform::Value{{"status", 0}}));
         }},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each case sets its fault, posts with a 1000 ms time-out, clears, then makes a plain
        // call, so no mode leaks into the next case.
        server.setFault(kFeedback, c.mode, c.ms);
        c.check(post(kFeedback, kFeedbackForm, 1000));
        server.clearFaults();
        EXPECT_EQ(call(kFeedback, kFeedbackForm)["status"], 0);
    }
}

TEST_F(SandboxTest, FaultsKeepToTheirPathAndCount) {
    // A count of 1 makes the fault answer one request on feedback and no other path.
    server.setFault(kFeedback, "server-error", 0, 1);
    EXPECT_EQ(call(api::getWorkOpen, {{"workerid", kDemoId}})["status"], 0);
    EXPECT_EQ(post(kFeedback, kFeedbackForm).status, 500);
    EXPECT_EQ(call(kFeedback, kFeedbackForm)["status"], 0); // the count was one

    // "*" matches every path, so both actions get a body that does not parse.
    server.setFault("*", "not-json");
    EXPECT_TRUE(post(api::getWorkOpen, {{"workerid", kDemoId}}).json().is_discarded());
    EXPECT_TRUE(post(kFeedback, kFeedbackForm).json().is_discarded());
    // An unknown mode is turned away and setFault reports that as an exception.
    EXPECT_THROW(server.setFault(kFeedback, "explode"), std::runtime_error);
}

TEST_F(SandboxTest, AServerErrorLeavesTheStateAlone) {
    server.setFault(api::setWorkOpen, "server-error");
    // Switching duty off under the fault answers 500, and the worker stays open afterwards.
    EXPECT_EQ(post(api::setWorkOpen, {{"workerid", kDemoId}, {"isopen", "0"}}).status, 500);
    EXPECT_EQ(call(api::getWorkOpen, {{"workerid", kDemoId}})["worker"]["isopen"], "1");
}

// A fault that cannot mean anything is refused whole, with a 400 that says why, and the table
// is left as it was; the bounds themselves are taken.
TEST_F(SandboxTest, FaultSettingsOutOfRangeAreRefusedAndChangeNothing) {
    // Counts of 0 and -2, delays that are negative, fractional or past 32 bits, unknown modes and
    // missing paths are each refused.
    const std::vector<std::pair<const char*, platform::Value>> refused = {
        {"a count of 0", {{"path", kFeedback}, {"mode", "server-error"}, {"count", 0}}},
        {"a count below -1", {{"path", kFeedback}, {"mode", "server-error"}, {"count", -2}}},
        {"a delay past 32 bits", {{"path", kFeedback}, {"mode", "delay"}, {"ms", 4294967296LL}}},
        {"a negative delay", {{"path", kFeedback}, {"mode", "delay"}, {"ms", -1}}},
        {"a delay that is not whole", {{"path", kFeedback}, {"mode", "delay"}, {"ms", 2.5}}},
        {"an unknown mode", {{"path", kFeedback}, {"mode", "explode"}}},
        {"no path", {{"mode", "server-error"}}},
    };
    // The post goes through postRaw rather than setFault so the 400 status and its msg can be
    // read.
    const std::string token =
        std::string(platform::testing::SandboxServer::kTokenHeader) + ": " + server.token();
    for (const auto& [name, fault] : refused) {
        SCOPED_TRACE(name);
        const HttpResult result =
            postRaw(server.url("__sandbox/faults"), "application/json", fault.dump(), {token});
        EXPECT_EQ(result.status, 400);
        EXPECT_EQ(result.json()["status"], 400);
        EXPECT_FALSE(result.json().value("msg", "").empty()) << result.body;
    }
    EXPECT_EQ(call(kFeedback, kFeedbackForm)["status"], 0) << "no fault was set";

    // The largest signed 32-bit value is taken both as ms and as count.
    server.setFault(kFeedback, "server-error", 2147483647, 2147483647);
    EXPECT_EQ(post(kFeedback, kFeedbackForm).status, 500);
}

TEST_F(SandboxTest, WrongKindsSwapTextsAndNumbersAllTheWayDown) {
    server.setFault(api::getWorkOpen, "wrong-kinds");
    // Under wrong-kinds, the nested worker fields swap kinds too: the texts "1001" and "1" become
    // numbers, and a name that spells no number becomes 0.
    const platform::Value worker = post(api::getWorkOpen, {{"workerid", kDemoId}}).json()["worker"];
    EXPECT_EQ(worker["id"], 1001);
    EXPECT_EQ(worker["isopen"], 1);
    EXPECT_EQ(worker["name"], 0);
}

TEST_F(SandboxTest, ARestartedServerAnswersOnTheSamePortFromTheSeed) {
    const int port = server.port();
    server.setFault(api::feedback, "server-error");
    // Only feedback is faulted, so the duty switch goes through and changes the state before the
    // restart.
    EXPECT_EQ(call(api::setWorkOpen, {{"workerid", kDemoId}, {"isopen", "0"}})["status"], 0);

    server.restart();
    EXPECT_EQ(server.port(), port);
    // The restarted server answers from its seed, so the worker is open again.
    EXPECT_EQ(call(api::getWorkOpen, {{"workerid", kDemoId}})["worker"]["isopen"], "1");
    EXPECT_EQ(call(api::feedback, kFeedbackForm)["status"], 0) << "faults go with the old server";
}
