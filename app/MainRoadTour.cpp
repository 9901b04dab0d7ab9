/*
 * Plays the app through a fixed list of named steps and records each one. run checks the output
 * folder and the worker's credentials, launches the app and builds the road: the base steps, then
 * the grab, orders, settings and info steps, in that order. Every step acts on the same live app
 * and starts where the one before left it, so reordering steps changes what each finds on screen.
 * After each act, record settles the app, writes a picture, checks for cut labels and adds a
 * transcript line. The transcript is written only after the app has terminated.
 */
#include "app/MainRoadTour.h"

#include "app/AppDelegate.h"
#include "app/ViewController.h"
#include "common/ChangeView.h"
#include "common/NSStringVerification.h"
#include "common/TRVNLoginViewController.h"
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

// The login screen's button is found on screen by this tag in the grab-tab step.
constexpr int loginButtonTag = 234;

// An unset variable reads as an empty string, which run then refuses.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

// The credentials are read once, here; run refuses to start when either is empty.
MainRoadTour::MainRoadTour(platform::Size screen, std::filesystem::path folder)
    : screen_(screen), folder_(std::move(folder)), account_(environment("PELORIN_TOUR_ACCOUNT")),
      password_(environment("PELORIN_TOUR_PASSWORD")) {}

// Returns 2 before anything launches when the folder or the credentials are unusable, so no
// picture or transcript is left behind.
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
    // The screen size is set before launch so that the first layout already uses the chosen phone
    // size.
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
    // Steps are numbered from 1, and a failing step does not stop the run. record comes first in
    // the && so that it runs, and writes its picture and line, even after an earlier failure.
    for (std::size_t i = 0; i < road.size(); ++i)
        allOk = record(static_cast<int>(i + 1), road[i], road[i].act()) && allOk;
    application.terminate();
    std::string all;
    for (const auto& line : transcript_)
        all += line + "\n";
    // Mode 0600 keeps the transcript, which holds the worker's data, private like the pictures.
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
             return waitFor(
                 [this] {
                     // Two text fields must be on screen because the next step types the account
                     // into the first and the password into the second, in tree order.
                     return shows<TRVNLoginViewController>() && visible<platform::TextField>().size() >= 2;
                 },
                 stepTimeout);
         }},
        {"login-filled",
         [this] {
             auto fields = visible<platform::TextField>();
             // The keyboard covers the login button on a small screen: put away as a worker does.
             return fields.size() >= 2 && typeInto(fields[0], account_) && typeInto(fields[1], password_) &&
                    dismissKeyboard() && shows<TRVNLoginViewController>();
         }},
        {"grab-tab",
         [this] {
             // Logging in passes only when the root container then shows the grab tab within the
             // step timeout.
             return tap(visibleWithTag(loginButtonTag)) &&
                    waitFor([this] { return tabShown(ViewController::grabTag); }, stepTimeout);
         }},
        {"orders-tab", [this] { return showTab(ViewController::orderTag); }},
        {"mine-tab", [this] { return showTab(ViewController::myTag); }},
        {"garments", [this] { return countGarments() && shows<CustomServiceViewController>(); }},
        {"garments-closed",
         [this] {
             // garments_ is weak, so when the picker is already gone the step fails instead of
             // tapping nothing.
             auto picker = garments_.lock();
             return picker && tap(picker->view()->viewWithTag(CustomServiceViewController::backTag)) &&
                    waitFor([this] { return tabShown(ViewController::myTag); }, stepTimeout);
         }},
    };
}

std::vector<MainRoadTour::Step> MainRoadTour::ordersSteps() {
    std::vector<Step> road;
    // The names map to indices 0 to 3 given to showOrdersPage, so the list and the loop bound must
    // stay the same length.
    const char* pages[] = {"orders-all", "orders-awaiting-payment", "orders-completed", "orders-cancelled"};
    for (int i = 0; i < 4; ++i)
        road.push_back({pages[i], [this, i] { return showOrdersPage(i) != nullptr; }});
    road.push_back({"order-detail", [this] { return openQuotableOrder(); }});
    // The quote acts on whatever detail the previous step left in front.
    road.push_back({"order-quote", [this] { return quoteShownOrder("88"); }});
    return road;
}

// Opens, from the all page, an order that waits for the worker's quote.
bool MainRoadTour::openQuotableOrder() {
    // Page 0 is the all page; its orders are the ones searched below.
    if (!showOrdersPage(0))
        return false;
    auto page = std::dynamic_pointer_cast<TRVNLifeOrderViewController>(visible<ChangeView>()[0]->arrVC[0]);
    const auto& orders = page->orders();
    // An order qualifies when its type has a cell layout marked quotable and its status is 1. Each
    // order is its own section with one row: the third order in the list is section 2, row 0.
    auto quotable = std::find_if(orders.begin(), orders.end(), [](const auto& order) {
        const auto* layout = TRVNServiceCell::layoutFor(TRVNOrder::integerValue(order->orderTypes()));
        return layout && layout->quotable && TRVNOrder::integerValue(order->orderStatus()) == 1;
    });
    if (quotable == orders.end())
        return false;
    const int section = static_cast<int>(quotable - orders.begin());
    // The scroll is made without animation so the cell exists and shows before the tap needs it.
    page->tableView()->scrollToRowAtIndexPath({section, 0}, platform::TableViewScrollPosition::Top, false);
    return tap(page->tableView()->cellForRowAtIndexPath({section, 0})) &&
           waitFor(
               [this] {
                   return shows<TRVNOrderDetailViewController>() && !visible<TRVNServiceCell>().empty();
               },
               stepTimeout);
}

// Types a price into the shown order's cell, confirms it and waits for the order to move on.
bool MainRoadTour::quoteShownOrder(const std::string& price) {
    auto cells = visible<TRVNServiceCell>();
    if (cells.empty() || !cells[0]->priceField())
        return false;
    auto detail = shows<TRVNOrderDetailViewController>();
    // The keyboard is put away before the confirm button is tapped, since tap refuses a point the
    // keyboard covers.
    if (!detail || !typeInto(cells[0]->priceField(), price) || !dismissKeyboard() ||
        !tap(cells[0]->confirmButton()))
        return false;
    // The newest alert is the one the confirm tap raised; the tap goes to its button at index 1.
    auto alerts = visible<platform::AlertView>();
    if (alerts.empty() || !tap(alerts.back()->buttonAtIndex(1)))
        return false;
    // The order is taken from the detail before waiting. The step passes when that order reaches
    // status 2 while the same detail is still in front.
    auto order = detail->order();
    return waitFor([&] { return TRVNOrder::integerValue(order->orderStatus()) == 2; }, stepTimeout) &&
           shows<TRVNOrderDetailViewController>() == detail;
}

std::vector<MainRoadTour::Step> MainRoadTour::settingsSteps() {
    return {
        {"password-change",
         [this] {
             // popToRoot comes first because earlier steps leave screens pushed over the root
             // container.
             return popToRoot() && showTab(ViewController::myTag) && tap(visibleWithText("修改密码")) &&
                    waitFor(
                        [this] {
                            return shows<TRVNPasswordUpdataViewController>() && visibleWithText("确认修改");
                        },
                        stepTimeout);
         }},
        {"message-reminders",
         [this] {
             // Coming back passes only once the mine tab is shown again, before the next row is
             // tapped.
             if (!tap(visibleWithTag(TRVNPasswordUpdataViewController::backTag)) ||
                 !waitFor([this] { return tabShown(ViewController::myTag); }, stepTimeout))
                 return false;
             // The tab is back as the password screen starts to leave; a tap waits for the end.
             settle();
             return tap(visibleWithText("消息提醒")) &&
                    waitFor(
                        [this] {
                            return shows<TRVNMessageReminderViewController>() &&
                                   visibleWithText("定时开工收工");
                        },
                        stepTimeout);
         }},
        {"reminder-picker",
         [this] {
             // The step passes once the time picker's title text is on screen over the reminders
             // screen.
             return tap(visibleWithTag(TRVNMessageReminderViewController::startTimeTag)) &&
                    waitFor(
                        [this] {
                            return shows<TRVNMessageReminderViewController>() && visibleWithText("开始时间");
                        },
                        stepTimeout);
         }},
    };
}

// Feedback and the about page, each pushed as the mine tab's rows push them, and the web page
// opened by the about page's link: a run against the stand-in server names its home page as the
// provider's (-PROVIDER_HOME), and the page then shows that page's text.
std::vector<MainRoadTour::Step> MainRoadTour::infoSteps() {
    return {
        {"feedback",
         [this] {
             // The feedback screen is made fresh and pushed. The step then checks that the typed
             // text arrived exactly and that the placeholder hid.
             auto feedback = TRVNFeedbackViewController::make();
             return push(feedback) && tap(feedback->textViewContent()) && typeText("小区东门的门禁坏了") &&
                    feedback->textViewContent()->text() == "小区东门的门禁坏了" &&
                    feedback->labelPlacholder()->isHidden() &&
                    shows<TRVNFeedbackViewController>() == feedback;
         }},
        {"about",
         [this] {
             auto about = TRVNAboutWeViewController::make();
             return push(about) && waitFor(
                                       [this, about] {
                                           return shows<TRVNAboutWeViewController>() == about &&
                                                  platform::ViewVisibility::isOnScreen(*about->homeLink());
                                       },
                                       stepTimeout);
         }},
        {"web-page",
         [this] {
             // The about screen pushed by the previous step must still be on top, or the step
             // fails without tapping.
             auto about = std::dynamic_pointer_cast<TRVNAboutWeViewController>(topScreen());
             if (!about || !tap(about->homeLink())) {
                 return false;
             }
             std::shared_ptr<advertView> page;
             // The condition hands the screen it found out through page, so the checks after
             // waitFor can use it.
             auto opened = [this, &page] {
                 page = std::dynamic_pointer_cast<advertView>(topScreen());
                 return page != nullptr;
             };
             // The page is there when its text is: an address that does not answer shows none.
             return waitFor(opened, stepTimeout) && page->url == TRVNAboutWeViewController::homePageURL() &&
                    waitFor(
                        [this, page] {
                            // Ready means the page is in front, its toolbar has items, loading has
                            // ended, the chrome bar is hidden and the page text shows.
                            auto text = page->webView()->pageTextLabel();
                            return shows<advertView>() == page && !page->toolBar()->items().empty() &&
                                   !page->webView()->isLoading() && page->chromeBar()->isHidden() && text &&
                                   !text->isHidden();
                        },
                        stepTimeout);
         }},
    };
}

std::vector<MainRoadTour::Step> MainRoadTour::grabSteps() {
    // The success screen counts only once its confirmation text is among the visible texts.
    auto successShown = [this] {
        return shows<TRVNGrabSignSuccessViewController>() &&
               visibleTexts().find("请与客户电话确认") != std::string::npos;
    };
    return {
        {"grab-on-duty", [this] { return showTab(ViewController::grabTag) && goOnDuty(); }},
        {"grab-open-orders",
         [this] {
             return waitFor(
                 [this] {
                     return tabShown(ViewController::grabTag) && !visible<TRVNGrabOrderCell>().empty();
                 },
                 stepTimeout);
         }},
        {"grab-success",
         [this, successShown] {
             // The wait adds the screen's result delay to the usual timeout, because the success
             // screen comes only after that delay.
             return tap(topGrabButton()) &&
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
    // The push goes onto the key window's navigation stack, as push does, but keeps the picker for
    // the later steps.
    auto window = platform::Window::keyWindow();
    auto navigation =
        window ? std::dynamic_pointer_cast<platform::NavigationController>(window->rootViewController())
               : nullptr;
    if (!navigation)
        return false;
    // Held weakly, so the tour never keeps the picker alive after it is closed.
    auto picker = std::make_shared<CustomServiceViewController>();
    garments_ = picker;
    navigation->pushViewController(picker, true);
    auto table = picker->tableViewClothers();
    // Once the push has ended and the price list is in and laid out.
    settle();
    // Section 1's header appears only once the price list has loaded and been laid out; its button
    // then opens the first category.
    if (!waitFor([&] { return table->headerViewForSection(1) != nullptr; }, stepTimeout))
        return false;
    if (!tap(table->headerViewForSection(1)->viewWithTag(CustomServiceViewController::headerButtonTag)))
        return false;
    // The cell is looked up afresh on each use rather than kept.
    const auto garment = [&] { return table->cellForRowAtIndexPath({1, 0}); };
    // Two taps on the plus button, each after waiting for the cell, so the count label should read
    // 2.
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

// Settles first, so the picture and the texts show what the act led to and not a screen in motion.
bool MainRoadTour::record(int number, const Step& step, bool ok) {
    settle();
    char prefix[8];
    // Two-digit numbering keeps files in step order: step 6 "garments" writes 06-garments.png.
    std::snprintf(prefix, sizeof prefix, "%02d-", number);
    const std::string file = prefix + step.name + ".png";
    auto window = platform::Window::keyWindow();
    const bool written = window && platform::render::snapshotWindow(*window, (folder_ / file).string());
    // Every screen shows its texts whole on every phone size.
    std::string cut;
    for (const auto& label : cutLabels())
        cut += (cut.empty() ? " | cut: " : " / ") + label;
    // A step passes only when its act passed, its picture was written and no label was cut.
    ok = ok && written && cut.empty();
    transcript_.push_back(std::string(prefix) + step.name + (ok ? " ok " : " NOT AS EXPECTED ") + file +
                          " | shows: " + visibleTexts() + cut);
    std::printf("tour: %s\n", transcript_.back().c_str());
    std::fflush(stdout);
    return ok;
}
