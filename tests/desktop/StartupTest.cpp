// The real app's start as the start-up benchmark sees it: asked to, it ends at its first frame
// and says so; and neither start maps WebKit, which only a web page opening loads.
#include "DisplayTools.h"
#include "WorkerProcess.h"
#include "platform/core/StartupProbe.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/testing/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>

using desktoptest::WorkerProcess;
using platform::StartupProbe;

namespace {

struct StartCase {
    const char* name;
    std::vector<std::string> arguments; // "PICTURE" stands for a file in the data folder
    bool needsDisplay;
    std::string_view frame;
    const char* alwaysMapped; // a library the start cannot do without: shows the loader's log is read
};

// Names the case in test listings instead of its bytes.
void PrintTo(const StartCase& start, std::ostream* out) {
    *out << start.name;
}

// The dynamic loader's log of every object the process mapped (LD_DEBUG=files).
std::string loaderLog(const std::filesystem::path& folder) {
    std::stringstream text;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("loader.", 0) == 0)
            text << std::ifstream(entry.path()).rdbuf();
    return text.str();
}

class StartToFirstFrame : public ::testing::TestWithParam<StartCase> {};

} // namespace

TEST_P(StartToFirstFrame, EndsThereSaysSoAndMapsNoWebKit) {
    const StartCase& start = GetParam();
    if (WorkerProcess::executable().empty())
        GTEST_SKIP() << "pelorin-worker is not part of this build";
    std::unique_ptr<desktoptest::DisplayLock> display;
    if (start.needsDisplay) {
        if (!platform::DesktopHost::hasDisplay())
            GTEST_SKIP() << "no display: run under xvfb-run (scripts/test does)";
        display = std::make_unique<desktoptest::DisplayLock>();
    }
    platform::testing::TemporaryFolder data;
    const std::filesystem::path folder = data.path();
    const auto picture = folder / "first.png";
    std::filesystem::create_directories(folder / "run");
    std::filesystem::permissions(folder / "run", std::filesystem::perms::owner_all);
    std::vector<std::string> command{"env",
                                     std::string(StartupProbe::environmentVariable) + "=1",
                                     "XDG_DATA_HOME=" + folder.string(),
                                     "XDG_RUNTIME_DIR=" + (folder / "run").string(),
                                     "LD_DEBUG=files",
                                     "LD_DEBUG_OUTPUT=" + (folder / "loader").string(),
                                     WorkerProcess::executable()};
    for (const auto& argument : start.arguments)
        command.push_back(argument == "PICTURE" ? picture.string() : argument);

    const auto result = desktoptest::runCommand(command, 120);

    EXPECT_TRUE(result.ok) << "no exit status 0 of its own";
    EXPECT_EQ(result.output, std::string(StartupProbe::marker) + std::string(start.frame) + "\n");
    EXPECT_FALSE(std::filesystem::exists(picture)) << "it ran on past its first frame";
    const std::string mapped = loaderLog(folder);
    EXPECT_NE(mapped.find(start.alwaysMapped), std::string::npos);
    EXPECT_EQ(mapped.find("libwebkitgtk"), std::string::npos);
    EXPECT_EQ(mapped.find("libjavascriptcoregtk"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, StartToFirstFrame,
    ::testing::Values(StartCase{"Window", {}, true, StartupProbe::painted, "libgtk-4"},
                      StartCase{
                          "Snapshot", {"--snapshot", "PICTURE"}, false, StartupProbe::laidOut, "libcairo"}),
    [](const auto& info) { return std::string(info.param.name); });
