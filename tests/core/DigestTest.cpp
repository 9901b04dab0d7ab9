/*
 * Checks that md5Hex gives the upper-case hex MD5 of the input bytes, including UTF-8 text, and
 * that Digest::md5Hex agrees with the free function.
 */
#include "platform/core/Digest.h"

#include <gtest/gtest.h>

// Expected digests computed with `printf '...' | md5sum`, upper-cased.
TEST(DigestTest, Md5IsUpperCaseHex) {
    struct Case {
        std::string_view input;
        const char* expected;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"接单成功", "740CA1F072297830751E7683D6C2F841"},
        {"123456", "E10ADC3949BA59ABBE56E057F20F883E"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::md5Hex(c.input), c.expected) << c.input;
    // The explicit length 3 keeps the NUL byte in both inputs, so the whole three bytes are
    // hashed.
    EXPECT_EQ(platform::Digest::md5Hex(std::string_view("a\0b", 3)),
              platform::md5Hex(std::string("a\0b", 3)));
}
