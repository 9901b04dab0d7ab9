/*
 * Tests platform::log. Each call writes one line to stderr, prefixed with a millisecond time
 * stamp. A ScopedLogSink sends lines to its callback instead of stderr, or to both when its second
 * argument is true. Sinks nest, and each restores the previous destination when it is destroyed.
 * Lines longer than maxLogLineBytes are cut at a character boundary and say how many bytes were
 * dropped.
 */
#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <regex>

using platform::ScopedLogSink;

TEST(LogTest, WritesOneTimeStampedLinePerCall) {
    ::testing::internal::CaptureStderr();
    platform::log("接单成功 order 17");
    platform::log("second");
    std::string written = ::testing::internal::GetCapturedStderr();
    // regex_match must match the whole capture, so exactly these two lines and nothing else may
    // have been written.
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
            // A line goes only to the innermost sink, so outer does not receive "to both". The
            // true argument also lets it through to stderr.
            ScopedLogSink loud([&](const std::string& line) { inner.push_back(line); }, true);
            platform::log("to both");
        }
        // With loud gone, quiet is the sink again, and it keeps this line off stderr.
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

// A reply or a push may be megabytes long; its line is cut, never in the middle of a character.
TEST(LogTest, LongLinesAreCutWithoutSplittingACharacter) {
    std::vector<std::string> lines;
    ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    // A line of exactly maxLogLineBytes bytes comes through unchanged.
    const std::string fits(platform::maxLogLineBytes, 'a');
    // "王" is three bytes, so the limit falls inside one of them.
    std::string chinese;
    while (chinese.size() <= platform::maxLogLineBytes + 10)
        chinese += "王";
    platform::log(fits);
    platform::log("dic is " + std::string(100000, '['));
    platform::log(chinese);

    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], fits);
    EXPECT_LT(lines[1].size(), platform::maxLogLineBytes + 40);
    EXPECT_EQ(lines[1].rfind("dic is [[[", 0), 0u);
    // "dic is " is 7 bytes, so this message is 100007 bytes long. The note reports 100007 minus
    // maxLogLineBytes as the dropped count.
    EXPECT_NE(lines[1].find("(" + std::to_string(100007 - platform::maxLogLineBytes) + " more bytes)"),
              std::string::npos)
        << lines[1].substr(platform::maxLogLineBytes - 10);
    // Each 王 is 3 bytes, so a kept prefix whose length is a multiple of 3 means no character was
    // split.
    const std::string kept = lines[2].substr(0, lines[2].find("…"));
    EXPECT_EQ(kept.size() % 3, 0u) << "whole characters only";
    EXPECT_LE(kept.size(), platform::maxLogLineBytes);
}
