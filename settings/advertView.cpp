#include "settings/advertView.h"

#include "common/TRVNLoginViewController.h"

std::shared_ptr<advertView> advertView::make() {
    return std::make_shared<advertView>();
}

void advertView::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(platform::Color::white());
    const auto bounds = root->bounds();
    webView_ = platform::WebView::make({0, 20, bounds.width(), bounds.height() - 20});
    root->addSubview(webView_);
    if (!url.empty()) {
        webView_->loadRequest(url);
    } else {
        webView_->loadHTMLString(html, TRVNLoginViewController::imageHost());
    }
}
