#pragma once

#include "platform/device/WebEngine.h"
#include "platform/device/WebViewDelegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// An in-app browser. Navigation is limited by NavigationPolicy before the delegate is
// asked. Subclasses see each resource of a page through the three resource methods.
// The desktop host shows the engine's own widget at the view's frame; an engine without one
// (headless) has its page's text shown in a label at the top, so a picture shows the page.
class WebView : public View, public WebEngineClient {
public:
    static std::shared_ptr<WebView> make(Rect frame = {});
    // The engine comes from the installed factory unless given.
    explicit WebView(Rect frame = {}, std::shared_ptr<WebEngine> engine = nullptr);
    ~WebView() override;
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    // The desktop host installs WebKitGTK's; headless, pages are fetched by HeadlessWebEngine.
    using EngineFactory = std::function<std::shared_ptr<WebEngine>()>;
    static void setEngineFactory(EngineFactory factory);
    // Hands an http or https address to the system browser; anything else is refused.
    static bool openInSystemBrowser(const std::string& url);

    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }
    void loadRequest(const std::string& url);
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    void goBack() { engine_->goBack(); }
    void goForward() { engine_->goForward(); }
    void reload() { engine_->reload(); }
    void stopLoading() { engine_->stop(); }
    bool canGoBack() const { return engine_->canGoBack(); }
    bool canGoForward() const { return engine_->canGoForward(); }
    bool isLoading() const { return engine_->isLoading(); }
    std::string requestURL() const { return engine_->currentURL(); }
    WebEngine& engine() const { return *engine_; }
    // The page's text as shown for an engine that draws nothing itself; null before any.
    const std::shared_ptr<Label>& pageTextLabel() const { return pageText_; }

    void layoutSubviews() override;

protected:
    // Per-resource callbacks for subclasses. The default identifier is a running number.
    virtual Value identifierForResource(const std::string& url);
    virtual void resourceDidFinishLoading(const Value& /*identifier*/) {}
    virtual void resourceDidFailLoading(const Value& /*identifier*/, const std::string& /*error*/) {}

private:
    bool engineShouldNavigate(const std::string& url, WebNavigationType type) override;
    void engineDidStartLoad() override;
    void engineDidFinishLoad() override;
    void engineDidFailLoad(const std::string& error) override;
    Value engineResourceStarted(const std::string& url) override;
    void engineResourceFinished(const Value& identifier) override;
    void engineResourceFailed(const Value& identifier, const std::string& error) override;

    void showPageText();

    std::shared_ptr<WebEngine> engine_;
    std::shared_ptr<Label> pageText_;
    std::weak_ptr<WebViewDelegate> delegate_;
    long long nextResource_ = 0;
};

} // namespace platform
