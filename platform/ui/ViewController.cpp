/*
 * Owns a screen's view, which it loads on first access, and keeps two trees of controllers.
 * Children are held strongly and know their parent only weakly. Modal links are kept on the root
 * of each parent chain: the presented controller is held strongly and the presenting one weakly.
 * Appearance runs as a begin/end pair that moves through Appearing or Disappearing and is passed
 * on to the children whose views sit in this view. Present and dismiss call every begin at once,
 * then run every end and the completion together on the main loop, after transitionDuration when
 * animated.
 */
#include "platform/ui/ViewController.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

namespace {
// While a modal screen slides, the window takes no touches: a second tap on a close button
// would dismiss again, or land on the screen being uncovered.
void afterTransition(Window* window, bool animated, std::function<void()> done) {
    // Touches are held only for an animated move in a window owned by a shared_ptr. The weak
    // pointer lets a window destroyed during the delay go, and then the release is skipped.
    std::weak_ptr<Window> held;
    if (auto shared = animated && window ? window->weak_from_this().lock() : nullptr) {
        window->holdTouches();
        held = std::static_pointer_cast<Window>(shared);
    }
    // A transition that is not animated still goes through the main loop, with a delay of 0.
    RunLoop::main().after(animated ? ViewController::transitionDuration : 0, [held, done = std::move(done)] {
        if (auto window = held.lock()) {
            window->releaseTouches();
        }
        done();
    });
}
} // namespace

ViewController::~ViewController() = default;

std::shared_ptr<View> ViewController::view() {
    // While loadView runs, loading_ is set, so a call to view() from inside it returns what view_
    // holds so far instead of loading again.
    if (!view_ && !loading_) {
        loading_ = true;
        loadView();
        // This is the fallback for an override of loadView that sets no view.
        if (!view_) {
            setView(View::make(Screen::main().bounds()));
        }
        loading_ = false;
        // loading_ is cleared before viewDidLoad, so view() inside viewDidLoad returns the loaded
        // view.
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    if (view_) {
        // The old view drops its weak link back, so it no longer reports this controller. The
        // controller owns its view, and the view only points back weakly.
        view_->controller_.reset();
    }
    view_ = std::move(view);
    if (view_) {
        view_->controller_ = weak_from_this();
    }
}

void ViewController::loadView() {
    setView(View::make(Screen::main().bounds()));
}

// Containment

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    // Null and self are ignored.
    if (!child || child.get() == this) {
        return;
    }
    // Adding a child to the parent it already has does nothing and calls no callbacks.
    if (child->parentViewController().get() == this) {
        return;
    }
    // willMove hears of the new parent before the child is taken from its old parent, which calls
    // didMove(nullptr) there.
    child->willMoveToParentViewController(this);
    child->removeFromParentViewController();
    children_.push_back(child);
    child->parent_ = weak_from_this();
}

void ViewController::removeFromParentViewController() {
    auto parent = parentViewController();
    if (!parent) {
        return;
    }
    // This holds self alive while it is erased from the parent's vector, which may hold the last
    // strong reference.
    auto keep = shared_from_this();
    auto& siblings = parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
    parent_.reset();
    didMoveToParentViewController(nullptr);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // The walk starts at this controller, then goes through its parents. The cast is needed
    // because shared_from_this in a const method gives a pointer to const.
    for (auto controller = std::const_pointer_cast<ViewController>(shared_from_this()); controller;
         controller = controller->parentViewController()) {
        if (auto navigation = std::dynamic_pointer_cast<NavigationController>(controller)) {
            return navigation;
        }
    }
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::rootAncestor() {
    auto controller = shared_from_this();
    while (auto parent = controller->parentViewController()) {
        controller = parent;
    }
    return controller;
}

const ViewController& ViewController::topOfChain() const {
    const ViewController* controller = this;
    while (auto parent = controller->parentViewController()) {
        controller = parent.get();
    }
    return *controller;
}

// Presentation state is stored on the top of the parent chain, so a child answers for that top.
std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    return topOfChain().presented_;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    return topOfChain().presenting_.lock();
}

// Appearance

std::vector<std::shared_ptr<ViewController>> ViewController::appearanceChildren() {
    std::vector<std::shared_ptr<ViewController>> result;
    for (const auto& child : children_) {
        // Only children whose view is loaded and lies inside this view are included, hidden or
        // not.
        if (child->isViewLoaded() && view_ && child->view_->isDescendantOf(view_.get())) {
            result.push_back(child);
        }
    }
    return result;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    auto keep = shared_from_this();
    bool shown = appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared;
    // A repeat in the same direction is ignored. For example, appearing while Appearing or
    // Appeared returns at once. Switching from Disappearing to appearing goes ahead.
    if (appearing == shown) {
        return;
    }
    appearance_ = appearing ? Appearance::Appearing : Appearance::Disappearing;
    lastAnimated_ = animated;
    if (appearing) {
        // This forces the view to load before viewWillAppear.
        view();
        viewWillAppear(animated);
    } else {
        viewWillDisappear(animated);
    }
    // forwarded_ records which children got this begin, so the matching end reaches the same
    // children even if the tree changes in between. Weak pointers keep removed children from being
    // held alive.
    forwarded_.clear();
    for (const auto& child : appearanceChildren()) {
        forwarded_.push_back(child);
        child->beginAppearanceTransition(appearing, animated);
    }
}

void ViewController::endAppearanceTransition() {
    auto keep = shared_from_this();
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(lastAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(lastAnimated_);
    } else {
        // An end with no begin in progress does nothing, so children are never ended twice.
        return;
    }
    // forwarded_ is moved out before the callbacks, so a begin started from inside one can fill
    // forwarded_ again. The clear leaves it certainly empty.
    auto forwarded = std::move(forwarded_);
    forwarded_.clear();
    for (const auto& weak : forwarded) {
        if (auto child = weak.lock()) {
            child->endAppearanceTransition();
        }
    }
}

Responder* ViewController::nextResponder() const {
    // Responder chain: the root view's superview comes first, else the presenter.
    if (view_) {
        if (auto superview = view_->superview()) {
            return superview.get();
        }
    }
    if (auto presenting = presenting_.lock()) {
        return presenting.get();
    }
    return nullptr;
}

// Presentation

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           std::function<void()> completion) {
    if (!controller) {
        return;
    }
    // The root of the parent chain presents. For example, a child of a navigation controller
    // presents through the topmost parent, and a second present while one is showing is refused.
    auto presenter = rootAncestor();
    if (presenter->presented_) {
        log("ui: " + std::string("cannot present a screen over one that already presents another"));
        return;
    }
    // A controller that is already presented or is a child is refused.
    if (controller->presentingViewController() || controller->parentViewController()) {
        log("ui: a screen that is already shown cannot be presented");
        return;
    }
    presenter->presented_ = controller;
    controller->presenting_ = presenter;
    // When the presenter is in no window, the presented view is added nowhere, but the appearance
    // calls still run.
    Window* window = presenter->isViewLoaded() ? presenter->view_->window() : nullptr;
    auto presentedView = controller->view();
    if (window) {
        presentedView->setFrame(window->bounds());
        window->addSubview(presentedView);
    }
    controller->beginAppearanceTransition(true, animated);
    presenter->beginAppearanceTransition(false, animated);
    afterTransition(window, animated, [presenter, controller, completion = std::move(completion)] {
        // A full-screen presentation takes the presenter off screen.
        if (presenter->presented_ == controller && presenter->isViewLoaded() && controller->view_->window()) {
            presenter->view_->removeFromSuperview();
        }
        controller->endAppearanceTransition();
        presenter->endAppearanceTransition();
        if (completion) {
            completion();
        }
    });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    auto self = rootAncestor();
    // For the chain A presents B, B presents C: B.dismiss closes C, C.dismiss also goes to B and
    // closes C, and A.dismiss closes B and C.
    auto target = self->presented_ ? self : self->presentingViewController();
    if (!target) {
        return;
    }
    auto top = target->presented_;
    // This finds the topmost modal controller, which is the one that gets the disappear calls.
    while (top->presented_) {
        top = top->presented_;
    }
    target->finishDismissal(top, animated, completion);
}

void ViewController::finishDismissal(const std::shared_ptr<ViewController>& top, bool animated,
                                     const std::function<void()>& completion) {
    auto target = shared_from_this();
    auto first = presented_;
    Window* window = top->isViewLoaded() ? top->view_->window() : nullptr;
    // The presenter's view is put back only when it has been taken off screen.
    if (window && isViewLoaded() && !view_->superview()) {
        // Back under the lowest modal view still on screen.
        auto below = first->isViewLoaded() && first->view_->window() == window ? first->view_ : top->view_;
        view_->setFrame(window->bounds());
        window->insertSubviewBelow(view_, below);
    }
    // Only the top controller and the target get appearance calls. Modal controllers in between
    // get none.
    top->beginAppearanceTransition(false, animated);
    beginAppearanceTransition(true, animated);
    afterTransition(window, animated, [target, first, top, completion] {
        for (auto controller = first; controller;) {
            // next is read before presented_ is reset, so the walk can go on up the chain.
            auto next = controller->presented_;
            if (controller->isViewLoaded()) {
                controller->view_->removeFromSuperview();
            }
            controller->presenting_.reset();
            controller->presented_.reset();
            controller = next;
        }
        // presented_ is cleared only if it is still the first one. A new present during the delay
        // keeps its own.
        if (target->presented_ == first) {
            target->presented_.reset();
        }
        top->endAppearanceTransition();
        target->endAppearanceTransition();
        if (completion) {
            completion();
        }
    });
}

} // namespace platform
