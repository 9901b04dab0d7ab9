#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <regex>

using platform::ScopedLogSink;

TEST(LogTest, WritesOneTimeStampedLinePerCall) {
    ::testing::internal::CaptureStderr();
    platform::log("接单成功 order 17");
    platform::log("second");
    std::string written = ::testing::internal::GetCapturedStderr();
    static const std::regex lines(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} 接单成功 order 17
\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} second
)");
    EXPECT_TRUE(std::regex_match(written, lines)) << written;
}

TEST(LogTest, SinksGetThePlainTextAndRestoreWhatWasBefore) {
    std::vector<std::string> outer, inner;
    ::testing::internal::CaptureStderr();
    {
        ScopedLogSink quiet([&](const std::string& line) { outer.push_back(line); });
        {
            ScopedLogSink loud([&](const std::string& line) { inner.push_back(line); }, true);
            platform::log("to both");
        }
        platform::log("to the sink only");
    }
    platform::log("to stderr again");
    std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(inner, std::vector<std::string>{"to both"});
    EXPECT_EQ(outer, std::vector<std::string>{"to the sink only"});
    EXPECT_NE(written.find(" to both\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("to the sink only"), std::string::npos) << written;
    EXPECT_NE(written.find(" to stderr again\n"), std::string::npos) << written;
}
