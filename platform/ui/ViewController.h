#pragma once

#include "platform/ui/Responder.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class NavigationController;

// Owns one screen's view, created on first access (loadView, then viewDidLoad), and gets
// told when that view comes and goes. Appearance calls reach child controllers whose views
// sit in this controller's view, hidden ones included.
class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
public:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    // Seconds an animated present, dismiss, push or pop takes.
    static constexpr double transitionDuration = 0.3;

    ViewController() = default;
    ~ViewController() override;

    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);

    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void didReceiveMemoryWarning() {}

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

    // Containment.
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    virtual void willMoveToParentViewController(ViewController* parent) { (void)parent; }
    virtual void didMoveToParentViewController(ViewController* parent) { (void)parent; }
    // The nearest navigation controller among this controller and its parents.
    std::shared_ptr<NavigationController> navigationController() const;

    // Modal presentation. Completions run after the transition's duration on the main loop.
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               std::function<void()> completion = {});
    // Closes the whole modal stack above this controller, or above its presenter when it
    // presents nothing itself.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    // Children answer for the controller at the top of their parent chain.
    std::shared_ptr<ViewController> presentedViewController() const;
    std::shared_ptr<ViewController> presentingViewController() const;

    // Containers drive appearance with these pairs.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    Appearance appearance() const { return appearance_; }

    Responder* nextResponder() const override;

    // This controller as one of its own derived classes or protocols (delegates are weak).
    template <class T> std::shared_ptr<T> sharedAs() {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }

protected:
    // Which children get this controller's appearance calls.
    virtual std::vector<std::shared_ptr<ViewController>> appearanceChildren();

private:
    friend class NavigationController;
    friend class Window;
    std::shared_ptr<ViewController> rootAncestor();
    const ViewController& topOfChain() const;
    void finishDismissal(const std::shared_ptr<ViewController>& top, bool animated,
                         const std::function<void()>& completion);

    std::shared_ptr<View> view_;
    std::string title_;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::weak_ptr<ViewController> parent_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    Appearance appearance_ = Appearance::Disappeared;
    bool lastAnimated_ = false;
    std::vector<std::weak_ptr<ViewController>> forwarded_;
    bool loading_ = false;
};

} // namespace platform
