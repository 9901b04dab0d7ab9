#include "app/MainRoadTour.h"

#include "app/AppDelegate.h"
#include "app/ViewController.h"
#include "common/ChangeView.h"
#include "common/NSStringVerification.h"
#include "orders/CustomServiceViewController.h"
#include "orders/TRVNGrabOrderCell.h"
#include "orders/TRVNGrabSignSuccessViewController.h"
#include "orders/TRVNGrabSingleViewController.h"
#include "orders/TRVNLifeOrderViewController.h"
#include "orders/TRVNOrder.h"
#include "orders/TRVNOrderDetailViewController.h"
#include "orders/TRVNServiceCell.h"
#include "platform/core/AppPaths.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/RunLoop.h"
#include "platform/render/Snapshot.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewVisibility.h"
#include "platform/ui/Window.h"
#include "settings/TRVNAboutWeViewController.h"
#include "settings/TRVNFeedbackViewController.h"
#include "settings/TRVNMessageReminderViewController.h"
#include "settings/TRVNPasswordUpdataViewController.h"
#include "settings/advertView.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

using platform::View;

namespace {

constexpr int loginButtonTag = 234;
// Enough for a reply from a loopback server and the screen's animations after it.
constexpr double quietSeconds = 0.6;
constexpr double stepTimeout = 15;
constexpr double fingerSeconds = 0.05;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void runFor(double seconds) {
    platform::RunLoop::main().runUntil([] { return false; }, seconds);
}

} // namespace

MainRoadTour::MainRoadTour(platform::Size screen, std::filesystem::path folder)
    : screen_(screen), folder_(std::move(folder)), account_(environment("PELORIN_TOUR_ACCOUNT")),
      password_(environment("PELORIN_TOUR_PASSWORD")) {}

int MainRoadTour::run(const std::shared_ptr<AppDelegate>& delegate) {
    // The pictures and the transcript show the worker's data: a private folder, private files.
    if (!platform::AppPaths::ensureDirectory(folder_)) {
        std::fprintf(stderr, "tour: cannot use %s as a private folder\n", folder_.c_str());
        return 2;
    }
    if (account_.empty() || password_.empty()) {
        std::fputs("tour: set PELORIN_TOUR_ACCOUNT and PELORIN_TOUR_PASSWORD to the worker to log in as\n",
                   stderr);
        return 2;
    }
    platform::Screen::main().configure(screen_);
    auto& application = platform::Application::shared();
    application.setDelegate(delegate);
    application.launch();
    bool allOk = true;
    auto road = steps();
    for (auto more : {&MainRoadTour::grabSteps, &MainRoadTour::ordersSteps, &MainRoadTour::settingsSteps,
                      &MainRoadTour::infoSteps})
        for (auto& step : (this->*more)())
            road.push_back(std::move(step));
    for (std::size_t i = 0; i < road.size(); ++i)
        allOk = record(static_cast<int>(i + 1), road[i], road[i].act()) && allOk;
    application.terminate();
    std::string all;
    for (const auto& line : transcript_)
        all += line + "\n";
    if (!platform::AtomicFile::write(folder_ / "transcript.txt", all, 0600)) {
        std::fprintf(stderr, "tour: cannot write %s/transcript.txt\n", folder_.c_str());
        allOk = false;
    }
    std::printf("tour: %zu steps, %s; pictures and transcript.txt in %s\n", road.size(),
                allOk ? "all as expected" : "SOME NOT AS EXPECTED", folder_.c_str());
    return allOk ? 0 : 1;
}

std::vector<MainRoadTour::Step> MainRoadTour::steps() {
    return {
        {"login",
         [this] {
             return waitFor([this] { return visible<platform::TextField>().size() >= 2; }, stepTimeout);
         }},
        {"login-filled",
         [this] {
             auto fields = visible<platform::TextField>();
             return fields.size() >= 2 && typeInto(fields[0], account_) && typeInto(fields[1], password_);
         }},
        {"grab-tab",
         [this] {
             return tap(visibleWithTag(loginButtonTag)) &&
                    waitFor(
                        [this] {
                            return visible<platform::TextField>().empty() &&
                                   tabShown(ViewController::grabTag);
                        },
                        stepTimeout);
         }},
        {"orders-tab", [this] { return showTab(ViewController::orderTag); }},
        {"mine-tab", [this] { return showTab(ViewController::myTag); }},
        {"garments", [this] { return countGarments(); }},
        {"garments-closed",
         [this] {
             auto picker = garments_.lock();
             return picker && tap(picker->view()->viewWithTag(CustomServiceViewController::backTag)) &&
                    waitFor([this] { return tabShown(ViewController::myTag); }, stepTimeout);
         }},
    };
}

std::vector<MainRoadTour::Step> MainRoadTour::ordersSteps() {
    std::vector<Step> road;
    const char* pages[] = {"orders-all", "orders-awaiting-payment", "orders-completed", "orders-cancelled"};
    for (int i = 0; i < 4; ++i)
        road.push_back({pages[i], [this, i] { return showOrdersPage(i); }});
    road.push_back({"order-detail", [this] { return openQuotableOrder(); }});
    road.push_back({"order-quote", [this] { return quoteShownOrder("88"); }});
    return road;
}

// Selects a page of the orders tab by its title and waits until it has its orders.
bool MainRoadTour::showOrdersPage(int index) {
    if (!tabShown(ViewController::orderTag) && !showTab(ViewController::orderTag))
        return false;
    auto strips = visible<ChangeView>();
    if (strips.empty() || index >= static_cast<int>(strips[0]->arrVC.size()))
        return false;
    auto page = std::dynamic_pointer_cast<TRVNLifeOrderViewController>(
        strips[0]->arrVC[static_cast<std::size_t>(index)]);
    if (!page || !tap(strips[0]->arrBtnTitle[static_cast<std::size_t>(index)]))
        return false;
    settle();
    return waitFor(
        [&] { return !page->orders().empty() && platform::ViewVisibility::isOnScreen(*page->view()); },
        stepTimeout);
}

// Opens, from the all page, an order that waits for the worker's quote.
bool MainRoadTour::openQuotableOrder() {
    if (!showOrdersPage(0))
        return false;
    auto page = std::dynamic_pointer_cast<TRVNLifeOrderViewController>(visible<ChangeView>()[0]->arrVC[0]);
    const auto& orders = page->orders();
    auto quotable = std::find_if(orders.begin(), orders.end(), [](const auto& order) {
        const auto* layout = TRVNServiceCell::layoutFor(TRVNOrder::integerValue(order->orderTypes()));
        return layout && layout->quotable && TRVNOrder::integerValue(order->orderStatus()) == 1;
    });
    if (quotable == orders.end())
        return false;
    const int section = static_cast<int>(quotable - orders.begin());
    page->tableView()->scrollToRowAtIndexPath({section, 0}, platform::TableViewScrollPosition::Top, false);
    return tap(page->tableView()->cellForRowAtIndexPath({section, 0})) &&
           waitFor([this] { return !visible<TRVNServiceCell>().empty(); }, stepTimeout);
}

// Types a price into the shown order's cell, confirms it and waits for the order to move on.
bool MainRoadTour::quoteShownOrder(const std::string& price) {
    auto cells = visible<TRVNServiceCell>();
    if (cells.empty() || !cells[0]->priceField())
        return false;
    std::shared_ptr<TRVNOrderDetailViewController> detail;
    for (const auto& view : visibleViews())
        if (auto controller =
                std::dynamic_pointer_cast<TRVNOrderDetailViewController>(view->viewController()))
            detail = controller;
    if (!detail || !typeInto(cells[0]->priceField(), price) || !tap(cells[0]->confirmButton()))
        return false;
    auto alerts = visible<platform::AlertView>();
    if (alerts.empty() || !tap(alerts.back()->buttonAtIndex(1)))
        return false;
    auto order = detail->order();
    return waitFor([&] { return TRVNOrder::integerValue(order->orderStatus()) == 2; }, stepTimeout);
}

std::vector<MainRoadTour::Step> MainRoadTour::settingsSteps() {
    auto screenUp = [this](const char* title) {
        return waitFor([this, title] { return visibleWithText(title) && !visibleWithText("注销登录"); },
                       stepTimeout);
    };
    return {
        {"password-change",
         [this, screenUp] {
             return popToRoot() && showTab(ViewController::myTag) && tap(visibleWithText("修改密码")) &&
                    screenUp("确认修改");
         }},
        {"message-reminders",
         [this, screenUp] {
             if (!tap(visibleWithTag(TRVNPasswordUpdataViewController::backTag)) ||
                 !waitFor([this] { return visibleWithText("注销登录") != nullptr; }, stepTimeout))
                 return false;
             // The tab is back as the password screen starts to leave; a tap waits for the end.
             settle();
             return tap(visibleWithText("消息提醒")) && screenUp("定时开工收工");
         }},
        {"reminder-picker",
         [this] {
             return tap(visibleWithTag(TRVNMessageReminderViewController::startTimeTag)) &&
                    waitFor([this] { return visibleWithText("开始时间") != nullptr; }, stepTimeout);
         }},
    };
}

// Feedback, the about page and the web page, each pushed as the mine tab's rows push them; the
// web page shows the server's home page, a stand-in for the provider's.
std::vector<MainRoadTour::Step> MainRoadTour::infoSteps() {
    return {
        {"feedback",
         [this] {
             auto feedback = TRVNFeedbackViewController::make();
             return push(feedback) && tap(feedback->textViewContent()) && typeText("小区东门的门禁坏了") &&
                    feedback->textViewContent()->text() == "小区东门的门禁坏了" &&
                    feedback->labelPlacholder()->isHidden();
         }},
        {"about",
         [this] {
             auto about = TRVNAboutWeViewController::make();
             return push(about) &&
                    waitFor([about] { return platform::ViewVisibility::isOnScreen(*about->homeLink()); },
                            stepTimeout);
         }},
        {"web-page",
         [this] {
             auto page = advertView::make();
             page->url = setHOST("");
             return push(page) && waitFor(
                                      [page] {
                                          return !page->toolBar()->items().empty() &&
                                                 !page->webView()->isLoading() &&
                                                 page->chromeBar()->isHidden();
                                      },
                                      stepTimeout);
         }},
    };
}

std::vector<MainRoadTour::Step> MainRoadTour::grabSteps() {
    auto dutySwitch = [this] {
        auto button = std::dynamic_pointer_cast<platform::Button>(
            visibleWithTag(TRVNGrabSingleViewController::switchTag));
        return button && (button->currentTitle() == "开工" || button->currentTitle() == "收工") ? button
                                                                                                : nullptr;
    };
    auto onDuty = [dutySwitch] {
        auto button = dutySwitch();
        return button && button->isSelected();
    };
    auto successShown = [this] { return visibleTexts().find("请与客户电话确认") != std::string::npos; };
    return {
        {"grab-on-duty",
         [this, dutySwitch, onDuty] {
             if (!showTab(ViewController::grabTag) ||
                 !waitFor([&] { return dutySwitch() != nullptr; }, stepTimeout))
                 return false;
             return onDuty() || (tap(dutySwitch()) && waitFor(onDuty, stepTimeout));
         }},
        {"grab-open-orders",
         [this] { return waitFor([this] { return !visible<TRVNGrabOrderCell>().empty(); }, stepTimeout); }},
        {"grab-success",
         [this, successShown] {
             // The top card's button: a card cut off by the bottom bar may come first in the tree.
             std::shared_ptr<View> top;
             for (const auto& view : visibleViews())
                 if (view->tag() == TRVNGrabOrderCell::grabTag &&
                     (!top || view->convertPoint({}, nullptr).y < top->convertPoint({}, nullptr).y))
                     top = view;
             return tap(top) &&
                    waitFor(successShown, TRVNGrabSingleViewController::resultDelay + stepTimeout);
         }},
        {"grab-back",
         [this] {
             return tap(visibleWithTag(TRVNGrabSignSuccessViewController::backTag)) &&
                    waitFor([this] { return tabShown(ViewController::grabTag); }, stepTimeout);
         }},
    };
}

// Nothing on screen leads to the garment picker yet, so it is pushed as the order detail
// pushes it; then the first category opens and its first garment is counted twice.
bool MainRoadTour::countGarments() {
    auto window = platform::Window::keyWindow();
    auto navigation =
        window ? std::dynamic_pointer_cast<platform::NavigationController>(window->rootViewController())
               : nullptr;
    if (!navigation)
        return false;
    auto picker = std::make_shared<CustomServiceViewController>();
    garments_ = picker;
    navigation->pushViewController(picker, true);
    auto table = picker->tableViewClothers();
    // Once the push has ended and the price list is in and laid out.
    settle();
    if (!waitFor([&] { return table->headerViewForSection(1) != nullptr; }, stepTimeout))
        return false;
    if (!tap(table->headerViewForSection(1)->viewWithTag(CustomServiceViewController::headerButtonTag)))
        return false;
    const auto garment = [&] { return table->cellForRowAtIndexPath({1, 0}); };
    for (int i = 0; i < 2; ++i)
        if (!waitFor([&] { return garment() != nullptr; }, stepTimeout) ||
            !tap(garment()->viewWithTag(CustomServiceViewController::plusTag)))
            return false;
    return waitFor(
        [&] {
            auto cell = garment();
            auto count = cell ? std::dynamic_pointer_cast<platform::Label>(
                                    cell->viewWithTag(CustomServiceViewController::countTag))
                              : nullptr;
            return count && count->text() == "2";
        },
        stepTimeout);
}

bool MainRoadTour::record(int number, const Step& step, bool ok) {
    settle();
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d-", number);
    const std::string file = prefix + step.name + ".png";
    auto window = platform::Window::keyWindow();
    const bool written = window && platform::render::snapshotWindow(*window, (folder_ / file).string());
    ok = ok && written;
    transcript_.push_back(std::string(prefix) + step.name + (ok ? " ok " : " NOT AS EXPECTED ") + file +
                          " | shows: " + visibleTexts());
    std::printf("tour: %s\n", transcript_.back().c_str());
    std::fflush(stdout);
    return ok;
}

bool MainRoadTour::waitFor(const std::function<bool()>& condition, double timeout) {
    return platform::RunLoop::main().runUntil(condition, timeout);
}

// Until the network is quiet and the loop has had time for what follows a reply.
void MainRoadTour::settle() {
    auto& application = platform::Application::shared();
    waitFor([&] { return !application.isNetworkActivityIndicatorVisible(); }, stepTimeout);
    runFor(quietSeconds);
}

bool MainRoadTour::tap(const std::shared_ptr<View>& view) {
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

// Taps the field, clears it and types the text key by key, as a person would.
bool MainRoadTour::typeInto(const std::shared_ptr<View>& field, const std::string& text) {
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

// Key by key into the focused text view.
bool MainRoadTour::typeText(const std::string& text) {
    auto* input = dynamic_cast<platform::TextInput*>(platform::Responder::current());
    if (!input)
        return false;
    for (const auto& key : platform::TextInput::keysFor(text))
        input->insertText(key);
    runFor(fingerSeconds);
    return true;
}

bool MainRoadTour::push(const std::shared_ptr<platform::ViewController>& screen) {
    auto window = platform::Window::keyWindow();
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(
        window ? window->rootViewController() : nullptr);
    if (!navigation)
        return false;
    navigation->pushViewController(screen, true);
    return waitFor([&] { return navigation->topViewController() == screen && screen->isViewLoaded(); },
                   stepTimeout);
}

bool MainRoadTour::popToRoot() {
    auto window = platform::Window::keyWindow();
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(
        window ? window->rootViewController() : nullptr);
    if (!navigation)
        return false;
    navigation->popToRootViewController(true);
    const bool popped = waitFor([&] { return navigation->viewControllers().size() == 1; }, stepTimeout);
    settle();
    return popped;
}

bool MainRoadTour::showTab(int tag) {
    // The item is looked up in the bar: a screen may use the same tag.
    auto root = rootContainer();
    auto item = root && root->viewBottom ? root->viewBottom->viewWithTag(tag) : nullptr;
    return tap(item) && waitFor([&] { return tabShown(tag); }, stepTimeout);
}

std::shared_ptr<::ViewController> MainRoadTour::rootContainer() const {
    std::shared_ptr<ViewController> root;
    for (const auto& view : visibleViews())
        if (auto controller = std::dynamic_pointer_cast<ViewController>(view->viewController()))
            root = controller;
    return root;
}

// Whether the root container shows the tab of its bottom-bar item `tag`.
bool MainRoadTour::tabShown(int tag) const {
    auto root = rootContainer();
    if (!root)
        return false;
    const std::map<int, std::shared_ptr<View>> tabs{{ViewController::grabTag, root->viewGrab()},
                                                    {ViewController::orderTag, root->viewOrder()},
                                                    {ViewController::myTag, root->viewMy()}};
    auto tab = tabs.find(tag);
    return tab != tabs.end() && tab->second && platform::ViewVisibility::isOnScreen(*tab->second);
}

std::vector<std::shared_ptr<View>> MainRoadTour::visibleViews() const {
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

std::shared_ptr<View> MainRoadTour::visibleWithText(const std::string& text) const {
    for (const auto& view : visibleViews())
        if (view->displayedText() == text)
            return view;
    return nullptr;
}

template <class T> std::vector<std::shared_ptr<T>> MainRoadTour::visible() const {
    std::vector<std::shared_ptr<T>> found;
    for (const auto& view : visibleViews())
        if (auto typed = std::dynamic_pointer_cast<T>(view))
            found.push_back(typed);
    return found;
}

std::shared_ptr<View> MainRoadTour::visibleWithTag(int tag) const {
    for (const auto& view : visibleViews())
        if (view->tag() == tag)
            return view;
    return nullptr;
}

// The texts on screen, each once, in tree order; what a reader of the transcript needs.
std::string MainRoadTour::visibleTexts() const {
    std::string all;
    std::set<std::string> seen;
    for (const auto& view : visibleViews()) {
        const std::string text = view->displayedText();
        if (text.empty() || !seen.insert(text).second)
            continue;
        all += (all.empty() ? "" : " / ") + text;
    }
    return all;
}
