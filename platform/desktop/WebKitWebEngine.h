#pragma once

#include "platform/desktop/NativeWebEngine.h"

#include <map>
#include <webkit/webkit.h>

namespace platform {

// WebView's engine on the desktop: a WebKitGTK view that the host places at the web
// view's frame. Navigations pass through the client (and so the navigation policy);
// pages that ask for a new window load in this one, when allowed.
class WebKitWebEngine : public NativeWebEngine {
public:
    WebKitWebEngine();
    ~WebKitWebEngine() override;
    WebKitWebEngine(const WebKitWebEngine&) = delete;
    WebKitWebEngine& operator=(const WebKitWebEngine&) = delete;

    GtkWidget* widget() const override { return GTK_WIDGET(view_); }

    void setClient(WebEngineClient* client) override { client_ = client; }
    void load(const std::string& url) override;
    void loadHTML(const std::string& html, const std::string& baseURL) override;
    void goBack() override { webkit_web_view_go_back(view_); }
    void goForward() override { webkit_web_view_go_forward(view_); }
    void reload() override { webkit_web_view_reload(view_); }
    void stop() override { webkit_web_view_stop_loading(view_); }
    bool canGoBack() const override { return webkit_web_view_can_go_back(view_); }
    bool canGoForward() const override { return webkit_web_view_can_go_forward(view_); }
    bool isLoading() const override { return webkit_web_view_is_loading(view_); }
    std::string currentURL() const override;

private:
    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
    static void loadChanged(WebKitWebView*, WebKitLoadEvent, gpointer);
    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer);
    static void resourceStarted(WebKitWebView*, WebKitWebResource*, WebKitURIRequest*, gpointer);
    static void resourceFinished(WebKitWebResource*, gpointer);
    static void resourceFailed(WebKitWebResource*, GError*, gpointer);
    void endResource(WebKitWebResource* resource, const GError* error);

    WebKitWebView* view_;
    WebEngineClient* client_ = nullptr;
    bool failed_ = false;
    std::map<WebKitWebResource*, Value> resources_;
};

} // namespace platform
