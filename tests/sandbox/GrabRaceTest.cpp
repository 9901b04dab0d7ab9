/*
 * Races two workers for the same open order on two threads, each claiming with checkOrder and then
 * asking getRushResult. The test expects exactly one winner, a refusal with a message for the
 * loser, and the order gone from the open list. A second test follows one order into the winner's
 * own list and checks that a claim made after the order is taken gets refused.
 */
#include "SandboxTest.h"

#include <thread>

using platform::Value;

// Two workers grab the same open order at once, as the app does: claim, then ask for
// the outcome. Exactly one wins; the other's outcome is refused.
TEST_F(SandboxTest, GrabRaceHasOneWinnerAndRefusesTheLosersResult) {
    // Five open orders, each raced on fresh threads.
    for (const char* orderId : {"5001", "5005", "5007", "5010", "5012"}) {
        SCOPED_TRACE(orderId);
        const std::string workers[2] = {kDemoId, kOtherId};
        Value claims[2];
        Value results[2];
        std::thread racers[2];
        for (int i = 0; i < 2; ++i) {
            // Both threads share the arrays by reference, but each writes only its own index i,
            // which is captured by value.
            racers[i] = std::thread([&, i] {
                const Fields claim = {
                    {"workerid", workers[i]}, {"orderid", orderId}, {"lng", ""}, {"lat", ""}};
                claims[i] = postForm(server.url(api::checkOrder), claim).json();
                results[i] =
                    postForm(server.url(api::getRushResult), {{"workerid", workers[i]}, {"id", orderId}})
                        .json();
            });
        }
        for (std::thread& racer : racers) {
            racer.join();
        }
        // Each true comparison counts as 1, so winners is 0, 1 or 2.
        const int winners = (results[0]["status"] == 0) + (results[1]["status"] == 0);
        ASSERT_EQ(winners, 1) << results[0].dump() << results[1].dump();
        const int winner = results[0]["status"] == 0 ? 0 : 1;
        EXPECT_EQ(claims[winner]["status"], 0);
        EXPECT_FALSE(results[1 - winner].value("msg", "").empty());

        // The winner's order must be gone from both pages of the open list (list "0").
        bool stillOpen = false;
        for (const char* page : {"0", "1"}) {
            const Value list = orders(kDemoId, kDemoPassword, "0", page)["volist"];
            for (const Value& order : list) {
                stillOpen = stillOpen || order["id"] == orderId;
            }
        }
        EXPECT_FALSE(stillOpen);
    }
}

TEST_F(SandboxTest, WonOrderJoinsTheWinnersListAwaitingTheNextStep) {
    ASSERT_EQ(call(api::checkOrder, {{"workerid", kDemoId}, {"orderid", "5003"}})["status"], 0);
    ASSERT_EQ(call(api::getRushResult, {{"workerid", kDemoId}, {"id", "5003"}})["status"], 0);
    // After winning, the order sits in the winner's own list with status "1".
    const Value order = ownOrder("5003");
    ASSERT_TRUE(order.is_object());
    EXPECT_EQ(order["status"], "1");
    // A claim that comes after the order went to someone else is refused outright.
    EXPECT_NE(call(api::checkOrder, {{"workerid", kOtherId}, {"orderid", "5014"}})["status"], 0);
}
