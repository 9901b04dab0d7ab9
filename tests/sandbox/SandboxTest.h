#pragma once

#include "HttpClient.h"
#include "common/TRVNNames.h"
#include "platform/testing/SandboxServer.h"
#include "sandbox/Md5.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

// The folder of the app's actions (api::workerLogin's), for paths the app never posts.
inline const std::string kLive =
    std::string(api::workerLogin).substr(0, std::string(api::workerLogin).rfind('/') + 1);

// Seed facts the tests rely on (sandbox/seed.json).
inline const std::string kDemoId = "1001";
inline const std::string kDemoAccount = "13811112222";
inline const std::string kDemoPassword = "pelorin123";
inline const std::string kOtherId = "1003"; // another worker, in Shanghai
inline const std::string kOtherAccount = "13655556666";
inline const std::string kOtherPassword = "chenmh2015";

inline std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), ::toupper);
    return text;
}

// A fresh server per test: every test starts from the seed.
class SandboxTest : public ::testing::Test {
protected:
    void SetUp() override { server.start(); }

    // Posts the form with the two fields the app adds to every request.
    HttpResult post(const std::string& path, Fields fields, long timeoutMs = 5000) {
        fields.emplace_back("phonetype", "ios");
        fields.emplace_back("appversion", "2.3.0");
        return postForm(server.url(path), fields, timeoutMs);
    }

    // The reply of an action that must come back as a JSON object over HTTP 200.
    platform::Value call(const std::string& path, const Fields& fields) {
        const HttpResult result = post(path, fields);
        EXPECT_EQ(result.code, CURLE_OK) << path;
        EXPECT_EQ(result.status, 200) << path;
        EXPECT_EQ(result.contentType, "text/html; charset=utf-8") << path;
        platform::Value reply = result.json();
        EXPECT_TRUE(reply.is_object()) << path << ": " << result.body;
        return reply.is_object() ? reply : platform::Value::object();
    }

    platform::Value orders(const std::string& workerId, const std::string& password, const std::string& type,
                           const std::string& page, const std::string& status = "") {
        Fields fields = {{"workerid", workerId}, {"password", sandbox::md5Hex(password)},
                         {"type", type},         {"page", page},
                         {"lng", "116.46"},      {"lat", "39.92"}};
        if (!status.empty()) {
            fields.emplace_back("status", status);
        }
        return call(api::workerOrderList, fields);
    }

    // The worker's own order with the id, from the lists; null when it is not there.
    platform::Value ownOrder(const std::string& id) {
        for (int page = 0; page < 5; ++page) {
            const platform::Value list = orders(kDemoId, kDemoPassword, "1", std::to_string(page))["volist"];
            for (const auto& order : list) {
                if (order["id"] == id) {
                    return order;
                }
            }
        }
        return nullptr;
    }

    platform::testing::SandboxServer server;
};
