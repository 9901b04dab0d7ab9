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
#include <cstring>
#include <functional>
#include <numbers>
#include <optional>
#include <pango/pangocairo.h>

namespace {

using platform::Value;
using Reply = platform::testing::FakeHttpTransport::Reply;

// Four addresses of very different lengths, cycled by `i % 4`, so neighbouring cards on a page do
// not all measure the same height.
const char* const addresses[] = {"滨江区江南大道1000号",
                                 "西湖区文三路100号华星科技大厦二十三层二三零一室东侧第三个门",
                                 "上城区解放路8号", "拱墅区湖墅南路500号运河天地商业街三号楼五楼"};

// `fresh` gives every order an address of its own, numbered from `fresh`, that no earlier page had.
Value openOrders(int count, long fresh = 0) {
    // For example, i = 0 gives type 1, the first address, tip "0" and id "5000", and i = 6 gives
    // type 7, whose field002 repeats field001. Types 1–4 share one typename and 5–7 the other.
    // Every third order has tip "0". Ids start at 5000 on every page.
    Value orders = Value::array();
    for (int i = 0; i < count; ++i) {
        const int type = i % 7 + 1;
        std::string address = addresses[i % 4];
        // With `fresh` = 201, order 0's address gets the suffix "201" plus "室", and order 199 gets
        // "400". Zero, the default, leaves the four addresses repeating.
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
    // `folder` is declared first, so it is destroyed last, after the destructor's body has already
    // cleared the path root that points into it.
    platform::testing::TemporaryFolder folder;
    std::unique_ptr<platform::testing::Simulator> sim;
    std::shared_ptr<platform::testing::FakeHttpTransport> transport;
    std::shared_ptr<TRVNGrabSingleViewController> grab;
    std::shared_ptr<platform::NavigationController> navigation;

    // Paths come before the defaults reload so the reload reads from the new folder. The transport
    // is installed and both replies queued before the controller exists, so the requests of its
    // first load find answers. `orders` sets how many cards the first page brings.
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
        // A reply with "isopen" "1" puts the worker on duty before the list is asked for.
        transport->enqueue("getworkopen", Reply::json({{"status", 0}, {"worker", {{"isopen", "1"}}}}));
        transport->enqueue("workerorderlist", Reply::json({{"status", 0}, {"volist", openOrders(orders)}}));
        grab = std::make_shared<TRVNGrabSingleViewController>();
        navigation = platform::NavigationController::make(grab);
        navigation->setNavigationBarHidden(true);
        sim->show(navigation);
        // Advancing the simulator gives the first load and its queued replies a turn; the table is
        // then laid out so every benchmark starts from a settled screen.
        sim->advance(1);
        grab->orderTableView()->layoutIfNeeded();
    }
    // Controllers go before the simulator that shows them, and both go before the transport,
    // notification observers and user data are cleared. This leaves the global state as the next
    // fixture expects to find it.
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
    // The fixture starts with only 6 cards. The 200-order body is serialised once outside the
    // loop, so the timed part runs from the reply to a laid-out screen, not the building of JSON.
    GrabTab tab(6);
    std::string body = Value{{"status", 0}, {"volist", openOrders(200)}}.dump();
    // Starts at 1 because 0 means no suffix. Each page takes 200 numbers, so pages carry 1–200,
    // 201–400 and so on, and no two pages share an address.
    long fresh = 1;
    for (auto _ : state) {
        if (newAddresses) {
            state.PauseTiming();
            body = Value{{"status", 0}, {"volist", openOrders(200, fresh)}}.dump();
            fresh += 200;
            state.ResumeTiming();
        }
        // A reply is queued every iteration because each load consumes one. Sending the raw body
        // skips re-encoding the value.
        tab.transport->enqueue("workerorderlist", Reply{200, "application/json", body});
        tab.grab->loadData();
        platform::RunLoop::main().runUntilIdle();
        tab.grab->orderTableView()->layoutIfNeeded();
        benchmark::DoNotOptimize(tab.grab->orders().size());
    }
    // Checked once after the loop. If each page had been appended to the last instead of replacing
    // it, the count would be a multiple of 200.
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
    // One screen is the table's visible height.
    const double page = table.bounds().height();
    for (auto _ : state) {
        // For example, with a 600-point page and 5000 points of content, offsets run 600, 1200, …
        // up to 4400. The next, 5000, exceeds 4400 and wraps to 0, so no iteration scrolls past
        // the last full screen.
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
    // At device scale 2, 750×1334 pixels is the simulator's 375×667-point screen at scale 2, so
    // painting in points covers it exactly.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
    cairo_surface_set_device_scale(surface, 2, 2);
    return surface;
}

// The grab screen painted by the renderer: navigation bar, list and its visible cards.
void GrabScreenPaint(benchmark::State& state) {
    GrabTab tab(6);
    // The painter is made once. Each iteration pays only for a new context, the painting and the
    // flush, the same steps `paintFrame` times.
    platform::render::Painter painter;
    cairo_surface_t* surface = screenSurface();
    auto& root = *tab.grab->view();
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        painter.paint(cr, root);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    // When the variable names a folder, the last frame is written there as a PNG so it can be
    // compared by eye with the hand-painted one.
    if (const char* dir = std::getenv("PELORIN_RENDER_BENCH_PNG"))
        cairo_surface_write_to_png(surface, (std::string(dir) + "/grab-view-tree.png").c_str());
    cairo_surface_destroy(surface);
}
BENCHMARK(GrabScreenPaint)->Unit(benchmark::kMillisecond);

// The floor: the same pixels painted straight onto Cairo and Pango, its texts laid out once
// and its geometry, colours and picture read once from the laid-out screen, the way a careful
// hand-written program would: each area filled once, in the text settings the app measures with.
class HandPaintedGrab {
public:
    // Metric hinting is off, glyph hinting is off and glyph positions are not rounded, so the
    // layouts measure the way the app's labels do. Otherwise text heights, and with them the
    // vertical centring in paintText, would differ, and the pixel comparison in
    // GrabScreenPaintOverFloor would fail.
    explicit HandPaintedGrab(TRVNGrabSingleViewController& grab)
        : context_(pango_font_map_create_context(pango_cairo_font_map_get_default())) {
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context_, FALSE);
        auto& root = *grab.view();
        auto& bar = *grab.navBar();
        auto& table = *grab.orderTableView();
        // Every rectangle is converted into the root's coordinates once here, so paint draws with
        // no transforms besides the ribbon's.
        screen_ = {root.bounds(), root.backgroundColor()};
        bar_ = {bar.convertRect(bar.bounds(), &root), bar.backgroundColor()};
        list_ = {table.convertRect(table.bounds(), &root), table.backgroundColor()};
        // Any subview of the bar less than one point tall is taken as its hairline. If there are
        // several, the last one found is kept.
        for (const auto& line : bar.subviews())
            if (line->bounds().height() < 1)
                hairline_ = {line->convertRect(line->bounds(), &root), line->backgroundColor()};
        for (const auto& label : bar.findAll<platform::Label>())
            addText(*label, root, barTexts_);
        addPicture(*bar.btnRight->imageView(), root);
        // Only cards on screen are captured. Cells that are not order cells are skipped.
        for (const auto& cell : table.visibleCells()) {
            auto* card = dynamic_cast<TRVNGrabOrderCell*>(cell.get());
            if (card)
                addCard(*card, root);
        }
    }
    // Every layout is released through `layouts_`. The picture surface does not own its pixels, so
    // destroying it leaves them to the image.
    ~HandPaintedGrab() {
        for (PangoLayout* layout : layouts_)
            g_object_unref(layout);
        if (picture_)
            cairo_surface_destroy(picture_);
        g_object_unref(context_);
    }
    // Copying is deleted because the object owns raw Pango and Cairo handles that would otherwise
    // be released twice.
    HandPaintedGrab(const HandPaintedGrab&) = delete;
    HandPaintedGrab& operator=(const HandPaintedGrab&) = delete;

    // The bar and the list are filled first, then the strip of screen below the list. For example,
    // a list ending at y = 617 on a 667-point screen leaves a strip 50 points tall. The hairline,
    // bar texts and picture follow, then the cards.
    void paint(cairo_t* cr) const {
        fill(cr, bar_);
        fill(cr, list_);
        const auto& s = screen_.rect;
        fill(cr, {{s.x(), list_.rect.maxY(), s.width(), s.maxY() - list_.rect.maxY()}, screen_.colour});
        fill(cr, hairline_);
        for (const Text& text : barTexts_)
            paintText(cr, text);
        if (picture_) {
            cairo_set_source_surface(cr, picture_, pictureAt_.x(), pictureAt_.y());
            cairo_rectangle(cr, pictureAt_.x(), pictureAt_.y(), pictureAt_.width(), pictureAt_.height());
            cairo_fill(cr);
        }
        // Clipping to the list keeps cards partly scrolled out of view from painting over the bar
        // or the strip below.
        cairo_save(cr);
        cairo_rectangle(cr, list_.rect.x(), list_.rect.y(), list_.rect.width(), list_.rect.height());
        cairo_clip(cr);
        for (const Card& card : cards_)
            paintCard(cr, card);
        cairo_restore(cr);
    }

private:
    struct Area {
        platform::Rect rect;
        platform::Color colour;
    };
    struct Text {
        PangoLayout* layout;
        platform::Rect frame;
        platform::Color colour;
    };
    struct Ribbon {
        Area band; // centred on the origin
        Text text; // in the band's frame
        platform::Point centre;
    };
    struct Card {
        Area card, separator, button;
        platform::Color border;
        std::vector<Text> texts; // the title first, the button's last
        std::optional<Ribbon> ribbon;
    };

    static void fill(cairo_t* cr, const Area& area) {
        const auto& c = area.colour;
        cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
        cairo_rectangle(cr, area.rect.x(), area.rect.y(), area.rect.width(), area.rect.height());
        cairo_fill(cr);
    }

    // A view's own bounds, expressed in the root's coordinates.
    static platform::Rect in(const platform::View& view, const platform::View& root) {
        return view.convertRect(view.bounds(), &root);
    }

    // Its layout, or none for a label that shows nothing.
    PangoLayout* layoutOf(const platform::Label& label) {
        // Returning null here makes paintText skip the label. Each new layout is recorded in
        // `layouts_` at once, so it is released even if it never gets painted.
        if (label.text().empty() || label.isHidden())
            return nullptr;
        PangoLayout* layout = pango_layout_new(context_);
        layouts_.push_back(layout);
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, label.font().family.c_str());
        // The size is set in Pango units, with PANGO_SCALE at 1024, so 14 points gives 14336. An
        // absolute size is in device units, so 14 matches 14 user-space units on the context
        // regardless of resolution.
        pango_font_description_set_absolute_size(font, label.font().pointSize * PANGO_SCALE);
        pango_font_description_set_weight(font, label.font().bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
        pango_layout_set_text(layout, label.text().c_str(), -1);
        // The label's width limits the line. PANGO_WRAP_WORD_CHAR breaks between words, and inside
        // a word only when the word alone is too wide.
        pango_layout_set_width(layout, static_cast<int>(label.bounds().width() * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        // Center and Right map to their Pango counterparts. Every other alignment falls back to
        // left.
        const auto align = label.textAlignment();
        pango_layout_set_alignment(layout, align == platform::TextAlignment::Center  ? PANGO_ALIGN_CENTER
                                           : align == platform::TextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                                     : PANGO_ALIGN_LEFT);
        return layout;
    }

    void addText(const platform::Label& label, const platform::View& root, std::vector<Text>& into) {
        if (PangoLayout* layout = layoutOf(label))
            into.push_back({layout, in(label, root), label.textColor()});
    }

    // With no image or no pixel data, `picture_` stays null and paint skips the picture.
    void addPicture(const platform::ImageView& view, const platform::View& root) {
        const auto image = view.displayedImage();
        if (!image || !image->pixels())
            return;
        // Cairo's API takes a non-const pointer, but this surface is only ever used as a source to
        // read from.
        auto* data = const_cast<unsigned char*>(image->pixels()->data());
        picture_ = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image->pixelWidth(),
                                                       image->pixelHeight(), image->stride());
        // The image's scale becomes the surface's device scale, so a scale-2 image draws at its
        // size in points.
        cairo_surface_set_device_scale(picture_, image->scale(), image->scale());
        const platform::Rect box = in(view, root);
        const platform::Size size = image->size();
        // The picture is centred in the view at its own size, not stretched. For example, a 44×44
        // box at x = 320 with a 22×22 image gives x = 320 + 22 − 11 = 331.
        pictureAt_ = {box.midX() - size.width / 2, box.midY() - size.height / 2, size.width, size.height};
    }

    void addCard(TRVNGrabOrderCell& cell, const platform::View& root) {
        const auto& card = *cell.card();
        const auto& button = *cell.grabButton();
        // The separator, texts and ribbon start empty and are filled in below. The card's
        // background, its button and its border colour are read now.
        Card made{{in(card, root), card.backgroundColor()},
                  {},
                  {in(button, root), button.backgroundColor()},
                  card.borderColor(),
                  {},
                  std::nullopt};
        // As with the bar, a card subview under one point tall is taken as the separator.
        for (const auto& line : card.subviews())
            if (line->bounds().height() < 1)
                made.separator = {in(*line, root), line->backgroundColor()};
        // Texts are gathered in the order paintCard reads them: the title, then the rows, with the
        // button's title pushed last.
        addText(*cell.title(), root, made.texts);
        // There are four rows, with tags from firstRowTag up. A hidden row adds none of its three
        // labels.
        for (int tag = TRVNGrabOrderCell::firstRowTag; tag < TRVNGrabOrderCell::firstRowTag + 4; ++tag) {
            const auto& row = cell.row(tag);
            if (row->isHidden())
                continue;
            addText(*row->labelName, root, made.texts);
            addText(*row->labelContent, root, made.texts);
            addText(*row->labelRemarks, root, made.texts);
        }
        addText(*button.titleLabel(), root, made.texts);
        const auto& ribbon = *cell.ribbon();
        // The band is kept centred on the origin, and the text frame is shifted by the same
        // offset. For example, an 80×20 ribbon gives a band at (−40, −10), and text at (5, 2) in
        // the ribbon moves to (−35, −8). paintCard then only translates to the centre and rotates.
        if (!ribbon.isHidden()) {
            const platform::Size size = ribbon.bounds().size;
            const platform::Rect centred{-size.width / 2, -size.height / 2, size.width, size.height};
            const auto& text = *cell.ribbonText();
            const platform::Rect textFrame = text.frame().offsetBy(centred.x(), centred.y());
            // The ribbon text goes through layoutOf directly, not addText, so its layout may be
            // null and paintText will skip it.
            made.ribbon = Ribbon{{centred, ribbon.backgroundColor()},
                                 {layoutOf(text), textFrame, text.textColor()},
                                 card.convertPoint(ribbon.center(), &root)};
        }
        cards_.push_back(std::move(made));
    }

    // Text is centred vertically in its frame from Pango's measured height. For example, a frame
    // at y = 10 that is 20 tall, holding a 17-point layout, gives a top of 11.5. Horizontal
    // placement is left to the layout's own width and alignment.
    static void paintText(cairo_t* cr, const Text& text) {
        if (!text.layout)
            return;
        int height = 0;
        pango_layout_get_size(text.layout, nullptr, &height);
        const double top = text.frame.y() + (text.frame.height() - height / double(PANGO_SCALE)) / 2;
        cairo_set_source_rgba(cr, text.colour.red, text.colour.green, text.colour.blue, text.colour.alpha);
        cairo_move_to(cr, text.frame.x(), top);
        pango_cairo_show_layout(cr, text.layout);
    }

    // In the order the screen stacks them: the title, the separator, the band over both, the
    // rows, the button, and the card's border over all of it.
    static void paintCard(cairo_t* cr, const Card& card) {
        // The card's clip cuts the rotated ribbon off at the card's edges. The ribbon's own save
        // and restore undo the rotation before the rows are painted.
        const auto& f = card.card.rect;
        fill(cr, card.card);
        cairo_save(cr);
        cairo_rectangle(cr, f.x(), f.y(), f.width(), f.height());
        cairo_clip(cr);
        paintText(cr, card.texts.front());
        fill(cr, card.separator);
        if (card.ribbon) {
            const Ribbon& r = *card.ribbon;
            cairo_save(cr);
            cairo_translate(cr, r.centre.x, r.centre.y);
            cairo_rotate(cr, std::numbers::pi / 4);
            fill(cr, r.band);
            paintText(cr, r.text);
            cairo_restore(cr);
        }
        // Texts 1 through size − 2 are the rows, between the title at the front and the button's
        // title at the back.
        for (std::size_t i = 1; i + 1 < card.texts.size(); ++i)
            paintText(cr, card.texts[i]);
        // The button's red with rounded corners.
        const auto& b = card.button.rect;
        const auto& red = card.button.colour;
        // Four arcs of radius 5, drawn clockwise from the top-right corner, make the button's
        // rounded rectangle.
        cairo_new_sub_path(cr);
        cairo_arc(cr, b.maxX() - 5, b.y() + 5, 5, -std::numbers::pi / 2, 0);
        cairo_arc(cr, b.maxX() - 5, b.maxY() - 5, 5, 0, std::numbers::pi / 2);
        cairo_arc(cr, b.x() + 5, b.maxY() - 5, 5, std::numbers::pi / 2, std::numbers::pi);
        cairo_arc(cr, b.x() + 5, b.y() + 5, 5, std::numbers::pi, 3 * std::numbers::pi / 2);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, red.red, red.green, red.blue, red.alpha);
        cairo_fill(cr);
        paintText(cr, card.texts.back());
        // The clip ends before the border is drawn. A 1-point line centred 0.5 inside the frame
        // covers exactly the card's outermost point, which is two pixels at scale 2.
        cairo_restore(cr);
        const auto& c = card.border;
        cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, f.x() + 0.5, f.y() + 0.5, f.width() - 1, f.height() - 1);
        cairo_stroke(cr);
    }

    PangoContext* context_;
    Area screen_, bar_, list_, hairline_;
    std::vector<Text> barTexts_;
    cairo_surface_t* picture_ = nullptr;
    platform::Rect pictureAt_;
    std::vector<Card> cards_;
    std::vector<PangoLayout*> layouts_; // owns every layout above
};

// The floor timed on its own. It uses the same fixture, surface and per-frame steps as
// GrabScreenPaint, so the two results can be compared.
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

// Whether two screen surfaces hold the same pixels.
bool samePixels(cairo_surface_t* a, cairo_surface_t* b) {
    // Cairo requires a flush before its pixel data is read directly. Both surfaces come from
    // screenSurface, so the same stride also means the same size in bytes.
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const auto size = static_cast<std::size_t>(cairo_image_surface_get_stride(a)) *
                      static_cast<std::size_t>(cairo_image_surface_get_height(a));
    return cairo_image_surface_get_stride(a) == cairo_image_surface_get_stride(b) &&
           std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b), size) == 0;
}

// The grab screen and its floor painted in every iteration, alternating which goes first. A
// floor that paints other pixels than the screen's is no floor: the run fails.
void GrabScreenPaintOverFloor(benchmark::State& state) {
    // Each painter first draws onto its own surface so the two can be compared. The timed frames
    // are all painted onto `surface`. The comparison's result is applied only after timing, so the
    // timings are still reported.
    GrabTab tab(6);
    HandPaintedGrab hand(*tab.grab);
    platform::render::Painter painter;
    cairo_surface_t* surface = screenSurface();
    cairo_surface_t* floor = screenSurface();
    auto& root = *tab.grab->view();
    paintFrame(floor, [&](cairo_t* cr) { hand.paint(cr); });
    paintFrame(surface, [&](cairo_t* cr) { painter.paint(cr, root); });
    const bool same = samePixels(surface, floor);
    timePairs(
        state, [&] { return paintFrame(surface, [&](cairo_t* cr) { hand.paint(cr); }); },
        [&] { return paintFrame(surface, [&](cairo_t* cr) { painter.paint(cr, root); }); }, "floor_ms",
        "grab_ms", 1e3);
    if (!same)
        state.SkipWithError("the floor paints other pixels than the screen");
    // `floor` served only the comparison. Both surfaces are released once timing is done.
    cairo_surface_destroy(floor);
    cairo_surface_destroy(surface);
}
BENCHMARK(GrabScreenPaintOverFloor)->Unit(benchmark::kMillisecond);

} // namespace
