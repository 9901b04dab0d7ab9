/*
 * Each resource the page starts raises resourceCount. Each one that finishes or fails raises
 * resourceCompletedCount and then reports both counts to the delegate, if it still exists.
 */
#include "settings/IMTWebView.h"

std::shared_ptr<IMTWebView> IMTWebView::make(platform::Rect frame) {
    return std::make_shared<IMTWebView>(frame);
}

platform::Value IMTWebView::identifierForResource(const std::string& url) {
    // The base's identifier is dropped; the first resource gets 0, the next 1.
    platform::WebView::identifierForResource(url);
    // The identifier only has to be told apart within one count.
    return resourceCount++;
}

void IMTWebView::resourceDidFinishLoading(const platform::Value& identifier) {
    platform::WebView::resourceDidFinishLoading(identifier);
    resourceEnded();
}

void IMTWebView::resourceDidFailLoading(const platform::Value& identifier, const std::string& error) {
    platform::WebView::resourceDidFailLoading(identifier, error);
    resourceEnded();
}

void IMTWebView::resourceEnded() {
    ++resourceCompletedCount;
    if (auto delegate = progressDelegate_.lock()) {
        delegate->didReceiveResourceNumber(*this, resourceCompletedCount, resourceCount);
    }
}
