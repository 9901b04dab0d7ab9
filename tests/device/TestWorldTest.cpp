/*
 * Tests that TestWorld scopes process-wide state. While it lives, AppPaths points at the given
 * folder and the given transport is HttpClient's default. When it ends, its atEnd actions run, the
 * default transport is replaced, and every notification observer is removed. A later world then
 * starts with empty user defaults, whatever an earlier world stored.
 */
#include "platform/testing/TestWorld.h"

#include "platform/core/AppPaths.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/testing/FakeHttpTransport.h"
#include "platform/testing/FakeLocationSource.h"
#include "platform/testing/RecordingSoundOutput.h"
#include "platform/testing/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
namespace pt = platform::testing;

// What one test leaves behind never reaches the next: the world puts the process back.
TEST(TestWorld, aTestsChangesEndWithItsWorld) {
    pt::TemporaryFolder folder;
    auto transport = std::make_shared<pt::FakeHttpTransport>(RunLoop::main());
    std::vector<std::string> restored;
    {
        pt::TestWorld world(folder.path(), {transport, std::make_shared<pt::FakeLocationSource>(),
                                            std::make_shared<pt::RecordingSoundOutput>()});
        EXPECT_EQ(AppPaths::root(), folder.path());
        EXPECT_EQ(HttpClient::defaultTransport(), transport);
        UserDefaults::standard().setObject("left over", "key");
        NotificationCenter::defaultCenter().addObserver("left over", [](const Notification&) {});
        // Actions run in reverse order of registration, so "second" comes before "first", as the
        // check below expects.
        world.atEnd([&restored] { restored.push_back("first"); });
        world.atEnd([&restored] { restored.push_back("second"); });
    }
    EXPECT_EQ(restored, (std::vector<std::string>{"second", "first"}));
    EXPECT_NE(HttpClient::defaultTransport(), transport);
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(), 0u);

    // The next world starts from empty defaults, whatever the last one stored.
    pt::TemporaryFolder next;
    // Location source and sound output may be null when a test does not need them.
    pt::TestWorld world(next.path(), {transport, nullptr, nullptr});
    EXPECT_TRUE(UserDefaults::standard().objectForKey("key").is_null());
}
