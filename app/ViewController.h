#pragma once

#include "common/TRVNBaseViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"

#include <memory>

class TRVNButtonView;

// The root of the app's navigation: three tab screens kept alive side by side, one shown at
// a time under the container's own bottom bar. Presents the login screen whenever it comes on
// screen with nobody logged in.
class ViewController : public TRVNBaseViewController {
public:
    static constexpr int grabTag = 40;
    static constexpr int orderTag = 41;
    static constexpr int myTag = 42;
    static constexpr double bottomHeight = 50;

    ~ViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void creatBottomView();
    void hideView();
    void allNo();
    void addNotifation();
    void ViewControllerWillChange(const platform::Notification& notification);

    const std::shared_ptr<platform::View>& viewGrab() const { return viewGrab_; }
    const std::shared_ptr<platform::View>& viewOrder() const { return viewOrder_; }
    const std::shared_ptr<platform::View>& viewMy() const { return viewMy_; }
    std::shared_ptr<platform::View> viewBottom;

private:
    std::shared_ptr<platform::View> tabView(const std::shared_ptr<platform::ViewController>& tab);
    void switchTab(int tag);
    std::shared_ptr<TRVNButtonView> item(int tag) const;

    std::shared_ptr<platform::View> viewGrab_;
    std::shared_ptr<platform::View> viewOrder_;
    std::shared_ptr<platform::View> viewMy_;
    platform::Value arrayBottomTitle_;
    platform::NotificationCenter::Token observer_ = 0;
};
