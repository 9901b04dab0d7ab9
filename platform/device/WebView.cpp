/*
 * A web view driving a WebEngine and acting as its client: navigation must pass NavigationPolicy
 * and then the delegate, load events go on to the delegate, and resource events go to the
 * protected virtual hooks. After each start, finish or failure it asks the engine for page text
 * and shows it in a label made on first need, which layoutSubviews fits inside an 8-point margin.
 */
#include "platform/device/WebView.h"

#include "platform/core/Log.h"
#include "platform/device/HeadlessWebEngine.h"
#include "platform/device/NavigationPolicy.h"
#include "platform/device/UrlOpener.h"

#include <algorithm>

namespace platform {
namespace {

WebView::EngineFactory& factory() {
    // Empty until setEngineFactory; shared by every view made afterwards.
    static WebView::EngineFactory value;
    return value;
}

} // namespace

std::shared_ptr<WebView> WebView::make(Rect frame) {
    return std::make_shared<WebView>(frame);
}

WebView::WebView(Rect frame, std::shared_ptr<WebEngine> engine) : View(frame), engine_(std::move(engine)) {
    // The engine comes from the argument, else the factory, else HeadlessWebEngine; a factory that
    // returns null also falls back to headless. The client is set last, once engine_ holds its
    // final value.
    if (!engine_ && factory())
        engine_ = factory()();
    if (!engine_)
        engine_ = std::make_shared<HeadlessWebEngine>();
    engine_->setClient(this);
}

WebView::~WebView() {
    // Stopped and detached so the engine cannot call back into a view being destroyed.
    engine_->stop();
    engine_->setClient(nullptr);
}

void WebView::setEngineFactory(EngineFactory value) {
    factory() = std::move(value);
}

bool WebView::openInSystemBrowser(const std::string& url) {
    if (!NavigationPolicy::opensInSystemBrowser(url)) {
        log("web view: only http and https addresses open in the browser");
        return false;
    }
    return UrlOpener::shared()->openURL(url);
}

void WebView::loadRequest(const std::string& url) {
    engine_->load(url);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    engine_->loadHTML(html, baseURL);
}

Value WebView::identifierForResource(const std::string&) {
    // Counts 0, 1, 2 and on over the view's whole life, not per page.
    return nextResource_++;
}

bool WebView::engineShouldNavigate(const std::string& url, WebNavigationType type) {
    if (!NavigationPolicy::allowsNavigation(url)) {
        // The log names only the scheme, such as "javascript:", or says the address is
        // scheme-less.
        log("web view: refused to navigate to a " +
            (NavigationPolicy::scheme(url).empty() ? std::string("scheme-less")
                                                   : NavigationPolicy::scheme(url) + ":") +
            " address");
        return false;
    }
    auto delegate = delegate_.lock();
    // With no live delegate, whatever the policy allows goes ahead.
    return !delegate || delegate->shouldStartLoadWithRequest(*this, url, type);
}

void WebView::engineDidStartLoad() {
    showPageText();
    if (auto delegate = delegate_.lock())
        delegate->didStartLoad(*this);
}

void WebView::engineDidFinishLoad() {
    showPageText();
    if (auto delegate = delegate_.lock())
        delegate->didFinishLoad(*this);
}

void WebView::engineDidFailLoad(const std::string& error) {
    showPageText();
    if (auto delegate = delegate_.lock())
        delegate->didFailLoadWithError(*this, error);
}

void WebView::showPageText() {
    const std::string text = engine_->pageText();
    // No label is made until some text arrives; once made, empty text hides it instead of removing
    // it.
    if (!pageText_ && text.empty())
        return;
    if (!pageText_) {
        pageText_ = Label::make();
        pageText_->setNumberOfLines(0);
        pageText_->setLineBreakMode(LineBreakMode::CharacterWrap);
        pageText_->setFont(Font::systemFont(16));
        pageText_->setTextColor(Color::black());
        addSubview(pageText_);
    }
    pageText_->setText(text);
    pageText_->setHidden(text.empty());
    setNeedsLayout();
}

void WebView::layoutSubviews() {
    if (!pageText_)
        return;
    constexpr double margin = 8;
    // For bounds of 100 by 50 the text area is 84 by 34 and the label is at most 34 high; bounds
    // under 16 points clamp to 0.
    const double width = std::max(0.0, bounds().width() - 2 * margin);
    const double height = std::max(0.0, bounds().height() - 2 * margin);
    const Size fits = pageText_->sizeThatFits({width, height});
    pageText_->setFrame({margin, margin, width, std::min(fits.height, height)});
}

Value WebView::engineResourceStarted(const std::string& url) {
    return identifierForResource(url);
}
void WebView::engineResourceFinished(const Value& identifier) {
    resourceDidFinishLoading(identifier);
}

void WebView::engineResourceFailed(const Value& identifier, const std::string& error) {
    resourceDidFailLoading(identifier, error);
}

} // namespace platform
