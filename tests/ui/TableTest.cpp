/*
 * Tests a table view through a simulator that shows a view controller holding a 320 by 504 table
 * placed 64 points down a 568-point screen. One Orders object is both data source and delegate: it
 * counts the cells it has to create, records selections and scrolls, and lets a test change the
 * section count, label prefix or footer height, or make it return no cell. SetUp must have
 * attached both roles and drained the run loop, so every fixture test starts after the first
 * layout. The tests cover row geometry, cell reuse while scrolling, tap versus drag, reloads,
 * logged bad input, scrolling to a row, section views, and a cell built in its constructor.
 */
#include "platform/core/Log.h"
#include "platform/testing/Simulator.h"
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testing::Simulator;

namespace {

// Orders as sections of one row each, with a 10-point gap header, like the order lists.
struct Orders : TableViewDataSource, TableViewDelegate {
    // A hundred sections make the content far taller than the table (160 + 99 * 110 = 11050
    // points), which leaves room to scroll.
    int sections = 100;
    int rows = 1;
    // Counts only cells made because the reuse pool was empty, so tests can put a bound on it to
    // prove reuse.
    int created = 0;
    // When set, the data source returns null, so the table's handling of a missing cell can be
    // watched.
    bool giveNoCell = false;
    std::string prefix = "order ";
    // Zero means sections have no footer, as the last section test checks.
    double footerHeight = 0;
    std::vector<IndexPath> selected;
    std::vector<std::string> scrolls;

    int numberOfSections(TableView&) override { return sections; }
    int numberOfRowsInSection(TableView&, int) override { return rows; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath path) override {
        if (giveNoCell) {
            return nullptr;
        }
        // Dequeue first; only a freshly made cell adds to created.
        auto cell = table.dequeueReusableCellWithIdentifier("order");
        if (!cell) {
            cell = TableViewCell::make(TableViewCellStyle::Default, "order");
            ++created;
        }
        // The text is set on every call, reused cells included, so a cell moved to another row
        // never keeps the old section's number.
        cell->textLabel()->setText(prefix + std::to_string(path.section));
        return cell;
    }
    double heightForRowAtIndexPath(TableView&, IndexPath path) override {
        // A taller first row lets the geometry tests tell section 0 apart from the rest.
        return path.section == 0 ? 150 : 100;
    }
    double heightForHeaderInSection(TableView&, int) override { return 10; }
    std::shared_ptr<View> viewForHeaderInSection(TableView&, int section) override {
        auto gap = View::make();
        // Tag 1000 + section lets tests find a header through viewWithTag and see when it leaves
        // the table.
        gap->setTag(1000 + section);
        return gap;
    }
    double heightForFooterInSection(TableView&, int) override { return footerHeight; }
    std::shared_ptr<View> viewForFooterInSection(TableView&, int section) override {
        // The 1 by 1 frame is replaced by the table; the section view test expects full-width
        // frames.
        auto footer = View::make({0, 0, 1, 1}); // the table gives it its size
        footer->setTag(2000 + section);
        return footer;
    }
    void didSelectRowAtIndexPath(TableView&, IndexPath path) override { selected.push_back(path); }
    void scrollViewDidScroll(ScrollView&) override { scrolls.push_back("scroll"); }
};

struct Tables : ::testing::Test {
    Simulator sim{{320, 568}};
    std::shared_ptr<ViewController> controller = std::make_shared<ViewController>();
    std::shared_ptr<TableView> table = TableView::make({0, 64, 320, 504});
    std::shared_ptr<Orders> orders = std::make_shared<Orders>();

    // Order matters: the controller is shown and the table added before the data source is set,
    // then runUntilIdle lets the first layout run.
    void SetUp() override {
        sim.show(controller);
        controller->view()->addSubview(table);
        table->setDataSource(orders);
        table->setDelegate(orders);
        sim.runUntilIdle();
    }
    // Each section has one row, so this gives one section number per visible row, in order.
    std::vector<int> visibleSections() {
        std::vector<int> sections;
        for (auto path : table->indexPathsForVisibleRows()) {
            sections.push_back(path.section);
        }
        return sections;
    }
};

} // namespace

TEST_F(Tables, GeometryAndOnlyVisibleRowsHaveCells) {
    // Section 0: header 0-10, row 10-160; section s >= 1: header, then a row of 100.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}), Rect(0, 10, 320, 150));
    // Section 1 takes 160-270 (header 10, row 100), so section 2's header is 270-280 and its row
    // starts at 280.
    EXPECT_EQ(table->rectForRowAtIndexPath({2, 0}), Rect(0, 280, 320, 100));
    EXPECT_EQ(table->rectForHeaderInSection(1), Rect(0, 160, 320, 10));
    // Section 0 takes 160 points, and each of the other 99 takes 10 + 100.
    EXPECT_EQ(table->contentSize().height, 160 + 99 * 110);
    // Section 3's row is 390-490 and section 4's starts at 500, still inside 504, so five rows
    // have cells.
    EXPECT_EQ(visibleSections(), (std::vector<int>{0, 1, 2, 3, 4})); // rows meeting 0..504
    EXPECT_EQ(orders->created, 5);
    EXPECT_EQ(table->headerViewForSection(1)->frame(), table->rectForHeaderInSection(1));
    EXPECT_EQ(table->cellForRowAtIndexPath({1, 0})->frame(), table->rectForRowAtIndexPath({1, 0}));
    // Section 9 is valid but offscreen, so it has no cell.
    EXPECT_EQ(table->cellForRowAtIndexPath({9, 0}), nullptr);
}

TEST_F(Tables, ScrollingReusesCellsAndHeaders) {
    ASSERT_TRUE(sim.drag(table, {0, -300}, {.steps = 30}));
    // Section 1's row ends at 270 and section 2's covers 280-380, so the first visible row at
    // offset 300 is section 2's.
    EXPECT_EQ(visibleSections().front(), 2); // offset 300: section 2's row spans 280-380
    ASSERT_TRUE(sim.drag(table, {0, -400}, {.steps = 40}));
    // The bound is only two above the five cells made at first, so a table that dropped cells
    // scrolled out of view instead of pooling them would exceed it.
    EXPECT_LE(orders->created, 7) << "cells must come back from the pool";
    for (const auto& cell : table->visibleCells()) {
        auto path = table->indexPathForCell(*cell);
        ASSERT_TRUE(path);
        EXPECT_EQ(cell->textLabel()->text(), "order " + std::to_string(path->section));
        EXPECT_TRUE(cell->frame().intersects(table->bounds()));
    }
    // Section 0 is out of view after both drags, so its header view must have been taken off the
    // table.
    EXPECT_EQ(table->viewWithTag(1000), nullptr); // the first header left with its section
    EXPECT_NE(table->viewWithTag(1000 + visibleSections().back()), nullptr);
}

TEST_F(Tables, TapSelectsTheRowUnderTheFingerButADragDoesNot) {
    // The tap lands on section 1's cell; the delegate gets exactly that path.
    ASSERT_TRUE(sim.tap(table->cellForRowAtIndexPath({1, 0})));
    EXPECT_EQ(orders->selected, (std::vector<IndexPath>{{1, 0}}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({1, 0})->isSelected());
    table->deselectRowAtIndexPath({1, 0}, true);
    EXPECT_FALSE(table->cellForRowAtIndexPath({1, 0})->isSelected());
    // A drag that starts on a cell must neither select it nor leave it highlighted.
    ASSERT_TRUE(sim.drag(table->cellForRowAtIndexPath({2, 0}), {0, -100}));
    EXPECT_EQ(orders->selected.size(), 1u);
    EXPECT_FALSE(table->cellForRowAtIndexPath({2, 0})->isHighlighted());
}

TEST_F(Tables, ReloadRowsAndDataAskAgain) {
    orders->sections = 2;
    table->reloadData();
    // Two sections give 160 + 110 = 270, and reloadData must work this out at once, without
    // waiting for a layout pass.
    EXPECT_EQ(table->contentSize().height, 270); // known before the next layout
    EXPECT_EQ(visibleSections(), (std::vector<int>{0, 1}));
    auto before = table->cellForRowAtIndexPath({1, 0});
    orders->prefix = "changed ";
    table->reloadRowsAtIndexPaths({{1, 0}});
    // The reloaded row gets the same cell object back, so it went through the pool rather than
    // being made anew.
    EXPECT_EQ(table->cellForRowAtIndexPath({1, 0}), before); // back from the pool
    EXPECT_EQ(before->textLabel()->text(), "changed 1");     // filled afresh by the data source
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->textLabel()->text(), "order 0"); // left alone
    auto footer = View::make({0, 0, 320, 50});
    table->setTableFooterView(footer);
    table->layoutIfNeeded();
    // The table footer sits at the end of the sections' content, 270, and adds its 50 points to
    // the content height.
    EXPECT_EQ(footer->frame(), Rect(0, 270, 320, 50));
    EXPECT_EQ(table->contentSize().height, 320);
}

TEST_F(Tables, BadInputIsLoggedNotFatal) {
    std::vector<std::string> lines;
    ScopedLogSink sink([&lines](const std::string& line) { lines.push_back(line); });
    // Every call below uses a section or row out of range; each must return an empty answer or do
    // nothing instead of crashing.
    EXPECT_EQ(table->rectForRowAtIndexPath({500, 0}), Rect());
    EXPECT_EQ(table->cellForRowAtIndexPath({-1, 3}), nullptr);
    table->reloadRowsAtIndexPaths({{0, 7}});
    table->scrollToRowAtIndexPath({0, -1}, TableViewScrollPosition::Top, false);
    table->selectRowAtIndexPath({100, 0}, false);
    // The log is checked right after these calls, before the reloads below can add lines of their
    // own.
    EXPECT_EQ(lines.size(), 4u);
    orders->giveNoCell = true;
    // A negative section count must give an empty table.
    orders->sections = -3;
    table->reloadData();
    EXPECT_TRUE(table->visibleCells().empty());
    orders->sections = 2;
    table->reloadData();
    EXPECT_TRUE(table->visibleCells().empty());
    // With sections back at 2 but no cells given, the last logged line names the last row the
    // table asked for.
    EXPECT_NE(lines.back().find("gave no cell for row [1, 0]"), std::string::npos) << lines.back();
    table->setFrame({0, 64, -320, -10}); // a negative layout does not crash either
    table->layoutIfNeeded();
}

TEST_F(Tables, ScrollToRowAndGroupedDefaults) {
    table->scrollToRowAtIndexPath({10, 0}, TableViewScrollPosition::Top, false);
    // Top puts the row's top at the top of the view: section 10's row starts at 60 + 110 * 10 =
    // 1160.
    EXPECT_EQ(table->contentOffset().y, table->rectForRowAtIndexPath({10, 0}).y());
    EXPECT_EQ(visibleSections().front(), 10);
    table->scrollToRowAtIndexPath({99, 0}, TableViewScrollPosition::Top, false);
    // Section 99's row cannot reach the top, so the offset stops at the content's end: 11050 - 504
    // = 10546.
    EXPECT_EQ(table->contentOffset().y, table->contentSize().height - 504); // clamped
    auto grouped = TableView::make({0, 0, 320, 400}, TableViewStyle::Grouped);
    // Grouped tables default to 18-point section headers and footers; the plain ones made below
    // default to 0.
    EXPECT_EQ(grouped->sectionHeaderHeight(), 18);
    EXPECT_EQ(grouped->sectionFooterHeight(), 18);
    EXPECT_EQ(TableView::make()->sectionHeaderHeight(), 0);
    EXPECT_EQ(TableView::make()->sectionFooterHeight(), 0);
}

TEST_F(Tables, SectionHeaderAndFooterViewsTakeTheDelegatesHeights) {
    orders->sections = 3;
    orders->footerHeight = 20;
    table->reloadData();
    // Section 0 takes 180 points (10 + 150 + 20) and each other section 130, so the three end at
    // 440.
    table->layoutIfNeeded();
    // Section 0: header 0-10, row 10-160, footer 160-180; then 10 + 100 + 20 a section.
    struct Case {
        int section;
        Rect header, footer;
    } cases[] = {
        {0, {0, 0, 320, 10}, {0, 160, 320, 20}},
        {1, {0, 180, 320, 10}, {0, 290, 320, 20}},
        {2, {0, 310, 320, 10}, {0, 420, 320, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        ASSERT_NE(table->headerViewForSection(c.section), nullptr);
        ASSERT_NE(table->footerViewForSection(c.section), nullptr);
        EXPECT_EQ(table->headerViewForSection(c.section)->frame(), c.header);
        EXPECT_EQ(table->footerViewForSection(c.section)->frame(), c.footer);
        // The footer placed is the delegate's own view, found by its tag, not a copy made by the
        // table.
        EXPECT_EQ(table->viewWithTag(2000 + c.section), table->footerViewForSection(c.section));
    }
    EXPECT_EQ(table->contentSize().height, 440);
    // With a zero height the delegate's footer view is not asked for or placed, so neither lookup
    // finds one.
    orders->footerHeight = 0; // a zero height shows no footer view at all
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_EQ(table->footerViewForSection(0), nullptr);
    EXPECT_EQ(table->viewWithTag(2000), nullptr);
}

namespace {
// A cell that builds its content in its constructor, before it has a shared owner.
class OrderCell : public TableViewCell {
public:
    // The cell has no shared owner yet, so its setup uses only its own members; the label and the
    // disclosure accessory must still appear once the table shows it.
    OrderCell() : TableViewCell(TableViewCellStyle::Default, "custom") {
        auto label = Label::make({15, 10, 200, 20});
        label->setText("订单详情");
        contentView()->addSubview(label);
        setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    }
};
struct Custom : TableViewDataSource {
    int numberOfRowsInSection(TableView&, int) override { return 1; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath) override {
        // A new cell on every call, with no pool, is enough for a single row.
        return std::make_shared<OrderCell>();
    }
};
} // namespace

TEST(TableCells, ContentBuiltInAConstructorShowsUp) {
    Simulator sim;
    auto controller = std::make_shared<ViewController>();
    sim.show(controller);
    auto table = TableView::make({0, 0, 375, 300});
    auto source = std::make_shared<Custom>();
    // Unlike the fixture, the data source is set before the table is in a window, and the content
    // must still show after the run loop drains.
    table->setDataSource(source);
    controller->view()->addSubview(table);
    sim.runUntilIdle();
    ASSERT_EQ(sim.findByText("订单详情").size(), 1u) << sim.dump();
    auto cell = table->cellForRowAtIndexPath({0, 0});
    // The disclosure accessory takes accessoryWidth off the 375-point table, leaving the rest to
    // the content view.
    EXPECT_EQ(cell->contentView()->frame().width(), 375 - TableViewCell::accessoryWidth);
}
