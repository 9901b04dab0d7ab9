/*
 * Checks DesktopArguments::parse, which takes the host's double-dash options, passes single-dash
 * key and value pairs through for the defaults, and reports the first argument it cannot read as
 * an error message.
 */
#include "platform/desktop/DesktopArguments.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(DesktopArguments, ReadsTheHostOptionsAndLeavesDefaultsPairsForTheDefaults) {
    auto a = DesktopArguments::parse({"--screen", "414x736", "-HOST_SET", "127.0.0.1:8080", "--location",
                                      "-33.86,151.2", "--tour", "out", "-flag", "1"});
    EXPECT_EQ(a.error, "");
    EXPECT_EQ(a.screen.width, 414);
    EXPECT_EQ(a.screen.height, 736);
    EXPECT_EQ(a.location, "-33.86,151.2") << "a negative latitude is the option's value, not a default";
    EXPECT_EQ(a.tourFolder, "out");
    EXPECT_EQ(a.defaults, (std::vector<std::string>{"-HOST_SET", "127.0.0.1:8080", "-flag", "1"}));

    // With no arguments the screen is 375x667.
    auto plain = DesktopArguments::parse(std::vector<std::string>{});
    EXPECT_EQ(plain.screen.width, 375);
    EXPECT_EQ(plain.screen.height, 667);
}

// A single-dash key with no value after it is not passed on but refused as a stray argument.
TEST(DesktopArguments, RefusesWhatItCannotMeanWithAReason) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--screen", "400x800"}, "--screen takes 320x568, 375x667 or 414x736, not 400x800"},
        {{"--push"}, "--push needs a value"},
        {{"--colour", "red"}, "unknown option --colour"},
        {{"stray"}, "unexpected argument stray"},
        {{"-HOST_SET"}, "unexpected argument -HOST_SET"},
    };
    for (const auto& [args, error] : cases)
        EXPECT_EQ(DesktopArguments::parse(args).error, error) << args[0];
}
