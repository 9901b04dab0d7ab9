#pragma once

#include "common/TRVNBaseViewController.h"
#include "platform/core/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <string>

// The garments an order carries, as the server sent them, read-only: one row per category
// with its count and each garment's.
class TRVNDidSelectClothersViewController : public TRVNBaseViewController,
                                            public platform::TableViewDataSource,
                                            public platform::TableViewDelegate {
public:
    static constexpr const char* cellIdentifier = "TRVNMeLikeTypeViewController";
    static constexpr int backTag = 10;
    static constexpr int panelTag = 100;
    static constexpr int categoryTag = 101;
    static constexpr int countTag = 102;
    static constexpr int listTag = 103;
    static constexpr int topLineTag = 105;
    // Garment i's two labels both carry this plus i.
    static constexpr int garmentTag = 600;
    static constexpr int tableTag = 250000;

    // The order as the server sent it; set before the push.
    platform::Value dictionaryArray;

    void viewDidLoad() override;
    void btnClick(platform::Button& sender);
    // "%ld件" of the positive counts of a category's garments.
    static std::string calArray(const platform::Value& types);

    const platform::Value& arrayContent() const { return arrayContent_; }
    const std::shared_ptr<platform::TableView>& tableViewLike() const { return tableViewLike_; }

    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                   platform::IndexPath indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath indexPath) override;
    double heightForHeaderInSection(platform::TableView&, int) override { return 0.01; }
    double heightForFooterInSection(platform::TableView&, int) override { return 10; }
    void didSelectRowAtIndexPath(platform::TableView& tableView, platform::IndexPath indexPath) override;

private:
    std::shared_ptr<platform::TableViewCell> makeCell();
    void fillCell(platform::TableViewCell& cell, const platform::Value& category);
    const platform::Value& typesAt(int row) const;

    platform::Value arrayContent_ = platform::Value::array();
    std::shared_ptr<platform::TableView> tableViewLike_;
};
