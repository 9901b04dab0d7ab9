/*
 * Optional hooks a WebView calls on its delegate; every default allows navigation and ignores load
 * events, so a delegate overrides only the ones it needs.
 */
#pragma once

#include "platform/device/WebEngine.h"

#include <string>

namespace platform {

class WebView;

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool shouldStartLoadWithRequest(WebView&, const std::string& /*url*/, WebNavigationType) {
        return true;
    }
    virtual void didStartLoad(WebView&) {}
    virtual void didFinishLoad(WebView&) {}
    virtual void didFailLoadWithError(WebView&, const std::string& /*error*/) {}
};

} // namespace platform
