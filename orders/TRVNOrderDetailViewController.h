#pragma once

#include "common/TRVNBaseViewController.h"
#include "platform/core/Value.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <functional>
#include <memory>
#include <string>

class KXHttpRequest;
class TRVNOrder;

// "订单详情": one order in three rows (the service's details, the customer with a call button,
// the order number and time) and at most one action under them: confirming cash payment or
// being hired. Quoted prices come from the service's cell. Every change is made on the order
// object the list holds, and the list's tab is told to reload.
class TRVNOrderDetailViewController : public TRVNBaseViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate,
                                      public platform::AlertViewDelegate {
public:
    static constexpr int backTag = 10;
    static constexpr int callTag = 234;
    static constexpr int cashTag = 2123;
    static constexpr int garmentsTag = 2124;
    static constexpr int hiredTag = 2125;
    static constexpr int confirmAlertTag = 2145;
    static constexpr double footerHeight = 64;
    static constexpr double noFooterHeight = 0.01;

    void setOrderModel(std::shared_ptr<TRVNOrder> order) { orderModel = std::move(order); }
    void setDictArray(platform::Value dict) { dictArray = std::move(dict); }
    void setStrType(std::string type) { strType = std::move(type); }

    void viewDidLoad() override;
    void btnClick(platform::Button& sender);
    void loadDataSurePrice(const std::string& price);
    void loadDataUserSurePay();
    // Dry cleaning: the garment picker for an order at status 1, else the order's garments.
    void selectClother();
    // Sends the garments chosen for this order; on success the order awaits payment.
    void loadDataOrderSure();

    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                   platform::IndexPath indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath indexPath) override;
    double heightForHeaderInSection(platform::TableView&, int section) override;
    double heightForFooterInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> viewForFooterInSection(platform::TableView&, int section) override;

    void clickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex) override;
    void willPresentAlertView(platform::AlertView& alertView) override;

    // The first row's height for an order on this screen's width.
    static double serviceRowHeight(const TRVNOrder& order);

    std::shared_ptr<TRVNOrder> orderModel;
    platform::Value dictArray;
    std::string strType;

    const std::shared_ptr<platform::TableView>& tableView() const { return tableViewOrder_; }
    const std::shared_ptr<TRVNOrder>& order() const { return orderDetail_; }

private:
    void buildLayout();
    void calTotal();
    std::shared_ptr<platform::TableViewCell> serviceCell(platform::TableView& tableView,
                                                         platform::IndexPath indexPath);
    std::shared_ptr<platform::TableViewCell> contactCell(platform::TableView& tableView);
    std::shared_ptr<platform::TableViewCell> informationCell(platform::TableView& tableView);
    void confirm(const char* title, const char* message);
    void tellTheList();
    void clothersChosen(const platform::Value& result);
    // Posts under the overlay: a refusal shows the server's message in an alert, a success
    // runs `succeeded`; either reply redraws the order.
    void startAlerting(const std::shared_ptr<KXHttpRequest>& request,
                       std::function<void(TRVNOrderDetailViewController&)> succeeded);

    std::shared_ptr<TRVNOrder> orderDetail_;
    platform::Value mutableArrayContent_;
    std::shared_ptr<platform::TableView> tableViewOrder_;
    std::string strOtherDry_;
};
