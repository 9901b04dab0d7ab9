// The orders tab at 375 × 667 @2 on the manual clock: the whole of a page switch (the title
// tap, the pull's steps, the request, ten orders' reply, the reload) and the whole of opening an
// order's detail (the tap, the push, the detail's rows), each followed by one laid-out and
// painted frame. Whatever is measured here is spread over the animation's frames on a phone.
#include "common/ChangeView.h"
#include "common/TRVNNames.h"
#include "common/TRVNTool.h"
#include "common/TRVNUserData.h"
#include "orders/TRVNLifeOrderViewController.h"
#include "orders/TRVNOrderViewController.h"
#include "platform/core/AppPaths.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/render/Painter.h"
#include "platform/testing/FakeHttpTransport.h"
#include "platform/testing/InMemoryCredentialStore.h"
#include "platform/testing/Simulator.h"
#include "platform/testing/TemporaryFolder.h"
#include "platform/ui/NavigationController.h"

#include <benchmark/benchmark.h>
#include <cairo/cairo.h>

namespace {

using platform::Value;
using Reply = platform::testing::FakeHttpTransport::Reply;

// Builds one reply body: ten orders with ids 5000 to 5009, "types" cycling through "1" to "7"
// (order 8 gets "2") and "status" through "1" to "4", wrapped with status 0 under "volist".
Value tenOrders() {
    Value list = Value::array();
    for (int i = 0; i < 10; ++i) {
        const std::string type = std::to_string(i % 7 + 1);
        list.push_back({{"id", std::to_string(5000 + i)},
                        {"types", type},
                        {"typename", "家电清洗"},
                        {"status", std::to_string(i % 4 + 1)},
                        {"price", "120.00"},
                        {"tip", "5"},
                        {"name", "王芳"},
                        {"phone", "13800001111"},
                        {"address", "北京市朝阳区建国路88号现代城5号楼1单元1201室"},
                        {"field001", "1437613500"},
                        {"field002", "空调"},
                        {"createtime", "1437613500"}});
    }
    return Value{{"status", 0}, {"volist", list}};
}

// A logged-in worker's orders tab on screen, every page filled, and a frame to paint into.
class OrdersScreen {
public:
    // The steps run in order: the temporary root comes before the defaults reload, the fake
    // transport comes before any request, and the login information and credentials are stored
    // before setData() and before the tab is made.
    OrdersScreen() {
        platform::AppPaths::setRoot(folder_.path());
        platform::UserDefaults::standard().reload();
        platform::NotificationCenter::defaultCenter().reset();
        platform::HttpClient::setDefaultTransport(transport_);
        TRVNUserData::reset();
        TRVNUserData::setCredentialStore(std::make_shared<platform::testing::InMemoryCredentialStore>());
        TRVNTool::setSomeObject(Value{{"status", 0}, {"worker", {{"id", "17"}}}},
                                defaultsKey::loginInformation);
        TRVNUserData::saveLogin("w01", "secret1");
        TRVNUserData::sharedUserData().setData();
        tab_ = std::make_shared<TRVNOrderViewController>();
        navigation_ = platform::NavigationController::make(tab_);
        navigation_->setNavigationBarHidden(true);
        // Queues four replies up front so that each page's first request has an answer when the
        // loop first runs.
        for (int i = 0; i < 4; ++i) {
            answer();
        }
        sim_.show(navigation_);
        // Lets the queued replies reach the pages before anything is measured.
        sim_.advance(1);
        // 750 × 1334 pixels at device scale 2 gives a 375 × 667 point surface, the simulator's
        // size.
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
        cairo_surface_set_device_scale(surface_, 2, 2);
        cr_ = cairo_create(surface_);
    }
    // Cairo objects go first, then the controllers while the transport is still installed;
    // folder_, as a member, outlives this body, so the root is cleared while it still exists.
    ~OrdersScreen() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
        navigation_.reset();
        tab_.reset();
        platform::HttpClient::setDefaultTransport(nullptr);
        TRVNUserData::reset();
        platform::AppPaths::setRoot({});
    }

    // Each queued reply answers one request, so one must be queued before every page switch.
    void answer() { transport_->enqueue(api::workerOrderList, Reply::json(tenOrders())); }
    // Runs what the animations and the reply need, then lays out and paints one frame.
    void frame(double seconds) {
        // Advancing first lets animations finish and replies arrive; layout runs before paint so
        // the frame shows the new state.
        sim_.advance(seconds);
        sim_.window()->layoutIfNeeded();
        painter_.paint(cr_, *sim_.window());
    }

    platform::testing::Simulator& sim() { return sim_; }
    TRVNOrderViewController& tab() { return *tab_; }
    platform::NavigationController& navigation() { return *navigation_; }

private:
    // Declared first, so it is destroyed after every other member.
    platform::testing::TemporaryFolder folder_;
    platform::testing::Simulator sim_{{375, 667}, 2};
    std::shared_ptr<platform::testing::FakeHttpTransport> transport_ =
        std::make_shared<platform::testing::FakeHttpTransport>(platform::RunLoop::main());
    std::shared_ptr<TRVNOrderViewController> tab_;
    std::shared_ptr<platform::NavigationController> navigation_;
    platform::render::Painter painter_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

// The reply is queued while timing is paused. page cycles 1, 2, 3, 0, and the timed part is
// ToPage, one second on the clock, one layout and one paint.
void OrdersSwitchPage(benchmark::State& state) {
    OrdersScreen screen;
    int page = 0;
    for (auto _ : state) {
        state.PauseTiming();
        screen.answer();
        page = (page + 1) % 4;
        state.ResumeTiming();
        screen.tab().changeView()->ToPage(page);
        screen.frame(1);
        // Uses the shown page's order count so the work is not optimised away.
        benchmark::DoNotOptimize(screen.tab().shownPage()->orders().size());
    }
}
BENCHMARK(OrdersSwitchPage)->Unit(benchmark::kMillisecond);

void OrdersOpenDetail(benchmark::State& state) {
    OrdersScreen screen;
    auto page = screen.tab().pages()[0];
    for (auto _ : state) {
        // Row 0 of section 0 on the first page; a missing cell or a failed tap ends the run with
        // an error instead of timing nothing.
        auto cell = page->tableView()->cellForRowAtIndexPath({0, 0});
        if (!cell || !screen.sim().tap(cell)) {
            state.SkipWithError("the first order is not on screen");
            break;
        }
        // Half a second covers the push and the detail's rows, then one frame.
        screen.frame(0.5);
        state.PauseTiming();
        // Popping without animation while paused puts the list back on top for the next iteration.
        screen.navigation().popViewController(false);
        screen.sim().advance(0.5);
        state.ResumeTiming();
    }
}
BENCHMARK(OrdersOpenDetail)->Unit(benchmark::kMillisecond);

} // namespace
