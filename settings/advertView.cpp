/*
 * Shows a web page or an HTML text full screen inside the app and keeps its browser controls in
 * step with loading. viewDidLoad builds the views in a fixed order: status strip, web view,
 * progress bar, floating buttons, then the toolbar, so the toolbar lies above the buttons. The web
 * view's delegate callbacks refresh the toolbar items and the floating back/stop pair. The
 * reachability callback is the only caller of load. A pan fades the toolbar out and the floating
 * buttons in, and the floating "more" button fades them back. The more menu opens the page in the
 * system browser or shares the app by text message.
 */
#include "settings/advertView.h"

#include "common/TRVNLoginViewController.h"
#include "common/TRVNNames.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemVersion.h"

using platform::BarButtonItem;
using platform::Button;
using platform::Color;
using platform::Rect;

namespace {

constexpr double barHeight = 44;
constexpr double floatingWidth = 47;
constexpr const char* shareBody = "分享一个小区Pelorin应用，可以实时接收管理处通知和账单。点击下载:";

void networkActivity(bool visible) {
    platform::Application::shared().setNetworkActivityIndicatorVisible(visible);
}

} // namespace

std::shared_ptr<advertView> advertView::make() {
    return std::make_shared<advertView>();
}

std::string advertView::shareText() {
    return std::string(shareBody) + PELORIN_SHARE_URL;
}

void advertView::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(Color::white());
    const double width = root->bounds().width();
    const double height = root->bounds().height();

    // The strip is 20 points tall from system version 7.0 on and 0 before. The web view then
    // starts at its bottom edge, so for a 568-point view on 7.0 the page covers y 20 to 568.
    auto strip = platform::View::make({0, 0, platform::Screen::main().bounds().width(),
                                       platform::SystemVersion::number() >= 7.0 ? 20.0 : 0.0});
    strip->setBackgroundColor(Color::white());
    root->addSubview(strip);

    webView_ = IMTWebView::make({0, strip->frame().maxY(), width, height - 20});
    webView_->setBackgroundColor(Color::clear());
    webView_->setDelegate(sharedAs<platform::WebViewDelegate>());
    webView_->setProgressDelegate(sharedAs<IMTWebViewProgressDelegate>());
    root->addSubview(webView_);

    chromeBar_ = ChromeProgressBar::make({0, 0, width, 4});
    root->addSubview(chromeBar_);

    // btBack_ and btnStop_ share one frame, and updateButtons shows only one of them at a time.
    // All three buttons start at alpha 0 behind the opaque toolbar.
    btBack_ = floatingButton({0, height - barHeight, floatingWidth, barHeight}, "advert_back.png",
                             backButtonTag, &advertView::butBack);
    btMore_ = floatingButton({width - floatingWidth, height - barHeight, floatingWidth, barHeight},
                             "advert_more.png", moreButtonTag, &advertView::btMore);
    btnStop_ = floatingButton({0, height - barHeight, floatingWidth, barHeight}, "advert_stop.png",
                              stopButtonTag, &advertView::btStop);
    // Runs after the floating buttons are added, so the toolbar is added later and sits on top of
    // them.
    updateToolbar();

    // No page is loaded here. The first load comes from networkStatus once the monitor reports a
    // reachable network.
    auto& monitor = platform::ReachabilityMonitor::shared();
    monitor.setStatusCallback<advertView>(sharedAs<advertView>(), &advertView::networkStatus);
    monitor.start();
}

// Builds a clear, invisible button that calls the given member function on touch up. The target
// holds only a weak reference, so the button does not keep the controller alive, and a tap after
// the controller is gone does nothing.
std::shared_ptr<Button> advertView::floatingButton(Rect frame, const char* image, int tag,
                                                   void (advertView::*action)(Button&)) {
    auto button = Button::make(platform::ButtonType::Custom, frame);
    button->setBackgroundColor(Color::clear());
    button->setImage(platform::Image::named(image));
    button->setAlpha(0);
    button->setTag(tag);
    std::weak_ptr<advertView> weak = sharedAs<advertView>();
    button->addTarget(
        [weak, action](Button& sender) {
            if (auto self = weak.lock()) {
                ((*self).*action)(sender);
            }
        },
        platform::ControlEvent::TouchUpInside);
    view()->addSubview(button);
    return button;
}

std::shared_ptr<BarButtonItem> advertView::imageItem(const char* image,
                                                     void (advertView::*action)(BarButtonItem&)) {
    auto item = BarButtonItem::image(platform::Image::named(image), platform::BarButtonItemStyle::Plain);
    // Top 2 and bottom -2 move the image down by 2 points without changing its height.
    item->setImageInsets({2, 0, -2, 0});
    item->setWidth(18);
    std::weak_ptr<advertView> weak = sharedAs<advertView>();
    item->setAction([weak, action](BarButtonItem& sender) {
        if (auto self = weak.lock()) {
            ((*self).*action)(sender);
        }
    });
    return item;
}

std::shared_ptr<BarButtonItem> advertView::systemItem(platform::BarButtonSystemItem kind,
                                                      void (advertView::*action)(BarButtonItem&)) {
    std::weak_ptr<advertView> weak = sharedAs<advertView>();
    return BarButtonItem::system(kind, [weak, action](BarButtonItem& sender) {
        if (auto self = weak.lock()) {
            ((*self).*action)(sender);
        }
    });
}

void advertView::updateToolbar() {
    auto root = view();
    const double width = root->bounds().width();
    const double height = root->bounds().height();
    // Spans the bottom barHeight points, the same band the floating buttons use, so the two sets
    // swap places through fade.
    toolBar_ = platform::Toolbar::make({0, height - barHeight, width, barHeight});
    toolBar_->setBarStyle(platform::BarStyle::BlackTranslucent);
    toolBar_->setTag(toolBarTag);
    root->addSubview(toolBar_);

    // The bar's items are only created here. updateToolbarItems places them, and it first runs on
    // didStartLoad.
    fixedSpace_ = BarButtonItem::system(platform::BarButtonSystemItem::FixedSpace);
    fixedSpace_->setWidth(5);
    spaceItem_ = BarButtonItem::system(platform::BarButtonSystemItem::FixedSpace);
    spaceItem_->setWidth(30);
    backBarButtonItem_ = imageItem("back.png", &advertView::goBackClicked);
    forwardBarButtonItem_ = imageItem("forward.png", &advertView::goForwardClicked);
    btnMore_ = imageItem("icon_gd05.png", &advertView::goMoreClicked);
    refreshBarButtonItem_ = systemItem(platform::BarButtonSystemItem::Refresh, &advertView::reloadClicked);
    stopBarButtonItem_ = systemItem(platform::BarButtonSystemItem::Stop, &advertView::stopClicked);

    auto quit = Button::make(platform::ButtonType::Custom, {0, 0, 50, 30});
    quit->setBackgroundImage(platform::Image::named("nav_r_button_bg.png"));
    quit->setTitle(quitTitle);
    quit->titleLabel()->setFont(platform::Font::systemFont(16));
    std::weak_ptr<advertView> weak = sharedAs<advertView>();
    quit->addTarget(
        [weak](Button& sender) {
            if (auto self = weak.lock()) {
                self->butreturn(sender);
            }
        },
        platform::ControlEvent::TouchUpInside);
    btnQuit_ = BarButtonItem::customView(quit);

    root->setUserInteractionEnabled(true);
    auto pan =
        std::make_shared<platform::PanGestureRecognizer>([weak](platform::GestureRecognizer& recognizer) {
            if (auto self = weak.lock()) {
                self->handlePan(recognizer);
            }
        });
    pan->setDelegate(sharedAs<platform::GestureRecognizerDelegate>());
    // Touches still reach the page while the pan is tracked. Together with the delegate answering
    // yes to simultaneous recognition, the page keeps scrolling while the toolbar fades.
    pan->setCancelsTouchesInView(false);
    root->addGestureRecognizer(pan);
}

void advertView::updateToolbarItems() {
    // Back and forward follow the web view's history. "More" stays off while a load is running.
    backBarButtonItem_->setEnabled(webView_->canGoBack());
    forwardBarButtonItem_->setEnabled(webView_->canGoForward());
    btnMore_->setEnabled(!webView_->isLoading());
    // The sixth slot swaps between stop and refresh by loading state. spaceItem_ appears four
    // times, one 30-point gap object reused between the buttons.
    toolBar_->setItems({fixedSpace_, backBarButtonItem_, spaceItem_, forwardBarButtonItem_, spaceItem_,
                        webView_->isLoading() ? stopBarButtonItem_ : refreshBarButtonItem_, spaceItem_,
                        btnMore_, spaceItem_, btnQuit_},
                       false);
}

// Exactly one of the pair at the shared frame is visible and touchable: stop while loading, back
// otherwise.
void advertView::updateButtons() {
    const bool loading = webView_->isLoading();
    btnStop_->setHidden(!loading);
    btnStop_->setUserInteractionEnabled(loading);
    btBack_->setHidden(loading);
    btBack_->setUserInteractionEnabled(!loading);
}

// Every report but "not reachable" loads the start address again, wherever the page had gone.
void advertView::networkStatus(platform::ReachabilityStatus status) {
    if (status == platform::ReachabilityStatus::NotReachable) {
        updateButtons();
        return;
    }
    // Any reachable status, including a switch between network kinds, counts as a report here.
    load();
}

void advertView::load() {
    // A non-empty url wins. html is used only without one, with the login controller's image host
    // as base address so its relative links resolve.
    if (!url.empty()) {
        webView_->loadRequest(url);
    } else {
        webView_->loadHTMLString(html, TRVNLoginViewController::imageHost());
    }
}

bool advertView::shouldStartLoadWithRequest(platform::WebView&, const std::string&,
                                            platform::WebNavigationType) {
    return true;
}

void advertView::didStartLoad(platform::WebView&) {
    // Progress restarts at 0 for each load and the bar is shown again after didFinishLoad hid it.
    chromeBar_->setProgress(0, true);
    chromeBar_->setAlpha(1);
    chromeBar_->setHidden(false);
    updateButtons();
    networkActivity(true);
    updateToolbarItems();
}

void advertView::didFinishLoad(platform::WebView&) {
    chromeBar_->setHidden(true);
    updateButtons();
    networkActivity(false);
    updateToolbarItems();
}

void advertView::didFailLoadWithError(platform::WebView&, const std::string&) {
    networkActivity(false);
    updateToolbarItems();
    updateButtons();
}

void advertView::didReceiveResourceNumber(IMTWebView& view, int resourceNumber, int totalResources) {
    // Only a finish that outlived a reset of the counts gets here with nothing started.
    if (totalResources == 0) {
        return;
    }
    // For example, 3 of 12 resources gives 0.25.
    chromeBar_->setProgress(static_cast<double>(resourceNumber) / totalResources, true);
    // The view's counts are cleared at the last resource, so the next page's fraction starts again
    // from zero instead of adding to this one.
    if (resourceNumber == totalResources) {
        view.resourceCount = 0;
        view.resourceCompletedCount = 0;
    }
}

void advertView::goBackClicked(BarButtonItem&) {
    webView_->goBack();
}

void advertView::goForwardClicked(BarButtonItem&) {
    webView_->goForward();
}

void advertView::reloadClicked(BarButtonItem&) {
    webView_->reload();
}

void advertView::stop() {
    webView_->stopLoading();
    networkActivity(false);
}

void advertView::stopClicked(BarButtonItem&) {
    // The toolbar path refreshes its items; the floating path refreshes the back/stop pair.
    stop();
    updateToolbarItems();
}

void advertView::btStop(Button&) {
    stop();
    updateButtons();
}

void advertView::goMoreClicked(BarButtonItem&) {
    // Cancel plus two further buttons. clickedButtonAtIndex maps their indexes.
    platform::ActionSheet::make("", sharedAs<platform::ActionSheetDelegate>(), "取消", "Safari打开",
                                {"分享给好友"})
        ->showInView(view());
}

void advertView::close() {
    // The notice is posted whether or not a navigation controller was there to pop.
    if (auto navigation = navigationController()) {
        navigation->popViewController(true);
    }
    platform::NotificationCenter::defaultCenter().post(notice::web, platform::Value());
}

void advertView::butreturn(Button&) {
    close();
}

void advertView::butBack(Button&) {
    // Walks back through the page history first. The page closes only when no history is left.
    if (webView_->canGoBack()) {
        webView_->goBack();
    } else {
        close();
    }
}

void advertView::btMore(Button&) {
    // Toolbar back to full alpha, floating buttons to 0.
    fade(1);
}

void advertView::handlePan(platform::GestureRecognizer& pan) {
    const auto state = pan.state();
    // Begin, change and cancel hide the toolbar. An ended pan leaves the current state, so the
    // floating buttons stay until btMore brings the toolbar back.
    if (state == platform::GestureState::Began || state == platform::GestureState::Changed ||
        state == platform::GestureState::Cancelled) {
        fade(0);
    }
}

// The two alphas always add up to 1. fade(0) shows the floating buttons and fade(1) shows the
// toolbar, over fadeSeconds with ease-in-out.
void advertView::fade(double toolbarAlpha) {
    platform::Animation::animate(fadeSeconds, 0, platform::AnimationCurve::EaseInOut, [this, toolbarAlpha] {
        toolBar_->setAlpha(toolbarAlpha);
        for (const auto& button : {btBack_, btMore_, btnStop_}) {
            button->setAlpha(1 - toolbarAlpha);
        }
    });
}

void advertView::clickedButtonAtIndex(platform::ActionSheet&, int buttonIndex) {
    if (buttonIndex == 0) {
        // Only http and https addresses reach the system browser.
        platform::WebView::openInSystemBrowser(webView_->requestURL());
    } else if (buttonIndex == 1) {
        // Any other index does nothing.
        shareByTextMessage();
    }
}

void advertView::shareByTextMessage() {
    // Without a composer at all it returns silently. A composer that cannot send text gets an
    // alert.
    if (!platform::TextMessageComposer::isAvailable()) {
        return;
    }
    if (!platform::TextMessageComposer::canSendText()) {
        showAlert(noTextMessages);
        return;
    }
    // Kept in composer_ so the composer outlives this call while it is shown. The result handler
    // holds only a weak reference to the controller.
    composer_ = std::make_shared<platform::TextMessageComposer>();
    composer_->setBody(shareText());
    std::weak_ptr<advertView> weak = sharedAs<advertView>();
    composer_->setResultHandler(
        [weak](platform::TextMessageComposer& composer, platform::TextMessageResult result) {
            if (auto self = weak.lock()) {
                self->didFinishWithResult(composer, result);
            }
        });
    composer_->present();
}

void advertView::didFinishWithResult(platform::TextMessageComposer& composer,
                                     platform::TextMessageResult result) {
    // A sent or failed result gets an alert. Any other result only dismisses the composer.
    if (result == platform::TextMessageResult::sent) {
        showAlert(sentMessage);
    } else if (result == platform::TextMessageResult::failed) {
        showAlert(failedMessage);
    }
    composer.dismiss();
}

void advertView::showAlert(const std::string& message) {
    // No delegate and one confirm button, so the alert reports a result and needs no answer.
    platform::AlertView::make("", message, {}, "确定")->show();
}
