/*
 * Tests NotificationCenter. post calls the observers registered for that name at once, in
 * registration order, and passes the posted object. Removing an observer during a post takes
 * effect for the rest of that post. Observers tied to an owner shared_ptr go silent once the owner
 * is destroyed, and removing by owner pointer takes all of that owner's observers. An observer
 * given a sender is called only for posts from that sender.
 */
#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

TEST(NotificationCenterTest, DeliversSynchronouslyInRegistrationOrderByName) {
    NotificationCenter center;
    std::vector<std::string> calls;
    center.addObserver(
        "A", [&](const Notification& n) { calls.push_back("first:" + textForKey(n.object, "type")); });
    center.addObserver("B", [&](const Notification&) { calls.push_back("other"); });
    center.addObserver("A", [&](const Notification&) { calls.push_back("second"); });
    center.post("A", {{"type", "reload"}});
    EXPECT_EQ(calls, (std::vector<std::string>{"first:reload", "second"}));
}

TEST(NotificationCenterTest, ObserverRemovedDuringAPostIsNotCalledAfterwards) {
    NotificationCenter center;
    std::vector<int> calls;
    // The token is declared before the first lambda, which captures it by reference. It receives
    // its value on registration, before any post happens.
    NotificationCenter::Token second = 0;
    center.addObserver("A", [&](const Notification&) {
        calls.push_back(1);
        center.removeObserver(second);
    });
    second = center.addObserver("A", [&](const Notification&) { calls.push_back(2); });
    center.post("A");
    center.post("A");
    // The second observer never runs, not even in the first post, which was already under way when
    // it was removed.
    EXPECT_EQ(calls, (std::vector<int>{1, 1}));
    EXPECT_EQ(center.observerCount(), 1u);
}

TEST(NotificationCenterTest, DestroyedOwnerIsNeverCalledAndOwnerRemovalTakesAllItsObservers) {
    NotificationCenter center;
    int calls = 0;
    auto owner = std::make_shared<int>(1);
    auto other = std::make_shared<int>(2);
    center.addObserver(
        "A", [&](const Notification&) { calls += 1; }, owner);
    center.addObserver(
        "B", [&](const Notification&) { calls += 10; }, owner);
    center.addObserver(
        "A", [&](const Notification&) { calls += 100; }, other);
    // Destroying the owner silences both its "A" and "B" observers, so only the other owner's 100
    // is counted.
    owner.reset();
    center.post("A");
    center.post("B");
    EXPECT_EQ(calls, 100);
    center.removeObserver(other.get());
    center.post("A");
    EXPECT_EQ(calls, 100);
    // By now the destroyed owner's two entries are not counted either.
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST(NotificationCenterTest, SenderFilterMatchesOnlyThatPoster) {
    NotificationCenter center;
    int me = 0, someoneElse = 0;
    int filtered = 0, any = 0;
    center.addObserver(
        "A", [&](const Notification&) { ++filtered; }, {}, &me);
    center.addObserver("A", [&](const Notification&) { ++any; });
    // The fourth argument to post is the sender. Posting from someoneElse skips the filtered
    // observer, while the unfiltered one runs for both posts.
    center.post("A", {}, {}, &someoneElse);
    center.post("A", {}, {}, &me);
    EXPECT_EQ(filtered, 1);
    EXPECT_EQ(any, 2);
}
