/*
 * Table-driven test of NavigationPolicy: each address states whether the policy lets navigation
 * proceed and whether it hands the address to the system browser. Absolute http and https
 * addresses with a host do both, in any letter case. about: addresses navigate but stay inside.
 * Any other scheme, a malformed or hostless web address, a relative path, a bare host name, a
 * leading blank or embedded tab, and the empty string do neither.
 */
#include "platform/device/NavigationPolicy.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// One table row: the address and the two answers expected from allowsNavigation and
// opensInSystemBrowser.
struct PolicyCase {
    const char* url;
    bool navigates;
    bool opensInBrowser;
};

const PolicyCase policyCases[] = {
    {"http://www.pelorin.example/", true, true},
    {"https://www.pelorin.example/about?x=1#top", true, true},
    {"HTTPS://WWW.PELORIN.EXAMPLE", true, true},
    {"http://127.0.0.1:8080/index.html", true, true},
    {"about:blank", true, false},
    {"ABOUT:blank", true, false},
    {"javascript:alert(1)", false, false},
    {" javascript:alert(1)", false, false},
    {"java\tscript:alert(1)", false, false},
    {"file:///etc/passwd", false, false},
    {"data:text/html,<script>alert(1)</script>", false, false},
    {"tel:10086", false, false},
    {"sms:10086", false, false},
    {"mailto:someone@pelorin.example", false, false},
    {"ftp://ftp.pelorin.example/", false, false},
    {"itms-apps://itunes.example/app", false, false},
    {"httpx://www.pelorin.example/", false, false},
    {"http:/www.pelorin.example/", false, false},
    {"https://", false, false},
    {"http:///etc/passwd", false, false},
    {"//www.pelorin.example/", false, false},
    {"/relative/path", false, false},
    {"www.pelorin.example", false, false},
    {"", false, false},
};

// Names each case by its address in test lists and failures.
void PrintTo(const PolicyCase& c, std::ostream* out) {
    *out << ::testing::PrintToString(std::string(c.url));
}

// Runs once per policyCases row; PrintTo above gives each run its address as a readable name.
struct NavigationPolicyTest : ::testing::TestWithParam<PolicyCase> {};

} // namespace

TEST_P(NavigationPolicyTest, OnlyWebAndAboutAddressesNavigateAndOnlyWebOnesOpenInTheBrowser) {
    const auto& c = GetParam();
    EXPECT_EQ(NavigationPolicy::allowsNavigation(c.url), c.navigates) << c.url;
    EXPECT_EQ(NavigationPolicy::opensInSystemBrowser(c.url), c.opensInBrowser) << c.url;
}

INSTANTIATE_TEST_SUITE_P(PolicyTable, NavigationPolicyTest, ::testing::ValuesIn(policyCases));
