/*
 * Times the platform TableView against Orders, a data source and delegate with one 100-point row
 * under a 10-point header per section, which counts the cells it has to build. Fixture lays out a
 * 375 by 603 table below a 64-point bar; the benchmarks time a reload, one-screen scrolls, and the
 * heap a table takes as glibc's mallinfo2 reports it.
 */
#include "platform/ui/TableView.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace platform;

namespace {

// The order lists' shape: one order per section, a 10-point gap above each.
struct Orders : TableViewDataSource, TableViewDelegate {
    int sections = 10'000;
    // Counts cells built rather than dequeued for reuse.
    int created = 0;
    int numberOfSections(TableView&) override { return sections; }
    int numberOfRowsInSection(TableView&, int) override { return 1; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath path) override {
        auto cell = table.dequeueReusableCellWithIdentifier("order");
        if (!cell) {
            cell = TableViewCell::make(TableViewCellStyle::Default, "order");
            ++created;
        }
        // Reused cells get their text here too, so a cell always shows its own section.
        cell->textLabel()->setText("order " + std::to_string(path.section));
        return cell;
    }
    // Each section takes 110 points, so a 603-point screen shows about five and a half of them.
    double heightForRowAtIndexPath(TableView&, IndexPath) override { return 100; }
    double heightForHeaderInSection(TableView&, int) override { return 10; }
};

struct Fixture {
    std::shared_ptr<Orders> orders = std::make_shared<Orders>();
    std::shared_ptr<TableView> table = TableView::make({0, 64, 375, 603});
    explicit Fixture(int sections) {
        orders->sections = sections;
        table->setDataSource(orders);
        table->setDelegate(orders);
        // Lays out the first screen so its cells exist before any timing.
        table->layoutIfNeeded();
    }
    double visible() { return static_cast<double>(table->visibleCells().size()); }
};

std::size_t heapInUse() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd; // small blocks and mmapped large ones
}

} // namespace

static void ReloadAndLayOutOneScreen(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        f.table->reloadData();
        f.table->layoutIfNeeded();
    }
    state.counters["visible"] = f.visible();
    state.counters["cells_created"] = f.orders->created;
}
BENCHMARK(ReloadAndLayOutOneScreen)->Arg(10'000)->Unit(benchmark::kMicrosecond);

static void ScrollByOneScreen(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    double end = f.table->maximumOffset().y;
    double y = 0;
    for (auto _ : state) {
        // Steps one table height at a time and starts again at the top once the next step would
        // pass the last offset.
        y = y + 603 > end ? 0 : y + 603;
        f.table->setContentOffset({0, y});
    }
    state.counters["visible"] = f.visible();
    state.counters["cells_created"] = f.orders->created;
}
BENCHMARK(ScrollByOneScreen)->Arg(10'000)->Unit(benchmark::kMicrosecond);

// Heap taken by a table laid out and scrolled through its first 50 screens.
static void MemoryByRowCount(benchmark::State& state) {
    for (auto _ : state) {
        // Taken before the fixture is built and read again while it is still alive, so the
        // difference is the table with its rows and cells.
        std::size_t before = heapInUse();
        Fixture f(static_cast<int>(state.range(0)));
        for (int screen = 1; screen <= 50; ++screen) {
            f.table->setContentOffset({0, screen * 603.0});
        }
        state.counters["heap_bytes"] = static_cast<double>(heapInUse() - before);
        state.counters["cells_created"] = f.orders->created;
        state.counters["bytes_per_row"] =
            static_cast<double>(heapInUse() - before) / static_cast<double>(state.range(0));
    }
}
BENCHMARK(MemoryByRowCount)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
