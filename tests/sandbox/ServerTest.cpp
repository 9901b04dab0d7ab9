#include "SandboxTest.h"

#include <sys/socket.h>

using platform::Value;

// Bad requests get a JSON refusal with a message, and the server keeps answering.
TEST_F(SandboxTest, BadRequestsAreRefusedInJson) {
    const std::string url = server.url(api::feedback);
    const HttpResult results[] = {
        postRaw(url, "multipart/form-data; boundary=zz", "--zz\r\nnot a part header\r\n"),
        postRaw(url, "multipart/form-data", "no boundary at all"),
        postRaw(url, "application/x-www-form-urlencoded", "workerid=1001&content=hi"),
        postForm(url, {{"workerid", kDemoId}, {"content", std::string(1024 * 1024 + 1, 'x')}}),
        postForm(server.url(kLive + "nosuchaction"), {{"workerid", kDemoId}}),
    };
    for (const HttpResult& result : results) {
        ASSERT_EQ(result.code, CURLE_OK);
        const Value reply = result.json();
        ASSERT_TRUE(reply.is_object()) << result.body;
        EXPECT_NE(reply["status"], 0);
        EXPECT_FALSE(reply.value("msg", "").empty());
    }
    EXPECT_EQ(call(api::feedback, {{"workerid", kDemoId}, {"content", "hi"}})["status"], 0);
}

TEST_F(SandboxTest, NewOrderAnswersItsPushAndOpensForGrabbing) {
    const Value push = server.admin("orders", {{"types", "4"},
                                               {"typename", "家电维修"},
                                               {"address", "通州区梨园"},
                                               {"field001", "1797300000"},
                                               {"field002", "空调"},
                                               {"tip", "6"}});
    ASSERT_TRUE(push["aps"].is_object());
    const Value pjson = Value::parse(push["pjson"].get<std::string>());
    EXPECT_EQ(pjson["voice"], 10);
    const Value newest = orders(kDemoId, kDemoPassword, "0", "0")["volist"][0];
    EXPECT_EQ(newest["id"], pjson["orderid"]);
    EXPECT_EQ(newest["status"], "0");
    EXPECT_EQ(newest["field002"], "空调");
}

TEST_F(SandboxTest, PicturesAreServedAtThePathsTheRecordsName) {
    const Value worker = call(api::getWorkOpen, {{"workerid", kDemoId}})["worker"];
    const Value categories = call(api::getGanxiType, {{"city", "北京市"}})["volist"];
    for (const std::string& path :
         {worker["picurl"].get<std::string>(), categories[0]["picurl"].get<std::string>()}) {
        const HttpResult picture = get(server.url(path));
        EXPECT_EQ(picture.status, 200) << path;
        EXPECT_EQ(picture.contentType, "image/png");
        EXPECT_EQ(picture.body.substr(0, 8), "\x89PNG\r\n\x1a\n");
    }
    EXPECT_EQ(get(server.url("Uploads/none.png")).status, 404);
}

TEST_F(SandboxTest, TheRootIsAHomePageForTheInAppWebPage) {
    const HttpResult home = get(server.url(""));
    EXPECT_EQ(home.status, 200);
    EXPECT_EQ(home.contentType.rfind("text/html", 0), 0u) << home.contentType;
    EXPECT_NE(home.body.find("<title>Pelorin</title>"), std::string::npos);
    EXPECT_EQ(get(server.url("index.html")).status, 404) << "only the root";
}

TEST(SandboxServerHarness, AdminEndpointsNeedTheAdminFlagAndStopEndsTheServer) {
    platform::testing::SandboxServer::Options options;
    options.admin = false;
    platform::testing::SandboxServer server(options);
    server.start();
    ASSERT_TRUE(server.running());
    const HttpResult refused =
        postRaw(server.url("__sandbox/orders"), "application/json", R"({"types":"1"})");
    EXPECT_NE(refused.json()["status"], 0);
    EXPECT_THROW(server.setFault(api::feedback, "cut"), std::runtime_error);

    const std::string url = server.url(api::feedback);
    server.stop();
    EXPECT_FALSE(server.running());
    EXPECT_EQ(postForm(url, {{"workerid", kDemoId}}).code, CURLE_COULDNT_CONNECT);
}
