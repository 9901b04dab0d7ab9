#include "app/MainRoadTour.h"

#include "app/AppDelegate.h"
#include "app/ViewController.h"
#include "platform/core/AppPaths.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/RunLoop.h"
#include "platform/render/Snapshot.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewVisibility.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

using platform::View;

namespace {

constexpr int loginButtonTag = 234;
// Enough for a reply from a loopback server and the screen's animations after it.
constexpr double quietSeconds = 0.6;
constexpr double stepTimeout = 15;
constexpr double fingerSeconds = 0.05;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void runFor(double seconds) {
    platform::RunLoop::main().runUntil([] { return false; }, seconds);
}

} // namespace

MainRoadTour::MainRoadTour(platform::Size screen, std::filesystem::path folder)
    : screen_(screen), folder_(std::move(folder)), account_(environment("PELORIN_TOUR_ACCOUNT")),
      password_(environment("PELORIN_TOUR_PASSWORD")) {}

int MainRoadTour::run(const std::shared_ptr<AppDelegate>& delegate) {
    // The pictures and the transcript show the worker's data: a private folder, private files.
    if (!platform::AppPaths::ensureDirectory(folder_)) {
        std::fprintf(stderr, "tour: cannot use %s as a private folder\n", folder_.c_str());
        return 2;
    }
    if (account_.empty() || password_.empty()) {
        std::fputs("tour: set PELORIN_TOUR_ACCOUNT and PELORIN_TOUR_PASSWORD to the worker to log in as\n",
                   stderr);
        return 2;
    }
    platform::Screen::main().configure(screen_);
    auto& application = platform::Application::shared();
    application.setDelegate(delegate);
    application.launch();
    bool allOk = true;
    const auto road = steps();
    for (std::size_t i = 0; i < road.size(); ++i)
        allOk = record(static_cast<int>(i + 1), road[i], road[i].act()) && allOk;
    application.terminate();
    std::string all;
    for (const auto& line : transcript_)
        all += line + "\n";
    if (!platform::AtomicFile::write(folder_ / "transcript.txt", all, 0600)) {
        std::fprintf(stderr, "tour: cannot write %s/transcript.txt\n", folder_.c_str());
        allOk = false;
    }
    std::printf("tour: %zu steps, %s; pictures and transcript.txt in %s\n", road.size(),
                allOk ? "all as expected" : "SOME NOT AS EXPECTED", folder_.c_str());
    return allOk ? 0 : 1;
}

std::vector<MainRoadTour::Step> MainRoadTour::steps() {
    return {
        {"login",
         [this] {
             return waitFor([this] { return visible<platform::TextField>().size() >= 2; }, stepTimeout);
         }},
        {"login-filled",
         [this] {
             auto fields = visible<platform::TextField>();
             return fields.size() >= 2 && typeInto(fields[0], account_) && typeInto(fields[1], password_);
         }},
        {"grab-tab",
         [this] {
             return tap(visibleWithTag(loginButtonTag)) &&
                    waitFor(
                        [this] {
                            return visible<platform::TextField>().empty() &&
                                   tabShown(ViewController::grabTag);
                        },
                        stepTimeout);
         }},
        {"orders-tab", [this] { return showTab(ViewController::orderTag); }},
        {"mine-tab", [this] { return showTab(ViewController::myTag); }},
    };
}

bool MainRoadTour::record(int number, const Step& step, bool ok) {
    settle();
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d-", number);
    const std::string file = prefix + step.name + ".png";
    auto window = platform::Window::keyWindow();
    const bool written = window && platform::render::snapshotWindow(*window, (folder_ / file).string());
    ok = ok && written;
    transcript_.push_back(std::string(prefix) + step.name + (ok ? " ok " : " NOT AS EXPECTED ") + file +
                          " | shows: " + visibleTexts());
    std::printf("tour: %s\n", transcript_.back().c_str());
    std::fflush(stdout);
    return ok;
}

bool MainRoadTour::waitFor(const std::function<bool()>& condition, double timeout) {
    return platform::RunLoop::main().runUntil(condition, timeout);
}

// Until the network is quiet and the loop has had time for what follows a reply.
void MainRoadTour::settle() {
    auto& application = platform::Application::shared();
    waitFor([&] { return !application.isNetworkActivityIndicatorVisible(); }, stepTimeout);
    runFor(quietSeconds);
}

bool MainRoadTour::tap(const std::shared_ptr<View>& view) {
    auto window = platform::Window::keyWindow();
    if (!view || !window)
        return false;
    const auto bounds = view->bounds();
    const auto point = view->convertPoint(
        {bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2}, nullptr);
    window->touchBegan(point);
    runFor(fingerSeconds);
    window->touchEnded(point);
    runFor(fingerSeconds);
    return true;
}

// Taps the field, clears it and types the text key by key, as a person would.
bool MainRoadTour::typeInto(const std::shared_ptr<View>& field, const std::string& text) {
    if (!tap(field) || !field->isFirstResponder())
        return false;
    auto* input = dynamic_cast<platform::TextInput*>(platform::Responder::current());
    auto* textField = dynamic_cast<platform::TextField*>(field.get());
    if (!input || !textField)
        return false;
    for (std::size_t n = textField->text().size(); n > 0; --n)
        input->deleteBackward();
    for (const auto& key : platform::TextInput::keysFor(text))
        input->insertText(key);
    runFor(fingerSeconds);
    return textField->text() == text;
}

bool MainRoadTour::showTab(int tag) {
    return tap(visibleWithTag(tag)) && waitFor([&] { return tabShown(tag); }, stepTimeout);
}

// Whether the root container shows the tab of its bottom-bar item `tag`.
bool MainRoadTour::tabShown(int tag) const {
    std::shared_ptr<ViewController> root;
    for (const auto& view : visibleViews())
        if (auto controller = std::dynamic_pointer_cast<ViewController>(view->viewController()))
            root = controller;
    if (!root)
        return false;
    const std::map<int, std::shared_ptr<View>> tabs{{ViewController::grabTag, root->viewGrab()},
                                                    {ViewController::orderTag, root->viewOrder()},
                                                    {ViewController::myTag, root->viewMy()}};
    auto tab = tabs.find(tag);
    return tab != tabs.end() && tab->second && platform::ViewVisibility::isOnScreen(*tab->second);
}

std::vector<std::shared_ptr<View>> MainRoadTour::visibleViews() const {
    std::vector<std::shared_ptr<View>> found;
    auto window = platform::Window::keyWindow();
    if (!window)
        return found;
    window->visit([&](View& view) {
        if (platform::ViewVisibility::isOnScreen(view))
            found.push_back(view.shared_from_this());
    });
    return found;
}

template <class T> std::vector<std::shared_ptr<T>> MainRoadTour::visible() const {
    std::vector<std::shared_ptr<T>> found;
    for (const auto& view : visibleViews())
        if (auto typed = std::dynamic_pointer_cast<T>(view))
            found.push_back(typed);
    return found;
}

std::shared_ptr<View> MainRoadTour::visibleWithTag(int tag) const {
    for (const auto& view : visibleViews())
        if (view->tag() == tag)
            return view;
    return nullptr;
}

// The texts on screen, each once, in tree order; what a reader of the transcript needs.
std::string MainRoadTour::visibleTexts() const {
    std::string all;
    std::set<std::string> seen;
    for (const auto& view : visibleViews()) {
        const std::string text = view->displayedText();
        if (text.empty() || !seen.insert(text).second)
            continue;
        all += (all.empty() ? "" : " / ") + text;
    }
    return all;
}
