#include "bench/PaintFrame.h"
#include "platform/render/Painter.h"
#include "platform/ui/TextView.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <chrono>
#include <string>

// A text view the size of the feedback box on a 375 x 667 screen at scale 2, holding a long text
// or, for the floor, one line.
namespace {

constexpr double width = 375;
constexpr double height = 667;
constexpr double scale = 2;

std::string repeated(const std::string& piece, std::size_t count) {
    std::string text;
    while (text.size() < count)
        text += piece;
    text.resize(count);
    return text;
}

const std::string& digits() {
    static const std::string text = repeated("0123456789", 100000);
    return text;
}

const std::string& words() {
    static const std::string text = repeated("the worker came on time and cleaned the kitchen ", 100000);
    return text;
}

const std::string& oneLine() {
    static const std::string text = "the worker came on time";
    return text;
}

class TextScreen {
public:
    explicit TextScreen(const std::string& text)
        : root_(platform::View::make({0, 0, width, height})),
          textView_(platform::TextView::make({15, 80, 345, 101})),
          surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width * scale), int(height * scale))) {
        root_->setBackgroundColor(platform::Color::white());
        textView_->setText(text);
        root_->addSubview(textView_);
        cairo_surface_set_device_scale(surface_, scale, scale);
    }
    ~TextScreen() { cairo_surface_destroy(surface_); }
    TextScreen(const TextScreen&) = delete;
    TextScreen& operator=(const TextScreen&) = delete;

    platform::TextView& textView() { return *textView_; }
    void paint() {
        paintFrame(surface_, [&](cairo_t* cr) { painter_.paint(cr, *root_); });
    }
    void paintChanges() {
        paintFrame(surface_, [&](cairo_t* cr) { painter_.paintChanges(cr, *root_); });
    }

private:
    std::shared_ptr<platform::View> root_;
    std::shared_ptr<platform::TextView> textView_;
    cairo_surface_t* surface_;
    platform::render::Painter painter_;
};

// One paint of a text that was just put in (a paste): its first character differs from the last
// frame's, so nothing laid out before can be kept.
void paintNewText(benchmark::State& state, const std::string& text) {
    TextScreen screen(text);
    std::string shown = text;
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        shown[0] = (flip = !flip) ? 'X' : text[0];
        screen.textView().setText(shown);
        state.ResumeTiming();
        screen.paint();
    }
}

void BM_TextViewPaintOneLine(benchmark::State& state) {
    paintNewText(state, oneLine());
}
BENCHMARK(BM_TextViewPaintOneLine)->Unit(benchmark::kMillisecond);

void BM_TextViewPaintUnbroken(benchmark::State& state) {
    paintNewText(state, digits());
}
BENCHMARK(BM_TextViewPaintUnbroken)->Unit(benchmark::kMillisecond);

void BM_TextViewPaintWords(benchmark::State& state) {
    paintNewText(state, words());
}
BENCHMARK(BM_TextViewPaintWords)->Unit(benchmark::kMillisecond);

// A key typed at the end of the text, and the frame that shows it repainted where it changed, as
// the window does.
void typeOneMore(benchmark::State& state, const std::string& text) {
    TextScreen screen(text);
    screen.paint();
    for (auto _ : state) {
        screen.textView().insertText("7");
        screen.paintChanges();
    }
}

void BM_TextViewTypeIntoOneLine(benchmark::State& state) {
    typeOneMore(state, oneLine());
}
BENCHMARK(BM_TextViewTypeIntoOneLine)->Unit(benchmark::kMillisecond);

void BM_TextViewTypeIntoLong(benchmark::State& state) {
    typeOneMore(state, words());
}
BENCHMARK(BM_TextViewTypeIntoLong)->Unit(benchmark::kMillisecond);

// The same in the middle of the text: the caret put there (which lays out every line once and
// scrolls to it), then each key typed at it. The text is one paragraph, so a key that moves a word
// to the next line may move every break after it: `worst_key_ms` is the slowest key.
void BM_TextViewTypeIntoMiddle(benchmark::State& state) {
    TextScreen screen(words());
    screen.textView().setSelectedRange({words().size() / 2, 0});
    screen.paint();
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        screen.textView().insertText("7");
        screen.paintChanges();
        worst = std::max(
            worst,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["worst_key_ms"] = worst;
}
BENCHMARK(BM_TextViewTypeIntoMiddle)->Unit(benchmark::kMillisecond);

} // namespace
