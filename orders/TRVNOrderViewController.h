#pragma once

#include "common/ChangeViewDelegate.h"
#include "common/TRVNBaseViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"

#include <memory>
#include <vector>

class ChangeView;
class TRVNLifeOrderViewController;

// "我的订单", the second tab: the worker's orders in four status pages ("全部", "待付款",
// "交易完成", "交易取消") under a strip of titles. A page reloads whenever the strip selects it,
// on the refresh button, and when another screen announces a change.
class TRVNOrderViewController : public TRVNBaseViewController, public ChangeViewDelegate {
public:
    static constexpr int refreshTag = 11;

    ~TRVNOrderViewController() override;

    void viewDidLoad() override;
    void btnClick(platform::Button& sender);
    void viewDidEndDecelerating(int index,
                                const std::shared_ptr<platform::ViewController>& viewController) override;
    // "刷新": every page forgets its orders, and the strip goes back to the all page, which reloads.
    void noticeOrder(const platform::Notification& notification);
    // A logout: every page forgets its orders.
    void noticeWillChange(const platform::Notification& notification);
    // "strType" 1 to 4: that page reloads; the strip stays where it is.
    void noticeLifeOrder(const platform::Notification& notification);

    const std::vector<std::shared_ptr<TRVNLifeOrderViewController>>& pages() const { return pages_; }
    const std::shared_ptr<TRVNLifeOrderViewController>& shownPage() const { return vcT; }
    const std::shared_ptr<ChangeView>& changeView() const { return changeView_; }

private:
    void observe();
    void clearPages();

    std::vector<std::shared_ptr<TRVNLifeOrderViewController>> pages_; // vc1_ to vc4_
    std::shared_ptr<TRVNLifeOrderViewController> vcT;
    std::shared_ptr<ChangeView> changeView_;
    std::vector<platform::NotificationCenter::Token> observers_;
};
