/*
 * Acts as a browser with no display: it keeps back/forward history, fetches a page over HTTP or
 * takes given HTML, then fetches the images, scripts and style sheets that page names, reporting
 * each step to an optional client. Every load carries a `generation_` number that begin and end
 * both raise, so fetch answers from a stopped or replaced load are ignored. `self_` is nulled in
 * the destructor so late answers find no engine. A load ends when the document fetch fails, when
 * every subresource has answered, or on stop(). readableText separately reduces HTML to plain
 * lines.
 */
#include "platform/device/HeadlessWebEngine.h"

#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/device/NavigationPolicy.h"
#include "platform/net/HttpClient.h"

#include <algorithm>
#include <glib.h>
#include <map>

namespace platform {
namespace {

// The default fetch is a 30-second GET that keeps the body as raw text rather than decoded JSON.
// The completion is moved into a shared_ptr so the success lambda and the error lambda can both
// call the same one.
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

// An empty base is passed to GLib as no base, so the reference must then be absolute. Any
// reference GLib cannot resolve gives an empty string.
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
    // Only "&amp;" is decoded, since attribute values carry it in query strings:
    // "a.png?x=1&amp;y=2" becomes "a.png?x=1&y=2".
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

bool isBlank(char c) {
    // The whitespace characters HTML itself uses. Vertical tab is not among them, so it is kept as
    // text.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Reads the attributes of a tag from `at` (just past its name) to its closing '>', quoted
// values or not, and leaves `at` past it. The first of a repeated name wins, as in browsers.
// A plain scan on purpose: std::regex recurses per character and overflows the stack on a
// long attribute such as an inline data: picture.
std::map<std::string, std::string> readAttributes(const std::string& html, std::size_t& at) {
    std::map<std::string, std::string> attributes;
    // '/' is skipped like a blank, so in "<img src=a />" the slash is not taken as an attribute
    // name and the scan stops at '>'.
    auto skipBlanks = [&] {
        while (at < html.size() && (isBlank(html[at]) || html[at] == '/'))
            ++at;
    };
    for (skipBlanks(); at < html.size() && html[at] != '>'; skipBlanks()) {
        std::size_t nameStart = at;
        while (at < html.size() && !isBlank(html[at]) && html[at] != '=' && html[at] != '>' &&
               html[at] != '/')
            ++at;
        // Names are lowercased, so "SRC" and "src" become one key.
        std::string name = Text::asciiLowercase(std::string_view(html).substr(nameStart, at - nameStart));
        while (at < html.size() && isBlank(html[at]))
            ++at;
        std::string value;
        if (at < html.size() && html[at] == '=') {
            ++at;
            while (at < html.size() && isBlank(html[at]))
                ++at;
            std::size_t valueStart = at;
            if (at < html.size() && (html[at] == '"' || html[at] == '\'')) {
                char quote = html[at];
                // An unclosed quote takes the rest of the document as the value and leaves `at` at
                // the end.
                std::size_t close = html.find(quote, at + 1);
                close = close == std::string::npos ? html.size() : close;
                value = html.substr(at + 1, close - at - 1);
                at = std::min(close + 1, html.size());
            } else {
                // An unquoted value stops at a blank or '>', so "<a href=x>" gives "x".
                while (at < html.size() && !isBlank(html[at]) && html[at] != '>')
                    ++at;
                value = html.substr(valueStart, at - valueStart);
            }
        }
        // A value with no name, such as a stray "=x", is read past and dropped.
        if (!name.empty())
            attributes.emplace(std::move(name), std::move(value));
    }
    // Steps over the closing '>' when one was found; at the end of the text there is none.
    if (at < html.size())
        ++at;
    return attributes;
}

// The reference a tag loads, if it is an image, a script or a style sheet.
std::string loadedReference(const std::string& tag, const std::map<std::string, std::string>& attributes) {
    auto value = [&](const char* name) {
        auto found = attributes.find(name);
        return found == attributes.end() ? std::string() : found->second;
    };
    // Only these three tags load anything. A link counts only when its rel is "stylesheet" in any
    // letter case, so "<link rel=icon href=...>" loads nothing.
    if (tag == "img" || tag == "script")
        return value("src");
    if (tag == "link" && Text::asciiLowercase(value("rel")) == "stylesheet")
        return value("href");
    return "";
}

bool isBlockTag(const std::string& tag) {
    // These tags break a line of readable text. readableText does not check `closing` for them, so
    // "</p>" breaks a line just as "<p>" does.
    static const char* const blocks[] = {
        "address", "article", "aside", "blockquote", "br",    "dd", "div",    "dl", "dt", "footer", "form",
        "h1",      "h2",      "h3",    "h4",         "h5",    "h6", "header", "hr", "li", "main",   "nav",
        "ol",      "p",       "pre",   "section",    "table", "td", "th",     "tr", "ul"};
    return std::find(std::begin(blocks), std::end(blocks), tag) != std::end(blocks);
}

void appendUtf8(std::string& out, unsigned long code) {
    // g_unichar_to_utf8 writes at most six bytes, so eight is enough.
    gchar buffer[8];
    const gint length = g_unichar_to_utf8(static_cast<gunichar>(code), buffer);
    out.append(buffer, static_cast<std::size_t>(length));
}

// The entities a page's text commonly carries; anything else stays as written.
std::string decodeEntities(const std::string& text) {
    static const std::map<std::string, std::string> named = {{"amp", "&"},   {"lt", "<"},   {"gt", ">"},
                                                             {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        // An entity is at most ten characters from '&' to ';'. A '&' with no ';' within reach is
        // copied as text, so "AT&T rocks" is left alone.
        const std::size_t semicolon = text[at] == '&' ? text.find(';', at) : std::string::npos;
        if (semicolon == std::string::npos || semicolon - at > 10) {
            result += text[at++];
            continue;
        }
        const std::string name = text.substr(at + 1, semicolon - at - 1);
        if (auto found = named.find(name); found != named.end()) {
            result += found->second;
        } else if (name.size() > 1 && name[0] == '#') {
            // "&#65;" and "&#x41;" both give "A". The digits are checked before stoul, and the
            // ten-character limit allows at most eight hex or eight decimal digits, so the
            // conversion cannot throw.
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string digits = name.substr(hex ? 2 : 1);
            const bool valid = !digits.empty() && std::all_of(digits.begin(), digits.end(), [hex](char c) {
                return hex ? g_ascii_isxdigit(c) : g_ascii_isdigit(c);
            });
            const unsigned long code = valid ? std::stoul(digits, nullptr, hex ? 16 : 10) : 0;
            // Zero, a bad digit, or a value above the last Unicode code point leaves the '&' as
            // text, and the scan resumes at the next character.
            if (!valid || code == 0 || code > 0x10FFFF) {
                result += text[at++];
                continue;
            }
            appendUtf8(result, code);
        } else {
            result += text[at++];
            continue;
        }
        at = semicolon + 1;
    }
    return result;
}

// One line per block, each with its blanks folded and trimmed; empty lines dropped.
std::string foldLines(const std::string& text) {
    // A blank is added only after a non-blank and trailing blanks are trimmed at each line end.
    // For example, " a \t b \n\n c " gives "a b\nc": the tab merges with the space, and the empty
    // middle line is dropped.
    std::string result, line;
    auto endLine = [&] {
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        if (!line.empty())
            result += (result.empty() ? "" : "\n") + line;
        line.clear();
    };
    for (char c : text) {
        if (c == '\n') {
            endLine();
        } else if (isBlank(c)) {
            if (!line.empty() && line.back() != ' ')
                line += ' ';
        } else {
            line += c;
        }
    }
    endLine();
    return result;
}

} // namespace

HeadlessWebEngine::HeadlessWebEngine(Fetch fetch)
    : fetch_(fetch ? std::move(fetch) : httpFetch()), self_(std::make_shared<HeadlessWebEngine*>(this)) {}

HeadlessWebEngine::~HeadlessWebEngine() {
    *self_ = nullptr;
}

std::string HeadlessWebEngine::readableText(const std::string& html) {
    // Tags, comment ends and script ends are matched in the lowercased copy, while text is taken
    // from the original. ASCII lowercasing keeps every position the same in both.
    const std::string lower = Text::asciiLowercase(html);
    std::string title, body;
    bool inTitle = false;
    for (std::size_t at = 0; at < html.size();) {
        if (html[at] != '<') {
            const std::size_t next = std::min(html.find('<', at), html.size());
            std::string chunk = html.substr(at, next - at);
            // Line ends in the source are blanks; lines come from the blocks.
            std::replace(chunk.begin(), chunk.end(), '\n', ' ');
            (inTitle ? title : body) += chunk;
            at = next;
            continue;
        }
        // A comment is skipped whole; an unclosed one hides the rest of the page.
        if (lower.compare(at, 4, "<!--") == 0) {
            const std::size_t end = lower.find("-->", at + 4);
            at = end == std::string::npos ? html.size() : end + 3;
            continue;
        }
        std::size_t nameStart = at + 1;
        // For "</p>" and "<!DOCTYPE html>", the name starts one character later.
        const bool closing = nameStart < html.size() && html[nameStart] == '/';
        if (closing || (nameStart < html.size() && html[nameStart] == '!'))
            ++nameStart;
        std::size_t nameEnd = nameStart;
        while (nameEnd < html.size() && g_ascii_isalnum(html[nameEnd]))
            ++nameEnd;
        // A '<' with no name after it, as in "a < b", is text. "<!" is the exception: it is
        // treated as a nameless tag, and its attributes are skipped.
        if (nameEnd == nameStart && html[nameStart - 1] != '!') {
            (inTitle ? title : body) += '<'; // a lone '<' is text
            ++at;
            continue;
        }
        const std::string tag = lower.substr(nameStart, nameEnd - nameStart);
        at = nameEnd;
        readAttributes(html, at);
        // Script and style bodies are skipped through their closing tag, so their code never shows
        // as text. If the closing tag is missing, the rest of the page is hidden.
        if (!closing && (tag == "script" || tag == "style")) {
            const std::size_t end = lower.find("</" + tag, at);
            at = end == std::string::npos ? html.size() : lower.find('>', end);
            at = at == std::string::npos ? html.size() : at + 1;
        } else if (tag == "title") {
            inTitle = !closing;
        } else if (isBlockTag(tag)) {
            body += '\n';
        }
    }
    std::string text = foldLines(decodeEntities(body));
    // Entities are decoded before folding, so "&nbsp;" becomes a blank that folding can merge. The
    // title is used only when the body yields no text.
    return text.empty() ? foldLines(decodeEntities(title)) : text;
}

std::vector<std::string> HeadlessWebEngine::subresources(const std::string& html,
                                                         const std::string& baseURL) {
    std::vector<std::string> found;
    // Each '<' is examined once. A closing tag like "</img>" has an empty name and is passed over,
    // and other tags leave `at` just after their name so the next search continues from there.
    // Addresses are kept in document order, duplicates included, and only when NavigationPolicy
    // would open them in the system browser.
    for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at)) {
        std::size_t nameStart = ++at;
        while (at < html.size() && g_ascii_isalnum(html[at]))
            ++at;
        std::string tag = Text::asciiLowercase(std::string_view(html).substr(nameStart, at - nameStart));
        if (tag != "img" && tag != "script" && tag != "link")
            continue;
        std::string reference = loadedReference(tag, readAttributes(html, at));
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
    // HTML given with no base address reports "about:blank", as navigate does.
    return entry.isText && entry.url.empty() ? "about:blank" : entry.url;
}

void HeadlessWebEngine::load(const std::string& url) {
    open({url, "", false});
}

void HeadlessWebEngine::loadHTML(const std::string& html, const std::string& baseURL) {
    open({baseURL, html, true});
}

// A new page drops the pages one could go forward to, as in a browser.
void HeadlessWebEngine::open(const Entry& entry) {
    // A refused navigation leaves both the history and any current load untouched.
    if (!navigate(entry, WebNavigationType::other))
        return;
    // The truncation comes before the push; with an empty history there is nothing to truncate and
    // index_ means nothing yet.
    if (!history_.empty())
        history_.resize(index_ + 1);
    history_.push_back(entry);
    index_ = history_.size() - 1;
    begin();
}

void HeadlessWebEngine::goBack() {
    // index_ moves only after the navigation is allowed. Back and forward keep the whole history.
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
    // Stopping an idle engine does nothing. Otherwise pending resources are reported failed, and
    // the load fails with "cancelled".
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
    // A running load is stopped first, so its client sees that load fail before this one starts.
    if (loading_)
        stop();
    ++generation_;
    loading_ = true;
    resources_.clear();
    outstanding_ = 0;
    document_.clear();
    if (client_)
        client_->engineDidStartLoad();
    // HTML given as text needs no document fetch; its subresources resolve against its base
    // address.
    const Entry entry = history_[index_];
    if (entry.isText) {
        document_ = entry.html;
        startSubresources(entry.html, entry.url);
        return;
    }
    // An "about:" address finishes at once, with nothing fetched.
    if (NavigationPolicy::scheme(entry.url) == "about")
        return end(nullptr);
    std::size_t slot = startResource(entry.url);
    fetch(entry.url, generation_, slot, true);
}

std::size_t HeadlessWebEngine::startResource(const std::string& url) {
    // A resource's slot is its index in resources_. The client's identifier is stored there for
    // the later finished or failed report.
    resources_.push_back({client_ ? client_->engineResourceStarted(url) : Value(), false});
    ++outstanding_;
    return resources_.size() - 1;
}

void HeadlessWebEngine::fetch(const std::string& url, unsigned long long generation, std::size_t slot,
                              bool document) {
    std::weak_ptr<HeadlessWebEngine*> self = self_;
    // The answer is checked against the generation captured when the fetch started, so an answer
    // arriving after end() or another begin() is ignored.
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
    // If the document fetch fails, the whole load fails with the fetch's error. On success, the
    // body becomes the document and its subresources resolve against the current entry's address.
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
    // Every slot is created before any fetch starts. That way outstanding_ already counts all of
    // them, and a fetch that answers at once cannot bring it to zero and end the load while later
    // resources are still to be added.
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
    // Raising the generation here makes every answer still in flight stale, so none can touch
    // resources_ after the load has ended.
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
