/*
 * Drives the sandbox server's worker API from one table of cases. Each case holds a path, form
 * fields in order and whether the server should accept it. The first test runs the cases in table
 * order on one server, so successes change the state later cases meet. It expects status 0 for
 * accepted cases, and a nonzero status with a message for refused ones. The second test takes the
 * first accepted case of each path and removes its first field, expecting a refusal that names
 * that field. Where that field is workerid, it also tries an unknown worker.
 */
#include "SandboxTest.h"

#include <set>

using platform::Value;

namespace {

// The order of fields matters: the second test removes the first one and expects the refusal
// message to name it.
struct Case {
    const char* name;
    std::string path;
    Fields fields;
    bool accepted;
};

// Digest case is significant per action. Login takes this digest as returned, as do order lists
// and cash confirmation, while the password change wants both digests upper-cased and refuses
// lower-case ones.
std::string demoDigest() {
    return sandbox::md5Hex(kDemoPassword);
}

// One fitting form per action and refusals for each, on the seed's orders. They run in
// this order on one server: a refusal comes before the success that would change its order.
std::vector<Case> actionCases() {
    const std::string digest = demoDigest();
    // Each refusal on an order comes before the success that changes it. For example, the bad
    // quote on 5016 precedes the accepted quote on 5016, and the wrong-digest confirmation of 5018
    // precedes the hiring confirmation. The password change comes last, since every earlier case
    // signs with the old digest.
    return {
        {"login", api::workerLogin, {{"account", kDemoAccount}, {"password", digest}}, true},
        {"login upper-case digest",
         api::workerLogin,
         {{"account", kDemoAccount}, {"password", upper(digest)}},
         false},
        {"login unknown account",
         api::workerLogin,
         {{"account", "10000000000"}, {"password", digest}},
         false},
        {"duty state", api::getWorkOpen, {{"workerid", kDemoId}}, true},
        {"duty state without the slash", kLive + "getworkopen", {{"workerid", kDemoId}}, false},
        {"duty value out of range", api::setWorkOpen, {{"workerid", kDemoId}, {"isopen", "2"}}, false},
        {"go off duty", api::setWorkOpen, {{"workerid", kDemoId}, {"isopen", "0"}}, true},
        {"orders with a wrong digest",
         api::workerOrderList,
         {{"workerid", kDemoId}, {"password", sandbox::md5Hex("")}, {"type", "0"}, {"page", "0"}},
         false},
        {"orders of an unknown list type",
         api::workerOrderList,
         {{"workerid", kDemoId}, {"password", digest}, {"type", "2"}, {"page", "0"}},
         false},
        {"open orders",
         api::workerOrderList,
         {{"workerid", kDemoId},
          {"password", digest},
          {"type", "0"},
          {"page", "0"},
          {"lng", ""},
          {"lat", ""}},
         true},
        {"claim a taken order", api::checkOrder, {{"workerid", kDemoId}, {"orderid", "5031"}}, false},
        {"claim an open order",
         api::checkOrder,
         {{"workerid", kDemoId}, {"orderid", "5001"}, {"lng", ""}, {"lat", ""}},
         true},
        {"result of the claim", api::getRushResult, {{"workerid", kDemoId}, {"id", "5001"}}, true},
        {"result without a claim", api::getRushResult, {{"workerid", kDemoId}, {"id", "5002"}}, false},
        {"quote part-time help",
         api::setOrderPrice,
         {{"workerid", kDemoId}, {"orderid", "5014"}, {"price", "120"}},
         false},
        {"quote a bad price",
         api::setOrderPrice,
         {{"workerid", kDemoId}, {"orderid", "5016"}, {"price", "12x"}},
         false},
        {"quote another worker's order",
         api::setOrderPrice,
         {{"workerid", kDemoId}, {"orderid", "5031"}, {"price", "80"}},
         false},
        {"quote an appliance cleaning",
         api::setOrderPrice,
         {{"workerid", kDemoId}, {"orderid", "5016"}, {"price", "120"}},
         true},
        {"confirm cash on an online payment",
         api::setOrderIsPay,
         {{"workerid", kDemoId}, {"password", digest}, {"orderid", "5023"}},
         false},
        {"confirm with a wrong digest",
         api::setOrderIsPay,
         {{"workerid", kDemoId}, {"password", upper(digest)}, {"orderid", "5018"}},
         false},
        {"confirm cash",
         api::setOrderIsPay,
         {{"workerid", kDemoId}, {"password", digest}, {"orderid", "5024"}},
         true},
        {"confirm hiring",
         api::setOrderIsPay,
         {{"workerid", kDemoId}, {"password", digest}, {"orderid", "5018"}},
         true},
        {"garments of a city without the service", api::getGanxiType, {{"city", "广州市"}}, false},
        {"garments of Beijing", api::getGanxiType, {{"city", "北京市"}}, true},
        {"send no garments",
         api::setOrderPrice2,
         {{"workerid", kDemoId}, {"typelist", "[]"}, {"orderid", "5015"}, {"yifubeizhu", ""}},
         false},
        {"send an unknown garment",
         api::setOrderPrice2,
         {{"workerid", kDemoId}, {"typelist", R"([{"typeid":"999","num":"1"}])"}, {"orderid", "5015"}},
         false},
        {"send garments",
         api::setOrderPrice2,
         {{"workerid", kDemoId},
          {"typelist", R"([{"typeid":"101","num":"2"},{"typeid":"122","num":"1"}])"},
          {"orderid", "5015"},
          {"yifubeizhu", ""}},
         true},
        {"schedule at hour 25",
         api::updateMsg,
         {{"workerid", kDemoId},
          {"issend", "1"},
          {"shour", "25"},
          {"smin", "30"},
          {"ehour", "18"},
          {"emin", "00"}},
         false},
        {"schedule",
         api::updateMsg,
         {{"workerid", kDemoId},
          {"issend", "1"},
          {"shour", "09"},
          {"smin", "30"},
          {"ehour", "18"},
          {"emin", "00"}},
         true},
        {"empty feedback", api::feedback, {{"workerid", kDemoId}, {"content", ""}}, false},
        {"feedback", api::feedback, {{"workerid", kDemoId}, {"content", "希望能增加夜间订单提醒"}}, true},
        {"password change lower-case digests",
         api::setWorkerPwd,
         {{"workerid", kDemoId}, {"oldpassword", digest}, {"password", sandbox::md5Hex("newpass99")}},
         false},
        {"password change wrong old",
         api::setWorkerPwd,
         {{"workerid", kDemoId},
          {"oldpassword", upper(sandbox::md5Hex("guess123"))},
          {"password", upper(digest)}},
         false},
        {"password change",
         api::setWorkerPwd,
         {{"workerid", kDemoId},
          {"oldpassword", upper(digest)},
          {"password", upper(sandbox::md5Hex("newpass99"))}},
         true},
    };
}

} // namespace

TEST_F(SandboxTest, EachActionAcceptsAFittingFormAndRefusesOthersWithAMessage) {
    for (const Case& c : actionCases()) {
        SCOPED_TRACE(c.name);
        // call returns the parsed reply, and every reply must carry a status whether accepted or
        // refused.
        const Value reply = call(c.path, c.fields);
        ASSERT_TRUE(reply.contains("status"));
        if (c.accepted) {
            EXPECT_EQ(reply["status"], 0) << reply.dump();
        } else {
            EXPECT_NE(reply["status"], 0) << reply.dump();
            // A reply with no msg field reads as empty here, so it fails just as an empty message
            // does.
            EXPECT_FALSE(reply.value("msg", "").empty());
        }
    }
}

TEST_F(SandboxTest, EveryActionRefusesAMissingFieldAndAnUnknownWorker) {
    std::set<std::string> covered;
    for (const Case& c : actionCases()) {
        // insert reports false for a path already seen, so only the first accepted case of each
        // path is used. Refused cases are skipped, since their other fields may already be wrong.
        if (!c.accepted || !covered.insert(c.path).second) {
            continue;
        }
        SCOPED_TRACE(c.name);
        // Removes the first field. For login this drops account, and the reply's msg must then
        // contain "account".
        Fields withoutFirst(c.fields.begin() + 1, c.fields.end());
        const Value missing = call(c.path, withoutFirst);
        EXPECT_NE(missing["status"], 0);
        EXPECT_NE(missing.value("msg", "").find(c.fields.front().first), std::string::npos) << missing.dump();
        if (c.fields.front().first == "workerid") {
            Fields stranger = c.fields;
            // 9999 is taken as an id no seeded worker has, and the server must answer 401 rather
            // than a generic refusal.
            stranger.front().second = "9999";
            EXPECT_EQ(call(c.path, stranger)["status"], 401);
        }
    }
    // The 13 paths counted here are those of accepted cases. The slashless getworkopen path
    // appears only in a refused case, so it is not counted.
    EXPECT_EQ(covered.size(), 13u); // every action of the API
}
