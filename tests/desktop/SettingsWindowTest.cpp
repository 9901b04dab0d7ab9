// The settings screens of the real app in a window driven by xdotool, against the stand-in
// server: the password change typed on the keyboard, and the reminder time set on the picker.
#include "../sandbox/HttpClient.h"
#include "DisplayTools.h"
#include "WorkerProcess.h"
#include "common/TRVNNames.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/testing/SandboxServer.h"
#include "platform/testing/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <sstream>

using desktoptest::Rgb;
using desktoptest::WindowPixels;
using desktoptest::WorkerProcess;

namespace {

const std::string account = "13811112222";
const Rgb red{252, 64, 77};

// Points on the 375 × 667 screen at scale 1.
struct Spot {
    int x, y;
};
constexpr Spot accountField{250, 228}, passwordField{250, 288}, loginButton{250, 348};
constexpr Spot mineItem{312, 642};
constexpr Spot passwordRow{150, 240}, reminderRow{150, 299}, feedbackRow{150, 358}, aboutRow{150, 417};
// The feedback box's text view (15, 79, 345 × 101), and a point inside it.
constexpr Spot feedbackBoxTop{15, 79}, feedbackBoxBottom{360, 180}, feedbackBox{187, 130};
// The about page's home link, and the web page's toolbar: more (···) and "退出".
constexpr Spot homeLink{210, 466}, toolbarMore{181, 646}, toolbarQuit{245, 646}, menuCancel{187, 637};
// The floating back and more buttons that replace the toolbar, a little in from their discs' edges.
constexpr Spot floatingBack{10, 645}, floatingMore{338, 645};
constexpr Spot oldField{250, 96}, newField{250, 139}, sureField{250, 183}, confirmButton{187, 268};
constexpr Spot startTimeButton{325, 401};
// The time picker: the hour wheel's row under the band, the minute wheel's, and "确定".
constexpr Spot hourBelow{94, 600}, minuteBelow{281, 600}, pickerConfirm{340, 432};

int redIn(const WindowPixels& shot, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += shot.at(x, y).near(red, 12) ? 1 : 0;
    return n;
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The about page's red logo, under its description.
bool aboutPage(const WindowPixels& s) {
    return redIn(s, 137, 230, 237, 310) > 4000;
}

// The web page's toolbar: a dark band along the bottom, over the page, with the red "退出" on it.
bool webToolbar(const WindowPixels& s) {
    return s.at(100, 630).near({74, 74, 74}, 30) && s.at(300, 660).near({74, 74, 74}, 30) &&
           redIn(s, 225, 636, 265, 656) > 200;
}

// The floating back and more buttons, grey discs in the bottom corners, over the white page
// where the toolbar was.
bool floatingButtons(const WindowPixels& s) {
    const Rgb disc{140, 140, 140}, page{255, 255, 255};
    return s.at(floatingBack.x, floatingBack.y).near(disc, 20) &&
           s.at(floatingMore.x, floatingMore.y).near(disc, 20) && s.at(100, 630).near(page, 8) &&
           s.at(187, 660).near(page, 8);
}

// The server's home page: its heading "Pelorin" in black at the top.
bool homePage(const WindowPixels& s) {
    int ink = 0;
    for (int y = 40; y < 80; ++y)
        for (int x = 8; x < 140; ++x)
            ink += s.at(x, y).near({0, 0, 0}, 40) ? 1 : 0;
    return ink > 300;
}

// The caret, a bar in the system blue, stands in the feedback box.
bool caretInTheFeedbackBox(const WindowPixels& s) {
    int blue = 0;
    for (int y = feedbackBoxTop.y; y < feedbackBoxBottom.y; ++y)
        for (int x = feedbackBoxTop.x; x < feedbackBoxBottom.x; ++x)
            blue += s.at(x, y).near({0, 122, 255}, 30) ? 1 : 0;
    return blue >= 10;
}

class SettingsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (WorkerProcess::executable().empty())
            GTEST_SKIP() << "pelorin-worker or pelorin-sandbox is not part of this build";
        if (!platform::DesktopHost::hasDisplay())
            GTEST_SKIP() << "no display: run under xvfb-run (scripts/test does)";
        if (!desktoptest::haveProgram("xdotool"))
            GTEST_SKIP() << "xdotool is missing: scripts/deps installs it";
        display = std::make_unique<desktoptest::DisplayLock>();
        server.start();
        // As scripts/run starts it: the server's home page is the provider's. An app that opened a
        // web page ends holding the few records WebKit's GL set-up keeps for the life of the
        // process, one made by a driver unloaded again, which no suppression can name: no leak check.
        app = std::make_unique<WorkerProcess>(
            data.path(), std::vector<std::string>{"-HOST_SET", server.host(), "-PROVIDER_HOME", server.url()},
            std::map<std::string, std::string>{{"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0"}});
        ASSERT_TRUE(app->started());
        auto found = desktoptest::runCommand(
            {"xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(app->pid())}, 60);
        ASSERT_TRUE(found.ok) << "the app's window never showed";
        window = std::stoul(found.output);
    }
    void TearDown() override {
        if (app) {
            EXPECT_EQ(app->stop(), 0) << app->errorOutput();
        }
    }
    WindowPixels shot() const { return WindowPixels::capture(window); }
    void click(Spot at) {
        ASSERT_TRUE(desktoptest::runCommand({"xdotool", "mousemove", "--window", std::to_string(window),
                                             std::to_string(at.x), std::to_string(at.y), "click", "1"})
                        .ok);
        desktoptest::spin(0.4);
    }
    void type(const std::string& text) {
        ASSERT_TRUE(desktoptest::runCommand({"xdotool", "type", "--delay", "30", text}).ok);
        desktoptest::spin(0.2);
    }
    void clickAndType(Spot at, const std::string& text) {
        click(at);
        type(text);
    }
    // xdotool's words for a press at (x, fromY) moved straight to toY, `step` points every `pause`
    // seconds, still down at the end.
    std::vector<std::string> pressAndMove(int x, int fromY, int toY, int step,
                                          const std::string& pause) const {
        const std::string w = std::to_string(window);
        std::vector<std::string> words = {"xdotool",         "mousemove",           "--window",  w,
                                          std::to_string(x), std::to_string(fromY), "mousedown", "1"};
        if (toY < fromY)
            step = -step;
        for (int y = fromY + step; step < 0 ? y >= toY : y <= toY; y += step) {
            for (const std::string& word : {std::string("sleep"), pause, std::string("mousemove"),
                                            std::string("--window"), w, std::to_string(x), std::to_string(y)})
                words.push_back(word);
        }
        return words;
    }
    // A drag straight up or down at `x`, ten points a step, held still before letting go.
    void drag(int x, int fromY, int toY) {
        std::vector<std::string> command = pressAndMove(x, fromY, toY, 10, "0.03");
        for (const char* word : {"sleep", "0.4", "mouseup", "1"})
            command.push_back(word);
        ASSERT_TRUE(desktoptest::runCommand(command).ok);
    }
    bool until(const std::function<bool(const WindowPixels&)>& shows) {
        return desktoptest::spinUntil([&] { return shows(shot()); }, 30);
    }
    // Whether the window has come to rest: no pixel changed over the last 0.3 s. A busy app may
    // draw late, so a fixed wait after a slide begins is no proof that it has ended.
    bool untilStill() { return desktoptest::untilStill(window); }
    // The mine tab's red logout button below the menu.
    static bool mineTab(const WindowPixels& s) { return redIn(s, 100, 340, 275, 520) > 3000; }
    void logInToTheMineTab() {
        ASSERT_TRUE(until([](const WindowPixels& s) { return s.at(20, 120).near(red); }))
            << "no login screen";
        clickAndType(accountField, account);
        clickAndType(passwordField, "pelorin123");
        click(loginButton);
        ASSERT_TRUE(until([](const WindowPixels& s) { return !s.at(20, 120).near(red); }))
            << "still logging in";
        // The keyboard slides away over the tab bar and takes the clicks there until it has gone;
        // a lost click would leave the grab tab, whose red buttons pass for the mine tab's.
        ASSERT_TRUE(untilStill()) << "the grab tab never came to rest";
        click(mineItem);
        ASSERT_TRUE(until(mineTab)) << "the mine tab never showed";
    }
    void openTheStartTimePicker() {
        logInToTheMineTab();
        if (HasFatalFailure())
            return;
        click(reminderRow);
        ASSERT_TRUE(until([](const WindowPixels& s) { return !mineTab(s); }))
            << "the reminder screen never came up";
        // A click while the screen still slides in is lost, as on the phone.
        ASSERT_TRUE(untilStill()) << "the reminder screen never came to rest";
        const Rgb barBefore = shot().at(187, 30);
        click(startTimeButton);
        // The sheet dims the screen above it.
        ASSERT_TRUE(until([&](const WindowPixels& s) { return !s.at(187, 30).near(barBefore, 12); }))
            << "the picker never opened";
        ASSERT_TRUE(untilStill()) << "the picker never finished rising";
    }
    // From the mine tab, the about page, then its link: the server's home page under the toolbar.
    void openTheWebPage() {
        logInToTheMineTab();
        if (HasFatalFailure())
            return;
        click(aboutRow);
        ASSERT_TRUE(until(aboutPage)) << "the about page never came up";
        click(homeLink);
        // WebKit's first page in a process takes its time.
        ASSERT_TRUE(desktoptest::spinUntil([&] { return webToolbar(shot()) && homePage(shot()); }, 90))
            << "the web page and its toolbar never showed\n"
            << app->errorOutput();
    }
    // Whether the server lets the demo worker in with the password's lower-case digest.
    bool serverAccepts(const std::string& digest) {
        auto reply = postForm(server.url(api::workerLogin), {{"account", account}, {"password", digest}});
        const auto json = reply.json();
        return reply.status == 200 && json.is_object() && json.value("status", -1) == 0;
    }
    std::string storedDefaults() const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(data.path()))
            if (entry.path().filename() == "defaults.json")
                return fileText(entry.path());
        return "";
    }

    std::unique_ptr<desktoptest::DisplayLock> display;
    platform::testing::SandboxServer server;
    platform::testing::TemporaryFolder data;
    std::unique_ptr<WorkerProcess> app;
    unsigned long window = 0;
};

} // namespace

TEST_F(SettingsWindow, ThePasswordChangeTypedOnTheKeyboardLogsInWithTheNewPassword) {
    logInToTheMineTab();
    click(passwordRow);
    ASSERT_TRUE(until([](const WindowPixels& s) {
        return redIn(s, 100, 250, 275, 286) > 3000 && !mineTab(s);
    })) << "the password screen never came up";
    clickAndType(oldField, "pelorin123");
    clickAndType(newField, "pelorin456");
    clickAndType(sureField, "pelorin456");
    click(confirmButton);
    EXPECT_TRUE(until(mineTab)) << "the screen never closed after the change\n" << app->errorOutput();
    // md5 of "pelorin456" and of "pelorin123".
    EXPECT_TRUE(serverAccepts("9f3f318540b1b40b89c737822e867d63"));
    EXPECT_FALSE(serverAccepts("dd641768f71dddb49dfd4590ceee4a46"));
}

TEST_F(SettingsWindow, TheReminderTimeIsSetOnThePickerByClicks) {
    openTheStartTimePicker();
    if (HasFatalFailure())
        return;
    click(hourBelow);
    click(minuteBelow);
    click(pickerConfirm);
    EXPECT_TRUE(
        desktoptest::spinUntil([&] { return storedDefaults().find("09:01") != std::string::npos; }, 10))
        << storedDefaults();
}

// The web page's toolbar and the menu it opens lie above the page's own widget: they are seen
// over the page and take the clicks, and "退出" leads back to the about page.
TEST_F(SettingsWindow, TheWebPagesToolbarIsSeenAndItsQuitButtonLeadsBackToTheAboutPage) {
    openTheWebPage();
    if (HasFatalFailure())
        return;
    click(toolbarMore);
    ASSERT_TRUE(until([](const WindowPixels& s) {
        return s.at(300, 300).near({153, 153, 153}, 12);
    })) << "the menu over the page is not seen";
    click(menuCancel);
    ASSERT_TRUE(until([](const WindowPixels& s) {
        return s.at(300, 300).near({255, 255, 255}, 8);
    })) << "a click on the menu's cancel did not close it";
    EXPECT_TRUE(webToolbar(shot()));

    click(toolbarQuit);
    EXPECT_TRUE(until(aboutPage)) << "退出 did not lead back to the about page";
    EXPECT_FALSE(webToolbar(shot()));
}

// A drag on the page is the page's and the screen's alike, as a finger on the phone: the screen
// sees the pan and swaps its toolbar for the floating buttons, and the floating more brings the
// toolbar back. The drag starts below the page's text, which is short: nothing here needs the
// page to scroll.
TEST_F(SettingsWindow, DraggingOnTheWebPageSwapsTheToolbarForTheFloatingButtonsAndMoreSwapsThemBack) {
    openTheWebPage();
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(floatingButtons(shot()));
    std::vector<std::string> drag = {"xdotool", "mousemove", "--window",  std::to_string(window),
                                     "187",     "500",       "mousedown", "1"};
    for (int y = 480; y >= 300; y -= 20) {
        for (const std::string& word :
             {std::string("sleep"), std::string("0.03"), std::string("mousemove"), std::string("--window"),
              std::to_string(window), std::string("187"), std::to_string(y)})
            drag.push_back(word);
    }
    for (const char* word : {"mouseup", "1"})
        drag.push_back(word);
    ASSERT_TRUE(desktoptest::runCommand(drag).ok);
    ASSERT_TRUE(until(floatingButtons)) << "the drag on the page never brought the floating buttons\n"
                                        << app->errorOutput();
    EXPECT_FALSE(webToolbar(shot()));

    click(floatingMore);
    EXPECT_TRUE(until(webToolbar)) << "the floating more did not bring the toolbar back";
    EXPECT_TRUE(until([](const WindowPixels& s) { return !floatingButtons(s); }));
    EXPECT_TRUE(homePage(shot())) << "the page stays";
}

// The pointer as a mouse is used on the picker: two wheel notches down over the hours, and a
// drag of three rows up on the minutes, held still before letting go.
TEST_F(SettingsWindow, TheReminderTimeIsSetOnThePickerByTheWheelAndADrag) {
    openTheStartTimePicker();
    if (HasFatalFailure())
        return;
    const std::string w = std::to_string(window);
    ASSERT_TRUE(desktoptest::runCommand({"xdotool", "mousemove", "--window", w, std::to_string(hourBelow.x),
                                         "560", "click", "5", "sleep", "0.2", "click", "5"})
                    .ok);
    ASSERT_TRUE(untilStill()) << "the hour wheel never came to rest";
    drag(minuteBelow.x, 600, 480);
    ASSERT_TRUE(untilStill()) << "the minute wheel never came to rest";
    click(pickerConfirm);
    EXPECT_TRUE(
        desktoptest::spinUntil([&] { return storedDefaults().find("10:03") != std::string::npos; }, 10))
        << storedDefaults();
}

// Eight lines typed into the feedback box keep the caret in it; the wheel and a drag read back
// the first lines, taking the caret out of sight, and the wheel brings it back.
TEST_F(SettingsWindow, TheFeedbackBoxFollowsTheCaretAndScrollsByTheWheelAndADrag) {
    logInToTheMineTab();
    if (HasFatalFailure())
        return;
    click(feedbackRow);
    ASSERT_TRUE(until([](const WindowPixels& s) {
        return redIn(s, 20, 200, 355, 235) > 3000 && !mineTab(s);
    })) << "the feedback screen never came up";
    click(feedbackBox);
    ASSERT_TRUE(until(caretInTheFeedbackBox)) << "no caret in the empty box";
    for (int line = 1; line <= 8; ++line) {
        if (line > 1) {
            ASSERT_TRUE(desktoptest::runCommand({"xdotool", "key", "Return"}).ok);
        }
        type("line " + std::to_string(line));
    }
    ASSERT_TRUE(until(caretInTheFeedbackBox)) << "the caret went below the box";
    const std::string w = std::to_string(window);
    ASSERT_TRUE(desktoptest::runCommand({"xdotool", "mousemove", "--window", w, std::to_string(feedbackBox.x),
                                         std::to_string(feedbackBox.y), "click", "--repeat", "8", "4"})
                    .ok);
    EXPECT_TRUE(until([](const WindowPixels& s) { return !caretInTheFeedbackBox(s); }))
        << "the wheel did not scroll the box up";
    ASSERT_TRUE(desktoptest::runCommand({"xdotool", "mousemove", "--window", w, std::to_string(feedbackBox.x),
                                         std::to_string(feedbackBox.y), "click", "--repeat", "8", "5"})
                    .ok);
    EXPECT_TRUE(until(caretInTheFeedbackBox)) << "the wheel did not scroll the box back down";
    drag(feedbackBox.x, 100, 200);
    EXPECT_TRUE(until([](const WindowPixels& s) { return !caretInTheFeedbackBox(s); }))
        << "the drag did not scroll the box up";
}

namespace {

// The picker's two wheels, rows above and below the band included, while the sheet is up.
bool sameWheels(const WindowPixels& a, const WindowPixels& b) {
    for (int y = 462; y < 660; ++y)
        for (int x = 0; x < 375; ++x)
            if (!a.at(x, y).near(b.at(x, y), 0))
                return false;
    return true;
}

} // namespace

// A flick on the minute wheel (four rows dragged, thrown on for twenty more), and at once a
// press on "确定" held a while, as a slow click: the wheel stops at the press, a row or two
// past where the finger let go, and every frame while the button is still held shows it there;
// the time stored is the one it shows (the picker opened again shows those rows).
TEST_F(SettingsWindow, ConfirmingWhileAWheelCoastsStopsItAtThePressAndStoresWhatItShowed) {
    openTheStartTimePicker();
    if (HasFatalFailure())
        return;
    const std::string w = std::to_string(window);
    // Lifted while still moving fast: the wheel coasts on.
    const WindowPixels beforeFlick = shot();
    std::vector<std::string> flickThenPress = pressAndMove(minuteBelow.x, 640, 490, 30, "0.01");
    for (const std::string& word :
         {std::string("mouseup"), std::string("1"), std::string("mousemove"), std::string("--window"), w,
          std::to_string(pickerConfirm.x), std::to_string(pickerConfirm.y), std::string("mousedown"),
          std::string("1")})
        flickThenPress.push_back(word);
    ASSERT_TRUE(desktoptest::runCommand(flickThenPress).ok);
    // The press reaches a busy app some frames later: once the wheel has moved and then shown the
    // same rows for 0.3 s (the shortest coast), every frame while the button is still held must
    // show them. (A wheel that coasted on instead ends past where the press came, which the
    // stored time below tells.)
    ASSERT_TRUE(desktoptest::spinUntil([&] { return !sameWheels(shot(), beforeFlick); }, 10))
        << "the flick never moved the wheel";
    WindowPixels last = shot();
    int stillFrames = 0;
    ASSERT_TRUE(desktoptest::spinUntil(
        [&] {
            desktoptest::spin(1.0 / 30);
            WindowPixels now = shot();
            stillFrames = sameWheels(now, last) ? stillFrames + 1 : 0;
            last = std::move(now);
            return stillFrames >= 9;
        },
        10))
        << "the wheel never came to rest";
    std::vector<WindowPixels> held;
    for (int frame = 0; frame < 6; ++frame) {
        held.push_back(shot());
        desktoptest::spin(1.0 / 30);
    }
    ASSERT_TRUE(desktoptest::runCommand({"xdotool", "mouseup", "1"}).ok);
    int moved = 0;
    for (const WindowPixels& frame : held)
        moved += sameWheels(held.back(), frame) ? 0 : 1;
    EXPECT_EQ(moved, 0) << "frames in which the wheel still turned under the held press";
    // The hours stay on 08.
    const std::regex startTime("\"08:(\\d\\d)\"");
    std::smatch found;
    std::string stored;
    ASSERT_TRUE(desktoptest::spinUntil(
        [&] {
            stored = storedDefaults();
            return std::regex_search(stored, found, startTime) && found[1] != "00";
        },
        10))
        << "no time stored, or the flick never moved the minutes: " << stored;
    const int minutes = std::stoi(found[1]);
    EXPECT_LT(minutes, 12) << "the wheel coasted on after the press";

    ASSERT_TRUE(untilStill()) << "the sheet never slid away";
    click(startTimeButton);
    // A busy app can hold one frame for longer than the stillness wait, so the rising picker is
    // given time to show the held rows rather than read once.
    EXPECT_TRUE(desktoptest::spinUntil([&] { return sameWheels(held.back(), shot()); }, 10))
        << "the stored time is not the one the wheels showed\n"
        << stored;
}

// The logout alert's "取消" double-clicked: the alert closes, and the second click lands on it as
// it goes, not on the menu row it uncovers (意见反馈 lies there). The clicks come 20 ms apart, so
// that a loaded app, painting the fade, still handles the second within its 0.2 s.
TEST_F(SettingsWindow, ADoubleClickOnTheLogoutAlertsCancelLeavesTheMineTabAsItWas) {
    logInToTheMineTab();
    if (HasFatalFailure())
        return;
    // The tab has come to rest, as a person would wait for it.
    ASSERT_TRUE(untilStill()) << "the mine tab never came to rest";
    const WindowPixels mine = shot();
    int top = 0, bottom = 0;
    for (int y = 300; y < 660; ++y) {
        if (mine.at(187, y).near(red, 12)) {
            top = top ? top : y;
            bottom = y;
        }
    }
    ASSERT_GT(bottom - top, 30) << "no logout button";
    click({187, (top + bottom) / 2});
    ASSERT_TRUE(until([](const WindowPixels& s) { return !mineTab(s); })) << "the alert never dimmed the tab";
    // The panel's bottom edge, the first light pixel up from below it: its buttons' row ends there.
    const WindowPixels alert = shot();
    int panelBottom = 0;
    for (int y = 640; y > 300 && !panelBottom; --y)
        panelBottom = alert.at(120, y).r > 200 ? y : 0;
    ASSERT_GT(panelBottom, 0) << "no alert panel";
    ASSERT_TRUE(desktoptest::runCommand({"xdotool", "mousemove", "--window", std::to_string(window), "120",
                                         std::to_string(panelBottom - 22), "click", "--repeat", "2",
                                         "--delay", "20", "1"})
                    .ok);
    // The alert fades out, and a screen the second click opened would slide in meanwhile.
    ASSERT_TRUE(untilStill()) << "the window never came to rest";
    EXPECT_TRUE(mineTab(shot())) << "the row under the alert's cancel opened";
}
