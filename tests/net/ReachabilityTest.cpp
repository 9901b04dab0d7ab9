/*
 * Drives ReachabilityMonitor with a fake reachability source on a loop with a manual clock. It
 * checks that reports come on a later loop turn, only on a change and not after stop, and that
 * they go through a single callback that can hold its owner weakly. It also checks that a source
 * set before start replaces the fixture's. The last test runs the Gio-backed source inside an
 * empty network namespace and expects NotReachable.
 */
#include "NetTestSupport.h"
#include "platform/core/RunLoop.h"
#include "platform/net/GioNetworkSource.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/testing/FakeReachabilitySource.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testing::FakeReachabilitySource;
using Status = ReachabilityStatus;

namespace {

class ReachabilityTest : public ::testing::Test {
protected:
    RunLoop loop{std::make_shared<ManualClock>()};
    std::shared_ptr<FakeReachabilitySource> network =
        std::make_shared<FakeReachabilitySource>(Status::ReachableViaWiFi);
    ReachabilityMonitor monitor{loop, network};
    std::vector<Status> seen;
};

TEST_F(ReachabilityTest, ReportsAfterStartAndOnEveryChangeOnly) {
    monitor.setStatusCallback([this](Status status) { seen.push_back(status); });
    monitor.start();
    EXPECT_TRUE(seen.empty()) << "the first report comes on a later turn";
    loop.runUntilIdle();
    network->setStatus(Status::ReachableViaWiFi); // no change
    network->setStatus(Status::NotReachable);
    loop.runUntilIdle();
    network->setStatus(Status::ReachableViaWWAN);
    loop.runUntilIdle();
    EXPECT_EQ(seen, (std::vector<Status>{Status::ReachableViaWiFi, Status::NotReachable,
                                         Status::ReachableViaWWAN}));
    EXPECT_EQ(monitor.status(), Status::ReachableViaWWAN);

    // After stop, a change on the source no longer reaches the callback, so the count stays at the
    // three reports above.
    monitor.stop();
    network->setStatus(Status::NotReachable);
    loop.runUntilIdle();
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(ReachabilityTest, OneCallbackThatHoldsItsOwnerWeakly) {
    std::vector<std::string> calls;
    monitor.setStatusCallback([&](Status) { calls.push_back("first"); });
    auto page = std::make_shared<std::string>("page");
    // This second setStatusCallback replaces the first, which never runs. The owner is held
    // weakly, so once the page is reset the callback is skipped.
    monitor.setStatusCallback<std::string>(page, [&](std::string& owner, Status) { calls.push_back(owner); });
    monitor.start();
    loop.runUntilIdle();
    EXPECT_EQ(calls, (std::vector<std::string>{"page"}));
    EXPECT_EQ(page.use_count(), 1) << "the monitor must not keep its owner alive";

    page.reset();
    network->setStatus(Status::NotReachable);
    loop.runUntilIdle();
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ReachabilityTest, StartingBeforeTheNetworkIsKnownReportsNotDetermined) {
    auto unknown = std::make_shared<FakeReachabilitySource>();
    monitor.setSource(unknown);
    monitor.setStatusCallback([this](Status status) { seen.push_back(status); });
    monitor.start();
    monitor.start(); // a second page opening: told again
    loop.runUntilIdle();
    unknown->setStatus(Status::ReachableViaWiFi);
    loop.runUntilIdle();
    // Each of the two starts reports Unknown from the undetermined source, and the later change to
    // Wi-Fi arrives as one more report.
    EXPECT_EQ(seen, (std::vector<Status>{Status::Unknown, Status::Unknown, Status::ReachableViaWiFi}));
    // The source set before start replaced the fixture's source, which was never started.
    EXPECT_FALSE(network->isStarted());
}

// In a fresh network namespace there is no route at all: the system monitor must say so.
TEST(GioNetworkSourceTest, SeesNoNetworkInAnEmptyNamespace) {
    auto result = runWithoutANetwork([] {
        RunLoop loop{std::make_shared<ManualClock>()};
        ReachabilityMonitor monitor(loop, std::make_shared<GioNetworkSource>(loop));
        Status reported = Status::Unknown;
        monitor.setStatusCallback([&](Status status) { reported = status; });
        monitor.start();
        // The first report comes on a later turn, so the clock is advanced to let it run.
        loop.advance(1);
        // 0 means NotReachable; any other status comes back as 10 plus its value, and the parent's
        // message subtracts 10 to print it.
        return reported == Status::NotReachable ? 0 : 10 + static_cast<int>(reported);
    });
    SKIP_WITHOUT_NAMESPACES(result);
    EXPECT_EQ(*result, 0) << "reported status " << *result - 10;
}

} // namespace
