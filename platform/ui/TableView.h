/*
 * Declares a table view: a scroll view whose content is a sectioned list, sized from data source
 * counts and delegate heights. The geometry is cached per section and as flat row arrays and
 * rebuilt lazily once marked stale. Cells exist only for rows meeting the bounds and are pooled by
 * reuse identifier when they leave. Queries returning cells lay out first.
 */
#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine };
// None scrolls only as far as needed to show the row; the others align its top, middle or bottom
// with the view's, clamped to the scroll range.
enum class TableViewScrollPosition { None, Top, Middle, Bottom };

// Rows in sections. Only rows that intersect the visible bounds have cells; cells leaving
// the screen go to a pool by reuse identifier and come back through dequeue.
class TableView : public ScrollView {
public:
    static std::shared_ptr<TableView> make(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);
    explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);

    TableViewStyle style() const { return style_; }
    // Setting the data source or delegate reloads at once.
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    // Also the scroll delegate.
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }

    double rowHeight() const { return rowHeight_; }
    // Negative heights are stored as zero. With a delegate set, its height callbacks are used, and
    // their defaults return these values.
    void setRowHeight(double height);
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height);
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    const Color& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& color);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }

    const std::shared_ptr<View>& tableHeaderView() const { return headerView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return footerView_; }
    void setTableFooterView(std::shared_ptr<View> view);

    void reloadData();
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
    // Null when the pool holds no cell for the identifier, so the data source must then make one.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    int numberOfSections();
    int numberOfRowsInSection(int section);
    // Null for a row without a cell on screen (or out of range).
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(IndexPath indexPath);
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);
    Rect rectForRowAtIndexPath(IndexPath indexPath);
    Rect rectForHeaderInSection(int section);
    Rect rectForFooterInSection(int section);
    std::shared_ptr<View> headerViewForSection(int section);
    std::shared_ptr<View> footerViewForSection(int section);

    void selectRowAtIndexPath(IndexPath indexPath, bool animated,
                              TableViewScrollPosition position = TableViewScrollPosition::None);
    void deselectRowAtIndexPath(IndexPath indexPath, bool animated);
    // Kept while the row is off screen; cleared when a reload's tile drops shown views.
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition position, bool animated);

    // Cells waiting in the reuse pool.
    std::size_t cellsInPool() const;

    void layoutSubviews() override;
    void touchesBegan(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;

protected:
    void contentOffsetDidChange() override;
    void boundsSizeDidChange() override;

private:
    // Content-coordinate record per section: top is where its header starts, firstRow is its first
    // index into the flat row arrays, and empty sections share firstRow with the next section.
    struct Section {
        double top = 0;
        double header = 0;
        double footer = 0;
        int rows = 0;
        std::size_t firstRow = 0;
    };
    void ensureGeometry();
    void computeGeometry();
    bool isValid(IndexPath indexPath);
    std::size_t flatIndex(IndexPath indexPath) const;
    IndexPath pathForFlat(std::size_t flat) const;
    void tile();
    void dropShownViews();
    void tileRows(const Rect& visible);
    void tileSectionViews(const Rect& visible);
    void recycle(const std::shared_ptr<TableViewCell>& cell);
    void placeCell(const std::shared_ptr<TableViewCell>& cell, IndexPath indexPath, bool fresh);
    void layoutTableViews();
    void highlight(const Touches& touches, bool on);

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    double rowHeight_ = 44;
    double sectionHeaderHeight_;
    double sectionFooterHeight_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::rgb(200, 199, 204);
    bool allowsSelection_ = true;
    std::shared_ptr<View> headerView_;
    std::shared_ptr<View> footerView_;

    // Cleared by height, header, footer and bounds-size changes; ensureGeometry rebuilds on
    // demand.
    bool geometryValid_ = false;
    std::vector<Section> sections_;
    // Section-then-row order; heights are clamped to zero, so tops never decrease, which the
    // binary searches rely on.
    std::vector<double> rowTops_;
    std::vector<double> rowHeights_;
    double sectionsTop_ = 0;
    // Bottom of the last section footer, where the table footer view is placed.
    double sectionsBottom_ = 0;

    // Ordered map, so visibleCells and indexPathsForVisibleRows come back in path order.
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    // Section views shown now; they are removed when off screen, never pooled.
    std::map<int, std::shared_ptr<View>> headers_;
    std::map<int, std::shared_ptr<View>> footers_;
    // Per identifier, a stack: the most recently recycled cell is dequeued first.
    std::unordered_map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;
    std::optional<IndexPath> selected_;
    // Row under the first touch, cleared when the touch ends or is cancelled.
    std::optional<IndexPath> highlighted_;
    bool tiling_ = false;
    // Set by reloadData; the next tile recycles everything shown before tiling.
    bool reloadPending_ = false;
};

} // namespace platform
