#include "bench/render/HandPaintedScreen.h"
#include "bench/render/OrderScreen.h"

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

} // namespace
