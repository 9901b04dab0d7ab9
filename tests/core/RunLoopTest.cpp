/*
 * Tests RunLoop's order and timing for posted tasks, one-shot and repeating timers, descriptor
 * watches and posts from other threads. Most tests drive the loop through the ManualLoop fixture's
 * ManualClock, so time moves only through advance or advanceBy and results are exact. Two tests
 * use the real clock, with waits bounded at five seconds. Others check that a debug build aborts
 * main-loop work from a foreign thread, that any clock which is not real is stepped by advance and
 * runUntil, and that a loop built without a spare descriptor logs this and still runs tasks.
 */
#include "platform/core/RunLoop.h"

#include "OutOfDescriptors.h"
#include "platform/core/Log.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

// Shares one ManualClock with its loop, so a test can read and move the same time the loop's
// timers see.
struct ManualLoop : ::testing::Test {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    RunLoop loop{clock};
};

} // namespace

TEST_F(ManualLoop, PostedTasksRunInOrderOnLaterTurns) {
    std::vector<int> order;
    loop.post([&] {
        order.push_back(1);
        // This task is posted from inside a task, so it runs after task 2, which was already
        // queued; the order 1, 2, 3 shows a post never runs within the current task.
        loop.post([&] { order.push_back(3); });
    });
    loop.post([&] { order.push_back(2); });
    // post only queues the task; nothing runs until the loop turns.
    EXPECT_TRUE(order.empty());
    loop.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(ManualLoop, OneShotDelayFiresExactlyWhenDue) {
    int fired = 0;
    loop.after(5, [&] { ++fired; });
    // 4.999 s stops just short of the 5 s delay; the next 0.001 reaches it exactly, so a timer
    // fires when its due time equals now, and the one-shot does not fire again during the later
    // 100 s.
    loop.advance(4.999);
    EXPECT_EQ(fired, 0);
    loop.advance(0.001);
    EXPECT_EQ(fired, 1);
    loop.advance(100);
    EXPECT_EQ(fired, 1);
}

TEST_F(ManualLoop, RepeatingTimerFiresEveryIntervalUntilInvalidated) {
    std::vector<double> times;
    double start = clock->uptime();
    // One second would allow 50 firings at 0.02 s, but the callback invalidates on the fifth, so
    // the times are 0.02 through 0.10 and each callback sees the clock at its own due time.
    auto timer = loop.scheduleTimer(0.02, true, [&](Timer& t) {
        times.push_back(clock->uptime() - start);
        if (times.size() == 5)
            t.invalidate();
    });
    loop.advance(1);
    ASSERT_EQ(times.size(), 5u);
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], 0.02 * (i + 1), 1e-9);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(ManualLoop, InvalidatedTimerNeverFiresAndReleasesItsCallback) {
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> weak = captured;
    int fired = 0;
    auto timer = loop.after(1, [&fired, captured] { ++fired; });
    // Dropping the test's reference leaves the timer's callback holding the only one, so the
    // expiry after invalidate shows the callback is destroyed at that point.
    captured.reset();
    EXPECT_TRUE(timer->isValid());
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(weak.expired());
    loop.advance(2);
    EXPECT_EQ(fired, 0);
}

TEST_F(ManualLoop, TimersDueAtTheSameTimeFireInSchedulingOrderAndSeeTheirOwnTime) {
    std::vector<std::pair<int, double>> fired;
    loop.after(2, [&] { fired.push_back({2, clock->uptime()}); });
    loop.after(1, [&] { fired.push_back({1, clock->uptime()}); });
    loop.after(2, [&] { fired.push_back({3, clock->uptime()}); });
    // A single 3 s advance still fires each timer at its own due time: the clock reads 1 for the
    // first timer and 2 for the other two, and timers due together keep their scheduling order.
    loop.advance(3);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0], std::make_pair(1, 1.0));
    EXPECT_EQ(fired[1], std::make_pair(2, 2.0));
    EXPECT_EQ(fired[2], std::make_pair(3, 2.0));
    EXPECT_DOUBLE_EQ(clock->uptime(), 3.0);
}

TEST(RunLoopRealClock, WorkPostedFromAnotherThreadRunsOnTheLoop) {
    RunLoop loop;
    std::thread::id ranOn;
    bool done = false;
    std::thread worker([&] {
        // The worker only hands the task over; it runs inside runUntil on the test thread, which
        // ranOn checks.
        loop.postFromAnyThread([&] {
            ranOn = std::this_thread::get_id();
            done = true;
        });
    });
    // The 5 s bound makes a lost post fail the test instead of hanging it.
    EXPECT_TRUE(loop.runUntil([&] { return done; }, 5));
    worker.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(RunLoopRealClock, DelayedTaskWaitsForRealTime) {
    RunLoop loop;
    bool fired = false;
    double start = loop.clock().uptime();
    loop.after(0.05, [&] { fired = true; });
    EXPECT_TRUE(loop.runUntil([&] { return fired; }, 5));
    // Real time has passed: uptime moved by at least the 0.05 s delay.
    EXPECT_GE(loop.clock().uptime() - start, 0.05);
}

// Work and views belong to the main thread; a debug build stops at the first that is not.
TEST(RunLoopTest, MainThreadOnlyWorkFromAnotherThreadStopsADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "release builds check nothing";
#else
    // The threadsafe style reruns the test binary for each death check, which matters here because
    // the statements start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread([] { RunLoop::main().post([] {}); }).join(), "postFromAnyThread");
    EXPECT_DEATH(std::thread([] { RunLoop::main().runOnce(); }).join(), "runs on the main thread");
    // Another loop may live on any thread, and any thread may hand work to the main one.
    std::thread([] {
        RunLoop own;
        own.post([] {});
        own.runOnce();
        RunLoop::main().postFromAnyThread([] {});
    }).join();
    // Runs the task the thread above posted, so it does not stay queued on the main loop for later
    // tests.
    RunLoop::main().runUntilIdle();
#endif
}

// Any clock whose time moves only when told drives the loop's timers, not only the test kit's.
TEST(RunLoopClock, AClockOfItsOwnThatIsNotRealIsMovedByAdvanceAndRunUntil) {
    struct StepClock : Clock {
        double t = 0;
        // now is offset from uptime so the two readings differ.
        double now() const override { return 1'000 + t; }
        double uptime() const override { return t; }
        bool isReal() const override { return false; }
        void advanceBy(double seconds) override { t += seconds; }
    };
    auto clock = std::make_shared<StepClock>();
    RunLoop loop{clock};
    int fired = 0;
    loop.after(2, [&] { ++fired; });
    loop.advance(3);
    EXPECT_EQ(fired, 1);
    EXPECT_DOUBLE_EQ(clock->uptime(), 3);
    loop.after(5, [&] { ++fired; });
    // With a clock that is not real, runUntil moves time forward rather than waiting: the 5 s
    // timer set at 3 fires with uptime at exactly 8.
    EXPECT_TRUE(loop.runUntil([&] { return fired == 2; }, 10));
    EXPECT_DOUBLE_EQ(clock->uptime(), 8);
}

TEST_F(ManualLoop, TheScheduledTimerCountFallsBackAsTimersFireOrAreInvalidated) {
    // Counts: one repeating timer plus two one-shots make 3; one invalidation leaves 2; after 5 s
    // only the repeating timer remains.
    auto repeating = loop.scheduleTimer(1, true, [](Timer&) {});
    auto invalidated = loop.after(1, [] {});
    loop.after(2, [] {});
    EXPECT_EQ(loop.scheduledTimerCount(), 3u);
    invalidated->invalidate();
    EXPECT_EQ(loop.scheduledTimerCount(), 2u);
    loop.advance(5);
    EXPECT_EQ(loop.scheduledTimerCount(), 1u) << "a repeating timer stays scheduled after it fires";
    repeating->invalidate();
    EXPECT_EQ(loop.scheduledTimerCount(), 0u);
}

// Two sockets ready at once, the first one's work running past a timer's due time: the timer
// fires before the second socket is served. A timer made by that work still waits for a turn.
TEST_F(ManualLoop, ATimerDueWhileOneSocketIsServedFiresBeforeTheNext) {
    int first[2], second[2];
    ASSERT_EQ(pipe(first), 0);
    ASSERT_EQ(pipe(second), 0);
    std::vector<std::string> order;
    // Due at 0.5 s while the clock still reads 0 when the loop polls.
    auto beat = loop.scheduleTimer(0.5, false, [&](Timer&) { order.push_back("due timer"); });
    int firstWatch = loop.watch(first[0], POLLIN, [&](int fd, short) {
        char byte;
        ASSERT_EQ(read(fd, &byte, 1), 1);
        order.push_back("first socket");
        // A 0 s timer made during this turn does not fire in the same turn; it shows up only after
        // runUntilIdle.
        loop.scheduleTimer(0, false, [&](Timer&) { order.push_back("timer made by the first"); });
        // Moves the clock to 1 s, past the 0.5 s timer, so the loop must fire the timer before it
        // serves the second socket.
        clock->advanceBy(1); // work that takes a second
    });
    int secondWatch = loop.watch(second[0], POLLIN, [&](int fd, short) {
        char byte;
        ASSERT_EQ(read(fd, &byte, 1), 1);
        order.push_back("second socket");
    });
    ASSERT_EQ(write(first[1], "x", 1), 1);
    ASSERT_EQ(write(second[1], "x", 1), 1);

    // One turn without waiting; both pipes are readable, so both handlers run in it.
    loop.runOnce(0);
    EXPECT_EQ(order, (std::vector<std::string>{"first socket", "due timer", "second socket"}));
    loop.runUntilIdle();
    EXPECT_EQ(order.back(), "timer made by the first");

    // Unwatch before closing, so the loop never polls a closed descriptor.
    loop.unwatch(firstWatch);
    loop.unwatch(secondWatch);
    for (int fd : {first[0], first[1], second[0], second[1]})
        close(fd);
}

// Without a descriptor to spare the loop cannot watch the wall clock: it says so, and still runs.
TEST(RunLoopClock, ALoopThatCannotWatchTheWallClockSaysSoAndStillRuns) {
    std::vector<std::string> logged;
    ScopedLogSink sink([&](const std::string& line) { logged.push_back(line); });
    std::shared_ptr<Clock> clock = std::make_shared<ManualClock>();
    // The sanitizer checks a type the first time it meets it, with a descriptor of its own.
    RunLoop{clock}.runUntilIdle();
    std::optional<RunLoop> loop;
    // Building the loop at the descriptor limit makes its wall-clock watch fail with EMFILE; the
    // loop is still built and reports -1 from clockChangeFd.
    outOfDescriptors([&] { loop.emplace(clock); });
    ASSERT_TRUE(loop);

    EXPECT_EQ(loop->clockChangeFd(), -1);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("cannot watch the wall clock (" + std::string(std::strerror(EMFILE))),
              std::string::npos)
        << logged[0];
    bool ran = false;
    // Tasks still run without the wall-clock watch.
    loop->post([&] { ran = true; });
    loop->runUntilIdle();
    EXPECT_TRUE(ran);
}
