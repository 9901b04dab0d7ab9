#pragma once

#include "platform/ui/IndexPath.h"

#include <memory>

namespace platform {

class TableView;
class TableViewCell;

// Where a table gets its rows. Optional methods have defaults.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView&) { return 1; }
    virtual int numberOfRowsInSection(TableView&, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath indexPath) = 0;
};

} // namespace platform
