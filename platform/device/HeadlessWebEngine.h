#pragma once

#include "platform/core/RunLoop.h"
#include "platform/device/WebEngine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A browser without a screen: fetches the document, then the images, scripts and style
// sheets it references, and reports each as a resource. Enough for tests and the tour;
// it runs no script, and shows a page only as its text (`pageText`).
class HeadlessWebEngine : public WebEngine {
public:
    struct FetchResult {
        bool ok = false;
        std::string body;
        std::string error;
    };
    using FetchDone = std::function<void(FetchResult)>;
    // Calls `done` once, later, on the run loop.
    using Fetch = std::function<void(const std::string& url, FetchDone done)>;

    // Without a fetch function, documents come through the HTTP client.
    explicit HeadlessWebEngine(Fetch fetch = nullptr);
    ~HeadlessWebEngine() override;

    // The addresses of the images, scripts and style sheets of a page, resolved against its
    // address; only http and https ones.
    static std::vector<std::string> subresources(const std::string& html, const std::string& baseURL);
    // The text a reader sees in a page: one line per block, entities decoded, blanks folded, no
    // script or style; the title when the body has no text.
    static std::string readableText(const std::string& html);

    void setClient(WebEngineClient* client) override { client_ = client; }
    void load(const std::string& url) override;
    void loadHTML(const std::string& html, const std::string& baseURL) override;
    void goBack() override;
    void goForward() override;
    void reload() override;
    void stop() override;
    bool canGoBack() const override { return index_ > 0; }
    bool canGoForward() const override { return index_ + 1 < history_.size(); }
    bool isLoading() const override { return loading_; }
    std::string currentURL() const override;
    std::string pageText() const override { return loading_ ? std::string() : readableText(document_); }
    // The document last loaded, for tests and the tour.
    const std::string& document() const { return document_; }

private:
    struct Entry {
        std::string url;
        std::string html; // set for a page given as text
        bool isText = false;
    };
    struct InFlight {
        Value identifier;
        bool done = false;
    };
    void open(const Entry& entry);
    bool navigate(const Entry& entry, WebNavigationType type);
    void begin();
    void documentArrived(unsigned long long generation, std::size_t slot, FetchResult result);
    void startSubresources(const std::string& html, const std::string& baseURL);
    void subresourceArrived(unsigned long long generation, std::size_t slot, FetchResult result);
    std::size_t startResource(const std::string& url);
    void end(const std::string* error);
    void fetch(const std::string& url, unsigned long long generation, std::size_t slot, bool document);

    Fetch fetch_;
    WebEngineClient* client_ = nullptr;
    std::vector<Entry> history_;
    std::size_t index_ = 0;
    bool loading_ = false;
    unsigned long long generation_ = 0;
    std::vector<InFlight> resources_;
    std::size_t outstanding_ = 0;
    std::string document_;
    std::shared_ptr<HeadlessWebEngine*> self_;
};

} // namespace platform
