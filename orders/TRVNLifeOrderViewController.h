#pragma once

#include "common/TRVNBaseViewController.h"
#include "orders/ListPages.h"
#include "platform/core/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

class RefreshView;
class TRVNMoreDataView;
class TRVNOrder;

// One status page of the my-orders tab: the worker's own orders of that status, page by page,
// with pull-to-refresh and load-more. Each order is a section: the service and status over a
// card of its details, the amount and the customer with a call button under it. A tap opens
// the order's detail on the same order object.
class TRVNLifeOrderViewController : public TRVNBaseViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate {
public:
    static constexpr int callTag = 200;
    static constexpr int cardTag = 20;
    static constexpr int addressRowTag = 26;
    static constexpr int amountRowTag = 78;
    static constexpr int customerRowTag = 23;
    static constexpr double headerHeight = 54;

    // Tabs 1 to 4 ("全部", "待付款", "交易完成", "交易取消") set the filter and reload from the
    // first page; any number is kept and handed to the detail.
    void setIntType(long tab);
    void refreshDataUI();
    void refresh() { refreshDataUI(); }
    // Drops the orders shown and any reply still on its way; the next load fills it again.
    void clearOrders();
    void loadData();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void btnClick(platform::Button& sender);

    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                   platform::IndexPath indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath indexPath) override;
    double heightForHeaderInSection(platform::TableView&, int section) override;
    double heightForFooterInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> viewForFooterInSection(platform::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath indexPath) override;
    void scrollViewDidScroll(platform::ScrollView&) override;
    void scrollViewDidEndDragging(platform::ScrollView&, bool decelerate) override;

    // The height of an order's card on this screen's width.
    static double cardHeight(const TRVNOrder& order);
    static double footerHeight(const TRVNOrder& order);

    const std::vector<std::shared_ptr<TRVNOrder>>& orders() const { return mutableArrayOrder_; }
    const std::string& status() const { return strStatus; }
    long tab() const { return intCurrent_; }
    long page() const { return pages_.page(); }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableViewOrder_; }
    const std::shared_ptr<RefreshView>& refreshView() const { return refreshView_; }
    const std::shared_ptr<TRVNMoreDataView>& moreDataView() const { return moreDataView_; }

    std::string strStatus;

private:
    void buildTable();
    void fillCard(platform::View& card, const TRVNOrder& order);
    void received(const platform::Value& reply, long page);
    void ended();

    std::vector<std::shared_ptr<TRVNOrder>> mutableArrayOrder_;
    std::vector<platform::Value> mutableArrayDict_;
    std::shared_ptr<platform::TableView> tableViewOrder_;
    ListPages pages_;
    long intCurrent_ = 0;
    std::shared_ptr<RefreshView> refreshView_;
    std::shared_ptr<TRVNMoreDataView> moreDataView_;
};
