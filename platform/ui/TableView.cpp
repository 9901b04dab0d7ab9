/*
 * Shows a sectioned list as a scroll view's content and keeps live views only where the bounds
 * are. computeGeometry asks the data source for counts and the delegate for heights, then stacks
 * table header, section headers, rows, section footers and table footer top to bottom into
 * per-section records and flat row arrays. tile runs on layout and on every offset change: it
 * recycles cells that left the bounds, asks for newly needed ones and places them. Selection
 * follows touches and updates only the cells currently shown.
 */
#include "platform/ui/TableView.h"

#include "platform/core/Log.h"
#include "platform/ui/Animation.h"

#include <algorithm>

namespace platform {

// These defaults return the table's own settings, so a delegate that overrides only some height
// callbacks still gets the table's values for the rest.
double TableViewDelegate::heightForRowAtIndexPath(TableView& tableView, IndexPath) {
    return tableView.rowHeight();
}

double TableViewDelegate::heightForHeaderInSection(TableView& tableView, int) {
    return tableView.sectionHeaderHeight();
}

double TableViewDelegate::heightForFooterInSection(TableView& tableView, int) {
    return tableView.sectionFooterHeight();
}

std::shared_ptr<TableView> TableView::make(Rect frame, TableViewStyle style) {
    return std::make_shared<TableView>(frame, style);
}

TableView::TableView(Rect frame, TableViewStyle style)
    : ScrollView(frame), style_(style), sectionHeaderHeight_(style == TableViewStyle::Grouped ? 18 : 0),
      sectionFooterHeight_(style == TableViewStyle::Grouped ? 18 : 0) {
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::rgb(239, 239, 244) : Color::white());
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    // Counts and heights come from the data source, so a new one triggers a full reload.
    reloadData();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    tableDelegate_ = delegate;
    // Locking only converts the pointer to the scroll delegate type; the weak pointer built from
    // it tracks the same owner, so neither keeps the delegate alive, and an expired delegate
    // leaves the scroll delegate empty.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
    reloadData();
}

void TableView::setRowHeight(double height) {
    // Negative heights are stored as zero; geometry is only marked stale and is rebuilt when next
    // needed.
    rowHeight_ = std::max(height, 0.0);
    geometryValid_ = false;
    setNeedsLayout();
}

void TableView::setSectionHeaderHeight(double height) {
    sectionHeaderHeight_ = std::max(height, 0.0);
    geometryValid_ = false;
    setNeedsLayout();
}

void TableView::setSectionFooterHeight(double height) {
    sectionFooterHeight_ = std::max(height, 0.0);
    geometryValid_ = false;
    setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    separatorStyle_ = style;
    setNeedsDisplay();
}

void TableView::setSeparatorColor(const Color& color) {
    separatorColor_ = color;
    setNeedsDisplay();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (headerView_) {
        headerView_->removeFromSuperview();
    }
    headerView_ = std::move(view);
    if (headerView_) {
        addSubview(headerView_);
    }
    geometryValid_ = false;
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (footerView_) {
        footerView_->removeFromSuperview();
    }
    footerView_ = std::move(view);
    if (footerView_) {
        addSubview(footerView_);
    }
    geometryValid_ = false;
    setNeedsLayout();
}

// Geometry

void TableView::computeGeometry() {
    // Marked valid before the data source and delegate are called, so a callback that queries the
    // table does not restart this computation recursively; it sees the partly built arrays
    // instead.
    geometryValid_ = true;
    sections_.clear();
    rowTops_.clear();
    rowHeights_.clear();
    auto source = dataSource();
    auto delegate = tableDelegate();
    // Example: a 50-point header view, one section with an 18-point header, two 44-point rows and
    // an 18-point footer gives rowTops_ 68 and 112, sectionsBottom_ 174, and content height 174
    // plus the footer view's height.
    double y = headerView_ ? headerView_->frame().height() : 0;
    sectionsTop_ = y;
    int count = source ? source->numberOfSections(*this) : 0;
    // A negative count would become a huge size_t in resize, so it is logged and read as zero.
    if (count < 0) {
        log("ui: table view data source gave " + std::to_string(count) + " sections; showing none");
        count = 0;
    }
    sections_.resize(static_cast<std::size_t>(count));
    for (int s = 0; s < count; ++s) {
        Section& section = sections_[static_cast<std::size_t>(s)];
        int rows = source->numberOfRowsInSection(*this, s);
        if (rows < 0) {
            log("ui: table view data source gave " + std::to_string(rows) + " rows in section " +
                std::to_string(s) + "; showing none");
            rows = 0;
        }
        section.top = y;
        section.rows = rows;
        section.firstRow = rowTops_.size();
        // Heights are clamped to zero so rowTops_ never decreases, which the binary searches in
        // hit testing and tiling depend on.
        section.header =
            std::max(delegate ? delegate->heightForHeaderInSection(*this, s) : sectionHeaderHeight_, 0.0);
        y += section.header;
        for (int r = 0; r < rows; ++r) {
            double height =
                std::max(delegate ? delegate->heightForRowAtIndexPath(*this, {s, r}) : rowHeight_, 0.0);
            rowTops_.push_back(y);
            rowHeights_.push_back(height);
            y += height;
        }
        section.footer =
            std::max(delegate ? delegate->heightForFooterInSection(*this, s) : sectionFooterHeight_, 0.0);
        y += section.footer;
    }
    sectionsBottom_ = y;
    if (footerView_) {
        y += footerView_->frame().height();
    }
    setContentSize({bounds().width(), y});
}

void TableView::ensureGeometry() {
    if (!geometryValid_) {
        computeGeometry();
    }
}

bool TableView::isValid(IndexPath indexPath) {
    ensureGeometry();
    return indexPath.section >= 0 && indexPath.section < static_cast<int>(sections_.size()) &&
           indexPath.row >= 0 && indexPath.row < sections_[static_cast<std::size_t>(indexPath.section)].rows;
}

// No range check, so callers validate first. With sections of 3 and 2 rows, section 1 row 1 maps
// to flat index 3 + 1 = 4.
std::size_t TableView::flatIndex(IndexPath indexPath) const {
    return sections_[static_cast<std::size_t>(indexPath.section)].firstRow +
           static_cast<std::size_t>(indexPath.row);
}

// Requires flat below the total row count. Example: rows per section 2, 0, 3 give firstRow 0, 2,
// 2; flat 3 finds no section with a larger firstRow, lands on section 2 and returns row 3 - 2 = 1.
IndexPath TableView::pathForFlat(std::size_t flat) const {
    auto it = std::upper_bound(sections_.begin(), sections_.end(), flat,
                               [](std::size_t value, const Section& s) { return value < s.firstRow; });
    // Sections without rows share a firstRow with the next one; step back to the owner.
    auto section = it - 1;
    while (section->rows == 0) {
        --section;
    }
    return {static_cast<int>(section - sections_.begin()), static_cast<int>(flat - section->firstRow)};
}

int TableView::numberOfSections() {
    ensureGeometry();
    return static_cast<int>(sections_.size());
}

int TableView::numberOfRowsInSection(int section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<int>(sections_.size())) {
        log("ui: table view has no section " + std::to_string(section));
        return 0;
    }
    return sections_[static_cast<std::size_t>(section)].rows;
}

Rect TableView::rectForRowAtIndexPath(IndexPath indexPath) {
    if (!isValid(indexPath)) {
        log("ui: table view has no row at " + indexPath.description());
        return {};
    }
    std::size_t flat = flatIndex(indexPath);
    return {0, rowTops_[flat], bounds().width(), rowHeights_[flat]};
}

Rect TableView::rectForHeaderInSection(int section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<int>(sections_.size())) {
        return {};
    }
    const Section& s = sections_[static_cast<std::size_t>(section)];
    return {0, s.top, bounds().width(), s.header};
}

Rect TableView::rectForFooterInSection(int section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<int>(sections_.size())) {
        return {};
    }
    const Section& s = sections_[static_cast<std::size_t>(section)];
    std::size_t end = s.firstRow + static_cast<std::size_t>(s.rows);
    // The footer starts at the bottom of the last row, or right under the header when the section
    // has no rows.
    double top = s.rows > 0 ? rowTops_[end - 1] + rowHeights_[end - 1] : s.top + s.header;
    return {0, top, bounds().width(), s.footer};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) {
    ensureGeometry();
    if (rowTops_.empty()) {
        return std::nullopt;
    }
    // Only the row before the first one starting below y can contain the point. With tops 68 and
    // 112 and 44-point rows, y 100 gives row 0, while y 160 is past row 1's bottom at 156, so
    // nothing is returned.
    auto it = std::upper_bound(rowTops_.begin(), rowTops_.end(), point.y);
    if (it == rowTops_.begin()) {
        return std::nullopt;
    }
    auto flat = static_cast<std::size_t>(it - rowTops_.begin() - 1);
    if (point.y >= rowTops_[flat] + rowHeights_[flat]) {
        return std::nullopt;
    }
    return pathForFlat(flat);
}

// Tiling

void TableView::reloadData() {
    // Sizes are known at once; cells are asked for at the next layout, as on the phone.
    reloadPending_ = true;
    computeGeometry();
    setNeedsLayout();
}

void TableView::dropShownViews() {
    reloadPending_ = false;
    // Shown cells go back to the pool, where the data source can dequeue them while the reload
    // retiles; header and footer views are only removed.
    for (auto& [path, cell] : visible_) {
        recycle(cell);
    }
    visible_.clear();
    for (auto& [section, view] : headers_) {
        view->removeFromSuperview();
    }
    for (auto& [section, view] : footers_) {
        view->removeFromSuperview();
    }
    headers_.clear();
    footers_.clear();
    // A reload clears the selection; the old path may not exist in the new data.
    selected_.reset();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths) {
    // Pending layout, including a pending full reload, is applied first so only the named rows are
    // asked for again; geometry is then rebuilt because their heights may have changed.
    layoutIfNeeded();
    computeGeometry();
    for (const IndexPath& path : indexPaths) {
        if (!isValid(path)) {
            log("ui: cannot reload a row the table does not have: " + path.description());
            continue;
        }
        // Removing a row's cell from visible_ makes the following tile ask the data source for it;
        // other shown cells are only moved.
        if (auto it = visible_.find(path); it != visible_.end()) {
            recycle(it->second);
            visible_.erase(it);
        }
    }
    tile();
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = pool_.find(identifier);
    if (it == pool_.end() || it->second.empty()) {
        return nullptr;
    }
    // Selection and highlight are cleared before prepareForReuse, so a reused cell never shows its
    // previous row's state.
    auto cell = std::move(it->second.back());
    it->second.pop_back();
    cell->setSelected(false);
    cell->setHighlighted(false);
    cell->prepareForReuse();
    return cell;
}

std::size_t TableView::cellsInPool() const {
    std::size_t count = 0;
    for (const auto& [identifier, cells] : pool_) {
        count += cells.size();
    }
    return count;
}

void TableView::recycle(const std::shared_ptr<TableViewCell>& cell) {
    cell->removeFromSuperview();
    // Cells without a reuse identifier are not pooled; once removed, this table holds no reference
    // to them.
    if (!cell->reuseIdentifier().empty()) {
        pool_[cell->reuseIdentifier()].push_back(cell);
    }
}

void TableView::placeCell(const std::shared_ptr<TableViewCell>& cell, IndexPath indexPath, bool fresh) {
    std::size_t flat = flatIndex(indexPath);
    // The frame is set on every pass so shown cells follow geometry changes; the rest runs only
    // for a newly taken cell.
    cell->setFrame({0, rowTops_[flat], bounds().width(), rowHeights_[flat]});
    if (!fresh) {
        return;
    }
    if (cell->superview().get() != this) {
        // Index 0 puts the cell beneath subviews already present, such as section header and
        // footer views and the table header and footer views.
        insertSubview(cell, 0);
    }
    // A cell for the selected row shows as selected when it scrolls into view, even if the
    // selection was made while it was off screen.
    cell->setSelected(selected_ == indexPath);
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    if (auto delegate = tableDelegate()) {
        delegate->willDisplayCell(*this, *cell, indexPath);
    }
}

void TableView::tileRows(const Rect& visible) {
    std::vector<IndexPath> needed;
    // Starting at the last row that begins at or before the band's top catches a row straddling
    // the upper edge. Example: tops 0, 44, 88, 132 of 44-point rows and a band from 50 to 100 give
    // rows 1 and 2.
    auto first = std::upper_bound(rowTops_.begin(), rowTops_.end(), visible.minY());
    std::size_t flat = first == rowTops_.begin() ? 0 : static_cast<std::size_t>(first - rowTops_.begin() - 1);
    for (; flat < rowTops_.size() && rowTops_[flat] < visible.maxY(); ++flat) {
        // Zero-height rows never get cells, and rows ending exactly at the band's top are left
        // out.
        if (rowHeights_[flat] > 0 && rowTops_[flat] + rowHeights_[flat] > visible.minY()) {
            needed.push_back(pathForFlat(flat));
        }
    }
    for (auto it = visible_.begin(); it != visible_.end();) {
        // binary_search needs needed sorted under IndexPath's ordering; it is filled in flat
        // order, section by section then row by row.
        if (std::binary_search(needed.begin(), needed.end(), it->first)) {
            ++it;
            continue;
        }
        // Cells that left are recycled before new rows are requested, so the data source can
        // dequeue them in the same pass.
        recycle(it->second);
        it = visible_.erase(it);
    }
    auto source = dataSource();
    for (const IndexPath& path : needed) {
        if (auto it = visible_.find(path); it != visible_.end()) {
            placeCell(it->second, path, false);
            continue;
        }
        auto cell = source ? source->cellForRowAtIndexPath(*this, path) : nullptr;
        // A missing cell is logged and the row stays empty; it is asked for again on the next
        // tile.
        if (!cell) {
            log("ui: table view data source gave no cell for row " + path.description());
            continue;
        }
        visible_[path] = cell;
        placeCell(cell, path, true);
    }
}

void TableView::tileSectionViews(const Rect& visible) {
    auto delegate = tableDelegate();
    auto tileOne = [&](std::map<int, std::shared_ptr<View>>& shown, bool header) {
        for (auto it = shown.begin(); it != shown.end();) {
            Rect area = header ? rectForHeaderInSection(it->first) : rectForFooterInSection(it->first);
            if (area.intersects(visible)) {
                it->second->setFrame(area);
                ++it;
            } else {
                it->second->removeFromSuperview();
                it = shown.erase(it);
            }
        }
        if (!delegate) {
            return;
        }
        // Only sections whose span meets the visible band can show anything.
        auto first = std::upper_bound(sections_.begin(), sections_.end(), visible.minY(),
                                      [](double y, const Section& s) { return y < s.top; });
        // Starts at the last section whose top is at or before the band's top, since that
        // section's rows or footer may reach into the band.
        auto index = first == sections_.begin() ? 0 : static_cast<int>(first - sections_.begin() - 1);
        for (; index < static_cast<int>(sections_.size()) &&
               sections_[static_cast<std::size_t>(index)].top < visible.maxY();
             ++index) {
            Rect area = header ? rectForHeaderInSection(index) : rectForFooterInSection(index);
            // Zero-height areas, areas outside the band and sections already showing a view are
            // skipped; a delegate returning null is asked again on later tiles.
            if (area.isEmpty() || !area.intersects(visible) || shown.count(index)) {
                continue;
            }
            auto view = header ? delegate->viewForHeaderInSection(*this, index)
                               : delegate->viewForFooterInSection(*this, index);
            if (view) {
                view->setFrame(area);
                addSubview(view);
                shown[index] = view;
            }
        }
    };
    tileOne(headers_, true);
    tileOne(footers_, false);
}

void TableView::layoutTableViews() {
    double width = bounds().width();
    if (headerView_) {
        headerView_->setFrame({0, 0, width, headerView_->frame().height()});
    }
    if (footerView_) {
        footerView_->setFrame({0, sectionsBottom_, width, footerView_->frame().height()});
    }
}

void TableView::tile() {
    // Placing cells runs layout and delegate callbacks that may move the offset or request layout
    // again; nested calls return here instead of tiling inside a tile.
    if (tiling_) {
        return;
    }
    tiling_ = true;
    // Holds the table alive if a callback drops the last outside reference; shared_from_this
    // requires the table to be owned by a shared_ptr, as make provides.
    auto keep = shared_from_this();
    // Cells, headers and footers take their places at once, also when the offset moves inside an
    // animation (a refresh header closing): a reused cell would otherwise glide from the place and
    // height it had for another row, over its neighbours.
    Animation::performWithoutAnimation([&] {
        // A pending reload empties the screen before geometry is checked, so every shown row is
        // asked for again from the new data.
        if (reloadPending_) {
            dropShownViews();
        }
        ensureGeometry();
        Rect visible = bounds();
        tileRows(visible);
        tileSectionViews(visible);
        layoutTableViews();
    });
    tiling_ = false;
}

void TableView::layoutSubviews() {
    tile();
}

void TableView::contentOffsetDidChange() {
    // Every offset change, including each animated or decelerating step, retiles, so cells appear
    // as soon as their rows enter the bounds.
    tile();
}

void TableView::boundsSizeDidChange() {
    geometryValid_ = false;
    setNeedsLayout();
}

// Queries

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(IndexPath indexPath) {
    if (!isValid(indexPath)) {
        return nullptr;
    }
    // Layout first so a pending reload or size change is applied before looking; rows off screen
    // give null.
    layoutIfNeeded();
    auto it = visible_.find(indexPath);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    layoutIfNeeded();
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (const auto& [path, cell] : visible_) {
        cells.push_back(cell);
    }
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    layoutIfNeeded();
    std::vector<IndexPath> paths;
    for (const auto& [path, cell] : visible_) {
        paths.push_back(path);
    }
    return paths;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) {
    // Linear search by identity over shown cells only; no layout runs first, so the answer
    // reflects the last tile.
    for (const auto& [path, shown] : visible_) {
        if (shown.get() == &cell) {
            return path;
        }
    }
    return std::nullopt;
}

std::shared_ptr<View> TableView::headerViewForSection(int section) {
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::footerViewForSection(int section) {
    auto it = footers_.find(section);
    return it == footers_.end() ? nullptr : it->second;
}

// Selection

void TableView::selectRowAtIndexPath(IndexPath indexPath, bool animated, TableViewScrollPosition position) {
    if (!isValid(indexPath)) {
        log("ui: cannot select a row the table does not have: " + indexPath.description());
        return;
    }
    if (selected_ && *selected_ != indexPath) {
        deselectRowAtIndexPath(*selected_, animated);
    }
    // The path is recorded even without a cell on screen, and placeCell applies it when the row
    // appears. No delegate callbacks are sent from here.
    selected_ = indexPath;
    if (auto it = visible_.find(indexPath); it != visible_.end()) {
        it->second->setSelected(true, animated);
    }
    if (position != TableViewScrollPosition::None) {
        scrollToRowAtIndexPath(indexPath, position, animated);
    }
}

void TableView::deselectRowAtIndexPath(IndexPath indexPath, bool animated) {
    if (selected_ == indexPath) {
        selected_.reset();
    }
    if (auto it = visible_.find(indexPath); it != visible_.end()) {
        it->second->setSelected(false, animated);
    }
}

void TableView::scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition position, bool animated) {
    if (!isValid(indexPath)) {
        log("ui: cannot scroll to a row the table does not have: " + indexPath.description());
        return;
    }
    Rect row = rectForRowAtIndexPath(indexPath);
    Point offset = contentOffset();
    double height = bounds().height();
    // Middle example: a row from 68 to 112 in a 400-point-high view asks for 90 - 200 = -110,
    // which the clamp below raises to minimumOffset().y.
    switch (position) {
    case TableViewScrollPosition::Top:
        offset.y = row.minY();
        break;
    case TableViewScrollPosition::Middle:
        offset.y = row.midY() - height / 2;
        break;
    case TableViewScrollPosition::Bottom:
        offset.y = row.maxY() - height;
        break;
    case TableViewScrollPosition::None:
        scrollRectToVisible(row, animated);
        return;
    }
    Point low = minimumOffset(), high = maximumOffset();
    // The horizontal offset is left as it was.
    offset.y = std::clamp(offset.y, low.y, high.y);
    setContentOffset(offset, animated);
}

void TableView::highlight(const Touches& touches, bool on) {
    if (on && !touches.empty()) {
        // Only the first touch counts; a touch outside any row leaves nothing highlighted.
        highlighted_ = indexPathForRowAtPoint(touches.front()->locationInView(this));
    }
    if (!highlighted_) {
        return;
    }
    if (auto it = visible_.find(*highlighted_); it != visible_.end()) {
        it->second->setHighlighted(on);
    }
    if (!on) {
        highlighted_.reset();
    }
}

void TableView::touchesBegan(const Touches& touches) {
    if (allowsSelection_) {
        highlight(touches, true);
    }
}

void TableView::touchesEnded(const Touches& touches) {
    auto path = highlighted_;
    highlight(touches, false);
    // A tap selects only if it lifts over the same row it went down on; a drag onto another row or
    // off the rows does nothing.
    if (!allowsSelection_ || !path || touches.empty() ||
        indexPathForRowAtPoint(touches.front()->locationInView(this)) != path) {
        return;
    }
    auto keep = shared_from_this();
    auto previous = selected_;
    // Selection is stored before the delegate hears of it, so indexPathForSelectedRow already
    // returns the tapped row inside didSelect.
    selectRowAtIndexPath(*path, false);
    auto delegate = tableDelegate();
    if (!delegate) {
        return;
    }
    // Tapping the already selected row sends only didSelect, without a didDeselect.
    if (previous && *previous != *path) {
        delegate->didDeselectRowAtIndexPath(*this, *previous);
    }
    delegate->didSelectRowAtIndexPath(*this, *path);
}

void TableView::touchesCancelled(const Touches& touches) {
    highlight(touches, false);
}

} // namespace platform
