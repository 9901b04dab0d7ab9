#pragma once

#include "platform/device/WebView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

// A web page inside the app, full screen under the status bar: the page at `url`, or the
// HTML text `html` when no address is given.
class advertView : public platform::ViewController {
public:
    static std::shared_ptr<advertView> make();

    void viewDidLoad() override;

    // Set by the opener before the view loads.
    std::string url;
    std::string html;

    const std::shared_ptr<platform::WebView>& webView() const { return webView_; }

private:
    std::shared_ptr<platform::WebView> webView_;
};
