#include "app/HeadlessDriver.h"

#include "app/ViewController.h"
#include "common/ChangeView.h"
#include "orders/TRVNGrabOrderCell.h"
#include "orders/TRVNGrabSingleViewController.h"
#include "orders/TRVNLifeOrderViewController.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewVisibility.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <map>
#include <set>

using platform::View;

namespace {

constexpr double quietSeconds = 0.6;
constexpr double fingerSeconds = 0.05;

void runFor(double seconds) {
    platform::RunLoop::main().runUntil([] { return false; }, seconds);
}

} // namespace

bool HeadlessDriver::waitFor(const std::function<bool()>& condition, double timeout) {
    return platform::RunLoop::main().runUntil(condition, timeout);
}

void HeadlessDriver::settle() {
    auto& application = platform::Application::shared();
    waitFor([&] { return !application.isNetworkActivityIndicatorVisible(); }, stepTimeout);
    runFor(quietSeconds);
}

bool HeadlessDriver::tap(const std::shared_ptr<View>& view) {
    auto window = platform::Window::keyWindow();
    if (!view || !window)
        return false;
    const auto bounds = view->bounds();
    const auto point = view->convertPoint(
        {bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2}, nullptr);
    window->touchBegan(point);
    runFor(fingerSeconds);
    window->touchEnded(point);
    runFor(fingerSeconds);
    return true;
}

bool HeadlessDriver::typeInto(const std::shared_ptr<View>& field, const std::string& text) {
    if (!tap(field) || !field->isFirstResponder())
        return false;
    auto* input = dynamic_cast<platform::TextInput*>(platform::Responder::current());
    auto* textField = dynamic_cast<platform::TextField*>(field.get());
    if (!input || !textField)
        return false;
    for (std::size_t n = textField->text().size(); n > 0; --n)
        input->deleteBackward();
    for (const auto& key : platform::TextInput::keysFor(text))
        input->insertText(key);
    runFor(fingerSeconds);
    return textField->text() == text;
}

bool HeadlessDriver::typeText(const std::string& text) {
    auto* input = dynamic_cast<platform::TextInput*>(platform::Responder::current());
    if (!input)
        return false;
    for (const auto& key : platform::TextInput::keysFor(text))
        input->insertText(key);
    runFor(fingerSeconds);
    return true;
}

std::shared_ptr<platform::NavigationController> HeadlessDriver::navigation() {
    auto window = platform::Window::keyWindow();
    return std::dynamic_pointer_cast<platform::NavigationController>(window ? window->rootViewController()
                                                                            : nullptr);
}

std::shared_ptr<platform::ViewController> HeadlessDriver::topScreen() const {
    auto stack = navigation();
    return stack ? stack->topViewController() : nullptr;
}

bool HeadlessDriver::push(const std::shared_ptr<platform::ViewController>& screen) {
    auto navigation = HeadlessDriver::navigation();
    if (!navigation)
        return false;
    navigation->pushViewController(screen, true);
    return waitFor([&] { return navigation->topViewController() == screen && screen->isViewLoaded(); },
                   stepTimeout);
}

bool HeadlessDriver::popToRoot() {
    auto navigation = HeadlessDriver::navigation();
    if (!navigation)
        return false;
    navigation->popToRootViewController(true);
    const bool popped = waitFor([&] { return navigation->viewControllers().size() == 1; }, stepTimeout);
    settle();
    return popped;
}

bool HeadlessDriver::showTab(int tag) {
    // The item is looked up in the bar: a screen may use the same tag.
    auto root = rootContainer();
    auto item = root && root->viewBottom ? root->viewBottom->viewWithTag(tag) : nullptr;
    return tap(item) && waitFor([&] { return tabShown(tag); }, stepTimeout);
}

std::shared_ptr<::ViewController> HeadlessDriver::rootContainer() const {
    std::shared_ptr<ViewController> root;
    for (const auto& view : visibleViews())
        if (auto controller = std::dynamic_pointer_cast<ViewController>(view->viewController()))
            root = controller;
    return root;
}

bool HeadlessDriver::tabShown(int tag) const {
    auto root = rootContainer();
    if (!root)
        return false;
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

std::string HeadlessDriver::visibleTexts() const {
    std::string all;
    std::set<std::string> seen;
    for (const auto& view : visibleViews()) {
        std::string text = view->displayedText();
        // One line of a transcript per screen, whatever lines a text has.
        std::replace(text.begin(), text.end(), '\n', ' ');
        if (text.empty() || !seen.insert(text).second)
            continue;
        all += (all.empty() ? "" : " / ") + text;
    }
    return all;
}

std::shared_ptr<platform::Button> HeadlessDriver::dutySwitch() const {
    auto button =
        std::dynamic_pointer_cast<platform::Button>(visibleWithTag(TRVNGrabSingleViewController::switchTag));
    return button && (button->currentTitle() == "开工" || button->currentTitle() == "收工") ? button
                                                                                            : nullptr;
}

bool HeadlessDriver::goOnDuty() {
    auto onDuty = [this] {
        auto button = dutySwitch();
        return button && button->isSelected();
    };
    // The switch shows a title before the server's duty state is in: read it once the network is quiet.
    settle();
    if (!waitFor([this] { return dutySwitch() != nullptr; }, stepTimeout))
        return false;
    return onDuty() || (tap(dutySwitch()) && waitFor(onDuty, stepTimeout));
}

std::shared_ptr<View> HeadlessDriver::topGrabButton() const {
    std::shared_ptr<View> top;
    for (const auto& view : visibleViews())
        if (view->tag() == TRVNGrabOrderCell::grabTag &&
            (!top || view->convertPoint({}, nullptr).y < top->convertPoint({}, nullptr).y))
            top = view;
    return top;
}

std::shared_ptr<TRVNLifeOrderViewController> HeadlessDriver::showOrdersPage(int index) {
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
    const bool shown = waitFor(
        [&] { return !page->orders().empty() && platform::ViewVisibility::isOnScreen(*page->view()); },
        stepTimeout);
    return shown ? page : nullptr;
}
