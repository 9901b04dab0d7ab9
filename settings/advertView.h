/*
 * Declares advertView, a view controller that is also the delegate of its web view, pan recogniser
 * and action sheet. The opener fills url or html, and viewDidLoad builds the controls that the
 * const getters return. Private helpers build the buttons and items, and the fields keep each
 * control so the update methods can toggle them as loading state and gestures change.
 */
#pragma once

#include "platform/device/TextMessageComposer.h"
#include "platform/device/WebViewDelegate.h"
#include "platform/net/ReachabilityStatus.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"
#include "settings/ChromeProgressBar.h"
#include "settings/IMTWebView.h"
#include "settings/IMTWebViewProgressDelegate.h"

#include <memory>
#include <string>

// A web page inside the app, full screen under the status bar, without a navigation bar: the
// page at `url`, or the HTML text `html` when no address is given. It loads each time the
// network becomes reachable. Browser controls sit in a bottom toolbar that gives way to
// floating buttons once the worker pans the page.
class advertView : public platform::ViewController,
                   public IMTWebViewProgressDelegate,
                   public platform::WebViewDelegate,
                   public platform::GestureRecognizerDelegate,
                   public platform::ActionSheetDelegate {
public:
    // Tags let these views be found in the view tree. The floating buttons and toolbar carry them.
    static constexpr int toolBarTag = 10001;
    static constexpr int backButtonTag = 10002;
    static constexpr int moreButtonTag = 10003;
    static constexpr int stopButtonTag = 10004;
    // Duration in seconds of each toolbar/floating-button fade.
    static constexpr double fadeSeconds = 1.0;
    static constexpr const char* quitTitle = "退出";
    static constexpr const char* noTextMessages = "设备没有短信功能！";
    static constexpr const char* sentMessage = "发送成功。";
    static constexpr const char* failedMessage = "发送失败。";

    // Returns the controller in a shared_ptr, the ownership that viewDidLoad's sharedAs calls draw
    // on for delegates and weak handlers.
    static std::shared_ptr<advertView> make();
    // The text message that recommends the app, download link included.
    static std::string shareText();

    // Set by the opener before the view loads.
    std::string url;
    // Read only when url is empty.
    std::string html;

    void viewDidLoad() override;

    // Toolbar items.
    void goBackClicked(platform::BarButtonItem& sender);
    void goForwardClicked(platform::BarButtonItem& sender);
    void reloadClicked(platform::BarButtonItem& sender);
    void stopClicked(platform::BarButtonItem& sender);
    void goMoreClicked(platform::BarButtonItem& sender);
    // The quit button in the toolbar. It closes the page at once, whatever the history.
    void butreturn(platform::Button& sender);
    // Floating buttons.
    void butBack(platform::Button& sender);
    // Brings the toolbar back and hides the floating buttons.
    void btMore(platform::Button& sender);
    void btStop(platform::Button& sender);

    // Must run once, after the web view exists, since the item handlers and gesture act on it.
    void updateToolbar();
    void updateToolbarItems();
    void updateButtons();
    // Loads the start address again on every status except not reachable, which only refreshes the
    // back/stop pair.
    void networkStatus(platform::ReachabilityStatus status);
    void handlePan(platform::GestureRecognizer& pan);

    // Web view.
    bool shouldStartLoadWithRequest(platform::WebView&, const std::string& url,
                                    platform::WebNavigationType) override;
    void didStartLoad(platform::WebView&) override;
    void didFinishLoad(platform::WebView&) override;
    void didFailLoadWithError(platform::WebView&, const std::string& error) override;
    void didReceiveResourceNumber(IMTWebView& view, int resourceNumber, int totalResources) override;
    // Pan recogniser.
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer&) override { return true; }
    bool shouldReceiveTouch(platform::GestureRecognizer&, const platform::Touch&) override { return true; }
    bool shouldRecognizeSimultaneouslyWithGestureRecognizer(platform::GestureRecognizer&,
                                                            platform::GestureRecognizer&) override {
        return true;
    }
    // More menu and text-message composer.
    void clickedButtonAtIndex(platform::ActionSheet& sheet, int buttonIndex) override;
    void didFinishWithResult(platform::TextMessageComposer& composer, platform::TextMessageResult result);

    // Each getter returns null until viewDidLoad has run.
    const std::shared_ptr<IMTWebView>& webView() const { return webView_; }
    const std::shared_ptr<ChromeProgressBar>& chromeBar() const { return chromeBar_; }
    const std::shared_ptr<platform::Toolbar>& toolBar() const { return toolBar_; }
    const std::shared_ptr<platform::BarButtonItem>& fixedSpace() const { return fixedSpace_; }
    const std::shared_ptr<platform::BarButtonItem>& spaceItem() const { return spaceItem_; }
    const std::shared_ptr<platform::BarButtonItem>& backBarButtonItem() const { return backBarButtonItem_; }
    const std::shared_ptr<platform::BarButtonItem>& forwardBarButtonItem() const {
        return forwardBarButtonItem_;
    }
    const std::shared_ptr<platform::BarButtonItem>& refreshBarButtonItem() const {
        return refreshBarButtonItem_;
    }
    const std::shared_ptr<platform::BarButtonItem>& stopBarButtonItem() const { return stopBarButtonItem_; }
    // The toolbar's more item. btMoreButton returns the floating one.
    const std::shared_ptr<platform::BarButtonItem>& btnMore() const { return btnMore_; }
    const std::shared_ptr<platform::BarButtonItem>& btnQuit() const { return btnQuit_; }
    const std::shared_ptr<platform::Button>& btBack() const { return btBack_; }
    const std::shared_ptr<platform::Button>& btMoreButton() const { return btMore_; }
    const std::shared_ptr<platform::Button>& btnStop() const { return btnStop_; }

private:
    // A clear button at alpha 0 that calls action through a weak reference.
    std::shared_ptr<platform::Button> floatingButton(platform::Rect frame, const char* image, int tag,
                                                     void (advertView::*action)(platform::Button&));
    // An 18-point plain image item calling action through a weak reference.
    std::shared_ptr<platform::BarButtonItem> imageItem(const char* image,
                                                       void (advertView::*action)(platform::BarButtonItem&));
    std::shared_ptr<platform::BarButtonItem> systemItem(platform::BarButtonSystemItem item,
                                                        void (advertView::*action)(platform::BarButtonItem&));
    void load();
    void close();
    void stop();
    // Toolbar alpha, and the floating buttons' the other way.
    void fade(double toolbarAlpha);
    void shareByTextMessage();
    // Static, so the alerts hold no reference to the controller.
    static void showAlert(const std::string& message);

    std::shared_ptr<IMTWebView> webView_;
    std::shared_ptr<ChromeProgressBar> chromeBar_;
    std::shared_ptr<platform::Toolbar> toolBar_;
    std::shared_ptr<platform::BarButtonItem> fixedSpace_;
    std::shared_ptr<platform::BarButtonItem> spaceItem_;
    std::shared_ptr<platform::BarButtonItem> backBarButtonItem_;
    std::shared_ptr<platform::BarButtonItem> forwardBarButtonItem_;
    std::shared_ptr<platform::BarButtonItem> refreshBarButtonItem_;
    std::shared_ptr<platform::BarButtonItem> stopBarButtonItem_;
    // Toolbar "more" item, distinct from the floating btMore_ button.
    std::shared_ptr<platform::BarButtonItem> btnMore_;
    std::shared_ptr<platform::BarButtonItem> btnQuit_;
    std::shared_ptr<platform::Button> btBack_;
    std::shared_ptr<platform::Button> btMore_;
    std::shared_ptr<platform::Button> btnStop_;
    // Holds the message composer while it is presented.
    std::shared_ptr<platform::TextMessageComposer> composer_;
};
