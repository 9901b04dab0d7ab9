// The grab tab with open orders, headless on fake services: a 200-order page from reply to a
// laid-out screen, painting the screen, and scrolling the list by one screen.
#include "bench/PaintFrame.h"
#include "bench/PairedTiming.h"
#include "common/RefreshView.h"
#include "common/TRVNNames.h"
#include "common/TRVNNavBarView.h"
#include "common/TRVNTool.h"
#include "common/TRVNUserData.h"
#include "orders/TRVNGrabOrderCell.h"
#include "orders/TRVNGrabSingleViewController.h"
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
#include <cairo.h>
#include <cmath>
#include <functional>
#include <numbers>
#include <pango/pangocairo.h>

namespace {

using platform::Value;
using Reply = platform::testing::FakeHttpTransport::Reply;

const char* const addresses[] = {"滨江区江南大道1000号",
                                 "西湖区文三路100号华星科技大厦二十三层二三零一室东侧第三个门",
                                 "上城区解放路8号", "拱墅区湖墅南路500号运河天地商业街三号楼五楼"};

// `fresh` gives every order an address of its own, numbered from `fresh`, that no earlier page had.
Value openOrders(int count, long fresh = 0) {
    Value orders = Value::array();
    for (int i = 0; i < count; ++i) {
        const int type = i % 7 + 1;
        std::string address = addresses[i % 4];
        if (fresh > 0)
            address += std::to_string(fresh + i) + "室";
        orders.push_back({{"id", std::to_string(5000 + i)},
                          {"types", std::to_string(type)},
                          {"typename", type <= 4 ? "家电清洗" : "月嫂"},
                          {"address", address},
                          {"tip", i % 3 ? "5" : "0"},
                          {"field001", "1767153600"},
                          {"field002", type == 7 ? "1767153600" : "3"},
                          {"field003", "住家"},
                          {"field004", "6000"},
                          {"field006", "住家"},
                          {"status", "0"}});
    }
    return orders;
}

// The grab tab on duty, as the root of the app's navigation controller, on a simulated phone.
struct GrabTab {
    platform::testing::TemporaryFolder folder;
    std::unique_ptr<platform::testing::Simulator> sim;
    std::shared_ptr<platform::testing::FakeHttpTransport> transport;
    std::shared_ptr<TRVNGrabSingleViewController> grab;
    std::shared_ptr<platform::NavigationController> navigation;

    explicit GrabTab(int orders) {
        platform::AppPaths::setRoot(folder.path());
        platform::UserDefaults::standard().reload();
        sim = std::make_unique<platform::testing::Simulator>(platform::Size{375, 667}, 2);
        platform::NotificationCenter::defaultCenter().reset();
        transport = std::make_shared<platform::testing::FakeHttpTransport>(platform::RunLoop::main());
        platform::HttpClient::setDefaultTransport(transport);
        TRVNUserData::reset();
        TRVNUserData::setCredentialStore(std::make_shared<platform::testing::InMemoryCredentialStore>());
        TRVNTool::setSomeObject(Value{{"status", 0}, {"worker", {{"id", "17"}, {"account", "w01"}}}},
                                defaultsKey::loginInformation);
        TRVNUserData::saveLogin("w01", "secret1");
        TRVNUserData::sharedUserData().setData();
        transport->enqueue("getworkopen", Reply::json({{"status", 0}, {"worker", {{"isopen", "1"}}}}));
        transport->enqueue("workerorderlist", Reply::json({{"status", 0}, {"volist", openOrders(orders)}}));
        grab = std::make_shared<TRVNGrabSingleViewController>();
        navigation = platform::NavigationController::make(grab);
        navigation->setNavigationBarHidden(true);
        sim->show(navigation);
        sim->advance(1);
        grab->orderTableView()->layoutIfNeeded();
    }
    ~GrabTab() {
        grab.reset();
        navigation.reset();
        sim.reset();
        platform::HttpClient::setDefaultTransport(nullptr);
        platform::NotificationCenter::defaultCenter().reset();
        TRVNUserData::reset();
        platform::AppPaths::setRoot({});
    }
};

// One page of 200 open orders per iteration, from the reply to a laid-out screen. With
// `newAddresses`, every page's addresses are ones no earlier page had (made untimed).
void pagesOf200(benchmark::State& state, bool newAddresses) {
    GrabTab tab(6);
    std::string body = Value{{"status", 0}, {"volist", openOrders(200)}}.dump();
    long fresh = 1;
    for (auto _ : state) {
        if (newAddresses) {
            state.PauseTiming();
            body = Value{{"status", 0}, {"volist", openOrders(200, fresh)}}.dump();
            fresh += 200;
            state.ResumeTiming();
        }
        tab.transport->enqueue("workerorderlist", Reply{200, "application/json", body});
        tab.grab->loadData();
        platform::RunLoop::main().runUntilIdle();
        tab.grab->orderTableView()->layoutIfNeeded();
        benchmark::DoNotOptimize(tab.grab->orders().size());
    }
    if (tab.grab->orders().size() != 200)
        state.SkipWithError("the page did not arrive");
}

// A page of 200 open orders: the reply decoded, the records made and appended after the first
// page's reset, the table reloaded and one screen laid out (heights of all 200, cells of one screen).
void GrabPageOf200ToLaidOutScreen(benchmark::State& state) {
    pagesOf200(state, false);
}
BENCHMARK(GrabPageOf200ToLaidOutScreen)->Unit(benchmark::kMillisecond);

// The same with 200 addresses never seen before on every page, so each row height shapes its
// address afresh: what a page costs when no measurement can be remembered.
void GrabPageOf200NewAddressesToLaidOutScreen(benchmark::State& state) {
    pagesOf200(state, true);
}
BENCHMARK(GrabPageOf200NewAddressesToLaidOutScreen)->Unit(benchmark::kMillisecond);

// Scrolls a list of 200 cards down one screen per iteration (and back to the top at the end),
// laying out the cards that come into view.
void GrabScrollByOneScreen(benchmark::State& state) {
    GrabTab tab(200);
    auto& table = *tab.grab->orderTableView();
    const double page = table.bounds().height();
    for (auto _ : state) {
        double next = table.contentOffset().y + page;
        if (next > table.contentSize().height - page)
            next = 0;
        table.setContentOffset({0, next});
        table.layoutIfNeeded();
        benchmark::DoNotOptimize(table.visibleCells().size());
    }
}
BENCHMARK(GrabScrollByOneScreen)->Unit(benchmark::kMillisecond);

// --- Painting ---

cairo_surface_t* screenSurface() {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
    cairo_surface_set_device_scale(surface, 2, 2);
    return surface;
}

// The grab screen painted by the renderer: navigation bar, list and its visible cards.
void GrabScreenPaint(benchmark::State& state) {
    GrabTab tab(6);
    platform::render::Painter painter;
    cairo_surface_t* surface = screenSurface();
    auto& root = *tab.grab->view();
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        painter.paint(cr, root);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    if (const char* dir = std::getenv("PELORIN_RENDER_BENCH_PNG"))
        cairo_surface_write_to_png(surface, (std::string(dir) + "/grab-view-tree.png").c_str());
    cairo_surface_destroy(surface);
}
BENCHMARK(GrabScreenPaint)->Unit(benchmark::kMillisecond);

// The floor: the same screen painted straight onto Cairo and Pango, its texts laid out once and
// its geometry read once from the laid-out screen, the way a careful hand-written program would.
class HandPaintedGrab {
public:
    explicit HandPaintedGrab(TRVNGrabSingleViewController& grab)
        : context_(pango_font_map_create_context(pango_cairo_font_map_get_default())) {
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
        auto& root = *grab.view();
        list_ = grab.orderTableView()->convertRect(grab.orderTableView()->bounds(), &root);
        for (const auto& label : grab.navBar()->findAll<platform::Label>())
            addText(*label, root, bar_);
        for (const auto& cell : grab.orderTableView()->visibleCells()) {
            auto* card = dynamic_cast<TRVNGrabOrderCell*>(cell.get());
            if (card)
                addCard(*card, root);
        }
    }
    ~HandPaintedGrab() {
        for (auto* texts : {&bar_, &cardTexts_, &ribbons_})
            for (const Text& text : *texts)
                g_object_unref(text.layout);
        g_object_unref(context_);
    }
    HandPaintedGrab(const HandPaintedGrab&) = delete;
    HandPaintedGrab& operator=(const HandPaintedGrab&) = delete;

    void paint(cairo_t* cr) const {
        cairo_set_source_rgb(cr, 238 / 255.0, 238 / 255.0, 238 / 255.0);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 0, 0, 375, 64);
        cairo_fill(cr);
        for (const Text& text : bar_)
            paintText(cr, text);
        cairo_save(cr);
        cairo_rectangle(cr, list_.x(), list_.y(), list_.width(), list_.height());
        cairo_clip(cr);
        for (const Card& card : cards_)
            paintCard(cr, card);
        cairo_restore(cr);
    }

private:
    struct Text {
        PangoLayout* layout;
        platform::Rect frame;
        platform::Color colour;
    };
    struct Card {
        platform::Rect frame, button, ribbon;
        std::size_t firstText, endText;
        PangoLayout* ribbonText; // null when the ribbon is hidden
    };

    void addText(const platform::Label& label, const platform::View& root, std::vector<Text>& into) {
        if (label.text().empty() || label.isHidden())
            return;
        PangoLayout* layout = pango_layout_new(context_);
        PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC");
        pango_font_description_set_absolute_size(font, label.font().pointSize * PANGO_SCALE);
        pango_font_description_set_weight(font, label.font().bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
        pango_layout_set_text(layout, label.text().c_str(), -1);
        pango_layout_set_width(layout, static_cast<int>(label.bounds().width() * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_CHAR);
        const auto align = label.textAlignment();
        pango_layout_set_alignment(layout, align == platform::TextAlignment::Center  ? PANGO_ALIGN_CENTER
                                           : align == platform::TextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                                     : PANGO_ALIGN_LEFT);
        into.push_back({layout, label.convertRect(label.bounds(), &root), label.textColor()});
    }

    void addCard(TRVNGrabOrderCell& cell, const platform::View& root) {
        Card card{cell.card()->convertRect(cell.card()->bounds(), &root),
                  cell.grabButton()->convertRect(cell.grabButton()->bounds(), &root),
                  {},
                  cardTexts_.size(),
                  0,
                  nullptr};
        addText(*cell.title(), root, cardTexts_);
        for (int tag = TRVNGrabOrderCell::firstRowTag; tag < TRVNGrabOrderCell::firstRowTag + 4; ++tag) {
            const auto& row = cell.row(tag);
            if (row->isHidden())
                continue;
            addText(*row->labelName, root, cardTexts_);
            addText(*row->labelContent, root, cardTexts_);
        }
        addText(*cell.grabButton()->titleLabel(), root, cardTexts_);
        card.endText = cardTexts_.size();
        if (!cell.ribbon()->isHidden()) {
            std::vector<Text> ribbon;
            addText(*cell.ribbon(), root, ribbon);
            card.ribbonText = ribbon.empty() ? nullptr : ribbon[0].layout;
            const auto frame = cell.ribbon()->frame(); // in the card
            card.ribbon = {card.frame.x() + frame.x(), card.frame.y() + frame.y(), 110, 20};
            if (card.ribbonText)
                ribbons_.push_back({card.ribbonText, card.ribbon, platform::Color::white()});
        }
        cards_.push_back(card);
    }

    static void paintText(cairo_t* cr, const Text& text) {
        int height = 0;
        pango_layout_get_size(text.layout, nullptr, &height);
        const double top = text.frame.y() + (text.frame.height() - height / double(PANGO_SCALE)) / 2;
        cairo_set_source_rgba(cr, text.colour.red, text.colour.green, text.colour.blue, text.colour.alpha);
        cairo_move_to(cr, text.frame.x(), top);
        pango_cairo_show_layout(cr, text.layout);
    }

    void paintCard(cairo_t* cr, const Card& card) const {
        const auto& f = card.frame;
        cairo_save(cr);
        cairo_rectangle(cr, f.x(), f.y(), f.width(), f.height());
        cairo_clip_preserve(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 234 / 255.0, 234 / 255.0, 234 / 255.0);
        cairo_rectangle(cr, f.x(), f.y() + 40, f.width(), 0.5);
        cairo_fill(cr);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, f.x() + 0.5, f.y() + 0.5, f.width() - 1, f.height() - 1);
        cairo_stroke(cr);
        // The red button with rounded corners.
        const auto& b = card.button;
        cairo_new_sub_path(cr);
        cairo_arc(cr, b.maxX() - 5, b.y() + 5, 5, -std::numbers::pi / 2, 0);
        cairo_arc(cr, b.maxX() - 5, b.maxY() - 5, 5, 0, std::numbers::pi / 2);
        cairo_arc(cr, b.x() + 5, b.maxY() - 5, 5, std::numbers::pi / 2, std::numbers::pi);
        cairo_arc(cr, b.x() + 5, b.y() + 5, 5, std::numbers::pi, 3 * std::numbers::pi / 2);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 252 / 255.0, 64 / 255.0, 77 / 255.0);
        cairo_fill(cr);
        for (std::size_t i = card.firstText; i < card.endText; ++i)
            paintText(cr, cardTexts_[i]);
        if (card.ribbonText) {
            const auto& r = card.ribbon;
            cairo_translate(cr, r.x() + r.width() / 2, r.y() + r.height() / 2);
            cairo_rotate(cr, std::numbers::pi / 4);
            cairo_rectangle(cr, -r.width() / 2, -r.height() / 2, r.width(), r.height());
            cairo_set_source_rgb(cr, 252 / 255.0, 64 / 255.0, 77 / 255.0);
            cairo_fill(cr);
            paintText(cr, {card.ribbonText,
                           {-r.width() / 2, -r.height() / 2, r.width(), r.height()},
                           platform::Color::white()});
        }
        cairo_restore(cr);
    }

    PangoContext* context_;
    platform::Rect list_;
    std::vector<Text> bar_;
    std::vector<Text> cardTexts_;
    std::vector<Text> ribbons_; // owns the ribbon layouts
    std::vector<Card> cards_;
};

void GrabScreenHandPaintedFloor(benchmark::State& state) {
    GrabTab tab(6);
    HandPaintedGrab screen(*tab.grab);
    cairo_surface_t* surface = screenSurface();
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        screen.paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    if (const char* dir = std::getenv("PELORIN_RENDER_BENCH_PNG"))
        cairo_surface_write_to_png(surface, (std::string(dir) + "/grab-hand-painted.png").c_str());
    cairo_surface_destroy(surface);
}
BENCHMARK(GrabScreenHandPaintedFloor)->Unit(benchmark::kMillisecond);

// The grab screen and its floor painted in every iteration, alternating which goes first.
void GrabScreenPaintOverFloor(benchmark::State& state) {
    GrabTab tab(6);
    HandPaintedGrab hand(*tab.grab);
    platform::render::Painter painter;
    cairo_surface_t* surface = screenSurface();
    auto& root = *tab.grab->view();
    timePairs(
        state, [&] { return paintFrame(surface, [&](cairo_t* cr) { hand.paint(cr); }); },
        [&] { return paintFrame(surface, [&](cairo_t* cr) { painter.paint(cr, root); }); }, "floor_ms",
        "grab_ms", 1e3);
    cairo_surface_destroy(surface);
}
BENCHMARK(GrabScreenPaintOverFloor)->Unit(benchmark::kMillisecond);

} // namespace
