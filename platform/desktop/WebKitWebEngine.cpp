/*
 * Wraps a WebKitGTK view as a web engine. Calls from WebView go straight to the view, and the
 * view's signals come back to the client through static callbacks. Navigation and new-window
 * requests are put to the client before WebKit acts on them, and load events become start, finish
 * or failure reports. Each sub-resource load is tracked from start to end, so the client can pair
 * its reports by the identifier it returned.
 */
#include "platform/desktop/WebKitWebEngine.h"

#include "platform/core/Log.h"

namespace platform {
namespace {

WebNavigationType navigationType(WebKitNavigationType type) {
    switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
        return WebNavigationType::linkClicked;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
        return WebNavigationType::formSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
        return WebNavigationType::backForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
        return WebNavigationType::reload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
        return WebNavigationType::formResubmitted;
    // Every other kind, WebKit's "other" included, maps to other.
    default:
        return WebNavigationType::other;
    }
}

} // namespace

// Sinking the floating reference gives the engine a reference of its own, which the destructor
// drops; a parent the host adds holds another.
WebKitWebEngine::WebKitWebEngine() : view_(WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new()))) {
    g_signal_connect(view_, "decide-policy", G_CALLBACK(decidePolicy), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(loadChanged), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(loadFailed), this);
    // Per-resource reports are not offered by every WebKitGTK release; without them the
    // page still loads, only without resource counts.
    if (g_signal_lookup("resource-load-started", WEBKIT_TYPE_WEB_VIEW))
        g_signal_connect(view_, "resource-load-started", G_CALLBACK(resourceStarted), this);
}

WebKitWebEngine::~WebKitWebEngine() {
    // Resources still loading hold our reference and handlers; both go before the view does.
    for (auto& [resource, identifier] : resources_) {
        g_signal_handlers_disconnect_by_data(resource, this);
        g_object_unref(resource);
    }
    // Handlers go before the stop, so nothing the stop reports reaches a client.
    g_signal_handlers_disconnect_by_data(view_, this);
    webkit_web_view_stop_loading(view_);
    g_object_unref(view_);
}

void WebKitWebEngine::load(const std::string& url) {
    webkit_web_view_load_uri(view_, url.c_str());
}

void WebKitWebEngine::loadHTML(const std::string& html, const std::string& baseURL) {
    webkit_web_view_load_html(view_, html.c_str(), baseURL.empty() ? nullptr : baseURL.c_str());
}

std::string WebKitWebEngine::currentURL() const {
    const gchar* uri = webkit_web_view_get_uri(view_);
    return uri ? uri : "";
}

gboolean WebKitWebEngine::decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                       WebKitPolicyDecisionType type, gpointer data) {
    auto* self = static_cast<WebKitWebEngine*>(data);
    // Responses to a navigation are left to WebKit.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    std::string url = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // With no client, every navigation is allowed.
    bool allowed =
        !self->client_ || self->client_->engineShouldNavigate(
                              url, navigationType(webkit_navigation_action_get_navigation_type(action)));
    if (allowed && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
        return FALSE; // WebKit's default: go ahead
    // Reached for a refused navigation and for every new-window request: WebKit is told to drop
    // it, and an allowed new window loads its URL in this view instead.
    webkit_policy_decision_ignore(decision);
    if (allowed)
        self->load(url); // no second window: the page opens here
    return TRUE;
}

void WebKitWebEngine::loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<WebKitWebEngine*>(data);
    if (!self->client_)
        return;
    if (event == WEBKIT_LOAD_STARTED) {
        // Each load starts clean; a failure of the previous one no longer counts.
        self->failed_ = false;
        self->client_->engineDidStartLoad();
    } else if (event == WEBKIT_LOAD_FINISHED && !self->failed_) {
        self->client_->engineDidFinishLoad();
    }
}

gboolean WebKitWebEngine::loadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
    auto* self = static_cast<WebKitWebEngine*>(data);
    // Set even with no client, so a later FINISHED stays quiet.
    self->failed_ = true;
    std::string message = error ? error->message : "load failed";
    log("web view: load failed: " + message);
    if (self->client_)
        self->client_->engineDidFailLoad(message);
    // FALSE leaves WebKit's own handling of the failure in place.
    return FALSE;
}

void WebKitWebEngine::resourceStarted(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest* request,
                                      gpointer data) {
    auto* self = static_cast<WebKitWebEngine*>(data);
    // Resources are tracked only while a client is set; those started without one get no reports.
    if (!self->client_)
        return;
    Value identifier = self->client_->engineResourceStarted(webkit_uri_request_get_uri(request));
    // The map holds a reference until the resource ends, together with the identifier the client
    // gave for it.
    self->resources_[WEBKIT_WEB_RESOURCE(g_object_ref(resource))] = identifier;
    g_signal_connect(resource, "finished", G_CALLBACK(resourceFinished), self);
    g_signal_connect(resource, "failed", G_CALLBACK(resourceFailed), self);
}

void WebKitWebEngine::resourceFinished(WebKitWebResource* resource, gpointer data) {
    static_cast<WebKitWebEngine*>(data)->endResource(resource, nullptr);
}

void WebKitWebEngine::resourceFailed(WebKitWebResource* resource, GError* error, gpointer data) {
    static_cast<WebKitWebEngine*>(data)->endResource(resource, error);
}

void WebKitWebEngine::endResource(WebKitWebResource* resource, const GError* error) {
    auto found = resources_.find(resource);
    if (found == resources_.end())
        return;
    // The identifier is moved out before the entry goes, since erase destroys the map's copy.
    Value identifier = std::move(found->second);
    resources_.erase(found);
    // Only one of finished and failed is reported, because the other handler goes with this
    // disconnect.
    g_signal_handlers_disconnect_by_data(resource, this);
    if (client_) {
        if (error)
            client_->engineResourceFailed(identifier, error->message);
        else
            client_->engineResourceFinished(identifier);
    }
    // The map's reference is dropped last, because the resource is still used above.
    g_object_unref(resource);
}

} // namespace platform
