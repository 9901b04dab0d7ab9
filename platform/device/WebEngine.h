#pragma once

#include "platform/core/Value.h"

#include <string>

namespace platform {

enum class WebNavigationType { linkClicked, formSubmitted, backForward, reload, formResubmitted, other };

// What an engine reports to the web view that owns it, on the main run loop.
class WebEngineClient {
public:
    virtual ~WebEngineClient() = default;
    // Asked before every page navigation; false stops it before anything starts.
    virtual bool engineShouldNavigate(const std::string& url, WebNavigationType type) = 0;
    virtual void engineDidStartLoad() = 0;
    virtual void engineDidFinishLoad() = 0;
    virtual void engineDidFailLoad(const std::string& error) = 0;
    // Each resource of a page (the document itself first): its identifier comes back in
    // exactly one of finished or failed.
    virtual Value engineResourceStarted(const std::string& url) = 0;
    virtual void engineResourceFinished(const Value& identifier) = 0;
    virtual void engineResourceFailed(const Value& identifier, const std::string& error) = 0;
};

// A browser engine behind WebView: WebKitGTK on the desktop, a fetching one headless.
class WebEngine {
public:
    virtual ~WebEngine() = default;
    // The client is not owned; null detaches it.
    virtual void setClient(WebEngineClient* client) = 0;
    virtual void load(const std::string& url) = 0;
    virtual void loadHTML(const std::string& html, const std::string& baseURL) = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual bool isLoading() const = 0;
    // The address of the page shown or being loaded; "" before any.
    virtual std::string currentURL() const = 0;
    // The loaded page as plain text, for an engine that shows it no other way; "" from an engine
    // that draws its pages itself.
    virtual std::string pageText() const { return {}; }
};

} // namespace platform
