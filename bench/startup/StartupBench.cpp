// Process start to the first frame, the app against a floor written for it, alternating in one
// run: in the window (pelorin-worker against a minimal GTK 4 program, on $DISPLAY) and
// headless (pelorin-worker --snapshot against a minimal Pango layout). Each process ends at its
// first frame (PELORIN_EXIT_AT_FIRST_FRAME), so its peak memory is what that frame took.
#include "ProcessStart.h"
#include "platform/core/StartupProbe.h"
#include "platform/device/SessionBus.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

using startupbench::ProcessStart;

// A Debug build with the sanitizers on a loaded machine takes seconds; a hang takes forever.
constexpr double timeoutSeconds = 60;

struct Contest {
    std::vector<std::string> app;
    std::vector<std::string> floor;
    bool needsDisplay;
};

// A folder of the run's own for the app's data, gone afterwards.
class DataFolder {
public:
    DataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pelorin-startup-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~DataFolder() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Both sides see the same environment. Without a session bus the app turns GTK's
// accessibility off rather than let it look for a bus; the floor gets the same.
std::map<std::string, std::string> environmentFor(const std::filesystem::path& data) {
    std::filesystem::create_directories(data / "run");
    std::filesystem::permissions(data / "run", std::filesystem::perms::owner_all);
    std::map<std::string, std::string> environment{{platform::StartupProbe::environmentVariable, "1"},
                                                   {"XDG_DATA_HOME", data.string()},
                                                   {"XDG_RUNTIME_DIR", (data / "run").string()}};
    if (!platform::SessionBus::isConfigured())
        environment.emplace("GTK_A11Y", "none");
    return environment;
}

void compare(benchmark::State& state, const Contest& contest) {
    if (contest.needsDisplay && !std::getenv("DISPLAY")) {
        state.SkipWithError("no $DISPLAY: the window's start needs a display (run under xvfb-run)");
        return;
    }
    DataFolder folder;
    const auto environment = environmentFor(folder.path());
    // The first start makes the app's data folder and fills the file caches; not measured.
    for (const auto* command : {&contest.app, &contest.floor}) {
        const auto warm = ProcessStart::run(*command, environment, timeoutSeconds);
        if (!warm.failure.empty()) {
            state.SkipWithError(("start failed: " + warm.failure).c_str());
            return;
        }
    }
    std::vector<double> app, floor, ratio, appPeak, floorPeak;
    for (auto _ : state) {
        // Alternating which goes first, so neither always follows the other's cache work.
        const bool appFirst = app.size() % 2 == 0;
        ProcessStart::Figures first =
            ProcessStart::run(appFirst ? contest.app : contest.floor, environment, timeoutSeconds);
        ProcessStart::Figures second =
            ProcessStart::run(appFirst ? contest.floor : contest.app, environment, timeoutSeconds);
        const auto& a = appFirst ? first : second;
        const auto& f = appFirst ? second : first;
        const std::string failure = a.failure.empty() ? f.failure : a.failure;
        if (!failure.empty()) {
            state.SkipWithError(("start failed: " + failure).c_str());
            return;
        }
        state.SetIterationTime(a.seconds);
        app.push_back(a.seconds);
        floor.push_back(f.seconds);
        ratio.push_back(a.seconds / f.seconds);
        appPeak.push_back(a.peakMB);
        floorPeak.push_back(f.peakMB);
    }
    state.counters["app_ms"] = median(app) * 1000;
    state.counters["floor_ms"] = median(floor) * 1000;
    state.counters["median_ratio"] = median(ratio);
    state.counters["app_peak_MB"] = median(appPeak);
    state.counters["floor_peak_MB"] = median(floorPeak);
}

void WindowStartToFirstPaintedFrame(benchmark::State& state) {
    compare(state, {{PELORIN_WORKER_EXECUTABLE}, {PELORIN_WINDOW_FLOOR}, true});
}
BENCHMARK(WindowStartToFirstPaintedFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void HeadlessStartToFirstLaidOutFrame(benchmark::State& state) {
    DataFolder folder;
    const std::string picture = (folder.path() / "never-written.png").string();
    compare(state, {{PELORIN_WORKER_EXECUTABLE, "--snapshot", picture}, {PELORIN_HEADLESS_FLOOR}, false});
}
BENCHMARK(HeadlessStartToFirstLaidOutFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
