/*
 * Exercises TRVNTool helpers and the free text checks: date formatting in the Shanghai zone on a
 * device set elsewhere, order status names and whole-text pattern checks. It also covers emoji
 * lookup by UTF-16 code units, phone calls through a recording URL opener, and archive and
 * defaults round trips. The fixture changes the device zone for each test, and the date cases
 * drive the fixture clock so that today and tomorrow are judged against a chosen now.
 */
#include "AppFixture.h"
#include "common/NSStringVerification.h"
#include "common/TRVNNames.h"
#include "common/TRVNTool.h"
#include "platform/testing/RecordingUrlOpener.h"

#include <optional>

namespace {

using platform::Value;

class Utilities : public AppFixture {
protected:
    // The zone changes after AppFixture::SetUp and is cleared before AppFixture::TearDown, so the
    // override stays inside each test.
    void SetUp() override {
        AppFixture::SetUp();
        // The device sits far from Shanghai, so a day computed in the wrong zone shows.
        platform::Calendar::setDeviceTimeZone("America/New_York");
    }
    void TearDown() override {
        platform::Calendar::setDeviceTimeZone("");
        AppFixture::TearDown();
    }
    // Builds instants in TRVNTool::timeZone so that expected strings read as Shanghai wall-clock
    // times whatever the device zone is.
    double shanghai(int year, int month, int day, int hour, int minute) const {
        return platform::Calendar(TRVNTool::timeZone).date(year, month, day, hour, minute);
    }
};

// timeToString labels a moment on now's Shanghai day as today and the following day as tomorrow.
// Anything else, past days included, gets the full date, a weekday and the time.
TEST_F(Utilities, timeToStringNamesTodayTomorrowAndOtherDaysInShanghai) {
    struct Case {
        double now;
        double moment;
        const char* expected;
    };
    // The instant 0 renders at 08:00 because Shanghai is eight hours ahead of UTC.
    const Case cases[] = {
        {shanghai(2015, 7, 23, 10, 0), shanghai(2015, 7, 23, 9, 5), "今天  09:05"},
        {shanghai(2015, 7, 23, 10, 0), shanghai(2015, 7, 23, 23, 59), "今天  23:59"},
        {shanghai(2015, 7, 23, 10, 0), shanghai(2015, 7, 24, 0, 30), "明天  00:30"},
        {shanghai(2015, 7, 23, 10, 0), shanghai(2015, 7, 22, 23, 59), "2015-07-22  周三  23:59"},
        {shanghai(2015, 7, 23, 10, 0), shanghai(2015, 7, 25, 8, 0), "2015-07-25  周六  08:00"},
        {shanghai(2015, 7, 23, 10, 0), 0, "1970-01-01  周四  08:00"},
        // The next day in the next month takes the full form.
        {shanghai(2016, 2, 29, 12, 0), shanghai(2016, 3, 1, 9, 0), "2016-03-01  周二  09:00"},
        {shanghai(2015, 2, 28, 12, 0), shanghai(2015, 3, 1, 9, 0), "2015-03-01  周日  09:00"},
        // The calendar year, never the week-based one.
        {shanghai(2015, 7, 23, 10, 0), shanghai(2015, 12, 29, 18, 0), "2015-12-29  周二  18:00"},
    };
    // The clock is set first in each case, since timeToString compares against the current time.
    for (const auto& c : cases) {
        clock->setNow(c.now);
        EXPECT_EQ(TRVNTool::timeToString(c.moment), c.expected) << c.expected;
    }
}

TEST_F(Utilities, weekdayAndFormatsFollowShanghaiNotTheDevice) {
    // 00:30 on Friday in Shanghai is still Thursday in New York.
    double justAfterMidnight = shanghai(2015, 7, 24, 0, 30);
    // This instant falls on the previous evening in New York, so each result here would show a
    // different day if computed in the device zone.
    EXPECT_EQ(TRVNTool::getWeekdayFromDate(justAfterMidnight), "周五");
    EXPECT_EQ(TRVNTool::timeToString(justAfterMidnight, "yyyy-MM-dd HH:mm"), "2015-07-24 00:30");
    // currentMonthDays counts the days of the month holding the instant: 29 for a leap February.
    EXPECT_EQ(TRVNTool::currentMonthDays(shanghai(2016, 2, 10, 0, 0)), 29);
    // The untied helper formats in the device's own zone.
    EXPECT_EQ(timestampToDateWithDateFormat(std::to_string(static_cast<long long>(justAfterMidnight))),
              "2015-07-23");
}

// status names codes 0 to 4 and returns nullopt for anything outside that range, negative codes
// included.
TEST_F(Utilities, statusNamesTheFiveOrderStates) {
    const std::pair<long long, std::optional<std::string>> cases[] = {
        {0, "待接单"},   {1, "已接单"},     {2, "待付款"},      {3, "交易完成"},
        {4, "交易取消"}, {5, std::nullopt}, {-1, std::nullopt},
    };
    for (const auto& [code, name] : cases) {
        EXPECT_EQ(TRVNTool::status(code), name) << code;
    }
}

// Each check must accept or reject the whole text. The isPassWord limits show this: 6 and 20
// characters pass, 5 and 21 fail, and a valid run after other characters fails too.
TEST_F(Utilities, patternChecksMatchTheWholeText) {
    struct Case {
        bool (*check)(std::string_view);
        const char* text;
        bool expected;
    };
    const Case cases[] = {
        {isPassWord, "abc123", true},
        {isPassWord, "abcdefghijklmnopqrst", true},
        {isPassWord, "abc12", false},
        {isPassWord, "abcdefghijklmnopqrstu", false},
        {isPassWord, "abc 123", false},
        {isPassWord, "abc_123", false},
        {isPassWord, "密码abc123", false},
        {isPassWord, "١٢٣٤٥٦", true}, // any script's decimal digits, as ICU's \d
        {isFloat, "12", true},
        {isFloat, "12.50", true},
        {isFloat, "12.", false},
        {isFloat, ".5", false},
        {isFloat, "-1", false},
        {isFloat, "12,5", false},
        {isFloat, "", false},
        {isZipCode, "100101", true},
        {isZipCode, "010101", false},
        {isID, "11010519491231002X", true},
        {isID, "1101051949123100", false},
        {isEmail, "worker@pelorin.com", true},
        {isEmail, "worker@pelorin.example", false}, // at most four letters after the last point
        {isEmail, "worker@pelorin", false},
        {isTelephoneNumber, "13812345678", true},
        {isTelephoneNumber, "15412345678", false},
        {isMobilePhoneNumber, "12345678901", true},
        {isMobilePhoneNumber, "1234567890", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.check(c.text), c.expected) << c.text;
    }
}

// emojiKey spells text as upper-case hex of its UTF-16 code units, so an emoji outside the basic
// plane gives a surrogate pair of eight digits. isEMoji accepts exactly one known emoji, and the
// sun counts only with its variation selector.
TEST_F(Utilities, emojiAreLookedUpByTheirUtf16Spelling) {
    EXPECT_EQ(emojiKey("😀"), "D83DDE00");
    EXPECT_EQ(emojiKey("a☀"), "612600");
    const std::pair<const char*, bool> cases[] = {
        {"😀", true},  {"☀️", true}, {"🚗", true},   {"😀😀", false}, {"x😀", false},
        {"☀", false}, {"a", false},     {"中", false}, {"ab", false}, {"", false},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(isEMoji(text), expected) << emojiKey(text);
    }
}

// callPhone opens a tel URL built from the number as written, dashes kept, and returns true. A
// number with spaces returns false and opens nothing.
TEST_F(Utilities, aCallGoesOutAsTheNumberWasWrittenAndANumberWithABlankPlacesNone) {
    auto opener = std::make_shared<platform::testing::RecordingUrlOpener>();
    platform::UrlOpener::setShared(opener);
    auto view = platform::View::make();
    const bool dashed = TRVNTool::callPhone("138-0013-8000", view);
    const bool blank = TRVNTool::callPhone("138 0013 8000", view);
    // Uninstalled right after the calls so that later tests get the default opener again.
    platform::UrlOpener::setShared(nullptr);
    EXPECT_TRUE(dashed);
    EXPECT_FALSE(blank);
    EXPECT_EQ(opener->opened, std::vector<std::string>{"tel:138-0013-8000"});
}

// writeData and readData round-trip a value through a named archive, and a null write or a missing
// file reads back as null. setSomeObject and someObjectForKey do the same through defaults, and
// reload checks what was saved rather than what is in memory.
TEST_F(Utilities, archivesAndDefaultsRoundTrip) {
    Value garments = Value::array({Value{{"name", "衬衫"}, {"price", "12.50"}}});
    EXPECT_TRUE(TRVNTool::writeData(garments, archive::garments));
    EXPECT_EQ(TRVNTool::readData(archive::garments), garments);
    // An archived nothing reads back as nothing, and so does a missing file.
    EXPECT_TRUE(TRVNTool::writeData(nullptr, archive::garments));
    EXPECT_TRUE(TRVNTool::readData(archive::garments).is_null());
    EXPECT_TRUE(TRVNTool::readData("missing.text").is_null());

    TRVNTool::setSomeObject(Value{{"lat", "31.230416"}}, defaultsKey::location);
    platform::UserDefaults::standard().reload();
    EXPECT_EQ(TRVNTool::someObjectForKey(defaultsKey::location), (Value{{"lat", "31.230416"}}));
    TRVNTool::setSomeObject(nullptr, defaultsKey::location);
    platform::UserDefaults::standard().reload();
    EXPECT_TRUE(TRVNTool::someObjectForKey(defaultsKey::location).is_null());
}

} // namespace
