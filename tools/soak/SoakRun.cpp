/*
 * Runs the whole app headless against a sandbox server for a timed soak. startUp writes a reshaped
 * seed into a temporary folder, starts the server, routes sounds and local notifications to a
 * SoakWitness, and launches the app with its push socket. run logs in, then repeats rounds of
 * grab, browse, background and periodic relogin, while one timer pushes new orders and another
 * samples memory and counts. Every push passes through handlePush, which tells the witness what
 * the app should do before the app sees it. At the end run waits for pushes and counts to settle,
 * compares the counts with those taken after the first round, and report prints everything and
 * gives the exit status.
 */
#include "tools/soak/SoakRun.h"

#include "app/AppDelegate.h"
#include "app/ViewController.h"
#include "common/TRVNLoginViewController.h"
#include "common/TRVNMoreDataView.h"
#include "common/TRVNNames.h"
#include "common/TRVNUserData.h"
#include "orders/TRVNGrabSignSuccessViewController.h"
#include "orders/TRVNGrabSingleViewController.h"
#include "orders/TRVNLifeOrderViewController.h"
#include "platform/core/AppPaths.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/JsonReader.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/LocalNotificationScheduler.h"
#include "platform/device/PushClient.h"
#include "platform/device/PushInbox.h"
#include "platform/device/SystemSounds.h"
#include "platform/net/HttpTask.h"
#include "platform/testing/SandboxServer.h"
#include "platform/testing/TemporaryFolder.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "settings/TRVNMyViewController.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

using platform::Value;

namespace {

// A new order pushed while the app is in the background rings every interval for the duration.
constexpr int ringingSeries = AppDelegate::ringDuration / AppDelegate::ringInterval;
// Upper bound, in seconds, on each wait for the app to settle: in steadyCounts and in the two
// drains at the end of run.
constexpr double drainSeconds = 15;
constexpr int grabAttempts = 3;
// Counts unchanged this long are taken as the app at rest.
constexpr double steadySeconds = 2;

// KiB to MB by dividing by 1024: 204800 KiB prints as 200.0 MB.
double megabytes(long kib) {
    return static_cast<double>(kib) / 1024.0;
}

// The order record of every order in the run: the first open order of the seed.
Value orderShape(const Value& seed) {
    // Takes the first order whose types is "1" and status is "0". With none it throws, and run's
    // catch around startUp turns that into exit status 2.
    for (const auto& order : seed.at("orders"))
        if (platform::textForKey(order, "types") == "1" && platform::textForKey(order, "status") == "0")
            return order;
    throw std::runtime_error("the seed has no open hourly-help order to copy");
}

} // namespace

SoakRun::SoakRun(Options options) : options_(options) {}

SoakRun::~SoakRun() {
    // The services outlive the run; they go back to their own output before the witness goes.
    platform::SystemSounds::shared().setOutput(nullptr);
    platform::LocalNotificationScheduler::shared().setPresenter(nullptr);
}

Value SoakRun::uniformSeed(const Value& seed) {
    const Value shape = orderShape(seed);
    Value out = seed;
    // The seed's own orders are dropped; every order below is a copy of the one shape.
    out["orders"] = Value::array();
    // Open orders, then the worker's: older ones at statuses 2 to 4 for the other pages, and the
    // newest at status 1, as a grabbed order will be, two pages and more of them.
    const std::vector<std::pair<std::string, int>> groups{{"0", 14}, {"4", 3}, {"3", 3}, {"2", 3}, {"1", 24}};
    // Ids run on across the groups, 6001 to 6047 for the 47 orders. createtime rises by one per
    // order from the shape's, so the status "1" group is the newest.
    long long id = 6001;
    long long created = std::stoll(platform::textForKey(shape, "createtime"));
    for (const auto& [status, count] : groups)
        for (int i = 0; i < count; ++i, ++id, ++created) {
            Value order = shape;
            order["id"] = std::to_string(id);
            order["pid"] = "DD" + std::to_string(id);
            order["createtime"] = std::to_string(created);
            order["status"] = status;
            // Only orders past open get the seed's first worker; at() throws when the seed has no
            // workers.
            if (status != "0")
                order["worker"] = seed.at("workers").at(0).at("id");
            out["orders"].push_back(order);
        }
    return out;
}

Value SoakRun::pushedOrder(const Value& seed) {
    Value order = orderShape(seed);
    // The same record is posted for every push in sendPush, so the id each push carries is the one
    // in the server's reply.
    for (const char* key : {"id", "pid", "createtime", "status", "worker"})
        order.erase(key);
    return order;
}

SoakRun::Counts SoakRun::countsNow() const {
    std::size_t own = 0;
    // The run's push and sample timers, when set and still valid, each add 1 here and are taken
    // off the run loop's count. With both running, a loop count of 9 reports 7.
    for (const auto* timer : {&pushTimer_, &sampleTimer_})
        own += *timer && (*timer)->isValid();
    return {platform::View::liveCount(), platform::RunLoop::main().scheduledTimerCount() - own,
            platform::HttpTask::inFlightCount(), platform::HttpTask::liveCount()};
}

// A line such as "VmRSS:   51234 kB" gives 51234, as stol skips the spaces and stops at the unit;
// the result is 0 when the file or the line is missing.
long SoakRun::residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

double SoakRun::elapsed() const {
    return platform::RunLoop::main().now() - startedAt_;
}

bool SoakRun::startUp() {
    folder_ = std::make_unique<platform::testing::TemporaryFolder>();
    // The paths root moves into the temporary folder first, so everything the app writes during
    // the run lands there.
    platform::AppPaths::setRoot(folder_->path());
    std::ifstream seedFile(platform::testing::SandboxServer::defaultSeed());
    std::stringstream seedText;
    seedText << seedFile.rdbuf();
    const Value seed = platform::JsonReader::read(seedText.str());
    if (!seed.is_object()) {
        std::fputs("soak: cannot read the stand-in server's seed\n", stderr);
        return false;
    }
    const std::string seedPath = folder_->file("seed.json");
    // The server reads the reshaped seed from this file, so the file must exist before the server
    // is built below.
    if (!platform::AtomicFile::write(seedPath, uniformSeed(seed).dump(), 0600))
        return false;
    order_ = pushedOrder(seed);
    account_ = platform::textForKey(seed.at("demo"), "account");
    password_ = platform::textForKey(seed.at("demo"), "password");

    platform::testing::SandboxServer::Options serverOptions;
    serverOptions.seed = seedPath;
    server_ = std::make_unique<platform::testing::SandboxServer>(serverOptions);
    server_->start();
    // Given as "-key value" pairs, like launch arguments, so the app's host and image host point
    // at the server before the app launches.
    platform::UserDefaults::standard().setArgumentDomain(
        {std::string("-") + defaultsKey::host, server_->host(), std::string("-") + defaultsKey::imageHost,
         "http://" + server_->host()});

    witness_ = std::make_shared<SoakWitness>();
    // The witness takes the sound output and the notification presenter before launch, so it sees
    // everything the app plays or shows; the destructor hands both back.
    platform::SystemSounds::shared().setOutput(witness_);
    platform::LocalNotificationScheduler::shared().setPresenter(witness_);
    platform::Screen::main().configure({375, 667});
    delegate_ = std::make_shared<AppDelegate>();
    auto& application = platform::Application::shared();
    application.setDelegate(delegate_);
    application.launch();
    auto& push = platform::PushClient::shared();
    // The push socket lives under the runtime path of the temporary root; if listening fails,
    // start-up ends with false.
    if (!push.listen(platform::AppPaths::runtime().string()))
        return false;
    // Between the socket and the app, to tell which push the app is handling.
    push.setPayloadHandler([this](const Value& payload) { handlePush(payload); });
    return true;
}

void SoakRun::handlePush(const Value& payload) {
    auto& application = platform::Application::shared();
    const Value pjson = platform::JsonReader::read(platform::textForKey(payload, "pjson"));
    const bool active = application.applicationState() == platform::ApplicationState::Active;
    const auto& user = TRVNUserData::sharedUserData();
    (active ? pushesActive_ : pushesBackground_)++;
    const bool loggedIn = user.isLoggedIn();
    // The expectations are fixed before the app handles the push. Logged in, the push should bring
    // a full ringing series; logged out, the count pending now, which the count after handling
    // must match.
    witness_->begin(
        platform::textForKey(pjson, "orderid"), active,
        {user.intVideo == 1, user.intVibration == 1, loggedIn ? ringingSeries : ringingPending(), loggedIn});
    application.receiveRemoteNotification(payload);
    // What is pending after the app's handling is what faults compares for a background push.
    witness_->end(ringingPending());
}

int SoakRun::ringingPending() const {
    int count = 0;
    // Counts pending local notifications that have a userInfo, leaving out those keyed startTime
    // or endTime; what remains are the ringing ones.
    for (const auto& pending : platform::LocalNotificationScheduler::shared().scheduled()) {
        const std::string key = platform::textForKey(pending.userInfo, "key");
        count += !pending.userInfo.is_null() && key != defaultsKey::startTime && key != defaultsKey::endTime;
    }
    return count;
}

// A new order on the server, and its push through the app's socket, as the platform sends it.
void SoakRun::sendPush() {
    Value payload;
    try {
        // The server's admin call adds the order and returns the push payload. A failure is kept
        // for the report instead of escaping the timer's callback.
        payload = server_->admin("orders", order_);
    } catch (const std::exception& error) {
        sendFailures_.push_back(error.what());
        return;
    }
    const std::string id =
        platform::textForKey(platform::JsonReader::read(platform::textForKey(payload, "pjson")), "orderid");
    std::string reply;
    const auto socket = platform::PushInbox::socketPath(platform::AppPaths::runtime().string());
    // Anything but taken counts as not delivered, along with the socket's reply. Only a taken push
    // is reported to the witness as sent, so lost counts only pushes the socket took.
    if (platform::PushInbox::send(socket, payload.dump(), reply) != platform::PushInbox::Outcome::taken) {
        sendFailures_.push_back("push " + id + ": " + reply);
        return;
    }
    witness_->sent(id);
}

void SoakRun::sample() {
    samples_.push_back({elapsed(), residentKiB(), countsNow()});
    const auto& last = samples_.back();
    std::printf("soak: %6.0f s  rss %7.1f MB  views %5ld  timers %3zu  requests %2ld  tasks %2ld\n", last.at,
                megabytes(last.rssKiB), last.counts.views, last.counts.timers, last.counts.requests,
                last.counts.tasks);
    std::fflush(stdout);
}

bool SoakRun::step(const char* name, bool ok) {
    // Only the first failure is kept, with the texts on screen at that moment; later failures
    // still return false.
    if (!ok && failedStep_.empty())
        failedStep_ = std::string(name) + " | shows: " + driver_.visibleTexts();
    return ok;
}

bool SoakRun::logIn() {
    auto& d = driver_;
    auto fields = [&d] { return d.visible<platform::TextField>(); };
    // The login screen counts as up once two text fields show; the first gets the account, the
    // second the password.
    if (!step("login screen", d.waitFor([&] { return fields().size() >= 2; }, HeadlessDriver::stepTimeout)))
        return false;
    const bool typed = d.typeInto(fields()[0], account_) && d.typeInto(fields()[1], password_);
    // Logged in means no text field is left and the grab tab is shown.
    const bool in = typed && d.tap(d.visibleWithTag(TRVNLoginViewController::loginTag)) &&
                    d.waitFor([&] { return fields().empty() && d.tabShown(ViewController::grabTag); },
                              HeadlessDriver::stepTimeout);
    // Counted whether or not the login went through.
    ++logins_;
    return step("login", in) && step("on duty", d.goOnDuty());
}

bool SoakRun::logOut() {
    auto& d = driver_;
    if (!step("mine tab", d.showTab(ViewController::myTag)) ||
        !step("logout", d.tap(d.visibleWithTag(TRVNMyViewController::logoutTag))))
        return false;
    auto alerts = d.visible<platform::AlertView>();
    // Confirms with the second button of the newest visible alert.
    return step("logout confirmed", !alerts.empty() && d.tap(alerts.back()->buttonAtIndex(1)));
}

// A pushed order may reload the list under the finger, as it can under a worker's; like a worker,
// the run taps the top card again when the first tap found no button.
bool SoakRun::grabTopOrder() {
    auto& d = driver_;
    // Returns the success screen's back button only while that screen is on top and loaded, and
    // null otherwise.
    auto backButton = [&d]() -> std::shared_ptr<platform::View> {
        auto success = std::dynamic_pointer_cast<TRVNGrabSignSuccessViewController>(d.topScreen());
        return success && success->isViewLoaded()
                   ? success->view()->viewWithTag(TRVNGrabSignSuccessViewController::backTag)
                   : nullptr;
    };
    if (!step("grab tab", d.showTab(ViewController::grabTag)))
        return false;
    bool grabbed = false;
    // Each attempt settles first, waits for a grab button on the top card, taps it, and waits up
    // to resultDelay plus a third of the step timeout for the success screen; there are three
    // tries at most.
    for (int attempt = 0; attempt < grabAttempts && !grabbed; ++attempt) {
        d.settle();
        grabbed = d.waitFor([&d] { return d.topGrabButton() != nullptr; }, HeadlessDriver::stepTimeout) &&
                  d.tap(d.topGrabButton()) &&
                  d.waitFor([&] { return backButton() != nullptr; },
                            TRVNGrabSingleViewController::resultDelay + HeadlessDriver::stepTimeout / 3);
    }
    return step("grab", grabbed) &&
           step("grab back",
                d.tap(backButton()) &&
                    d.waitFor([&] { return !backButton() && d.tabShown(ViewController::grabTag); },
                              HeadlessDriver::stepTimeout));
}

bool SoakRun::browseOrders() {
    auto& d = driver_;
    // Taps on the bar wait until the success screen has finished leaving.
    d.settle();
    auto all = d.showOrdersPage(0);
    if (!step("orders tab", all != nullptr))
        return false;
    // The footer's own trigger, as pulling past the end of the list does.
    const auto before = all->orders().size();
    // The next page counts as loaded only once the list has grown past its size before the
    // trigger.
    all->moreDataView()->refreshFoot();
    if (!step("next page",
              d.waitFor([&] { return all->orders().size() > before; }, HeadlessDriver::stepTimeout)))
        return false;
    for (int page = 1; page < 4; ++page)
        if (!step("orders page", d.showOrdersPage(page) != nullptr))
            return false;
    return step("mine tab", d.showTab(ViewController::myTag));
}

bool SoakRun::visitBackground() {
    auto& application = platform::Application::shared();
    application.enterBackground();
    sendPush();
    // A condition that never holds makes this a plain wait of backgroundSeconds.
    driver_.waitFor([] { return false; }, options_.backgroundSeconds);
    application.becomeActive();
    return step("ringing cleared on return", ringingPending() == 0);
}

bool SoakRun::checkpoint() {
    auto& d = driver_;
    const bool back = step("back to the grab tab", d.popToRoot() && d.showTab(ViewController::grabTag));
    // Settles even when the pop or the tab switch failed; the returned result still reports the
    // failure.
    d.settle();
    return back;
}

bool SoakRun::round(int number) {
    if (!grabTopOrder() || !browseOrders() || !visitBackground())
        return false;
    // With loginEvery 3, rounds 3, 6, 9 and so on log out and back in; a failing logout skips the
    // login.
    if (number % options_.loginEvery == 0 && (!logOut() || !logIn()))
        return false;
    return checkpoint();
}

SoakRun::Counts SoakRun::steadyCounts() {
    auto counts = countsNow();
    const double until = elapsed() + drainSeconds;
    // Each change restarts a 2 s quiet window. The counts are returned once a window passes
    // unchanged, or once 15 s have gone by since the call.
    while (elapsed() < until && driver_.waitFor([&] { return countsNow() != counts; }, steadySeconds))
        counts = countsNow();
    return counts;
}

int SoakRun::run() {
    try {
        if (!startUp()) {
            std::fputs("soak: could not start\n", stderr);
            return 2;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "soak: could not start: %s\n", error.what());
        return 2;
    }
    auto& loop = platform::RunLoop::main();
    startedAt_ = loop.now();
    // A failed first login leaves ok false, so no round runs, but the drain and report below still
    // do.
    bool ok = logIn() && checkpoint();
    auto startPushing = [&] {
        pushTimer_ = loop.scheduleTimer(options_.pushEvery, true, [this](platform::Timer&) { sendPush(); });
    };
    startPushing();
    // The first round brings every screen and its caches in; the counts start after it, once a
    // toast or a reply still on its way has gone.
    ok = ok && round(++rounds_);
    // Pushing stops while the baseline is taken so new orders cannot move it, then a fresh timer
    // starts.
    pushTimer_->invalidate();
    start_ = steadyCounts();
    startPushing();
    sample();
    sampleTimer_ = loop.scheduleTimer(options_.sampleEvery, true, [this](platform::Timer&) { sample(); });
    // Time is checked only between rounds, so the run can go past options_.seconds by up to one
    // round.
    while (ok && elapsed() < options_.seconds)
        ok = round(++rounds_);
    pushTimer_->invalidate();
    sampleTimer_->invalidate();
    // Every push the socket took is handled by now, unless one was lost.
    const auto& tallies = witness_->tallies();
    // Waits for every taken push to be handled. The result is not used, because a lost push shows
    // up in the witness's faults.
    driver_.waitFor(
        [&] {
            for (const auto& [id, tally] : tallies)
                if (tally.sent > 0 && tally.handled == 0)
                    return false;
            return true;
        },
        drainSeconds);
    driver_.settle();
    // A timer or request still finishing settles in a moment; a leaked one stays.
    const bool leaked = !driver_.waitFor([this] { return countsNow() == start_; }, drainSeconds);
    end_ = countsNow();
    sample();
    auto faults = witness_->faults();
    // Faults are listed in this order: the witness's, the undelivered pushes, then the first
    // screen step that failed.
    for (const auto& failure : sendFailures_)
        faults.push_back("not delivered: " + failure);
    if (!failedStep_.empty())
        faults.push_back("a screen did not follow: " + failedStep_);
    const int status = report(leaked, faults);
    platform::Application::shared().terminate();
    platform::PushClient::shared().close();
    return status;
}

int SoakRun::report(bool leaked, const std::vector<std::string>& faults) const {
    auto line = [](const char* label, const Counts& counts) {
        std::printf("soak: %-5s views %ld, timers %zu, requests in flight %ld, request tasks alive %ld\n",
                    label, counts.views, counts.timers, counts.requests, counts.tasks);
    };
    std::printf(
        "soak: %.0f s, %d rounds, %d logins, pushes handled %d while active and %d in the background, "
        "%d ringing notifications shown\n",
        elapsed(), rounds_, logins_, pushesActive_, pushesBackground_, witness_->ringingShown());
    line("start", start_);
    line("end", end_);
    long lowest = 0;
    long highest = 0;
    for (const auto& sample : samples_) {
        // Zero stands for no lowest value yet, so the first sample sets it.
        lowest = lowest == 0 ? sample.rssKiB : std::min(lowest, sample.rssKiB);
        highest = std::max(highest, sample.rssKiB);
    }
    // run samples before its rounds and again at the end, so front and back exist by the time
    // report is called.
    std::printf("soak: rss from %.1f MB to %.1f MB (lowest %.1f, highest %.1f)\n",
                megabytes(samples_.front().rssKiB), megabytes(samples_.back().rssKiB), megabytes(lowest),
                megabytes(highest));
    int sent = 0;
    for (const auto& [id, tally] : witness_->tallies())
        sent += tally.sent;
    std::printf("soak: notices pushed %d, lost %d, duplicated %d\n", sent, witness_->lost(),
                witness_->duplicated());
    for (const auto& fault : faults)
        std::printf("soak: FAULT %s\n", fault.c_str());
    if (leaked)
        std::puts("soak: FAULT the counts at the end differ from those at the start");
    // The status rests only on the leak check and the fault list; the lost and duplicated counts
    // printed above are for the reader.
    const bool ok = !leaked && faults.empty();
    std::printf("soak: %s\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
