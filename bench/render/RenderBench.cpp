#include "bench/render/HandPaintedScreen.h"
#include "bench/render/OrderScreen.h"
#include "bench/render/ViewTreeScreen.h"
#include "platform/render/Painter.h"
#include "platform/ui/Label.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <cstdlib>
#include <string>

namespace {

cairo_surface_t* makeScreenSurface() {
    using namespace orderscreen;
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth * kScale), static_cast<int>(kHeight * kScale));
    cairo_surface_set_device_scale(surface, kScale, kScale);
    return surface;
}

// PELORIN_RENDER_BENCH_PNG=DIR keeps the last frame of each painter, to see what was measured.
void keepFrame(cairo_surface_t* surface, const char* name) {
    if (const char* dir = std::getenv("PELORIN_RENDER_BENCH_PNG"))
        cairo_surface_write_to_png(surface, (std::string(dir) + "/" + name + ".png").c_str());
}

// What any frame costs before drawing anything: clearing the screen-sized surface.
void BM_ClearSurface(benchmark::State& state) {
    cairo_surface_t* surface = makeScreenSurface();
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_ClearSurface)->Unit(benchmark::kMillisecond);

void BM_HandPaintedFloor(benchmark::State& state) {
    cairo_surface_t* surface = makeScreenSurface();
    HandPaintedScreen screen;
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        screen.paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    keepFrame(surface, "hand-painted");
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_HandPaintedFloor)->Unit(benchmark::kMillisecond);

// The same screen as a view tree through the renderer: transforms, clipping, borders, labels
// from cached layouts, images.
void BM_ViewTreePaint(benchmark::State& state) {
    cairo_surface_t* surface = makeScreenSurface();
    ViewTreeScreen screen;
    platform::render::Painter painter;
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        painter.paint(cr, screen.root());
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    keepFrame(surface, "view-tree");
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_ViewTreePaint)->Unit(benchmark::kMillisecond);

// One label's text changes every frame; the whole screen is painted again.
void BM_LabelChangeFullPaint(benchmark::State& state) {
    cairo_surface_t* surface = makeScreenSurface();
    ViewTreeScreen screen;
    platform::render::Painter painter;
    int frame = 0;
    for (auto _ : state) {
        screen.changingLabel().setText(++frame % 2 ? "月嫂-住家" : "月嫂");
        cairo_t* cr = cairo_create(surface);
        painter.paint(cr, screen.root());
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_LabelChangeFullPaint)->Unit(benchmark::kMillisecond);

// One label's text changes every frame; only the area it damaged is painted again.
void BM_LabelChangeDamagedRepaint(benchmark::State& state) {
    cairo_surface_t* surface = makeScreenSurface();
    ViewTreeScreen screen;
    platform::render::Painter painter;
    cairo_t* first = cairo_create(surface);
    painter.paint(first, screen.root());
    cairo_destroy(first);
    int frame = 0;
    for (auto _ : state) {
        screen.changingLabel().setText(++frame % 2 ? "月嫂-住家" : "月嫂");
        cairo_t* cr = cairo_create(surface);
        painter.paintChanges(cr, screen.root());
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    keepFrame(surface, "damaged-repaint");
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_LabelChangeDamagedRepaint)->Unit(benchmark::kMillisecond);

} // namespace
