/*
 * Checks SoakWitness, which tallies what the app does for each push between begin and end and
 * judges it against the Expected values given at begin. Each case marks push 7001 as sent on a
 * fresh witness, replays one way of handling it, and compares the lost, duplicated and fault
 * counts. Notice posts and sounds made outside a begin/end pair must be charged to no push.
 */
#include "tools/soak/SoakWitness.h"

#include "common/TRVNNames.h"
#include "platform/core/NotificationCenter.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using platform::Value;

// Posts the grab-single refresh notice, which the witness tallies as a refresh for the open push.
void postRefresh() {
    platform::NotificationCenter::defaultCenter().post(notice::grabSingle,
                                                       Value{{notice::typeKey, notice::refresh}});
}

// What the app does for one new-order push, as the handler in AppDelegate does it.
void handled(SoakWitness& witness, bool active, SoakWitness::Expected expected = {true, true, 60}) {
    // Expected defaults to {true, true, 60}. An active push plays the tone, the file and the
    // vibration, while a background push plays nothing and ends with 60 ringing left pending.
    witness.begin("7001", active, expected);
    if (active) {
        witness.playAlertTone();
        witness.playFile("NewServiceOrders.wav");
        witness.vibrate();
    }
    postRefresh();
    // end's argument is the ringing series still pending: 0 when active and 60 in the background,
    // which matches the third Expected value.
    witness.end(active ? 0 : 60);
}

// A push handled in the background with the given notice posts and ringing series left pending.
void inBackground(SoakWitness& witness, int refreshes, int ringing) {
    witness.begin("7001", false, {true, true, 60});
    // Each extra refresh past the first counts as a duplicate.
    for (int i = 0; i < refreshes; ++i)
        postRefresh();
    witness.end(ringing);
}

TEST(SoakWitness, APushHandledOnceAsTheAppShouldIsNoFaultAndEveryOtherWayIsOne) {
    struct Case {
        const char* name;
        std::function<void(SoakWitness&)> act;
        int lost;
        int duplicated;
        int faults;
    };
    // Each row gives lost, duplicated and fault counts. For example, handling twice gives 0 lost,
    // 1 duplicated and 1 fault, and a series cut to 59 of an expected 60 gives one fault.
    const std::vector<Case> cases{
        {"active: tone, sound, vibration, one refresh", [](SoakWitness& w) { handled(w, true); }, 0, 0, 0},
        {"background: sixty ringing, one refresh", [](SoakWitness& w) { handled(w, false); }, 0, 0, 0},
        {"never handled", [](SoakWitness&) {}, 1, 0, 1},
        {"handled twice",
         [](SoakWitness& w) {
             handled(w, true);
             handled(w, true);
         },
         0, 1, 1},
        {"two refreshes for one push", [](SoakWitness& w) { inBackground(w, 2, 60); }, 0, 1, 1},
        {"active and silent",
         [](SoakWitness& w) {
             w.begin("7001", true, {true, false, 60});
             postRefresh();
             w.end(0);
         },
         0, 0, 1},
        {"a tone with the sound switched off",
         [](SoakWitness& w) {
             handled(w, true, {false, true, 60});
         },
         0, 0, 1},
        {"background with a series cut short", [](SoakWitness& w) { inBackground(w, 1, 59); }, 0, 0, 1},
        // Nobody logged in: the push is taken and left alone.
        {"logged out: nothing rings, refreshes or is scheduled",
         [](SoakWitness& w) {
             // A fourth Expected field of false, with 0 ringing, means logged out, so doing
             // nothing is the correct outcome.
             w.begin("7001", true, {true, true, 0, false});
             w.end(0);
         },
         0, 0, 0},
        {"logged out and ringing as if somebody were",
         [](SoakWitness& w) {
             handled(w, true, {true, true, 0, false});
         },
         0, 0, 3}, // the refresh, the sounds and the vibration
    };
    for (const auto& c : cases) {
        SoakWitness witness;
        // Registering the push as sent is what makes a case that never calls begin count as lost.
        witness.sent("7001");
        c.act(witness);
        EXPECT_EQ(witness.lost(), c.lost) << c.name;
        EXPECT_EQ(witness.duplicated(), c.duplicated) << c.name;
        EXPECT_EQ(static_cast<int>(witness.faults().size()), c.faults) << c.name;
    }
}

TEST(SoakWitness, WhatTheAppDoesOutsideAPushIsNotPutOnAnyPush) {
    SoakWitness witness;
    witness.sent("7001");
    postRefresh(); // a login's refresh, before the push comes
    handled(witness, true);
    witness.playAlertTone();
    postRefresh();
    EXPECT_TRUE(witness.faults().empty());
    // Only the refresh between begin and end counts. The earlier post, the later post and the
    // extra tone add neither a refresh nor a fault.
    EXPECT_EQ(witness.tallies().at("7001").refreshes, 1);
}

} // namespace
