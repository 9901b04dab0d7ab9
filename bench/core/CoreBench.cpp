/*
 * Measures three core pieces on their own: storing and flushing a value of about 20 KB through
 * UserDefaults under a temporary root, posting one notification to ten observers, and scheduling
 * and firing ten thousand one-shot timers on a run loop driven by a manual clock. Each benchmark
 * checks its own result and marks the run with an error instead of reporting a figure when a write
 * fails, a post is missed or a timer does not fire.
 */
#include "platform/core/AppPaths.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

namespace {

// About 20 KB of JSON: a login reply with a long list of orders, the largest thing stored.
platform::Value dictionaryOf20KB() {
    platform::Value orders = platform::Value::array();
    // The size is checked before each push, so the loop stops on the first order that takes the
    // dumped list to 20 * 1024 bytes or more; all of this runs before the timed loop.
    for (int i = 0; orders.dump().size() < 20 * 1024; ++i)
        orders.push_back({{"id", std::to_string(1000 + i)},
                          {"address", "北京市朝阳区望京街道" + std::to_string(i) + "号"},
                          {"price", "120.50"},
                          {"status", "1"}});
    return {{"status", 0}, {"msg", "成功"}, {"volist", orders}};
}

void DefaultsSetAndSynchronize20KB(benchmark::State& state) {
    // mkdtemp rewrites the trailing XXXXXX in place, which is why the path is built as a
    // std::string and passed through data().
    std::string folder = (std::filesystem::temp_directory_path() / "pelorin-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    // The root must be set before reload() so that the defaults read from and write to the new
    // folder.
    platform::AppPaths::setRoot(folder);
    auto& defaults = platform::UserDefaults::standard();
    defaults.reload();
    auto value = dictionaryOf20KB();
    for (auto _ : state) {
        // Storing the iteration count makes each iteration store a value that differs from the one
        // before.
        value["status"] = state.iterations();
        defaults.setObject(value, "loginReply");
        if (!defaults.synchronize())
            state.SkipWithError("synchronize failed");
    }
    // Bytes are counted as iterations times the size of the last stored value's dump; the digits
    // of status make that size differ slightly from earlier iterations.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * value.dump().size()));
    std::filesystem::remove_all(folder);
}
BENCHMARK(DefaultsSetAndSynchronize20KB)->Unit(benchmark::kMicrosecond);

void PostToTenObservers(benchmark::State& state) {
    // A center of its own, not defaultCenter(), so the ten observers exist only for this
    // benchmark.
    platform::NotificationCenter center;
    long long received = 0;
    for (int i = 0; i < 10; ++i)
        center.addObserver("refresh", [&](const platform::Notification&) { ++received; });
    platform::Value object = {{"type", "reload"}};
    for (auto _ : state)
        center.post("refresh", object);
    benchmark::DoNotOptimize(received);
    // Each post must reach all ten observers: 1000 iterations must leave received at 10000.
    if (received != 10 * state.iterations())
        state.SkipWithError("observers missed a post");
}
BENCHMARK(PostToTenObservers);

void TenThousandTimersOnTheManualClock(benchmark::State& state) {
    constexpr int kTimers = 10'000;
    for (auto _ : state) {
        // A new loop each iteration, so no timer carries over; the manual clock moves only through
        // advance().
        platform::RunLoop loop(std::make_shared<platform::ManualClock>());
        int fired = 0;
        for (int i = 0; i < kTimers; ++i)
            loop.scheduleTimer(0.001 * (i % 997), false, [&](platform::Timer&) { ++fired; });
        loop.advance(1.0);
        if (fired != kTimers)
            state.SkipWithError("not every timer fired");
    }
    state.SetItemsProcessed(state.iterations() * kTimers);
}
BENCHMARK(TenThousandTimersOnTheManualClock)->Unit(benchmark::kMillisecond);

} // namespace
