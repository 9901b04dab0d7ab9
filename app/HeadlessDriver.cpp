/*
 * Drives the running interface without a person. It finds views through the key window's
 * hierarchy, taps them by sending a touch to the middle of their visible area, and types through
 * the current text input. It waits by running the main run loop until a condition holds or a
 * timeout passes. settle waits for the network activity indicator to go and then for a short quiet
 * time. Higher steps such as showTab, goOnDuty and showOrdersPage combine tap, waitFor and settle,
 * while cutLabels reports visible labels whose text does not fit or is clipped.
 */
#include "app/HeadlessDriver.h"

#include "app/ViewController.h"
#include "common/ChangeView.h"
#include "common/KeyBoardNew.h"
#include "orders/TRVNGrabOrderCell.h"
#include "orders/TRVNGrabSingleViewController.h"
#include "orders/TRVNLifeOrderViewController.h"
#include "orders/TRVNNoOrder.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Responder.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewVisibility.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

using platform::View;

namespace {

// The first value is how long settle keeps running after the network is quiet. The second is how
// long a finger stays down, and how long the loop runs after it lifts or after typing.
constexpr double quietSeconds = 0.6;
constexpr double fingerSeconds = 0.05;

void runFor(double seconds) {
    // The condition never holds, so this runs the main loop for the whole time.
    platform::RunLoop::main().runUntil([] { return false; }, seconds);
}

// Labels that cut their text on purpose, the only ones the tour lets through: the no-orders
// prompts, which truncate a longer text at their end by design, and the grab card's ribbon text,
// which ends in "…" where the band is shorter and whose band the card cuts to its corner (the
// orders tests check that its glyphs show).
bool truncatesOnPurpose(const platform::Label& label) {
    auto owner = label.superview();
    if (owner && std::dynamic_pointer_cast<TRVNNoOrder>(owner) != nullptr)
        return true;
    // The nearest grab card ancestor decides: the label passes only if it is that card's ribbon
    // text.
    for (auto parent = owner; parent; parent = parent->superview())
        if (auto card = std::dynamic_pointer_cast<TRVNGrabOrderCell>(parent))
            return card->ribbonText().get() == &label;
    return false;
}

// Where the label's text is painted, in its own bounds: as wide and high as it lays out, placed
// by its alignment and centred vertically.
platform::Rect textBox(const platform::Label& label) {
    const auto bounds = label.bounds();
    // Measured at the bounds' width with no height limit, then capped to the bounds. For example,
    // 40 points of text in a centred label 100 wide starts at x + 30.
    const auto size = platform::TextMeasure::size(label.text(), label.textStyle(), {bounds.width(), 0});
    const double width = std::min(size.width, bounds.width());
    double x = bounds.x();
    if (label.textAlignment() == platform::TextAlignment::Center)
        x += (bounds.width() - width) / 2;
    else if (label.textAlignment() == platform::TextAlignment::Right)
        x += bounds.width() - width;
    const double height = std::min(size.height, bounds.height());
    return {x, bounds.y() + (bounds.height() - height) / 2, width, height};
}

// Whether a clipping view that does not scroll cuts into the painted text.
bool clippedByLayout(const platform::Label& label) {
    const auto box = textBox(label);
    const platform::Point corners[] = {{box.minX(), box.minY()},
                                       {box.maxX(), box.minY()},
                                       {box.minX(), box.maxY()},
                                       {box.maxX(), box.maxY()}};
    // Each corner of the text box is mapped into each clipping ancestor; scroll views are skipped
    // because their content is meant to move out of view.
    for (auto parent = label.superview(); parent; parent = parent->superview()) {
        if (!parent->clipsToBounds() || dynamic_cast<platform::ScrollView*>(parent.get()))
            continue;
        auto area = parent->bounds();
        // Half a point of slack on each side keeps rounding from counting as a cut.
        area = {area.x() - 0.5, area.y() - 0.5, area.width() + 1, area.height() + 1};
        for (const auto& corner : corners)
            if (!area.contains(label.convertPoint(corner, parent.get())))
                return true;
    }
    return false;
}

} // namespace

bool HeadlessDriver::waitFor(const std::function<bool()>& condition, double timeout) {
    return platform::RunLoop::main().runUntil(condition, timeout);
}

void HeadlessDriver::settle() {
    auto& application = platform::Application::shared();
    // If the indicator stays on past stepTimeout, the quiet time still runs; settle reports
    // neither outcome.
    waitFor([&] { return !application.isNetworkActivityIndicatorVisible(); }, stepTimeout);
    runFor(quietSeconds);
}

bool HeadlessDriver::tap(const std::shared_ptr<View>& view) {
    auto window = platform::Window::keyWindow();
    // Without a view or a key window there is nothing to tap. Layout is brought up to date first
    // so that the frames read below are current.
    if (!view || !window)
        return false;
    window->layoutIfNeeded();
    auto refuse = [&](const std::string& why) {
        std::fprintf(stderr, "tour: no tap on %s: %s\n", view->debugDescription().c_str(), why.c_str());
        return false;
    };
    if (!platform::ViewVisibility::isOnScreen(*view))
        return refuse("not on screen");
    // The middle of what shows of it, after every clipping ancestor.
    auto area = view->convertRect(view->bounds(), nullptr);
    for (auto parent = view->superview(); parent; parent = parent->superview())
        if (parent->clipsToBounds())
            area = area.intersection(parent->convertRect(parent->bounds(), nullptr));
    // Also clipped to the window, so a button half hidden by a clipping parent is tapped in the
    // middle of its showing half.
    area = area.intersection(window->bounds());
    if (area.isEmpty())
        return refuse("clipped out of sight");
    const auto point = area.center();
    std::shared_ptr<View> hit;
    // The tap counts only if no ancestor has interaction turned off and the window's hit test
    // lands on the view, inside it, or on a view containing it. This check runs again each time
    // the run loop turns.
    auto lands = [&] {
        for (auto parent = view->superview(); parent; parent = parent->superview())
            if (!parent->isUserInteractionEnabled())
                return false;
        hit = window->touchedView(point);
        return hit && (hit == view || hit->isDescendantOf(view.get()) || view->isDescendantOf(hit.get()));
    };
    // Screens still sliding in or out take no touches; a person waits for them to come to rest.
    if (!waitFor(lands, 2 * platform::ViewController::transitionDuration))
        return refuse("covered by " + (hit ? hit->debugDescription() : std::string("nothing")));
    // A touch down and up at the same point, each followed by fingerSeconds of run loop, so the
    // view's handlers run between them.
    window->touchBegan(point);
    runFor(fingerSeconds);
    window->touchEnded(point);
    runFor(fingerSeconds);
    return true;
}

bool HeadlessDriver::typeInto(const std::shared_ptr<View>& field, const std::string& text) {
    // The tap must make the field first responder, and the current responder must take text input
    // as well as be a text field.
    if (!tap(field) || !field->isFirstResponder())
        return false;
    auto* input = dynamic_cast<platform::TextInput*>(platform::Responder::current());
    auto* textField = dynamic_cast<platform::TextField*>(field.get());
    if (!input || !textField)
        return false;
    // The tap put the caret where it landed: from the end, backspace clears the field.
    input->moveCaret(platform::TextInput::CaretMove::LineEnd);
    for (std::size_t n = textField->text().size(); n > 0; --n)
        input->deleteBackward();
    // Text goes in key by key as keysFor splits it. The result is compared with the whole text, so
    // a field that changes or limits its input reports false.
    for (const auto& key : platform::TextInput::keysFor(text))
        input->insertText(key);
    runFor(fingerSeconds);
    return textField->text() == text;
}

bool HeadlessDriver::typeText(const std::string& text) {
    // Types into whatever is first responder, without tapping or clearing anything first.
    auto* input = dynamic_cast<platform::TextInput*>(platform::Responder::current());
    if (!input)
        return false;
    for (const auto& key : platform::TextInput::keysFor(text))
        input->insertText(key);
    runFor(fingerSeconds);
    return true;
}

bool HeadlessDriver::dismissKeyboard() {
    // An already hidden keyboard counts as success. If KeyBoardNew bars are visible, the last
    // one's confirm button is tapped; otherwise the return key is sent. Either way the keyboard
    // must be gone within stepTimeout.
    if (!platform::Keyboard::isVisible())
        return true;
    auto bars = visible<KeyBoardNew>();
    if (!bars.empty()) {
        if (!tap(bars.back()->viewWithTag(KeyBoardNew::ConfirmTag)))
            return false;
    } else if (auto* input = dynamic_cast<platform::TextInput*>(platform::Responder::current())) {
        input->returnKey();
    }
    return waitFor([] { return !platform::Keyboard::isVisible(); }, stepTimeout);
}

std::shared_ptr<platform::NavigationController> HeadlessDriver::navigation() {
    auto window = platform::Window::keyWindow();
    // Null when there is no key window or its root is not a navigation controller.
    return std::dynamic_pointer_cast<platform::NavigationController>(window ? window->rootViewController()
                                                                            : nullptr);
}

std::shared_ptr<platform::ViewController> HeadlessDriver::topScreen() const {
    auto stack = navigation();
    return stack ? stack->topViewController() : nullptr;
}

std::shared_ptr<platform::ViewController> HeadlessDriver::frontScreen() const {
    auto window = platform::Window::keyWindow();
    auto screen = window ? window->rootViewController() : nullptr;
    // Follows presented controllers to the last one, then takes the top of a navigation stack, so
    // a modal screen is found where topScreen gives the pushed screen beneath it.
    while (screen && screen->presentedViewController())
        screen = screen->presentedViewController();
    if (auto stack = std::dynamic_pointer_cast<platform::NavigationController>(screen))
        screen = stack->topViewController();
    return screen;
}

bool HeadlessDriver::push(const std::shared_ptr<platform::ViewController>& screen) {
    auto navigation = HeadlessDriver::navigation();
    if (!navigation)
        return false;
    navigation->pushViewController(screen, true);
    // The push is animated; it is done once the screen is on top and its view has loaded.
    return waitFor([&] { return navigation->topViewController() == screen && screen->isViewLoaded(); },
                   stepTimeout);
}

bool HeadlessDriver::popToRoot() {
    auto navigation = HeadlessDriver::navigation();
    if (!navigation)
        return false;
    navigation->popToRootViewController(true);
    // Done once only the root remains; settle then lets the root's requests finish. The result
    // reports only the pop, not the settling.
    const bool popped = waitFor([&] { return navigation->viewControllers().size() == 1; }, stepTimeout);
    settle();
    return popped;
}

bool HeadlessDriver::showTab(int tag) {
    // The item is looked up in the bar: a screen may use the same tag.
    auto root = rootContainer();
    // The item comes from the root container's bottom bar; with no root or bar the item is null
    // and tap refuses it.
    auto item = root && root->viewBottom ? root->viewBottom->viewWithTag(tag) : nullptr;
    return tap(item) && waitFor([&] { return tabShown(tag); }, stepTimeout);
}

std::shared_ptr<::ViewController> HeadlessDriver::rootContainer() const {
    std::shared_ptr<ViewController> root;
    // The last visible view whose controller is a ViewController decides; null when none shows.
    for (const auto& view : visibleViews())
        if (auto controller = std::dynamic_pointer_cast<ViewController>(view->viewController()))
            root = controller;
    return root;
}

bool HeadlessDriver::tabShown(int tag) const {
    auto root = shows<ViewController>();
    if (!root)
        return false;
    // Only the three tab tags map to a tab view; any other tag reads as not shown.
    const std::map<int, std::shared_ptr<View>> tabs{{ViewController::grabTag, root->viewGrab()},
                                                    {ViewController::orderTag, root->viewOrder()},
                                                    {ViewController::myTag, root->viewMy()}};
    auto tab = tabs.find(tag);
    return tab != tabs.end() && tab->second && platform::ViewVisibility::isOnScreen(*tab->second);
}

std::vector<std::shared_ptr<View>> HeadlessDriver::visibleViews() const {
    std::vector<std::shared_ptr<View>> found;
    auto window = platform::Window::keyWindow();
    if (!window)
        return found;
    // The lookups below take the first match in this list, so their answer follows visit's order.
    window->visit([&](View& view) {
        if (platform::ViewVisibility::isOnScreen(view))
            found.push_back(view.shared_from_this());
    });
    return found;
}

std::shared_ptr<View> HeadlessDriver::visibleWithText(const std::string& text) const {
    for (const auto& view : visibleViews())
        if (view->displayedText() == text)
            return view;
    return nullptr;
}

std::shared_ptr<View> HeadlessDriver::visibleWithTag(int tag) const {
    for (const auto& view : visibleViews())
        if (view->tag() == tag)
            return view;
    return nullptr;
}

std::vector<std::string> HeadlessDriver::cutLabels() const {
    std::vector<std::string> cut;
    for (const auto& label : visible<platform::Label>()) {
        // Empty labels and labels cut on purpose are skipped. A label is reported, as its quoted
        // text plus its description, when the text does not fit its own bounds or a clipping
        // ancestor cuts it.
        if (label->text().empty() || truncatesOnPurpose(*label))
            continue;
        const bool fits =
            platform::TextMeasure::fits(label->text(), label->textStyle(), label->bounds().size);
        if (!fits || clippedByLayout(*label))
            cut.push_back("\"" + label->text() + "\" in " + label->debugDescription());
    }
    return cut;
}

std::string HeadlessDriver::visibleTexts() const {
    std::string all;
    std::set<std::string> seen;
    for (const auto& view : visibleViews()) {
        std::string text = view->displayedText();
        // One line of a transcript per screen, whatever lines a text has.
        std::replace(text.begin(), text.end(), '\n', ' ');
        // A repeated text is kept once: "A", "B", "A" gives "A / B".
        if (text.empty() || !seen.insert(text).second)
            continue;
        all += (all.empty() ? "" : " / ") + text;
    }
    return all;
}

std::shared_ptr<platform::Button> HeadlessDriver::dutySwitch() const {
    auto button =
        std::dynamic_pointer_cast<platform::Button>(visibleWithTag(TRVNGrabSingleViewController::switchTag));
    // Only a button at the switch tag showing one of the two duty titles counts, so another view
    // with that tag is not taken for the switch.
    return button && (button->currentTitle() == "开工" || button->currentTitle() == "收工") ? button
                                                                                            : nullptr;
}

bool HeadlessDriver::goOnDuty() {
    // A selected switch means on duty.
    auto onDuty = [this] {
        auto button = dutySwitch();
        return button && button->isSelected();
    };
    // The switch shows a title before the server's duty state is in: read it once the network is quiet.
    settle();
    if (!waitFor([this] { return dutySwitch() != nullptr; }, stepTimeout))
        return false;
    // Already on duty needs no tap; otherwise one tap, then a wait for the switch to become
    // selected.
    return onDuty() || (tap(dutySwitch()) && waitFor(onDuty, stepTimeout));
}

std::shared_ptr<View> HeadlessDriver::topGrabButton() const {
    std::shared_ptr<View> top;
    // Of the visible grab buttons, the one with the smallest window y, which is the highest on
    // screen.
    for (const auto& view : visibleViews())
        if (view->tag() == TRVNGrabOrderCell::grabTag &&
            (!top || view->convertPoint({}, nullptr).y < top->convertPoint({}, nullptr).y))
            top = view;
    return top;
}

std::shared_ptr<TRVNLifeOrderViewController> HeadlessDriver::showOrdersPage(int index) {
    // The orders tab is shown first if needed. index must fall within the first page strip's
    // controllers and name a TRVNLifeOrderViewController.
    if (!tabShown(ViewController::orderTag) && !showTab(ViewController::orderTag))
        return nullptr;
    auto strips = visible<ChangeView>();
    if (strips.empty() || index >= static_cast<int>(strips[0]->arrVC.size()))
        return nullptr;
    auto page = std::dynamic_pointer_cast<TRVNLifeOrderViewController>(
        strips[0]->arrVC[static_cast<std::size_t>(index)]);
    if (!page || !tap(strips[0]->arrBtnTitle[static_cast<std::size_t>(index)]))
        return nullptr;
    settle();
    // The page counts as shown when the orders tab is still up, its orders are not empty and its
    // view is on screen. An empty page therefore ends in null after stepTimeout.
    const bool shown = waitFor(
        [&] {
            return tabShown(ViewController::orderTag) && !page->orders().empty() &&
                   platform::ViewVisibility::isOnScreen(*page->view());
        },
        stepTimeout);
    return shown ? page : nullptr;
}
