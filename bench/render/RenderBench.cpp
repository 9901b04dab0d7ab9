#include "bench/PaintFrame.h"
#include "bench/PairedTiming.h"
#include "bench/render/HandPaintedScreen.h"
#include "bench/render/OrderScreen.h"
#include "bench/render/ViewTreeScreen.h"
#include "platform/render/Painter.h"
#include "platform/ui/Label.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// Paints one frame per iteration onto a screen-sized surface at scale 2, after an untimed
// `before` (a first full paint). PELORIN_RENDER_BENCH_PNG=DIR keeps the last frame as
// DIR/NAME.png, to see what was measured.
template <class Frame>
void paintFrames(benchmark::State& state, const char* name, Frame frame,
                 const std::function<void(cairo_t*)>& before = {}) {
    using namespace orderscreen;
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth * kScale), static_cast<int>(kHeight * kScale));
    cairo_surface_set_device_scale(surface, kScale, kScale);
    if (before) {
        cairo_t* cr = cairo_create(surface);
        before(cr);
        cairo_destroy(cr);
    }
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        frame(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    if (const char* dir = std::getenv("PELORIN_RENDER_BENCH_PNG"))
        cairo_surface_write_to_png(surface, (std::string(dir) + "/" + name + ".png").c_str());
    cairo_surface_destroy(surface);
}

// What any frame costs before drawing anything: clearing the screen-sized surface.
void BM_ClearSurface(benchmark::State& state) {
    paintFrames(state, "clear", [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    });
}
BENCHMARK(BM_ClearSurface)->Unit(benchmark::kMillisecond);

void BM_HandPaintedFloor(benchmark::State& state) {
    HandPaintedScreen screen;
    paintFrames(state, "hand-painted", [&](cairo_t* cr) { screen.paint(cr); });
}
BENCHMARK(BM_HandPaintedFloor)->Unit(benchmark::kMillisecond);

// The same screen as a view tree through the renderer: transforms, clipping, borders, labels
// from cached layouts, images.
void BM_ViewTreePaint(benchmark::State& state) {
    ViewTreeScreen screen;
    platform::render::Painter painter;
    paintFrames(state, "view-tree", [&](cairo_t* cr) { painter.paint(cr, screen.root()); });
}
BENCHMARK(BM_ViewTreePaint)->Unit(benchmark::kMillisecond);

// The view tree and its floor painted in every iteration, alternating which goes first: their
// ratio side by side, whatever the machine's load does between two benchmarks.
void BM_ViewTreeOverFloor(benchmark::State& state) {
    using namespace orderscreen;
    HandPaintedScreen hand;
    ViewTreeScreen tree;
    platform::render::Painter painter;
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth * kScale), static_cast<int>(kHeight * kScale));
    cairo_surface_set_device_scale(surface, kScale, kScale);
    timePairs(
        state, [&] { return paintFrame(surface, [&](cairo_t* cr) { hand.paint(cr); }); },
        [&] { return paintFrame(surface, [&](cairo_t* cr) { painter.paint(cr, tree.root()); }); }, "floor_ms",
        "view_tree_ms", 1e3);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_ViewTreeOverFloor)->Unit(benchmark::kMillisecond);

const char* nextTitle(int& frame) {
    return ++frame % 2 ? "月嫂-住家" : "月嫂";
}

// One label's text changes every frame; the whole screen is painted again.
void BM_LabelChangeFullPaint(benchmark::State& state) {
    ViewTreeScreen screen;
    platform::render::Painter painter;
    int frame = 0;
    paintFrames(state, "label-change-full", [&](cairo_t* cr) {
        screen.changingLabel().setText(nextTitle(frame));
        painter.paint(cr, screen.root());
    });
}
BENCHMARK(BM_LabelChangeFullPaint)->Unit(benchmark::kMillisecond);

// One label's text changes every frame; only the area it damaged is painted again.
void BM_LabelChangeDamagedRepaint(benchmark::State& state) {
    ViewTreeScreen screen;
    platform::render::Painter painter;
    int frame = 0;
    paintFrames(
        state, "label-change-damaged",
        [&](cairo_t* cr) {
            screen.changingLabel().setText(nextTitle(frame));
            painter.paintChanges(cr, screen.root());
        },
        [&](cairo_t* cr) { painter.paint(cr, screen.root()); });
}
BENCHMARK(BM_LabelChangeDamagedRepaint)->Unit(benchmark::kMillisecond);

} // namespace
