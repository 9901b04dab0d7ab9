/*
 * Declares the success screen's tags, its order model and its views. The model must be set before
 * viewDidLoad, since refresh does nothing without it. The views and cardRow can be read once the
 * view has loaded.
 */
#pragma once

#include "common/TRVNBaseViewController.h"
#include "orders/TRVNGrabView.h"
#include "orders/TRVNOrder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <memory>
#include <string>

// The screen after a won order: "接单成功", the customer to call, and the order's card.
// It sends nothing; leaving by its back button refreshes the three tabs.
class TRVNGrabSignSuccessViewController : public TRVNBaseViewController {
public:
    enum Tag { backTag = 10, callTag = 234, cardTag = 20, titleTag = 21 };
    enum RowTag {
        // contactRowTag and timeRowTag are both 23. The contact row sits in the band outside the
        // card, so cardRow, which searches only the card, finds the time row.
        contactRowTag = 23,
        timeRowTag = 23,
        amountRowTag = 24,
        addressRowTag = 25,
        hoursRowTag = 30
    };

    const std::shared_ptr<TRVNOrder>& orderModel() const { return orderModel_; }
    // A model set after the view has loaded shows nothing until refresh is called again.
    void setOrderModel(std::shared_ptr<TRVNOrder> order) { orderModel_ = std::move(order); }

    void viewDidLoad() override;
    void refresh();
    void btnClick(platform::Button& sender);

    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::View>& contentView() const { return contentView_; }
    const std::shared_ptr<TRVNGrabView>& startContact() const { return startContact_; }
    std::shared_ptr<TRVNGrabView> cardRow(int tag) const;

private:
    void buildLayout();
    std::shared_ptr<platform::View> buildContactBand(double top);
    void buildCard(double top);
    void fillTitleAndTime(long long type);
    void fillContact();

    std::shared_ptr<TRVNOrder> orderModel_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::View> contentView_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<TRVNGrabView> startContact_;
    std::string telephoneString_;
};
