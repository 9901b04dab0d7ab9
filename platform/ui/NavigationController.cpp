/*
 * Keeps a stack of child screens in which only the top one's view sits in the container. Push, pop
 * and setViewControllers change the child list at once. transition then defers the end of the
 * appearance calls, the view removal and the final detachment to a run-loop callback. The
 * edge-swipe recogniser drives a separate interactive pop through handleEdgePan and
 * finishInteractivePop. transitions_, interactive_ and held_ are shared between these paths: they
 * gate new swipes and hold touches while screens slide.
 */
#include "platform/ui/NavigationController.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace platform {

std::shared_ptr<NavigationController>
NavigationController::make(const std::shared_ptr<ViewController>& root) {
    auto navigation = std::make_shared<NavigationController>();
    if (root) {
        navigation->setViewControllers({root});
    }
    return navigation;
}

NavigationController::NavigationController() : edgePan_(std::make_shared<ScreenEdgePanGestureRecognizer>()) {}

void NavigationController::loadView() {
    auto container = View::make(Screen::main().bounds());
    setView(container);
    std::weak_ptr<NavigationController> weak =
        std::static_pointer_cast<NavigationController>(shared_from_this());
    // A swipe may start only with at least two screens, no transition in flight and no swipe
    // already held.
    edgePan_->setBeginCondition([weak](GestureRecognizer&) {
        auto self = weak.lock();
        return self && self->viewControllers().size() > 1 && self->transitions_ == 0 && !self->interactive_;
    });
    edgePan_->addTarget([weak](GestureRecognizer& recognizer) {
        if (auto self = weak.lock()) {
            self->handleEdgePan(static_cast<PanGestureRecognizer&>(recognizer));
        }
    });
    container->addGestureRecognizer(edgePan_);
    if (auto top = topViewController()) {
        showTop(top, nullptr);
    }
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return viewControllers().empty() ? nullptr : viewControllers().back();
}

bool NavigationController::isOnScreen() const {
    return appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
}

// Only the top screen receives the appearance calls forwarded from this controller's own.
std::vector<std::shared_ptr<ViewController>> NavigationController::appearanceChildren() {
    auto top = topViewController();
    return top ? std::vector<std::shared_ptr<ViewController>>{top}
               : std::vector<std::shared_ptr<ViewController>>{};
}

void NavigationController::showTop(const std::shared_ptr<ViewController>& controller,
                                   const std::shared_ptr<View>& above) {
    // Before the view loads nothing is placed; loadView shows whichever screen is on top by then.
    if (!isViewLoaded()) {
        return;
    }
    auto content = controller->view();
    content->setFrame(view()->bounds());
    // During a pop the incoming screen goes underneath the leaving one, so the leaving one still
    // covers it while it slides.
    if (above && above->superview() == view()) {
        view()->insertSubviewBelow(content, above);
    } else {
        view()->addSubview(content);
    }
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    barHidden_ = hidden;
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers) {
    // Old screens leave their views and parent at once. This method itself makes no appearance
    // calls for them, and only the new top gets placed.
    auto old = viewControllers();
    for (const auto& controller : old) {
        if (controller->isViewLoaded()) {
            controller->view()->removeFromSuperview();
        }
        controller->removeFromParentViewController();
    }
    for (const auto& controller : controllers) {
        addChildViewController(controller);
        controller->didMoveToParentViewController(this);
    }
    if (auto top = topViewController()) {
        showTop(top, nullptr);
    }
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller,
                                              bool animated) {
    // A controller that already has a parent, including one already on this stack, is ignored.
    if (!controller || controller->parentViewController()) {
        return;
    }
    auto from = topViewController();
    addChildViewController(controller);
    showTop(controller, nullptr);
    // from is null when the stack was empty; the transition then only brings the new screen in.
    transition(from, controller, animated, {});
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    if (viewControllers().size() < 2) {
        return nullptr;
    }
    // Pops to the screen second from the top and returns the single screen that left.
    auto popped = popToViewController(viewControllers()[viewControllers().size() - 2], animated);
    return popped.empty() ? nullptr : popped.front();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
    if (viewControllers().empty()) {
        return {};
    }
    return popToViewController(viewControllers().front(), animated);
}

std::vector<std::shared_ptr<ViewController>>
NavigationController::popToViewController(const std::shared_ptr<ViewController>& target, bool animated) {
    auto stack = viewControllers();
    auto it = std::find(stack.begin(), stack.end(), target);
    // A target that is not on the stack, or is already on top, removes nothing.
    if (it == stack.end() || it + 1 == stack.end()) {
        return {};
    }
    // For example, with [A, B, C, D], popping to B removes [C, D]. Only D's view is in the
    // container and slides away.
    std::vector<std::shared_ptr<ViewController>> removed(it + 1, stack.end());
    dropInteractivePop(target);
    auto from = stack.back();
    // The stack changes at once; the leaving screens keep their parent until the end.
    children_.erase(children_.begin() + (it + 1 - stack.begin()), children_.end());
    // The target's view goes under the leaving top view when that view exists.
    showTop(target, from->isViewLoaded() ? from->view() : nullptr);
    transition(from, target, animated, removed);
    return removed;
}

void NavigationController::transition(const std::shared_ptr<ViewController>& from,
                                      const std::shared_ptr<ViewController>& to, bool animated,
                                      std::vector<std::shared_ptr<ViewController>> removed) {
    // The strong pointer keeps the controller alive until the deferred block has run.
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    // Visibility is captured now, so each begin call made here gets its matching end call even if
    // the controller leaves the screen meanwhile.
    bool visible = isOnScreen();
    if (visible) {
        if (from) {
            from->beginAppearanceTransition(false, animated);
        }
        to->beginAppearanceTransition(true, animated);
    }
    // Without an animation the screen underneath takes touches at once, not a loop turn later.
    if (!animated && from && from != topViewController() && from->isViewLoaded()) {
        from->view()->removeFromSuperview();
    }
    // While this count is above zero, the edge swipe cannot begin.
    ++transitions_;
    if (animated) {
        holdTouches();
    }
    // Without animation the delay is 0, but the end calls and detachment still wait for the run
    // loop rather than happening inside this call.
    RunLoop::main().after(animated ? transitionDuration : 0, [self, from, to, visible, removed, animated] {
        --self->transitions_;
        if (animated) {
            self->releaseTouches();
        }
        // This is checked again when the block runs: a screen that is back on top by then keeps
        // its view.
        if (from && from != self->topViewController() && from->isViewLoaded()) {
            from->view()->removeFromSuperview();
        }
        if (visible) {
            if (from) {
                from->endAppearanceTransition();
            }
            to->endAppearanceTransition();
        }
        // The removed screens lose their parent only now, once their slide and appearance calls
        // have ended.
        for (const auto& gone : removed) {
            gone->parent_.reset();
            gone->didMoveToParentViewController(nullptr);
        }
    });
}

// While screens slide none of them takes touches, as on the phone: a second tap on a back
// button or a row would act again, or on the screen coming in underneath.
// A slide begun before the view loaded has nothing to hold; the next one, once it is there, does.
void NavigationController::holdTouches() {
    // held_ counts overlapping slides. touchable_ keeps the view's own setting, so a view its
    // owner had disabled stays disabled after release.
    ++held_;
    if (!disabled_ && isViewLoaded()) {
        touchable_ = view()->isUserInteractionEnabled();
        view()->setUserInteractionEnabled(false);
        disabled_ = true;
    }
}

void NavigationController::releaseTouches() {
    // Only the last release restores touches. For example, two overlapping animated pushes
    // re-enable them when the second one finishes.
    if (--held_ == 0 && disabled_) {
        disabled_ = false;
        view()->setUserInteractionEnabled(touchable_);
    }
}

void NavigationController::handleEdgePan(PanGestureRecognizer& pan) {
    auto stack = viewControllers();
    if (stack.size() < 2) {
        return;
    }
    // Nothing left to do for a swipe another pop took over from.
    if (pan.state() != GestureState::Began && !interactive_) {
        return;
    }
    auto top = stack.back();
    auto below = stack[stack.size() - 2];
    double width = view()->bounds().width();
    // Clamping makes a leftward drag count as 0 and a drag past the edge count as the full width.
    double moved = std::clamp(pan.translationInView(view().get()).x, 0.0, width);
    switch (pan.state()) {
    case GestureState::Began:
        interactive_ = true;
        // The swipe only places the screen below and starts both appearance calls; Changed then
        // moves the top view by a transform.
        showTop(below, top->view());
        top->beginAppearanceTransition(false, true);
        below->beginAppearanceTransition(true, true);
        break;
    case GestureState::Changed:
        top->view()->setTransform(AffineTransform::translation(moved, 0));
        break;
    case GestureState::Ended: {
        // For example, with width 320 a drag of 200 completes because 200 > 160, leaving 0.375 of
        // transitionDuration. A drag of 100 thrown at 600 points per second also completes,
        // leaving 0.6875.
        bool complete = moved > width / 2 || pan.velocityInView(view().get()).x > 500;
        double fraction = width > 0 ? moved / width : 1;
        finishInteractivePop(complete, transitionDuration * (complete ? 1 - fraction : fraction));
        break;
    }
    case GestureState::Cancelled:
    case GestureState::Failed:
        // A cancelled or failed swipe slides back in time proportional to how far it had moved;
        // for example, 80 of 320 takes a quarter of transitionDuration.
        finishInteractivePop(false, transitionDuration * (width > 0 ? moved / width : 0));
        break;
    case GestureState::Possible:
        break;
    }
}

// This must run before the stack is cut, since it reads the top two screens as the swipe left
// them.
void NavigationController::dropInteractivePop(const std::shared_ptr<ViewController>& target) {
    auto stack = viewControllers();
    if (!interactive_ || stack.size() < 2) {
        return;
    }
    interactive_ = false;
    auto top = stack.back();
    auto below = stack[stack.size() - 2];
    // The swiped view returns to its resting place before the takeover transition starts.
    top->view()->setTransform(AffineTransform::identity());
    // The screen the swipe was uncovering goes with the others unless the pop ends on it.
    if (below != target) {
        // The screen below had begun appearing when the swipe started; it is turned to
        // disappearing and ended at once, before it leaves the container.
        below->beginAppearanceTransition(false, false);
        below->endAppearanceTransition();
        below->view()->removeFromSuperview();
    }
}

void NavigationController::finishInteractivePop(bool complete, double remaining) {
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    // The stack still holds the swiped pair here, because handleEdgePan only calls this method
    // with at least two screens.
    auto stack = viewControllers();
    auto top = stack.back();
    auto below = stack[stack.size() - 2];
    if (complete) {
        // A completed swipe shrinks the stack now, so calls made during the finish already see the
        // new top. The old top keeps its parent until the block runs.
        children_.pop_back();
    } else {
        // A cancelled swipe reverses both begin calls: the top reappears and the screen below
        // disappears.
        top->beginAppearanceTransition(true, true);
        below->beginAppearanceTransition(false, true);
    }
    ++transitions_;
    holdTouches();
    RunLoop::main().after(remaining, [self, top, below, complete] {
        --self->transitions_;
        self->releaseTouches();
        self->interactive_ = false;
        top->view()->setTransform(AffineTransform::identity());
        (complete ? top : below)->view()->removeFromSuperview();
        top->endAppearanceTransition();
        below->endAppearanceTransition();
        if (complete) {
            top->parent_.reset();
            top->didMoveToParentViewController(nullptr);
        }
    });
}

} // namespace platform
