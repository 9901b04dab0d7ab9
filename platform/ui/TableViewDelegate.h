#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <memory>

namespace platform {

class TableView;
class TableViewCell;
class View;

// Heights, section views and selection of a table, plus its scroll reports. The height
// defaults are the table's own row, header and footer heights.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual double heightForRowAtIndexPath(TableView& tableView, IndexPath indexPath);
    virtual double heightForHeaderInSection(TableView& tableView, int section);
    virtual double heightForFooterInSection(TableView& tableView, int section);
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, int section) {
        (void)section;
        return nullptr;
    }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView&, int section) {
        (void)section;
        return nullptr;
    }
    virtual void willDisplayCell(TableView&, TableViewCell& cell, IndexPath indexPath) {
        (void)cell;
        (void)indexPath;
    }
    virtual void didSelectRowAtIndexPath(TableView&, IndexPath indexPath) { (void)indexPath; }
    virtual void didDeselectRowAtIndexPath(TableView&, IndexPath indexPath) { (void)indexPath; }
};

} // namespace platform
