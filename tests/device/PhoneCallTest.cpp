/*
 * Tests PhoneCall::call, which builds a tel: address from a number and hands it to the shared URL
 * opener, or to an installed dialler when one is set. Each table row gives a number and either the
 * exact address expected or null for refusal. A refusal returns false, opens nothing and logs one
 * line containing "refused"; an accepted number logs nothing.
 */
#include "platform/device/PhoneCall.h"

#include "platform/core/Log.h"
#include "platform/testing/RecordingUrlOpener.h"

#include <gtest/gtest.h>

using namespace platform;
namespace pt = platform::testing;

namespace {

struct TelCase {
    const char* number;
    const char* url; // null: refused
};

// Accepted numbers use only digits, '+', '-', ',', ';', '*' and '#', copied unchanged after
// "tel:". Refused are blanks, tabs, a newline, letters, dots, parentheses, shell characters,
// full-width digits, a number that already carries "tel:", and separators with no digit.
const TelCase telCases[] = {
    {"13800138000", "tel:13800138000"},
    {"+86-138-0013-8000", "tel:+86-138-0013-8000"},
    {"+86 138-0013-8000", nullptr}, // a blank makes no address: nothing is dialled
    {"010\t6552 1234", nullptr},
    {"13800138000 ", nullptr},
    {"10086,1;2", "tel:10086,1;2"},
    {"*123#", "tel:*123#"},
    {"", nullptr},
    {" - ", nullptr},
    {"--", nullptr},
    {"138 0013 800a", nullptr},
    {"(010)65521234", nullptr},
    {"13800138000; rm -rf ~", nullptr},
    {"13800138000`id`", nullptr},
    {"13800138000$(reboot)", nullptr},
    {"１３８００１３８０００", nullptr}, // full-width digits are not dial characters
    {"138.0013.8000", nullptr},
    {"tel:13800138000", nullptr},
    {"13800138000\n", nullptr},
};

// Names each case by its number in test lists and failures.
void PrintTo(const TelCase& c, std::ostream* out) {
    *out << ::testing::PrintToString(std::string(c.number));
}

struct PhoneCallTest : ::testing::TestWithParam<TelCase> {
    std::shared_ptr<pt::RecordingUrlOpener> opener = std::make_shared<pt::RecordingUrlOpener>();
    std::vector<std::string> logged;
    // A member sink starts capturing when the fixture is built, so every line logged during the
    // call is counted.
    ScopedLogSink sink{[this](const std::string& line) { logged.push_back(line); }};

    PhoneCallTest() { UrlOpener::setShared(opener); }
    ~PhoneCallTest() override { UrlOpener::setShared(nullptr); }
};

} // namespace

TEST_P(PhoneCallTest, OnlyDialCharactersReachTheDialler) {
    const TelCase& c = GetParam();
    bool placed = PhoneCall::call(c.number);
    if (c.url) {
        EXPECT_TRUE(placed);
        EXPECT_EQ(opener->opened, std::vector<std::string>{c.url});
        EXPECT_TRUE(logged.empty());
    } else {
        EXPECT_FALSE(placed);
        EXPECT_TRUE(opener->opened.empty());
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("refused"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(TelTable, PhoneCallTest, ::testing::ValuesIn(telCases));

// Once a dialler is set, it receives the tel: address and the opener gets nothing. Both the
// dialler and the opener are cleared before the comparisons, so they stay out of later tests.
TEST(PhoneCallDialler, AnInstalledDiallerTakesTheCallInsteadOfTheOpener) {
    auto opener = std::make_shared<pt::RecordingUrlOpener>();
    UrlOpener::setShared(opener);
    std::vector<std::string> dialled;
    PhoneCall::setDialler([&](const std::string& url) {
        dialled.push_back(url);
        return true;
    });
    EXPECT_TRUE(PhoneCall::call("400-800-1234"));
    PhoneCall::setDialler(nullptr);
    UrlOpener::setShared(nullptr);
    EXPECT_EQ(dialled, std::vector<std::string>{"tel:400-800-1234"});
    EXPECT_TRUE(opener->opened.empty());
}
