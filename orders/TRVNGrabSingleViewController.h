#pragma once

#include "common/TRVNBaseViewController.h"
#include "orders/ListPages.h"
#include "orders/TRVNOrder.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class RefreshView;
class TRVNMoreDataView;
class TRVNNavBarView;
class TRVNNoOrder;
namespace platform {
class ProgressHUD;
}

// The grab tab: the duty switch, the open orders near the worker while on duty, and grabbing
// one. The duty state lives on the server; the switch shows what the server holds.
class TRVNGrabSingleViewController : public TRVNBaseViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
public:
    enum Tag { switchTag = 9, refreshTag = 100, grabTag = 200 };
    // The wait between an accepted claim and the question whether it won.
    static constexpr double resultDelay = 5.0;

    ~TRVNGrabSingleViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void getWorkOpen();
    void isWork(bool work);
    void btnClick(platform::Button& sender);
    void loadStartStop();
    void loadData();
    void loadDataGrab();
    void loadDataGrabResult();
    // The observer of the screen's refresh notice; the notice's object names the action.
    void TRVNGrabSingleViewControllerNotice(const platform::Notification& notification);

    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                   platform::IndexPath indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath indexPath) override;
    double heightForHeaderInSection(platform::TableView&, int) override { return 10; }
    double heightForFooterInSection(platform::TableView&, int) override { return 0.01; }
    void didSelectRowAtIndexPath(platform::TableView& tableView, platform::IndexPath indexPath) override;
    void scrollViewDidScroll(platform::ScrollView&) override;
    void scrollViewDidEndDragging(platform::ScrollView&, bool willDecelerate) override;

    const std::shared_ptr<TRVNNavBarView>& navBar() const { return navBar_; }
    const std::shared_ptr<platform::TableView>& orderTableView() const { return orderTableView_; }
    const std::vector<std::shared_ptr<TRVNOrder>>& orders() const { return orderMutableArray_; }
    const std::shared_ptr<TRVNNoOrder>& noOrder() const { return noOrder_; }
    const std::shared_ptr<RefreshView>& refreshView() const { return refreshView_; }
    const std::shared_ptr<TRVNMoreDataView>& moreDataView() const { return moreDataView_; }
    const std::shared_ptr<TRVNOrder>& orderModel() const { return orderModel_; }
    bool iswork() const { return iswork_; }
    long page() const { return pages_.page(); }

    // Appends a list reply's orders, as a page reply does (the benchmark's entry).
    void appendOrders(const platform::Value& volist);

private:
    void buildNavBar();
    void buildList();
    void listReplied(const platform::Value& reply, long page);
    void listEnded();
    void listNotShown(const ListPages::Asked& asked);
    void dutyReplied(const platform::Value& reply, bool before, bool wanted, bool ordersShown);
    void dutyHeld(bool work);
    void dutyUndone(bool before, bool ordersShown);
    void dutyEnded();
    void letGoOfEarlierLogin();
    void loggedOut();
    void grab(const platform::Button& sender);
    void claimReplied(const platform::Value& reply);
    void claimFailed();
    void resultReplied(const platform::Value& reply);
    void resultFailed();
    void endGrab(bool animated);
    static std::shared_ptr<platform::View> window();

    std::shared_ptr<TRVNNavBarView> navBar_;
    std::shared_ptr<platform::TableView> orderTableView_;
    std::vector<std::shared_ptr<TRVNOrder>> orderMutableArray_;
    ListPages pages_;
    std::shared_ptr<RefreshView> refreshView_;
    std::shared_ptr<TRVNMoreDataView> moreDataView_;
    std::shared_ptr<TRVNNoOrder> noOrder_;
    bool iswork_ = false;
    bool isRefresh_ = false;
    std::uint64_t dutyGeneration_ = 0; // one per duty switch sent
    bool dutySending_ = false;         // a duty switch is on its way
    std::uint64_t heldSession_ = 0;    // the login and host the switch and grab overlay are held for
    std::shared_ptr<TRVNOrder> orderModel_;
    std::shared_ptr<platform::View> allView_;
    std::shared_ptr<platform::ProgressHUD> hud;
    platform::NotificationCenter::Token observer_ = 0;
    platform::NotificationCenter::Token logoutObserver_ = 0;
};
