/*
 * Runs every action of the app's table against every server fault as one parameterized test each.
 * The test opens the action's screen, sets the fault on the fixture's `server` through `apply`,
 * triggers the request and waits until nothing is in flight or busy. It then skips past delayed
 * follow-up work and compares the screen state, toasts, alerts, time-out notices and per-path
 * request counts against `expected()`. Requests travel over real curl through `CountingTransport`,
 * which counts them. Time is real, but `SkippingClock` lets idle waits jump straight to the next
 * timer.
 */
#include "SandboxFixture.h"
#include "common/KXHttpRequest.h"
#include "common/LoadingView.h"
#include "common/NSStringVerification.h"
#include "common/RefreshView.h"
#include "common/TRVNLoginViewController.h"
#include "common/TRVNMoreDataView.h"
#include "common/TRVNNames.h"
#include "common/TRVNNavBarView.h"
#include "common/TRVNShowView.h"
#include "common/TRVNTool.h"
#include "orders/CustomServiceViewController.h"
#include "orders/TRVNGrabOrderCell.h"
#include "orders/TRVNGrabSignShowView.h"
#include "orders/TRVNGrabSignSuccessViewController.h"
#include "orders/TRVNGrabSingleViewController.h"
#include "orders/TRVNLifeOrderViewController.h"
#include "orders/TRVNNoOrder.h"
#include "orders/TRVNOrder.h"
#include "orders/TRVNOrderDetailViewController.h"
#include "orders/TRVNServiceCell.h"
#include "platform/core/JsonReader.h"
#include "platform/net/CurlTransport.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "settings/TRVNFeedbackViewController.h"
#include "settings/TRVNMessageReminderViewController.h"
#include "settings/TRVNPasswordUpdataViewController.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>

// Every action the app posts against every fault of the stand-in server (docs/reliability.md,
// "Fault matrix"). Each cell checks the screen's outcome and that a failure leaves no overlay,
// sends nothing twice and stores nothing.

namespace {

using platform::Value;
using Requests = std::map<std::string, int>;

// The login of worker 1001, whom `SetUp` stores as logged in; the password actions change it to
// `newPassword`.
const std::string demoAccount = "13811112222";
const std::string demoPassword = "pelorin123";
const std::string newPassword = "pelorin456";
// The toast title a failed claim is expected to show.
const std::string networkToast = TRVNShowView::defaultTitle;

// Only paths under this prefix are counted as the app's API posts.
const std::string apiFolder = "index.php/";

// Time-outs are real, but short on the one path under a delay or a hang.
constexpr double shortTimeout = 0.3;
// 3000 ms is ten times the 0.3 s short time-out, so the delay fault always ends in a time-out.
constexpr int delayPastTimeoutMs = 3000;

// Real time that a test may skip ahead: curl and the server keep their own clocks, while the
// grab's five seconds before it asks for the outcome pass at once.
class SkippingClock : public platform::Clock {
public:
    // Both readings carry the same skipped amount, so loop timers fire as soon as enough time has
    // been skipped, without waiting in real time.
    double now() const override { return real_.now() + skipped_; }
    double uptime() const override { return real_.uptime() + skipped_; }
    bool isReal() const override { return true; }
    void skip(double seconds) { skipped_ += seconds; }

private:
    platform::SystemClock real_;
    double skipped_ = 0;
};

std::string pathOf(const std::string& url) {
    const auto hostEnd = url.find('/', url.find("://") + 3);
    return hostEnd == std::string::npos ? "" : url.substr(hostEnd + 1);
}

// The app's curl transport, counting what the app sends per action path. One path's
// time-out can be held short, so that a time-out costs a fraction of a second.
class CountingTransport : public platform::HttpTransport {
public:
    // Counts the request and raises `inFlight` before curl starts. The wrapped completion lowers
    // `inFlight` and runs the `beforeReply` hook before the app's own completion, so the hook sees
    // the state exactly as the reply arrives.
    TransferId start(const platform::HttpRequest& request, Completion completion) override {
        const std::string path = pathOf(request.url);
        if (path.rfind(apiFolder, 0) == 0) {
            ++sent[path]; // API posts only: pictures come and go with what a reply names
        }
        ++inFlight;
        platform::HttpRequest sending = request;
        // Only the one faulted path gets the 0.3 s time-out; every other request keeps its own.
        if (path == shortPath) {
            sending.timeout = shortTimeout;
        }
        return curl_.start(sending, [this, path, completion = std::move(completion)](Outcome outcome) {
            --inFlight;
            if (beforeReply) {
                beforeReply(path);
            }
            completion(std::move(outcome));
        });
    }
    // A cancelled transfer counts as ended, so `turn()` and `settle()` stop waiting for it.
    void cancel(TransferId id) override {
        curl_.cancel(id);
        --inFlight;
    }

    // Requests per path, compared whole at the end of the test against the expected map.
    Requests sent;
    int inFlight = 0;
    std::string shortPath;
    // Called as each reply or failure arrives, before the app sees it.
    std::function<void(const std::string& path)> beforeReply;

private:
    platform::CurlTransport curl_{platform::RunLoop::main()};
};

class FaultMatrix;

// How a fault reaches the app.
enum class Reaches {
    TimeOut, // no complete reply within the time-out: the time-out notice
    Loss,    // the connection drops mid-reply: the wrapper's one alert
    Failure, // any other transport or decoding failure: the caller's failure path alone
    Reply,   // a JSON object the caller reads: each action says what it makes of it
    Success, // the action works as usual
};

struct Fault {
    const char* name;
    const char* mode; // the server's fault mode; "down" and "restart" are the fixture's
    // Only the `delay` mode reads this value.
    int ms;
    Reaches reaches;
};

// Eleven faults; with the seventeen actions below they make 187 cells.
const std::vector<Fault> faults = {
    {"DelayPastTimeOut", "delay", delayPastTimeoutMs, Reaches::TimeOut},
    {"NoReply", "hang", 0, Reaches::TimeOut},
    {"CutMidBody", "cut", 0, Reaches::Loss},
    {"NotJson", "not-json", 0, Reaches::Failure},
    {"NotAnObject", "not-object", 0, Reaches::Failure},
    {"WrongKinds", "wrong-kinds", 0, Reaches::Reply},
    {"MissingFields", "missing", 0, Reaches::Reply},
    {"WrongContentType", "wrong-type", 0, Reaches::Failure},
    {"ServerError", "server-error", 0, Reaches::Failure},
    {"ServerDown", "down", 0, Reaches::Failure},
    {"RestartedOnTheSamePort", "restart", 0, Reaches::Success},
};

// What the worker sees once a request has ended.
struct Outcome {
    std::string state; // the action's own summary of the screen
    std::vector<std::string> toasts = {};
    std::vector<std::string> alerts = {};
    Requests requests = {}; // besides the action's own one
};

struct Action {
    const char* name;
    const char* path;
    // `open` runs before `apply`, so the screen's own loading meets a working server.
    std::function<void(FaultMatrix&)> open; // the screen, settled, before the fault is set
    std::function<void(FaultMatrix&)> act;  // what sends the request
    std::function<std::string(FaultMatrix&)> state;
    bool onGrabTab;                                  // the time-out toast shows on the screen itself
    Requests alsoSent;                               // requests the act sends before the action's own
    Outcome failed;                                  // a reply that never came or could not be read
    Outcome succeeded;                               // the usual reply
    Outcome wrongKinds;                              // texts as numbers and numbers as texts
    Outcome missing;                                 // nothing but "status"
    // Replaces `succeeded` only for `RestartedOnTheSamePort`.
    std::optional<Outcome> restarted = std::nullopt; // when a fresh server answers otherwise
};

struct Cell {
    // Points into the `actions` and `faults` vectors, which live as long as the program.
    const Action* action;
    const Fault* fault;
};

// Names the cell in gtest's and ctest's lines.
void PrintTo(const Cell& cell, std::ostream* out) {
    *out << cell.action->name << " × " << cell.fault->name;
}

class FaultMatrix : public SandboxFixture, public ::testing::WithParamInterface<Cell> {
public:
    // The actions' table drives the screens through these.
    using SandboxFixture::credentials;
    using SandboxFixture::screenController;
    using SandboxFixture::sim;

    // The clock and transport are installed before any screen exists, so every timer and request
    // goes through them. Worker 1001's login is stored and saved, so screens open logged in.
    // `grabSingle` notices are recorded for `timeOutNotices()`.
    void SetUp() override {
        SandboxFixture::SetUp();
        platform::RunLoop::main().setClock(skipping);
        platform::HttpClient::setDefaultTransport(counting);
        TRVNTool::setSomeObject(
            Value{{"status", 0}, {"worker", {{"id", "1001"}, {"account", demoAccount}, {"city", "北京市"}}}},
            defaultsKey::loginInformation);
        TRVNUserData::saveLogin(demoAccount, demoPassword);
        TRVNUserData::sharedUserData().setData();
        record({notice::grabSingle});
    }
    void TearDown() override {
        // The screens are released before the transport is swapped back, so none of them can start
        // a request through curl afterwards.
        grab.reset();
        page.reset();
        detail.reset();
        picker.reset();
        navigation.reset();
        // Drops curl's kept-alive connections, so that the server stops at once.
        platform::HttpClient::setDefaultTransport(transport);
        counting.reset();
        SandboxFixture::TearDown();
    }

    // --- Driving the screens ---

    void show(const std::shared_ptr<platform::ViewController>& root) {
        // Each `show` replaces `navigation` with a fresh stack, so `top()` and the action lambdas
        // see only this screen.
        navigation = platform::NavigationController::make(root);
        navigation->setNavigationBarHidden(true);
        sim->show(navigation);
    }
    // Modally, as the login screen and the password change come.
    void present(const std::shared_ptr<platform::ViewController>& root) {
        navigation = platform::NavigationController::make(root);
        navigation->setNavigationBarHidden(true);
        screenController->presentViewController(navigation, false);
        sim->runUntilIdle();
    }
    // Does not wait for the screen to load, so `ReadDutyState` can make the opening request itself
    // the faulted one.
    void openGrab() {
        grab = std::make_shared<TRVNGrabSingleViewController>();
        show(grab);
    }
    void openGrabWithList() {
        openGrab();
        ASSERT_TRUE(settle()) << sim->dump();
        // A healthy first load of the grab list shows 10 orders.
        ASSERT_EQ(grab->orders().size(), 10u) << "the demo worker is on duty";
    }
    void openMyOrders() {
        page = std::make_shared<TRVNLifeOrderViewController>();
        show(page);
        ASSERT_TRUE(settle());
        ASSERT_EQ(page->orders().size(), 10u);
    }
    // Reads the server's seed file and returns the order with the given id, or a null `Value` when
    // none matches; `openDetail` asserts that it found one.
    static Value seedOrder(const std::string& id) {
        std::ifstream file(platform::testing::SandboxServer::defaultSeed());
        const Value seed = platform::JsonReader::read(
            std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
        for (const Value& order : seed["orders"]) {
            if (platform::textForKey(order, "id") == id) {
                return order;
            }
        }
        return Value();
    }
    void openDetail(const std::string& id) {
        // The detail is pushed above a blank root rather than being the root itself.
        show(std::make_shared<platform::ViewController>());
        detail = std::make_shared<TRVNOrderDetailViewController>();
        const Value record = seedOrder(id);
        ASSERT_TRUE(record.is_object()) << id;
        detail->setOrderModel(TRVNOrder::orderWithDict(record));
        detail->setDictArray(record);
        detail->setStrType("1");
        navigation->pushViewController(detail, false);
        sim->runUntilIdle();
    }
    template <class Screen> std::shared_ptr<Screen> top() const {
        // Null when the top controller is not a `Screen`; the state functions test for that.
        return std::dynamic_pointer_cast<Screen>(navigation->topViewController());
    }

    std::string ordersShown(std::size_t count, bool placeholder) const {
        // E.g. `ordersShown(10, true)` gives "10 orders, placeholder".
        return std::to_string(count) + " orders" + (placeholder ? ", placeholder" : "");
    }
    // "won" when the success screen is on top, "lost" when any sign view shows, and otherwise the
    // list count, flagged when the no-order view is visible.
    std::string grabState() const {
        if (top<TRVNGrabSignSuccessViewController>()) {
            return "won";
        }
        const bool lost = !grab->view()->findAll<TRVNGrabSignShowView>().empty();
        return lost ? "lost" : ordersShown(grab->orders().size(), !grab->noOrder()->isHidden());
    }

    // --- Waiting and looking ---

    // One turn of the loop. While no request is out, time skips to the next timer instead of
    // waiting for it: animations, toasts and the grab's five seconds pass at once.
    void turn() {
        // While a request is out, the loop runs for up to 0.05 s of real time so curl can
        // progress. Otherwise, if a zero-wait turn found nothing to do and a timer is pending, the
        // clock skips straight to that timer. A five-second grab delay with nothing in flight
        // therefore passes in one turn.
        auto& loop = platform::RunLoop::main();
        if (counting->inFlight > 0) {
            loop.runOnce(0.05);
        } else if (!loop.runOnce(0) && loop.nextTimeout() > 0) {
            skipping->skip(loop.nextTimeout());
        }
        seeToasts();
    }
    // Turns the loop until the condition holds; false when it still does not after `seconds`
    // of real time.
    bool waitUntil(const std::function<bool()>& done, double seconds = 10) {
        // The deadline uses `steady_clock`, not the skipping clock, so skipped time never cuts a
        // wait short.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            turn();
        }
        return done();
    }
    // Until no request is in flight and no screen is busy; every toast on the way is seen.
    bool settle() {
        // Quietness is judged before the final `runUntilIdle`, which only flushes work already
        // queued.
        const bool quiet = waitUntil([this] { return counting->inFlight == 0 && busy().empty(); });
        sim->runUntilIdle();
        seeToasts();
        return quiet;
    }
    // Toasts go away on their own timers, so each distinct one is kept here. `turn()` calls this
    // on every pass, so even a brief toast is seen.
    void seeToasts() {
        for (const auto& toast : sim->findAll<TRVNShowView>()) {
            if (std::find(toasts.begin(), toasts.end(), toast) == toasts.end()) {
                toasts.push_back(toast);
            }
        }
    }
    // Texts in the order the toasts were first seen.
    std::vector<std::string> toastTexts() const {
        std::vector<std::string> texts;
        for (const auto& toast : toasts) {
            texts.push_back(toast->labelTS->text());
        }
        return texts;
    }
    // Whatever still says that a request runs.
    std::string busy() const {
        std::string what;
        if (!sim->findAll<LoadingView>().empty()) {
            what += " overlay";
        }
        for (const auto& hud : sim->findAll<platform::ProgressHUD>()) {
            what += hud->isHidden() ? "" : " progress";
        }
        for (const auto& refresh : sim->findAll<RefreshView>()) {
            what +=
                refresh->state() == RefreshView::Resting && !refresh->isPulling() ? "" : " pull-to-refresh";
        }
        for (const auto& footer : sim->findAll<platform::LoadMoreFooter>()) {
            what += footer->isLoading() ? " load-more" : "";
        }
        // The grab's shade: black at half strength over the list.
        for (const auto& view :
             grab ? grab->view()->subviews() : std::vector<std::shared_ptr<platform::View>>{}) {
            // Any direct subview of the grab screen that is black at exactly 0.5 alpha counts as
            // the shade.
            what += view->backgroundColor() == platform::Color::black() && view->alpha() == 0.5
                        ? " grab shade"
                        : "";
        }
        return what;
    }
    int timeOutNotices() const {
        // Counts posted `grabSingle` notices whose payload marks a time-out; each test expects
        // exactly one for a time-out fault and none otherwise.
        return static_cast<int>(std::count(
            posted.begin(), posted.end(),
            std::pair<std::string, Value>{notice::grabSingle, {{notice::typeKey, notice::timedOut}}}));
    }
    // What the app keeps: its defaults, the password store and the garment archive.
    Value kept() const {
        // Five defaults keys, the stored password (an empty string when there is none) and the
        // garment archive, in one value that can be compared whole.
        Value all = Value::object();
        for (const char* key : {defaultsKey::loginInformation, defaultsKey::login, defaultsKey::push,
                                defaultsKey::host, defaultsKey::location}) {
            all[key] = platform::UserDefaults::standard().objectForKey(key);
        }
        all["password"] = credentials->secret(TRVNUserData::credentialService, demoAccount).value_or("");
        all["garments"] = TRVNTool::readData(archive::garments);
        return all;
    }

    // --- The fault ---

    void warmUp() {
        // Posts the duty read once and waits for either callback. This leaves curl holding an open
        // connection, which the restart then makes stale for the action's request.
        bool answered = false;
        auto request = KXHttpRequest::initWithURLString(setHOST(api::getWorkOpen));
        request->setPostValue(std::string("1001"), "workerid");
        request->startAsynchronous([&](const Value&) { answered = true; }, [&] { answered = true; });
        waitUntil([&] { return answered; });
    }
    void apply(const Fault& fault, const Action& action) {
        const std::string path = action.path;
        const std::string mode = fault.mode;
        // With an earlier request in `alsoSent`, the server crashes only once that request's reply
        // arrives. The earlier call therefore succeeds and the action's own meets a down server;
        // for example, `setWorkerPwd` answers and the `workerLogin` after it fails.
        if (mode == "down" && !action.alsoSent.empty()) {
            // Down between the request before and the action's own.
            const std::string before = action.alsoSent.begin()->first;
            counting->beforeReply = [this, before](const std::string& ended) {
                if (ended == before) {
                    server.crash();
                }
            };
        } else if (mode == "down") {
            server.crash();
        } else if (mode == "restart") {
            warmUp(); // a kept-alive connection that the restart leaves stale
            server.restart();
        } else {
            server.setFault(path, mode, fault.ms);
        }
        // Only a time-out fault shortens the path's time-out, so other faults keep the usual
        // timing.
        if (fault.reaches == Reaches::TimeOut) {
            counting->shortPath = path;
        }
        // Clears everything the screen's opening and `warmUp` left behind, so only the action's
        // own effects are counted.
        closeAlerts();
        counting->sent.clear();
        posted.clear();
        toasts.clear();
        // Moves the crash hook into the new one so both run: the stored data is captured first and
        // the crash check still happens.
        auto earlier = std::move(counting->beforeReply);
        counting->beforeReply = [this, path, earlier](const std::string& ended) {
            if (earlier) {
                earlier(ended);
            }
            // The stored data is captured only at the first reply or failure on the action's path,
            // before the app can react to it.
            if (ended == path && keptBefore.is_null()) {
                keptBefore = kept();
            }
        };
    }

    std::shared_ptr<SkippingClock> skipping = std::make_shared<SkippingClock>();
    std::shared_ptr<CountingTransport> counting = std::make_shared<CountingTransport>();
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<TRVNGrabSingleViewController> grab;
    std::shared_ptr<TRVNLifeOrderViewController> page;
    std::shared_ptr<TRVNOrderDetailViewController> detail;
    std::shared_ptr<CustomServiceViewController> picker;
    std::vector<std::shared_ptr<TRVNShowView>> toasts;
    // Stays null until the action's request has ended.
    Value keptBefore; // as the action's reply arrived
};

std::string detailState(FaultMatrix& f) {
    // E.g. "status 2, price 130.00"; both numbers are formatted by `TRVNOrder::text`.
    const auto& order = *f.detail->order();
    return "status " + TRVNOrder::text(order.orderStatus()) + ", price " +
           TRVNOrder::text(order.orderPrice());
}

std::string myOrdersState(FaultMatrix& f) {
    return std::to_string(f.page->orders().size()) + " orders";
}

void openPasswordChange(FaultMatrix& f) {
    // The form is filled with the demo password and the new one twice. Two actions use it: one
    // faults the change itself, the other the login the change sends next.
    auto screen = std::make_shared<TRVNPasswordUpdataViewController>();
    f.present(screen);
    screen->oldPasswordField()->setText(demoPassword);
    screen->newPasswordField()->setText(newPassword);
    screen->newSurePasswordField()->setText(newPassword);
}

// The stored password, whether a worker is logged in, and whether the change's form is up.
std::string passwordState(FaultMatrix& f) {
    // E.g. "pelorin456, in" once a change has gone through, or "pelorin123, in, form" while the
    // form is still up.
    const bool shown = f.screenController->presentedViewController() != nullptr;
    return f.credentials->secret(TRVNUserData::credentialService, demoAccount).value_or("") +
           (TRVNUserData::sharedUserData().boolIsLogin ? ", in" : ", out") + (shown ? ", form" : "");
}

// Columns follow `Action`: name, path, open, act, state, onGrabTab, alsoSent, then the outcomes
// for failed, succeeded, wrongKinds and missing, and an optional restarted. An outcome's fields
// are state, toasts, alerts and extra requests.
const std::vector<Action> actions = {
    {"LogIn",
     api::workerLogin,
     [](FaultMatrix& f) {
         // Clears the stored login so the worker starts logged out with the login form presented;
         // a reply with only a status leaves the form up with one empty toast.
         TRVNTool::setSomeObject(Value(), defaultsKey::loginInformation);
         TRVNUserData::sharedUserData().setData();
         auto login = std::make_shared<TRVNLoginViewController>();
         f.present(login);
         login->accountField()->setText(demoAccount);
         login->passwordField()->setText(demoPassword);
     },
     [](FaultMatrix& f) { ASSERT_TRUE(f.sim->tap(TRVNLoginViewController::loginTag)); },
     [](FaultMatrix& f) {
         const auto& user = TRVNUserData::sharedUserData();
         const bool shown = f.screenController->presentedViewController() != nullptr;
         return std::string(user.boolIsLogin ? "in as " + user.strWorkId : "out") + (shown ? ", form" : "");
     },
     false,
     {},
     {"out, form"},
     {"in as 1001"},
     {"in as 1001"},
     {"out, form", {""}}},
    {"ReadDutyState",
     api::getWorkOpen,
     [](FaultMatrix&) {},
     [](FaultMatrix& f) { f.openGrab(); },
     [](FaultMatrix& f) { return f.grab->navBar()->btnLeft->isSelected() ? "on duty" : "off duty"; },
     true,
     {},
     {"off duty"},
     {"on duty", {}, {}, {{api::workerOrderList, 1}}},
     {"on duty", {}, {}, {{api::workerOrderList, 1}}},
     {"off duty"}},
    {"SwitchDuty",
     api::setWorkOpen,
     [](FaultMatrix& f) { f.openGrabWithList(); },
     [](FaultMatrix& f) { ASSERT_TRUE(f.sim->tap(f.grab->navBar()->btnLeft)); },
     [](FaultMatrix& f) {
         return std::string(f.grab->navBar()->btnLeft->isSelected() ? "on duty, " : "off duty, ") +
                f.grabState();
     },
     true,
     {},
     // Back on duty as the server kept it, the list reloads as after any return to duty.
     {"on duty, 10 orders", {}, {}, {{api::workerOrderList, 1}}},
     {"off duty, 10 orders, placeholder"},
     {"off duty, 10 orders, placeholder"},
     {"off duty, 10 orders, placeholder"}},
    {"OpenOrdersFirstPage",
     api::workerOrderList,
     [](FaultMatrix& f) { f.openGrabWithList(); },
     [](FaultMatrix& f) { ASSERT_TRUE(f.sim->tap(f.grab->navBar()->btnRight)); },
     [](FaultMatrix& f) { return f.grabState(); },
     true,
     {},
     {"10 orders"},
     {"10 orders"},
     {"10 orders"},
     {"0 orders, placeholder"}},
    {"OpenOrdersNextPage",
     api::workerOrderList,
     [](FaultMatrix& f) { f.openGrabWithList(); },
     [](FaultMatrix& f) { f.grab->moreDataView()->refreshFoot(); },
     [](FaultMatrix& f) { return f.grabState(); },
     true,
     {},
     {"10 orders"},
     {"13 orders"},
     {"13 orders"},
     {"10 orders"}},
    {"MyOrdersFirstPage",
     api::workerOrderList,
     [](FaultMatrix& f) { f.openMyOrders(); },
     [](FaultMatrix& f) { f.page->refreshDataUI(); },
     myOrdersState,
     false,
     {},
     {"10 orders", {"获取数据失败"}},
     {"10 orders"},
     {"10 orders"},
     {"0 orders"}},
    {"MyOrdersNextPage",
     api::workerOrderList,
     [](FaultMatrix& f) { f.openMyOrders(); },
     [](FaultMatrix& f) { f.page->moreDataView()->refreshFoot(); },
     myOrdersState,
     false,
     {},
     {"10 orders", {"获取数据失败"}},
     {"17 orders"},
     {"17 orders"},
     {"10 orders"}},
    {"Claim",
     api::checkOrder,
     [](FaultMatrix& f) { f.openGrabWithList(); },
     [](FaultMatrix& f) {
         auto cell = f.grab->orderTableView()->cellForRowAtIndexPath({0, 0});
         ASSERT_TRUE(cell);
         ASSERT_TRUE(f.sim->tap(cell->viewWithTag(TRVNGrabOrderCell::grabTag)));
     },
     [](FaultMatrix& f) { return f.grabState(); },
     true,
     {},
     {"10 orders", {networkToast}},
     {"won", {}, {}, {{api::getRushResult, 1}}},
     {"won", {}, {}, {{api::getRushResult, 1}}},
     {"won", {}, {}, {{api::getRushResult, 1}}}},
    {"GrabResult",
     api::getRushResult,
     [](FaultMatrix& f) {
         f.openGrabWithList();
         auto cell = f.grab->orderTableView()->cellForRowAtIndexPath({0, 0});
         ASSERT_TRUE(cell);
         ASSERT_TRUE(f.sim->tap(cell->viewWithTag(TRVNGrabOrderCell::grabTag)));
         // Waits until the claim has been sent once and answered, so the act's skip of
         // `resultDelay` is what sends the faulted result request.
         ASSERT_TRUE(f.waitUntil(
             [&] { return f.counting->sent[api::checkOrder] == 1 && f.counting->inFlight == 0; }));
         f.sim->runUntilIdle();
     },
     [](FaultMatrix& f) { f.skipping->skip(TRVNGrabSingleViewController::resultDelay); },
     [](FaultMatrix& f) { return f.grabState(); },
     true,
     {},
     {"10 orders", {networkToast}, {}, {{api::workerOrderList, 1}}},
     {"won"},
     {"won"},
     {"won"},
     Outcome{"lost"}}, // the fresh server knows of no claim
    {"Quote",
     api::setOrderPrice,
     [](FaultMatrix& f) { f.openDetail("5017"); },
     [](FaultMatrix& f) {
         auto cell =
             std::dynamic_pointer_cast<TRVNServiceCell>(f.detail->tableView()->cellForRowAtIndexPath({0, 0}));
         ASSERT_TRUE(cell);
         cell->priceField()->setText("120");
         // The alert's second button confirms the typed price; a success moves the order from
         // status 1 to status 2.
         ASSERT_TRUE(f.sim->tap(cell->confirmButton()));
         ASSERT_TRUE(f.sim->tapAlertButton(1));
     },
     detailState,
     false,
     {},
     {"status 1, price 0.00"},
     {"status 2, price 130.00"},
     {"status 2, price 130.00"},
     {"status 2, price 130.00"}},
    {"ConfirmHired",
     api::setOrderIsPay,
     [](FaultMatrix& f) { f.openDetail("5018"); },
     // The footer's "我已被录用" sends it once the worker says yes.
     [](FaultMatrix& f) { f.detail->loadDataUserSurePay(); },
     detailState,
     false,
     {},
     {"status 1, price 0.00"},
     {"status 3, price 0.00"},
     {"status 3, price 0.00"},
     {"status 3, price 0.00"}},
    {"GarmentPrices",
     api::getGanxiType,
     [](FaultMatrix& f) { f.show(std::make_shared<platform::ViewController>()); },
     [](FaultMatrix& f) {
         f.picker = std::make_shared<CustomServiceViewController>();
         f.picker->strOrderId = "5015";
         f.navigation->pushViewController(f.picker, false);
     },
     [](FaultMatrix& f) {
         const auto& data = f.picker->mutableArrayData();
         // The first entry is not counted as a category, so a non-empty list of n entries reports
         // n − 1.
         return std::to_string(data.empty() ? 0 : data.size() - 1) + " categories";
     },
     false,
     {},
     {"0 categories"},
     {"4 categories"},
     {"4 categories"},
     {"0 categories"}},
    {"GarmentOrder",
     api::setOrderPrice2,
     [](FaultMatrix& f) {
         const Value shirts = {
             {"type", "上衣类"},
             {"array", {{{"typeid", "101"}, {"name", "衬衫"}, {"price", "12.00"}, {"num", "2"}}}}};
         // Stores a chosen garment selection for order 5015 before the detail opens. A failed
         // order keeps this selection and leaves the detail open; a success clears it and closes
         // the detail.
         TRVNTool::writeData(Value{{"orderid", "5015"},
                                   {"array1", {Value(), shirts}},
                                   {"array2", {{{"type", "上衣类"}, {"total", "2"}}}}},
                             archive::garments);
         f.openDetail("5015");
     },
     [](FaultMatrix& f) { f.detail->loadDataOrderSure(); },
     [](FaultMatrix& f) {
         const bool chosen = !CustomServiceViewController::chosenGarments("5015").empty();
         return detailState(f) + (chosen ? ", garments kept" : "") +
                (f.top<TRVNOrderDetailViewController>() ? ", open" : "");
     },
     false,
     {},
     {"status 1, price 0.00, garments kept, open"},
     {"status 2, price 0.00"},
     {"status 2, price 0.00"},
     {"status 2, price 0.00"}},
    {"ChangePassword",
     api::setWorkerPwd,
     openPasswordChange,
     [](FaultMatrix& f) { ASSERT_TRUE(f.sim->tap(TRVNPasswordUpdataViewController::confirmTag)); },
     passwordState,
     false,
     {},
     {demoPassword + ", in, form"},
     {newPassword + ", in", {}, {}, {{api::workerLogin, 1}}},
     {newPassword + ", in", {}, {}, {{api::workerLogin, 1}}},
     {newPassword + ", in", {}, {}, {{api::workerLogin, 1}}}},
    {"LogInAfterPasswordChange",
     api::workerLogin,
     openPasswordChange,
     [](FaultMatrix& f) { ASSERT_TRUE(f.sim->tap(TRVNPasswordUpdataViewController::confirmTag)); },
     passwordState,
     false,
     {{api::setWorkerPwd, 1}},
     {newPassword + ", in, form"},
     {newPassword + ", in"},
     {newPassword + ", in"},
     {newPassword + ", out, form"}},
    {"WorkSchedule",
     api::updateMsg,
     [](FaultMatrix& f) {
         // Starts with `isWork` at "-1"; every column expects 1 after the tap, whatever the reply.
         TRVNTool::setSomeObject(Value{{defaultsKey::isWork, "-1"},
                                       {defaultsKey::startTime, "09:30"},
                                       {defaultsKey::endTime, "18:00"}},
                                 defaultsKey::push);
         TRVNUserData::sharedUserData().setData();
         f.present(std::make_shared<TRVNMessageReminderViewController>());
     },
     [](FaultMatrix& f) { ASSERT_TRUE(f.sim->tap(TRVNMessageReminderViewController::isWorkTag)); },
     [](FaultMatrix&) { return "timed work " + std::to_string(TRVNUserData::sharedUserData().intIsWork); },
     false,
     {},
     {"timed work 1"},
     {"timed work 1"},
     {"timed work 1"},
     {"timed work 1"}},
    {"Feedback",
     api::feedback,
     [](FaultMatrix& f) {
         f.show(std::make_shared<platform::ViewController>());
         auto screen = std::make_shared<TRVNFeedbackViewController>();
         f.navigation->pushViewController(screen, false);
         f.sim->runUntilIdle();
         screen->textViewContent()->setText("很好用");
     },
     [](FaultMatrix& f) { ASSERT_TRUE(f.sim->tap(TRVNFeedbackViewController::submitTag)); },
     [](FaultMatrix& f) { return f.top<TRVNFeedbackViewController>() ? "form" : "sent"; },
     false,
     {},
     {"form"},
     {"sent", {}, {"感谢您的反馈"}},
     {"sent", {}, {"0"}},
     {"sent"}},
};

// Builds the expected outcome from the action's columns. For example, `Claim` × `NoReply` gives
// state "10 orders" with toasts `timedOut` then `networkToast`, while `Claim` × `CutMidBody` adds
// the connection-lost alert after `failed`'s alerts.
Outcome expected(const Action& action, const Fault& fault) {
    switch (fault.reaches) {
    case Reaches::TimeOut: {
        Outcome outcome = action.failed;
        if (action.onGrabTab) {
            outcome.toasts.insert(outcome.toasts.begin(), notice::timedOut);
        }
        return outcome;
    }
    case Reaches::Loss: {
        Outcome outcome = action.failed;
        outcome.alerts.push_back(KXHttpRequest::connectionLostMessage);
        return outcome;
    }
    case Reaches::Failure:
        return action.failed;
    case Reaches::Reply:
        // The `missing` mode uses the `missing` column; `wrong-kinds` uses `wrongKinds`.
        return std::string(fault.mode) == "missing" ? action.missing : action.wrongKinds;
    case Reaches::Success:
        return action.restarted.value_or(action.succeeded);
    }
    return {};
}

TEST_P(FaultMatrix, theScreenSaysWhatHappenedAndKeepsNothingOfAFailure) {
    const Action& action = *GetParam().action;
    const Fault& fault = *GetParam().fault;
    action.open(*this);
    // `ASSERT_*` inside the table's lambdas only returns from the lambda, so a fatal failure there
    // has to be checked here to stop the test.
    ASSERT_FALSE(HasFatalFailure());
    apply(fault, action);

    action.act(*this);
    ASSERT_FALSE(HasFatalFailure());
    // Waits up to ten real seconds for the action's own path to be sent at least once.
    ASSERT_TRUE(waitUntil([&] { return counting->sent[action.path] > 0; })) << "the action sent nothing";
    EXPECT_TRUE(settle()) << "still busy:" << busy();
    // Whatever was to follow later has had its time.
    skipping->skip(TRVNGrabSingleViewController::resultDelay + 1);
    EXPECT_TRUE(settle()) << "still busy:" << busy();

    const Outcome outcome = expected(action, fault);
    EXPECT_EQ(action.state(*this), outcome.state);
    EXPECT_EQ(toastTexts(), outcome.toasts);
    EXPECT_EQ(alertMessages(), outcome.alerts);
    EXPECT_EQ(timeOutNotices(), fault.reaches == Reaches::TimeOut ? 1 : 0);
    // Expected counts are `alsoSent`, plus one for the action's own path, plus the outcome's
    // follow-ups; `ChangePassword` on success expects one `setWorkerPwd` and one `workerLogin`.
    Requests requests = action.alsoSent;
    requests[action.path] += 1;
    for (const auto& [path, count] : outcome.requests) {
        requests[path] += count;
    }
    EXPECT_EQ(counting->sent, requests) << "each request once, and nothing else";
    EXPECT_EQ(busy(), "");
    // Only transport and decoding failures must leave the stored data as it was; a readable reply
    // may be stored.
    const bool failed = fault.reaches != Reaches::Success && fault.reaches != Reaches::Reply;
    if (failed) {
        EXPECT_EQ(kept(), keptBefore) << "stored from a failed reply";
    }
}

// Action-major order: all eleven faults for the first action, then the next, giving 187 cells.
std::vector<Cell> allCells() {
    std::vector<Cell> cells;
    for (const Action& action : actions) {
        for (const Fault& fault : faults) {
            cells.push_back({&action, &fault});
        }
    }
    return cells;
}

INSTANTIATE_TEST_SUITE_P(EveryActionAndFault, FaultMatrix, ::testing::ValuesIn(allCells()),
                         [](const ::testing::TestParamInfo<Cell>& info) {
                             // Test names such as "Claim_NoReply", since gtest allows only
                             // letters, digits and underscores.
                             return std::string(info.param.action->name) + "_" + info.param.fault->name;
                         });

} // namespace
