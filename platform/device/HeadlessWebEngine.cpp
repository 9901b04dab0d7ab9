#include "platform/device/HeadlessWebEngine.h"

#include "platform/core/Log.h"
#include "platform/device/NavigationPolicy.h"
#include "platform/net/HttpClient.h"

#include <glib.h>
#include <regex>

namespace platform {
namespace {

HeadlessWebEngine::Fetch httpFetch() {
    return [](const std::string& url, HeadlessWebEngine::FetchDone done) {
        HttpRequest request = HttpRequest::get(url);
        request.decodeJson = false;
        request.timeout = 30;
        auto shared = std::make_shared<HeadlessWebEngine::FetchDone>(std::move(done));
        HttpClient().send(
            std::move(request),
            [shared](const HttpResponse& r) {
                (*shared)({true, r.body, ""});
            },
            [shared](const HttpError& e) {
                (*shared)({false, "", e.description});
            });
    };
}

std::string resolve(const std::string& base, const std::string& reference) {
    GError* error = nullptr;
    gchar* resolved = g_uri_resolve_relative(base.empty() ? nullptr : base.c_str(), reference.c_str(),
                                             G_URI_FLAGS_NONE, &error);
    if (!resolved) {
        g_clear_error(&error);
        return "";
    }
    std::string result(resolved);
    g_free(resolved);
    return result;
}

// Built up rather than replaced in place: GCC 12 at -O3 takes an in-place replace for an
// overlapping copy (a false -Wrestrict).
std::string decodeAmpersands(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (text.compare(at, 5, "&amp;") == 0) {
            result += '&';
            at += 5;
        } else {
            result += text[at++];
        }
    }
    return result;
}

// The value of one attribute of a tag's text, quoted or not.
std::string attribute(const std::string& tag, const char* name) {
    std::regex pattern(std::string("\\s") + name + "\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s>]+))",
                       std::regex::icase);
    std::smatch match;
    if (!std::regex_search(tag, match, pattern))
        return "";
    for (int group : {2, 3, 4})
        if (match[group].matched)
            return match[group].str();
    return "";
}

} // namespace

HeadlessWebEngine::HeadlessWebEngine(Fetch fetch)
    : fetch_(fetch ? std::move(fetch) : httpFetch()), self_(std::make_shared<HeadlessWebEngine*>(this)) {}

HeadlessWebEngine::~HeadlessWebEngine() {
    *self_ = nullptr;
}

std::vector<std::string> HeadlessWebEngine::subresources(const std::string& html,
                                                         const std::string& baseURL) {
    static const std::regex tagPattern("<(img|script|link)\\b[^>]*>", std::regex::icase);
    std::vector<std::string> found;
    for (std::sregex_iterator it(html.begin(), html.end(), tagPattern), end; it != end; ++it) {
        std::string tag = it->str();
        std::string kind = (*it)[1].str();
        std::string reference;
        if (g_ascii_strcasecmp(kind.c_str(), "link") == 0) {
            std::string rel = attribute(tag, "rel");
            if (g_ascii_strcasecmp(rel.c_str(), "stylesheet") == 0)
                reference = attribute(tag, "href");
        } else {
            reference = attribute(tag, "src");
        }
        if (reference.empty())
            continue;
        std::string url = resolve(baseURL, decodeAmpersands(reference));
        if (NavigationPolicy::opensInSystemBrowser(url))
            found.push_back(url);
    }
    return found;
}

std::string HeadlessWebEngine::currentURL() const {
    if (history_.empty())
        return "";
    const Entry& entry = history_[index_];
    return entry.isText && entry.url.empty() ? "about:blank" : entry.url;
}

void HeadlessWebEngine::load(const std::string& url) {
    Entry entry{url, "", false};
    if (!navigate(entry, WebNavigationType::other))
        return;
    if (!history_.empty())
        history_.resize(index_ + 1);
    history_.push_back(entry);
    index_ = history_.size() - 1;
    begin();
}

void HeadlessWebEngine::loadHTML(const std::string& html, const std::string& baseURL) {
    Entry entry{baseURL, html, true};
    if (!navigate(entry, WebNavigationType::other))
        return;
    if (!history_.empty())
        history_.resize(index_ + 1);
    history_.push_back(entry);
    index_ = history_.size() - 1;
    begin();
}

void HeadlessWebEngine::goBack() {
    if (!canGoBack() || !navigate(history_[index_ - 1], WebNavigationType::backForward))
        return;
    --index_;
    begin();
}

void HeadlessWebEngine::goForward() {
    if (!canGoForward() || !navigate(history_[index_ + 1], WebNavigationType::backForward))
        return;
    ++index_;
    begin();
}

void HeadlessWebEngine::reload() {
    if (history_.empty() || !navigate(history_[index_], WebNavigationType::reload))
        return;
    begin();
}

void HeadlessWebEngine::stop() {
    if (!loading_)
        return;
    std::string cancelled = "cancelled";
    end(&cancelled);
}

// A page given as text navigates to its base address, as in WebKit.
bool HeadlessWebEngine::navigate(const Entry& entry, WebNavigationType type) {
    std::string url = entry.isText && entry.url.empty() ? "about:blank" : entry.url;
    if (!client_)
        return NavigationPolicy::allowsNavigation(url);
    return client_->engineShouldNavigate(url, type);
}

void HeadlessWebEngine::begin() {
    if (loading_)
        stop();
    ++generation_;
    loading_ = true;
    resources_.clear();
    outstanding_ = 0;
    document_.clear();
    if (client_)
        client_->engineDidStartLoad();
    const Entry entry = history_[index_];
    if (entry.isText) {
        document_ = entry.html;
        startSubresources(entry.html, entry.url);
        return;
    }
    if (NavigationPolicy::scheme(entry.url) == "about")
        return end(nullptr);
    std::size_t slot = startResource(entry.url);
    fetch(entry.url, generation_, slot, true);
}

std::size_t HeadlessWebEngine::startResource(const std::string& url) {
    resources_.push_back({client_ ? client_->engineResourceStarted(url) : Value(), false});
    ++outstanding_;
    return resources_.size() - 1;
}

void HeadlessWebEngine::fetch(const std::string& url, unsigned long long generation, std::size_t slot,
                              bool document) {
    std::weak_ptr<HeadlessWebEngine*> self = self_;
    fetch_(url, [self, generation, slot, document](FetchResult result) {
        auto alive = self.lock();
        if (!alive || !*alive || (*alive)->generation_ != generation)
            return; // stopped, replaced or gone: the answer is stale
        if (document)
            (*alive)->documentArrived(generation, slot, std::move(result));
        else
            (*alive)->subresourceArrived(generation, slot, std::move(result));
    });
}

void HeadlessWebEngine::documentArrived(unsigned long long, std::size_t slot, FetchResult result) {
    resources_[slot].done = true;
    --outstanding_;
    if (!result.ok) {
        if (client_)
            client_->engineResourceFailed(resources_[slot].identifier, result.error);
        return end(&result.error);
    }
    if (client_)
        client_->engineResourceFinished(resources_[slot].identifier);
    document_ = result.body;
    startSubresources(document_, history_[index_].url);
}

void HeadlessWebEngine::startSubresources(const std::string& html, const std::string& baseURL) {
    auto urls = subresources(html, baseURL);
    if (urls.empty())
        return end(nullptr);
    std::vector<std::size_t> slots;
    for (const auto& url : urls)
        slots.push_back(startResource(url));
    for (std::size_t i = 0; i < urls.size(); ++i)
        fetch(urls[i], generation_, slots[i], false);
}

void HeadlessWebEngine::subresourceArrived(unsigned long long, std::size_t slot, FetchResult result) {
    resources_[slot].done = true;
    --outstanding_;
    if (client_) {
        if (result.ok)
            client_->engineResourceFinished(resources_[slot].identifier);
        else
            client_->engineResourceFailed(resources_[slot].identifier, result.error);
    }
    // A missing image does not fail the page.
    if (outstanding_ == 0)
        end(nullptr);
}

void HeadlessWebEngine::end(const std::string* error) {
    ++generation_;
    loading_ = false;
    // Whatever is still on its way counts as failed, so resource counts always balance.
    for (auto& resource : resources_)
        if (!resource.done) {
            resource.done = true;
            if (client_)
                client_->engineResourceFailed(resource.identifier, "cancelled");
        }
    outstanding_ = 0;
    if (!client_)
        return;
    if (error) {
        log("web view: load failed: " + *error);
        client_->engineDidFailLoad(*error);
    } else {
        client_->engineDidFinishLoad();
    }
}

} // namespace platform
