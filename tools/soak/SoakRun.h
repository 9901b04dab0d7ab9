#pragma once

#include "app/HeadlessDriver.h"
#include "platform/core/Value.h"
#include "tools/soak/SoakWitness.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class AppDelegate;

namespace platform {
class Timer;
namespace testing {
class SandboxServer;
class TemporaryFolder;
} // namespace testing
} // namespace platform

// The app headless, on the real clock, against a stand-in server of its own, in rounds of what a
// worker does all day: grab the top order and see its success screen, page through the orders
// tab, look at the mine tab, go to the background and come back, and every few rounds log out
// and in again. New orders are pushed through the push socket all the while. It samples memory
// and the live views, timers and requests, and checks every push against what the app did.
class SoakRun {
public:
    struct Options {
        double seconds = 60;
        double pushEvery = 5;
        double sampleEvery = 60;
        int loginEvery = 3;
        double backgroundSeconds = 3;
    };
    struct Counts {
        long views = 0;
        std::size_t timers = 0;
        long requests = 0;
        long tasks = 0;
        bool operator==(const Counts&) const = default;
    };

    explicit SoakRun(Options options);
    ~SoakRun();
    SoakRun(const SoakRun&) = delete;
    SoakRun& operator=(const SoakRun&) = delete;

    // 0 when nothing leaked and every push was handled once as it should be, 1 when not, 2 when
    // the run could not start. The report goes to stdout.
    int run();

    // The app's and the platform's: the run's own timers are left out.
    Counts countsNow() const;
    // The counts once they have stayed the same for a moment, or after a while.
    Counts steadyCounts();
    // Resident memory of this process in KiB, from /proc.
    static long residentKiB();
    // The stand-in server's seed with orders all of one shape, so that a list shows as many
    // cards at the end as at the start and a count of views can be compared.
    static platform::Value uniformSeed(const platform::Value& seed);
    // The order every push brings: the shape of the seed's.
    static platform::Value pushedOrder(const platform::Value& seed);

private:
    struct Sample {
        double at;
        long rssKiB;
        Counts counts;
    };
    bool startUp();
    bool logIn();
    bool logOut();
    // One round of the day; false, with the step in `failedStep_`, when a screen did not follow.
    bool round(int number);
    bool grabTopOrder();
    bool browseOrders();
    bool visitBackground();
    bool step(const char* name, bool ok);
    // Back on the grab tab with the network quiet.
    bool checkpoint();
    void sendPush();
    void handlePush(const platform::Value& payload);
    int ringingPending() const;
    void sample();
    double elapsed() const;
    int report(bool leaked, const std::vector<std::string>& faults) const;

    Options options_;
    HeadlessDriver driver_;
    std::unique_ptr<platform::testing::TemporaryFolder> folder_;
    std::unique_ptr<platform::testing::SandboxServer> server_;
    std::shared_ptr<AppDelegate> delegate_;
    std::shared_ptr<SoakWitness> witness_;
    std::shared_ptr<platform::Timer> pushTimer_;
    std::shared_ptr<platform::Timer> sampleTimer_;
    platform::Value order_;
    std::string account_;
    std::string password_;
    double startedAt_ = 0;
    int rounds_ = 0;
    int logins_ = 0;
    int pushesActive_ = 0;
    int pushesBackground_ = 0;
    std::vector<std::string> sendFailures_;
    std::string failedStep_;
    std::vector<Sample> samples_;
    Counts start_;
    Counts end_;
};
