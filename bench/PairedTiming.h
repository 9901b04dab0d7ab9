#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

// Times a floor and the work measured against it in every iteration, alternating which goes
// first, so both meet the same machine: on a shared machine, two benchmarks run seconds apart
// can differ by half from load alone. Reports each one's median (counters FLOOR and MEASURED,
// in units of `scale` per second) and the median of the per-iteration ratios (`median_ratio`).
// Either side returns false when its work failed.
template <class Floor, class Measured>
void timePairs(benchmark::State& state, Floor floor, Measured measured, const std::string& floorName,
               const std::string& measuredName, double scale) {
    std::vector<double> floors, measures, ratios;
    bool ok = true;
    auto secondsOf = [&ok](auto& work) {
        const auto start = std::chrono::steady_clock::now();
        ok = work() && ok;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    bool measuredFirst = false;
    for (auto _ : state) {
        double measuredTime = measuredFirst ? secondsOf(measured) : 0;
        const double floorTime = secondsOf(floor);
        if (!measuredFirst)
            measuredTime = secondsOf(measured);
        measuredFirst = !measuredFirst;
        floors.push_back(floorTime);
        measures.push_back(measuredTime);
        ratios.push_back(measuredTime / floorTime);
    }
    if (!ok)
        state.SkipWithError("the work failed");
    auto median = [](std::vector<double> v) {
        if (v.empty())
            return 0.0;
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    state.counters["median_ratio"] = median(ratios);
    state.counters[floorName] = median(floors) * scale;
    state.counters[measuredName] = median(measures) * scale;
    if (!floors.empty()) {
        state.counters[floorName + "_max"] = *std::max_element(floors.begin(), floors.end()) * scale;
        state.counters[measuredName + "_max"] = *std::max_element(measures.begin(), measures.end()) * scale;
    }
}
