#pragma once

#include "platform/ui/ScreenEdgePanGestureRecognizer.h"
#include "platform/ui/ViewController.h"

namespace platform {

// A stack of screens; the top one fills the controller's view. Its edge-swipe recogniser
// pops like a back button would, running nothing but the appearance calls.
class NavigationController : public ViewController {
public:
    static std::shared_ptr<NavigationController> make(const std::shared_ptr<ViewController>& root);
    NavigationController();

    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>>
    popToViewController(const std::shared_ptr<ViewController>& target, bool animated);
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const {
        return childViewControllers();
    }
    std::shared_ptr<ViewController> topViewController() const;

    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    const std::shared_ptr<ScreenEdgePanGestureRecognizer>& interactivePopGestureRecognizer() const {
        return edgePan_;
    }

    void loadView() override;

protected:
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() override;

private:
    bool isOnScreen() const;
    void showTop(const std::shared_ptr<ViewController>& controller, const std::shared_ptr<View>& above);
    void transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                    bool animated, std::vector<std::shared_ptr<ViewController>> removed);
    void handleEdgePan(PanGestureRecognizer& pan);
    void finishInteractivePop(bool complete, double remaining);
    // A pop made while the back swipe is held takes over from it: the swipe then does nothing.
    void dropInteractivePop(const std::shared_ptr<ViewController>& target);
    void holdTouches();
    void releaseTouches();

    bool barHidden_ = false;
    std::shared_ptr<ScreenEdgePanGestureRecognizer> edgePan_;
    bool interactive_ = false;
    int transitions_ = 0;
    int held_ = 0;
    bool disabled_ = false;
    bool touchable_ = true;
};

} // namespace platform
