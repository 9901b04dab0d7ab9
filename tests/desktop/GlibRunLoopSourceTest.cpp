/*
 * Builds a RunLoop, wraps it in a GlibRunLoopSource, and drives it only by spinning GLib's default
 * context. Posted work, a timer, a pipe descriptor and a task from another thread must each run in
 * the expected order. The source's turn counter must stay flat while nothing is due.
 */
#include "platform/desktop/GlibRunLoopSource.h"

#include "DisplayTools.h"
#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

using namespace platform;

// GLib's loop alone runs the app's posted work, timers, descriptors and work from other
// threads, and sleeps in between.
TEST(GlibRunLoopSource, GlibRunsPostedWorkTimersDescriptorsAndForeignTasksAndSleepsInBetween) {
    RunLoop loop;
    GlibRunLoopSource source(loop);
    std::vector<std::string> seen;
    loop.post([&] { seen.push_back("posted"); });
    loop.after(0.05, [&] { seen.push_back("timer"); });
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    int watch = loop.watch(pipe[0], POLLIN, [&](int fd, short) {
        char c;
        EXPECT_EQ(read(fd, &c, 1), 1);
        seen.push_back("descriptor");
    });

    // The pipe is still unwritten, so only two entries can appear: the post, then the 0.05 s
    // timer.
    EXPECT_TRUE(desktoptest::spinUntil([&] { return seen.size() == 2; }, 2));
    EXPECT_EQ(seen, (std::vector<std::string>{"posted", "timer"}));

    const unsigned long idleTurns = source.turns();
    desktoptest::spin(0.3);
    // An unchanged count across 0.3 s shows GLib slept instead of polling the loop over and over.
    EXPECT_EQ(source.turns(), idleTurns) << "nothing to do: no turns";

    ASSERT_EQ(write(pipe[1], "x", 1), 1);
    EXPECT_TRUE(desktoptest::spinUntil([&] { return seen.size() == 3; }, 2));
    // Joined before spinning, so the task is already queued when the spin below must pick it up.
    std::thread([&] { loop.postFromAnyThread([&] { seen.push_back("foreign"); }); }).join();
    EXPECT_TRUE(desktoptest::spinUntil([&] { return seen.size() == 4; }, 2));
    EXPECT_EQ(seen[2], "descriptor");
    EXPECT_EQ(seen[3], "foreign");

    // A descriptor added between waits is polled from the next wait on.
    loop.unwatch(watch);
    int other[2];
    ASSERT_EQ(::pipe(other), 0);
    loop.watch(other[0], POLLIN, [&](int fd, short) {
        char c;
        EXPECT_EQ(read(fd, &c, 1), 1);
        seen.push_back("second");
    });
    // One wait passes before the write, so the new descriptor must be picked up by a later wait.
    desktoptest::spin(0.05);
    ASSERT_EQ(write(other[1], "y", 1), 1);
    EXPECT_TRUE(desktoptest::spinUntil([&] { return seen.size() == 5; }, 2));
    for (int fd : {pipe[0], pipe[1], other[0], other[1]})
        close(fd);
}
