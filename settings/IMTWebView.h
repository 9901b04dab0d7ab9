#pragma once

#include "platform/device/WebView.h"
#include "settings/IMTWebViewProgressDelegate.h"

#include <cstdint>
#include <memory>

// A web view that counts the resources of its pages and reports the finished ones against
// the started ones after each end. Whoever shows the progress sets the counts back to 0.
class IMTWebView : public platform::WebView {
public:
    static std::shared_ptr<IMTWebView> make(platform::Rect frame = {});
    using platform::WebView::WebView;

    // Not retained.
    void setProgressDelegate(std::weak_ptr<IMTWebViewProgressDelegate> delegate) {
        progressDelegate_ = std::move(delegate);
    }

    std::int32_t resourceCount = 0;
    std::int32_t resourceCompletedCount = 0;

protected:
    platform::Value identifierForResource(const std::string& url) override;
    void resourceDidFinishLoading(const platform::Value& identifier) override;
    void resourceDidFailLoading(const platform::Value& identifier, const std::string& error) override;

private:
    void resourceEnded();

    std::weak_ptr<IMTWebViewProgressDelegate> progressDelegate_;
};
