/*
 * Runs the sandbox HTTP server end to end through SandboxTest, which starts a fresh seeded server
 * for each test. The tests cover malformed and unknown requests, the admin endpoint that creates
 * orders and returns their push payloads, pictures and the root page. Most tests create data with
 * server.admin and read it back through the app's order list, relying on a new order appearing
 * first in the type-0, page-0 list. The last test builds its own server with admin off, to check
 * the refusals and that stop() frees the port.
 */
#include "SandboxTest.h"

#include <ctime>
#include <sys/socket.h>

using platform::Value;

// Bad requests get a JSON refusal with a message, and the server keeps answering.
TEST_F(SandboxTest, BadRequestsAreRefusedInJson) {
    const std::string url = server.url(api::feedback);
    // Each request is wrong in a different way. The first is a part with no part header, the
    // second is multipart with no boundary, and the third is a urlencoded body. The fourth has
    // content one byte over 1 MiB, and the fifth names an unknown action.
    const HttpResult results[] = {
        postRaw(url, "multipart/form-data; boundary=zz", "--zz\r\nnot a part header\r\n"),
        postRaw(url, "multipart/form-data", "no boundary at all"),
        postRaw(url, "application/x-www-form-urlencoded", "workerid=1001&content=hi"),
        postForm(url, {{"workerid", kDemoId}, {"content", std::string(1024 * 1024 + 1, 'x')}}),
        postForm(server.url(kLive + "nosuchaction"), {{"workerid", kDemoId}}),
    };
    for (const HttpResult& result : results) {
        // Only the transport has to succeed. The HTTP status is left unchecked, and the refusal
        // shows in the JSON status and msg.
        ASSERT_EQ(result.code, CURLE_OK);
        const Value reply = result.json();
        ASSERT_TRUE(reply.is_object()) << result.body;
        EXPECT_NE(reply["status"], 0);
        EXPECT_FALSE(reply.value("msg", "").empty());
    }
    // A well-formed request after all the failures must still succeed, showing that none of them
    // left the server unable to answer.
    EXPECT_EQ(call(api::feedback, {{"workerid", kDemoId}, {"content", "hi"}})["status"], 0);
}

TEST_F(SandboxTest, NewOrderAnswersItsPushAndOpensForGrabbing) {
    // The admin endpoint answers with the push it would send: an aps object and pjson, a JSON
    // string that has to be parsed a second time.
    const Value push = server.admin("orders", {{"types", "4"},
                                               {"typename", "家电维修"},
                                               {"address", "通州区梨园"},
                                               {"field001", "1797300000"},
                                               {"field002", "空调"},
                                               {"tip", "6"}});
    ASSERT_TRUE(push["aps"].is_object());
    const Value pjson = Value::parse(push["pjson"].get<std::string>());
    EXPECT_EQ(pjson["voice"], 10);
    // The newest open order comes first in type 0, page 0. It must carry the pushed orderid and
    // still be open ("0").
    const Value newest = orders(kDemoId, kDemoPassword, "0", "0")["volist"][0];
    EXPECT_EQ(newest["id"], pjson["orderid"]);
    EXPECT_EQ(newest["status"], "0");
    EXPECT_EQ(newest["field002"], "空调");
}

// The demo's new-order command names only a type: the order must come whole, as a customer
// places it, or its pushed card shows no title, 1970 and an empty address.
TEST_F(SandboxTest, ANewOrderOfOnlyATypeIsWholeWithAnAppointmentInTheComingDays) {
    struct Case {
        Value types;
        std::string typeName;
        std::vector<std::string> details; // the type's own fields after the appointment
    };
    // types is a Value so that one case can send the number 4. Either way, the stored type is
    // expected as its string form, and dump() of 4 gives "4".
    const std::vector<Case> cases = {
        {"1", "钟点工", {"field002", "price"}},
        {"2", "干洗", {}},
        {"3", "家电清洗", {"field002"}},
        {4, "家电维修", {"field002", "field003"}}, // a script may write the number
        {"5", "保姆", {"field002", "field003", "field004", "field005", "field006"}},
        {"6", "育儿嫂", {"field002", "field003", "field004", "field005", "field006"}},
        {"7", "月嫂", {"field002", "field003", "field004", "field005"}},
    };
    // Taken before any order is created, so every appointment must fall after it and at most four
    // days (345600 seconds) later.
    const long long now = static_cast<long long>(std::time(nullptr));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeName);
        const Value push = server.admin("orders", {{"types", c.types}});
        const Value newest = orders(kDemoId, kDemoPassword, "0", "0")["volist"][0];
        ASSERT_EQ(newest["id"], Value::parse(push["pjson"].get<std::string>())["orderid"]);
        EXPECT_EQ(newest.value("types", ""),
                  c.types.is_string() ? c.types.get<std::string>() : c.types.dump());
        EXPECT_EQ(newest.value("typename", ""), c.typeName);
        EXPECT_EQ(push["aps"]["alert"], "您有新的" + c.typeName + "订单");
        // These are the fields every type must fill, followed by the type's own detail fields.
        std::vector<std::string> keys = {"name", "phone", "address", "beizhu", "price", "field001"};
        keys.insert(keys.end(), c.details.begin(), c.details.end());
        for (const std::string& key : keys) {
            EXPECT_FALSE(newest.value(key, "").empty()) << key << " in " << newest.dump();
        }
        // field001 is read as whole seconds and compared against time(nullptr).
        const long long appointment = std::stoll(newest.value("field001", "0"));
        EXPECT_GT(appointment, now);
        EXPECT_LE(appointment, now + 4 * 24 * 3600);
        if (c.typeName == "钟点工") {
            EXPECT_GT(std::stod(newest.value("price", "0")), 0) << "an hourly order is priced by its hours";
            EXPECT_GT(std::stoi(newest.value("field002", "0")), 0);
        }
    }
}

TEST_F(SandboxTest, ANewOrderOfAnUnknownTypeIsRefusedWithTheTypesAndAddsNothing) {
    const Value newestBefore = orders(kDemoId, kDemoPassword, "0", "0")["volist"][0]["id"];
    // Zero, eight, a letter, empty, a two-digit number and a negative number all fall outside the
    // seven known types.
    for (const Value& types : {Value("0"), Value("8"), Value("x"), Value(""), Value("44"), Value(-1)}) {
        SCOPED_TRACE(types.dump());
        const Value body = {{"types", types}};
        // Sent raw with the token header, so the 400 comes from the type check. Its msg must list
        // each valid type with its number.
        const HttpResult refused =
            postRaw(server.url("__sandbox/orders"), "application/json", body.dump(),
                    {std::string(platform::testing::SandboxServer::kTokenHeader) + ": " + server.token()});
        EXPECT_EQ(refused.status, 400);
        const std::string msg = refused.json().value("msg", "");
        for (const char* type :
             {"1 钟点工", "2 干洗", "3 家电清洗", "4 家电维修", "5 保姆", "6 育儿嫂", "7 月嫂"}) {
            EXPECT_NE(msg.find(type), std::string::npos) << msg;
        }
    }
    // The newest id is unchanged, so no refused request added an order.
    EXPECT_EQ(orders(kDemoId, kDemoPassword, "0", "0")["volist"][0]["id"], newestBefore);
}

TEST_F(SandboxTest, PicturesAreServedAtThePathsTheRecordsName) {
    // The picture paths are taken from records the server returns: the worker's picture and the
    // first category's picture.
    const Value worker = call(api::getWorkOpen, {{"workerid", kDemoId}})["worker"];
    const Value categories = call(api::getGanxiType, {{"city", "北京市"}})["volist"];
    for (const std::string& path :
         {worker["picurl"].get<std::string>(), categories[0]["picurl"].get<std::string>()}) {
        const HttpResult picture = get(server.url(path));
        EXPECT_EQ(picture.status, 200) << path;
        EXPECT_EQ(picture.contentType, "image/png");
        EXPECT_EQ(picture.body.substr(0, 8), "\x89PNG\r\n\x1a\n");
    }
    // A file name under the same folder that the server does not have gets a 404.
    EXPECT_EQ(get(server.url("Uploads/none.png")).status, 404);
}

TEST_F(SandboxTest, TheRootIsAHomePageForTheInAppWebPage) {
    const HttpResult home = get(server.url(""));
    EXPECT_EQ(home.status, 200);
    EXPECT_EQ(home.contentType.rfind("text/html", 0), 0u) << home.contentType;
    EXPECT_NE(home.body.find("<title>Pelorin</title>"), std::string::npos);
    // Only the empty path serves the page.
    EXPECT_EQ(get(server.url("index.html")).status, 404) << "only the root";
}

TEST(SandboxServerHarness, AdminEndpointsNeedTheAdminFlagAndStopEndsTheServer) {
    platform::testing::SandboxServer::Options options;
    options.admin = false;
    platform::testing::SandboxServer server(options);
    server.start();
    ASSERT_TRUE(server.running());
    // With admin off, the order endpoint replies with a nonzero JSON status, and setFault throws
    // runtime_error.
    const HttpResult refused =
        postRaw(server.url("__sandbox/orders"), "application/json", R"({"types":"1"})");
    EXPECT_NE(refused.json()["status"], 0);
    EXPECT_THROW(server.setFault(api::feedback, "cut"), std::runtime_error);

    // The URL is taken before stop, so the later post targets the same port, which must then
    // refuse the connection.
    const std::string url = server.url(api::feedback);
    server.stop();
    EXPECT_FALSE(server.running());
    EXPECT_EQ(postForm(url, {{"workerid", kDemoId}}).code, CURLE_COULDNT_CONNECT);
}
