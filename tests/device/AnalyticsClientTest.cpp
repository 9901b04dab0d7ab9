/*
 * Checks AnalyticsClient's update check, which answers from a local JSON file and only when the
 * run loop turns, and its start logging. Each client runs on a RunLoop with a manual clock, so
 * posted work waits until runUntilIdle.
 */
#include "platform/device/AnalyticsClient.h"

#include "platform/core/Log.h"
#include "platform/testing/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace platform;
namespace pt = platform::testing;

TEST(AnalyticsClient, UpdateCheckAnswersFromTheLocalFileOrNo) {
    struct Case {
        const char* fileContents; // null: no file
        Value answer;
    };
    const Value no = {{"update", "NO"}};
    const Value yes = {{"update", "YES"}, {"version", "2.4.0"}, {"update_log", "修复若干问题"}};
    // A missing file, malformed JSON and a top-level array all answer {"update":"NO"}; a
    // well-formed object is answered with its full contents.
    const Case cases[] = {{nullptr, no},
                          {R"({"update":"YES","version":"2.4.0","update_log":"修复若干问题"})", yes},
                          {"{broken", no},
                          {"[\"YES\"]", no}};
    for (const auto& c : cases) {
        pt::TemporaryFolder folder;
        RunLoop loop{std::make_shared<ManualClock>()};
        AnalyticsClient client(loop);
        client.setUpdateFile(folder.file("update.json"));
        if (c.fileContents)
            std::ofstream(folder.file("update.json")) << c.fileContents;
        std::vector<Value> answers;
        client.checkUpdate([&](const Value& answer) { answers.push_back(answer); });
        // The answer is posted to the loop, not given inline.
        EXPECT_TRUE(answers.empty());
        loop.runUntilIdle();
        EXPECT_EQ(answers, std::vector<Value>{c.answer}) << (c.fileContents ? c.fileContents : "no file");
    }
}

TEST(AnalyticsClient, EverythingIsLoggedButTheKeyItself) {
    std::vector<std::string> logged;
    ScopedLogSink sink([&](const std::string& line) { logged.push_back(line); });
    RunLoop loop{std::make_shared<ManualClock>()};
    AnalyticsClient client(loop);
    // The key is 24 characters long; the log line gives its length, report policy and channel but
    // never the key.
    client.start("abcdefghijklmnopqrstuvwx", 1, "App Store");
    client.setAppVersion("2.3.0");
    // One line comes from start and one from setAppVersion.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("24 characters, report policy 1, channel \"App Store\""), std::string::npos);
    EXPECT_EQ(logged[0].find("abcdefghijklmnopqrstuvwx"), std::string::npos);
    EXPECT_NE(logged[1].find("2.3.0"), std::string::npos);
    EXPECT_TRUE(client.isStarted());
}
