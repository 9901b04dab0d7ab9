// The real app against the stand-in server: in a window driven by xdotool, and on the tour.
#include "../sandbox/HttpClient.h"
#include "DisplayTools.h"
#include "WorkerProcess.h"
#include "common/TRVNNames.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/testing/CommaDecimalLocale.h"
#include "platform/testing/SandboxServer.h"
#include "platform/testing/TemporaryFolder.h"
#include "platform/ui/Size.h"

#include <algorithm>
#include <cairo.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <sstream>

using desktoptest::Rgb;
using desktoptest::WindowPixels;
using desktoptest::WorkerProcess;

namespace {

const std::string demoAccount = "13811112222";
const std::string demoPassword = "pelorin123";
const Rgb themeRed{252, 64, 77};

// Where things are on the 375 × 667 screen, in points (= pixels on a display of scale 1): the
// login screen's red band under the navigation bar, its two rows and its button, and the
// bottom bar of the tabs.
constexpr int bandY = 120;
constexpr int accountY = 228;
constexpr int passwordY = 288;
constexpr int loginButtonY = 348;
constexpr int fieldX = 250;
constexpr int bottomBarTop = 617;

// How many pixels of a rectangle have about the colour.
int count(const WindowPixels& shot, int x0, int y0, int x1, int y1, Rgb colour) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += shot.at(x, y).near(colour, 12) ? 1 : 0;
    return n;
}

// GLib's and GTK's criticals are faults of ours even when the app carries on; so is reaching
// for a session bus that is not there (GDBus then tries to start one).
void expectACleanRun(const WorkerProcess& app) {
    const std::string errors = app.errorOutput();
    for (const char* fault : {"-CRITICAL", "Unable to acquire session bus"})
        EXPECT_EQ(errors.find(fault), std::string::npos) << fault << " in:\n" << errors;
}

bool haveApp() {
    return !WorkerProcess::executable().empty();
}

// The real app in a window on the display, against a fresh stand-in server and data folder.
class WorkerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveApp())
            GTEST_SKIP() << "pelorin-worker or pelorin-sandbox is not part of this build";
        if (!platform::DesktopHost::hasDisplay())
            GTEST_SKIP() << "no display: run under xvfb-run (scripts/test does)";
        if (!desktoptest::haveProgram("xdotool"))
            GTEST_SKIP() << "xdotool is missing: scripts/deps installs it";
        display = std::make_unique<desktoptest::DisplayLock>();
        server.start();
    }
    // Starts the app and waits for its window; 0 when it never showed.
    unsigned long open(std::vector<std::string> arguments,
                       std::map<std::string, std::string> environment = {}) {
        arguments.insert(arguments.end(), {"-HOST_SET", server.host()});
        app = std::make_unique<WorkerProcess>(data.path(), arguments, environment);
        if (!app->started())
            return 0;
        auto found = desktoptest::runCommand(
            {"xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(app->pid())}, 60);
        return found.ok ? std::stoul(found.output) : 0;
    }

    std::vector<int> quoteTwelveAndAHalf(const std::map<std::string, std::string>& environment);
    void click(unsigned long window, int x, int y) {
        ASSERT_TRUE(desktoptest::runCommand({"xdotool", "mousemove", "--window", std::to_string(window),
                                             std::to_string(x), std::to_string(y), "click", "1"})
                        .ok);
        desktoptest::spin(0.3);
    }
    void type(const std::string& text) {
        ASSERT_TRUE(desktoptest::runCommand({"xdotool", "type", "--delay", "30", text}).ok);
        desktoptest::spin(0.2);
    }
    // Fills the login form as the demo worker and taps the button.
    void logIn(unsigned long window) {
        click(window, fieldX, accountY);
        type(demoAccount);
        click(window, fieldX, passwordY);
        type(demoPassword);
        click(window, fieldX, loginButtonY);
    }
    // Whether the tabs came up after logging in: the login screen gone and the bottom bar's grab
    // item red. The login band alone will not do: it dims under the loading cover while the
    // login screen is still on top, and a click then lands on that screen.
    bool tabsCameUp(unsigned long window) {
        return desktoptest::spinUntil(
                   [&] {
                       const auto now = WindowPixels::capture(window);
                       return !now.at(20, bandY).near(themeRed) &&
                              count(now, 0, bottomBarTop, 125, 667, themeRed) > 20;
                   },
                   30) &&
               desktoptest::untilStill(window); // the keyboard slides away over the tab bar
    }

    std::unique_ptr<desktoptest::DisplayLock> display;
    platform::testing::SandboxServer server;
    platform::testing::TemporaryFolder data;
    std::unique_ptr<WorkerProcess> app;
};

} // namespace

TEST_F(WorkerWindow, LogsInThroughTheWindowAndShowsTheGrabTab) {
    const unsigned long window = open({});
    ASSERT_NE(window, 0u) << "the app's window never showed";
    auto shot = [&] { return WindowPixels::capture(window); };
    ASSERT_TRUE(desktoptest::spinUntil([&] { return shot().at(20, bandY).near(themeRed); }, 30))
        << "the login screen never showed";
    const auto first = shot();
    ASSERT_EQ(first.width(), 375);
    ASSERT_EQ(first.height(), 667);

    logIn(window);

    // The login screen goes and the root container shows the grab tab: the first item of the
    // bottom bar in the theme's red, the others grey.
    EXPECT_TRUE(desktoptest::spinUntil(
        [&] {
            const auto now = shot();
            return !now.at(20, bandY).near(themeRed) &&
                   count(now, 0, bottomBarTop, 125, 667, themeRed) > 20 &&
                   count(now, 125, bottomBarTop, 375, 667, themeRed) == 0;
        },
        30))
        << "the grab tab never came up after logging in";
    EXPECT_EQ(app->stop(), 0) << "SIGTERM takes the app's own way out\n" << app->errorOutput();
    expectACleanRun(*app);
}

// The top of the first red grab button under `top`: a run of red at least 30 pixels high at
// both ends of a card's width (the placeholder's picture is narrower); -1 when none.
int firstGrabButton(const WindowPixels& shot, int top) {
    int run = 0;
    for (int y = top; y < bottomBarTop; ++y) {
        const bool red = shot.at(40, y).near(themeRed, 12) && shot.at(335, y).near(themeRed, 12);
        run = red ? run + 1 : 0;
        if (run == 30)
            return y - 29;
    }
    return -1;
}

TEST_F(WorkerWindow, GoesOnDutySeesTheOpenOrdersAndGrabsOneByMouse) {
    const unsigned long window = open({});
    ASSERT_NE(window, 0u) << "the app's window never showed";
    auto shot = [&] { return WindowPixels::capture(window); };
    ASSERT_TRUE(desktoptest::spinUntil([&] { return shot().at(20, bandY).near(themeRed); }, 30));
    // Worker 1002 of the stand-in server starts off duty.
    click(window, fieldX, accountY);
    type("13933334444");
    click(window, fieldX, passwordY);
    type("lijianguo88");
    click(window, fieldX, loginButtonY);
    ASSERT_TRUE(tabsCameUp(window)) << "the tabs never came up after logging in";

    // Off duty the placeholder covers the list: no red grab button anywhere under the bar.
    constexpr int listTop = 64;
    constexpr int buttonX = 187;
    desktoptest::spin(1.0);
    EXPECT_EQ(firstGrabButton(shot(), listTop), -1) << "no card while off duty";

    // The duty switch sits at the left of the navigation bar.
    click(window, 40, 42);
    int button = -1;
    ASSERT_TRUE(desktoptest::spinUntil([&] { return (button = firstGrabButton(shot(), listTop)) >= 0; }, 30))
        << "no open order's grab button showed after going on duty";
    // The list may still be settling (the refresh header closing): click where the button rests.
    ASSERT_TRUE(desktoptest::spinUntil(
        [&] {
            const int before = button;
            desktoptest::spin(0.5);
            return (button = firstGrabButton(shot(), listTop)) >= 0 && button == before;
        },
        30))
        << "the open orders never came to rest";

    click(window, buttonX, button + 15);
    // Five seconds after the claim's reply the result comes, and the success screen is pushed
    // over the tabs, their bottom bar with its red item included (a lost-order card would leave
    // the bar in sight).
    EXPECT_TRUE(
        desktoptest::spinUntil([&] { return count(shot(), 0, bottomBarTop, 375, 667, themeRed) == 0; }, 30))
        << "the success screen never came up after the grab";
    EXPECT_EQ(app->stop(), 0) << app->errorOutput();
    expectACleanRun(*app);
}

TEST_F(WorkerWindow, TheOrdersTabsPagesSwitchByClicksAndAnOrderOpens) {
    const unsigned long window = open({});
    ASSERT_NE(window, 0u) << "the app's window never showed";
    auto shot = [&] { return WindowPixels::capture(window); };
    ASSERT_TRUE(desktoptest::spinUntil([&] { return shot().at(20, bandY).near(themeRed); }, 30));
    logIn(window);
    ASSERT_TRUE(tabsCameUp(window)) << "the tabs never came up after logging in";

    // The strip of titles under the 64-point bar: four titles 93.75 points wide, the red
    // underline of the selected one on the strip's last line.
    constexpr int titleY = 84;
    constexpr int underlineY = 103;
    constexpr double titleWidth = 375.0 / 4;
    click(window, 187, 642);
    for (int page : {2, 1, 3, 0}) {
        const int left = static_cast<int>(page * titleWidth);
        click(window, left + 46, titleY);
        EXPECT_TRUE(desktoptest::spinUntil(
            [&] {
                const auto now = shot();
                return count(now, left, underlineY, left + 90, underlineY + 1, themeRed) > 80 &&
                       count(now, 0, underlineY, 375, underlineY + 1, themeRed) < 100;
            },
            15))
            << "the underline never came under title " << page;
    }
    // The first order's card, under its 54-point header; the detail covers the strip.
    desktoptest::spin(2);
    click(window, 187, 104 + 54 + 30);
    EXPECT_TRUE(desktoptest::spinUntil(
        [&] { return count(shot(), 0, underlineY, 375, underlineY + 1, themeRed) == 0; }, 15))
        << "the order's detail never opened";
    EXPECT_EQ(app->stop(), 0) << app->errorOutput();
    expectACleanRun(*app);
}

// GTK sets the process locale from the environment; the position the app keeps and sends is
// still written with a point.
TEST_F(WorkerWindow, UnderACommaDecimalLocaleThePositionIsKeptWithAPoint) {
    const auto comma = platform::testing::CommaDecimalLocale::environment();
    ASSERT_FALSE(comma.empty()) << "no comma-decimal locale could be had";
    const unsigned long window = open({"--location", "39.98,116.4"}, comma);
    ASSERT_NE(window, 0u) << "the app's window never showed";
    const std::string defaults = data.path() + "/pelorin-worker/Library/Preferences/defaults.json";
    std::string kept;
    EXPECT_TRUE(desktoptest::spinUntil(
        [&] {
            std::ifstream file(defaults);
            std::stringstream text;
            text << file.rdbuf();
            kept = text.str();
            return kept.find(R"("lat":)") != std::string::npos;
        },
        30))
        << "no position was kept";
    EXPECT_NE(kept.find(R"({"lat":"39.980000","long":"116.400000"})"), std::string::npos) << kept;
    EXPECT_EQ(app->stop(), 0) << app->errorOutput();
    expectACleanRun(*app);
}

TEST_F(WorkerWindow, ClosingWhileTheLoginScreenComesUpEndsCleanly) {
    // A small screen at scale 2: the window is twice the points in pixels.
    const unsigned long window = open({"--screen", "320x568"}, {{"GDK_SCALE", "2"}});
    ASSERT_NE(window, 0u) << "the app's window never showed";
    const auto size = desktoptest::windowSize(window);
    EXPECT_EQ(size.width, 640);
    EXPECT_EQ(size.height, 1136);
    // The login screen is still on its way in: its animation's timer, holding the screen, is
    // pending when the process ends, and must not outlive what the screen's teardown needs.
    EXPECT_EQ(app->stop(), 0) << app->errorOutput();
    expectACleanRun(*app);
}

namespace {

struct Png {
    int width = 0, height = 0, colours = 0;
    // Dark pixels (text) between the status bar and the bottom 44 points, where a page shows.
    int inkOnThePage = 0;
};

// Size and number of distinct colours (a blank picture has one).
Png readPng(const std::string& path) {
    Png png;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        png.width = cairo_image_surface_get_width(surface);
        png.height = cairo_image_surface_get_height(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        std::set<std::uint32_t> colours;
        for (int y = 0; y < png.height; y += 3)
            for (int x = 0; x < png.width; x += 3)
                colours.insert(*reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4));
        png.colours = static_cast<int>(colours.size());
        for (int y = 24 * 2; y < png.height - 44 * 2; ++y)
            for (int x = 0; x < png.width; ++x) {
                const std::uint32_t argb = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
                const int r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
                png.inkOnThePage += r < 100 && g < 100 && b < 100 ? 1 : 0;
            }
    }
    cairo_surface_destroy(surface);
    return png;
}

} // namespace

// The tour on each phone screen: every step on its own screen, every label's text whole.
// One phone screen: its name on the command line and its size in points. Printed by its name, so
// the test's name in ctest is the same in every build.
struct TourScreen {
    const char* name;
    platform::Size points;
    friend void PrintTo(const TourScreen& screen, std::ostream* out) { *out << screen.name; }
};

class WorkerTour : public ::testing::TestWithParam<TourScreen> {};

TEST_P(WorkerTour, playsTheMainRoadAndWritesAPictureOfEachStep) {
    const auto [screen, points] = GetParam();
    if (!haveApp())
        GTEST_SKIP() << "pelorin-worker or pelorin-sandbox is not part of this build";
    platform::testing::SandboxServer server;
    server.start();
    platform::testing::TemporaryFolder data;
    const std::string tour = data.file("tour");
    // As scripts/run starts it: the stand-in server's home page is the provider's.
    WorkerProcess app(
        data.path(),
        {"--tour", tour, "--screen", screen, "-HOST_SET", server.host(), "-PROVIDER_HOME", server.url()},
        {{"PELORIN_TOUR_ACCOUNT", demoAccount}, {"PELORIN_TOUR_PASSWORD", demoPassword}});
    ASSERT_TRUE(app.started());
    EXPECT_EQ(app.wait(180), 0) << "every step as expected\n" << app.errorOutput();
    // The pictures and the transcript show the worker's data (the phone number among it).
    using std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(tour).permissions(), perms::owner_all);
    for (const auto& entry : std::filesystem::directory_iterator(tour))
        EXPECT_EQ(entry.status().permissions(), perms::owner_read | perms::owner_write) << entry.path();
    expectACleanRun(app);

    std::ifstream file(tour + "/transcript.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    // clang-format off
    const std::vector<std::string> steps{
        "01-login", "02-login-filled", "03-grab-tab", "04-orders-tab",
        "05-mine-tab", "06-garments", "07-garments-closed", "08-grab-on-duty",
        "09-grab-open-orders", "10-grab-success", "11-grab-back", "12-orders-all",
        "13-orders-awaiting-payment", "14-orders-completed", "15-orders-cancelled", "16-order-detail",
        "17-order-quote", "18-password-change", "19-message-reminders", "20-reminder-picker",
        "21-feedback", "22-about", "23-web-page"};
    // clang-format on
    ASSERT_GE(lines.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(lines[i].rfind(steps[i] + " ok ", 0), 0u) << lines[i];
        EXPECT_EQ(lines[i].find(demoPassword), std::string::npos) << "the password never shows";
        const Png png = readPng(tour + "/" + steps[i] + ".png");
        EXPECT_EQ(png.width, static_cast<int>(2 * points.width)) << steps[i];
        EXPECT_EQ(png.height, static_cast<int>(2 * points.height)) << steps[i];
        EXPECT_GT(png.colours, 8) << steps[i] << " is blank";
    }
    EXPECT_NE(lines[1].find(demoAccount), std::string::npos) << "the typed account shows: " << lines[1];
    // The web page opened by the about page's link shows the server's home page, not a white page.
    EXPECT_NE(lines[22].find("社区生活服务平台"), std::string::npos) << lines[22];
    EXPECT_GT(readPng(tour + "/23-web-page.png").inkOnThePage, 500) << "the page's text is in the picture";
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, WorkerTour,
                         ::testing::Values(TourScreen{"320x568", {320, 568}},
                                           TourScreen{"375x667", {375, 667}},
                                           TourScreen{"414x736", {414, 736}}),
                         [](const auto& info) { return std::string("screen") + info.param.name; });

namespace {

// Where the detail's amount row, the price field, its "确认" and the alert's "确定" are.
constexpr int amountTop = 130, amountBottom = 160;
constexpr int priceFieldX = 140, priceY = 192, confirmX = 325;
constexpr int alertOkX = 254, alertOkY = 376;
const Rgb confirmRed{255, 70, 59};

// The amount row's pixels, one number each.
std::vector<int> amountRow(const WindowPixels& shot) {
    std::vector<int> row;
    for (int y = amountTop; y < amountBottom; ++y)
        for (int x = 0; x < 375; ++x) {
            const Rgb p = shot.at(x, y);
            row.push_back(p.r << 16 | p.g << 8 | p.b);
        }
    return row;
}

// Where two rows differ and by how much, for a failure's message.
std::string differences(const std::vector<int>& a, const std::vector<int>& b) {
    if (a.size() != b.size())
        return "rows of " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + " pixels";
    int count = 0, left = 375, right = -1, top = amountBottom, bottom = -1, most = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        const int x = static_cast<int>(i % 375), y = amountTop + static_cast<int>(i / 375);
        ++count;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
        for (int shift : {16, 8, 0})
            most = std::max(most, std::abs((a[i] >> shift & 0xff) - (b[i] >> shift & 0xff)));
    }
    return std::to_string(count) + " pixels differ, within x " + std::to_string(left) + "-" +
           std::to_string(right) + ", y " + std::to_string(top) + "-" + std::to_string(bottom) +
           ", by up to " + std::to_string(most) + " levels";
}

int inkIn(const std::vector<int>& row) {
    return static_cast<int>(
        std::count_if(row.begin(), row.end(), [](int p) { return (p >> 16) < 200 && (p & 0xff) < 200; }));
}

// The quote's reply has been taken: the price entry is gone and nothing covers the row (the loading
// overlay and an alert both dim it), so the row is the one the quoted order keeps.
bool quoteTaken(const WindowPixels& shot) {
    return !shot.at(confirmX, priceY).near(confirmRed, 12) &&
           shot.at(360, (amountTop + amountBottom) / 2).near({255, 255, 255}, 2);
}

} // namespace

// The demo worker quotes 12.5 on a dry-cleaning order with a tip of 5 in an app started with
// `environment`, and the detail's amount row once the reply is taken; empty when a step failed.
std::vector<int> WorkerWindow::quoteTwelveAndAHalf(const std::map<std::string, std::string>& environment) {
    std::string locale;
    for (const auto& [name, value] : environment)
        locale += name + "=" + value + " ";
    SCOPED_TRACE("the app under " + locale);
    const auto pushed = server.admin("orders", {{"types", "2"}, {"tip", "5"}});
    const std::string id =
        platform::Value::parse(pushed["pjson"].get<std::string>())["orderid"].get<std::string>();
    auto claim = postForm(server.url(api::checkOrder), {{"workerid", "1001"}, {"orderid", id}});
    EXPECT_EQ(claim.json().value("status", -1), 0) << claim.body;
    const unsigned long window = open({}, environment);
    if (window == 0) {
        ADD_FAILURE() << "the app's window never showed";
        return {};
    }
    // Each step waits for what the window shows; the first that never comes ends this run.
    WindowPixels shot;
    auto reached = [&](const std::function<bool(const WindowPixels&)>& shows, const char* missing) {
        if (desktoptest::spinUntil([&] { return shows(shot = WindowPixels::capture(window)); }, 30))
            return true;
        ADD_FAILURE() << missing;
        return false;
    };
    auto themeRedAt = [](int x, int y) {
        return [x, y](const WindowPixels& s) { return s.at(x, y).near(themeRed, 12); };
    };
    if (!reached(themeRedAt(20, bandY), "no login screen"))
        return {};
    logIn(window);
    // The login screen's band dims under its loading cover too, and the screen stays on top for a
    // moment as it goes: the tabs are there once their bar shows, the grab tab's item red.
    if (!reached(
            [](const WindowPixels& s) {
                return !s.at(20, bandY).near(themeRed, 12) &&
                       count(s, 0, bottomBarTop, 125, 667, themeRed) > 20;
            },
            "the tabs never showed after logging in"))
        return {};
    // The keyboard slides away over the tab bar and takes the clicks there until it has gone.
    if (!desktoptest::untilStill(window)) {
        ADD_FAILURE() << "the tabs never came to rest";
        return {};
    }
    // The orders tab's item, then its first card once the tab is up: the all page's red underline.
    click(window, 187, 642);
    if (!reached(themeRedAt(45, 103), "the orders tab never showed"))
        return {};
    // The list's first card (the newest order, this one), white on the grey between cards.
    if (!reached(
            [](const WindowPixels& s) {
                return s.at(4, 200).near({239, 239, 244}, 6) && s.at(20, 200).near({255, 255, 255}, 6);
            },
            "no order on the orders tab"))
        return {};
    click(window, 187, 200);
    if (!reached([](const WindowPixels& s) { return s.at(confirmX, priceY).near(confirmRed, 12); },
                 "the order's detail never showed"))
        return {};
    click(window, priceFieldX, priceY);
    type("12.5");
    click(window, confirmX, priceY);
    // An alert shows at once, dimming the window.
    if (!reached(
            [](const WindowPixels& s) {
                return s.at(20, bandY).near({153, 153, 153}, 6);
            },
            "no confirmation asked"))
        return {};
    click(window, alertOkX, alertOkY);
    if (!reached(quoteTaken, "the quote was never taken: the price entry stays"))
        return {};
    // The alert's fade-out and the loading cover's may still dim the row by a shade or two.
    if (!desktoptest::untilStill(window)) {
        ADD_FAILURE() << "the detail never came to rest after the quote";
        return {};
    }
    const std::vector<int> quoted = amountRow(WindowPixels::capture(window));
    auto list = postForm(server.url(api::workerOrderList), {{"workerid", "1001"},
                                                            {"password", "dd641768f71dddb49dfd4590ceee4a46"},
                                                            {"type", "1"},
                                                            {"page", "0"}});
    std::string kept = "no such order";
    for (const auto& order : list.json().value("volist", platform::Value::array()))
        if (order.value("id", "") == id)
            kept = order.value("price", "");
    EXPECT_EQ(kept, "17.50") << list.body;
    EXPECT_EQ(app->stop(), 0) << app->errorOutput();
    expectACleanRun(*app);
    return quoted;
}

// The same quote drawn by two apps that differ only in how the C library writes numbers: one under
// a comma-decimal locale as GTK sets it from LC_ALL, one with the same locale for all but numbers.
// Every other text and font choice follows the same locale, so the rows match only when the app
// writes the sum with a point itself (it showed "17,00": 12.5 read as 12, the sum with a comma).
TEST_F(WorkerWindow, UnderACommaDecimalLocaleAQuoteIsShownWithAPoint) {
    const auto comma = platform::testing::CommaDecimalLocale::environment();
    ASSERT_FALSE(comma.empty()) << "no comma-decimal locale could be had";
    // An empty LC_ALL counts as unset, so LANG and LC_NUMERIC take over.
    auto pointOnly = comma;
    pointOnly["LANG"] = comma.at("LC_ALL");
    pointOnly["LC_ALL"] = "";
    pointOnly["LC_NUMERIC"] = "C";
    const std::vector<int> withAPoint = quoteTwelveAndAHalf(pointOnly);
    // A fresh server and data folder: the second app logs in again.
    server.restart();
    for (const auto& entry : std::filesystem::directory_iterator(data.path()))
        std::filesystem::remove_all(entry.path());
    const std::vector<int> underComma = quoteTwelveAndAHalf(comma);
    ASSERT_FALSE(HasFailure());
    EXPECT_GT(inkIn(withAPoint), 50) << "no amount on the row";
    EXPECT_TRUE(withAPoint == underComma)
        << "the quoted amount is drawn differently under " << comma.at("LC_ALL") << ": "
        << differences(withAPoint, underComma);
}
