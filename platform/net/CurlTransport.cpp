/*
 * Runs HTTP requests on a curl multi handle driven by the app's RunLoop: curl's socket callback
 * becomes loop watches on file descriptors and its timer callback becomes a loop timer, and each
 * wake-up calls curl_multi_socket_action and then collects finished transfers. Each request is a
 * Transfer owned in transfers_ under its id, and its easy handle points back to it through
 * CURLOPT_PRIVATE. Completions run on the loop, never inside start, and a cancelled transfer's
 * completion never runs. Bodies are capped at kMaxBodyBytes both by declared length and by the
 * write callback.
 */
#include "platform/net/CurlTransport.h"

#include "platform/core/RunLoop.h"
#include "platform/net/CurlErrorMapping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <curl/curl.h>
#include <filesystem>
#include <mutex>
#include <poll.h>

namespace platform {

// Owns its curl objects; the easy handle is cleaned up before the form and the header list it
// points at are freed.
struct CurlTransport::Transfer {
    TransferId id = 0;
    std::string url;
    CURL* easy = nullptr;
    curl_mime* mime = nullptr;
    curl_slist* headers = nullptr;
    Completion completion;
    HttpResponse response;
    // curl writes its detailed message here, so the buffer must not move while the transfer runs;
    // the unique_ptr in transfers_ keeps its address fixed.
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy)
            curl_easy_cleanup(easy);
        if (mime)
            curl_mime_free(mime);
        if (headers)
            curl_slist_free_all(headers);
    }
};

namespace {

// Passed as CURLMOPT_MAX_HOST_CONNECTIONS; requests past six to one host wait in curl's queue.
constexpr long kMaxConnectionsPerHost = 6;
// Servers commonly close a kept-alive connection after 5 s idle. One that closes it just as a
// request goes out loses that request (curl does not send a form again once its body has
// started), so a connection is reused only while it has been idle for under 3 s: curl compares
// whole seconds idle with this limit, so 2 lets a connection be reused up to 2.999 s.
constexpr long kMaxIdleSecondsForReuse = 2;

// Returning 0 instead of the byte count makes curl end the transfer with CURLE_WRITE_ERROR, which
// errorCodeForCurl reports as DataLengthExceedsMaximum.
size_t onWrite(char* data, size_t size, size_t count, void* userp) {
    auto* body = static_cast<std::string*>(userp);
    size_t bytes = size * count;
    // Stop at the cap before the buffer grows past it; curl then aborts the transfer.
    if (body->size() + bytes > HttpRequest::kMaxBodyBytes)
        return 0;
    body->append(data, bytes);
    return bytes;
}

// The first file part that cannot be read, or "".
std::string unreadableFile(const HttpRequest& request) {
    for (const auto& file : request.files) {
        std::error_code ec;
        // The error_code overload turns a missing path into false instead of an exception; only
        // existence and being a regular file are checked.
        if (!std::filesystem::is_regular_file(file.path, ec))
            return file.path;
    }
    return "";
}

// Hosts reached without the environment's proxy: whatever no_proxy names, and always the
// machine itself. A proxy is for the outside world; loopback (the test fixtures, a local
// stand-in server) must never be sent through one.
const std::string& noProxyList() {
    static const std::string list = [] {
        const char* configured = std::getenv("no_proxy");
        if (!configured || !*configured)
            configured = std::getenv("NO_PROXY");
        std::string hosts = configured && *configured ? std::string(configured) + "," : "";
        return hosts + "localhost,127.0.0.0/8,::1";
    }();
    return list;
}

void globalInit() {
    static std::once_flag once;
    // call_once makes curl's global set-up run once per process even when transports are made on
    // several threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

curl_mime* buildForm(CURL* easy, const HttpRequest& request) {
    curl_mime* mime = curl_mime_init(easy);
    for (const auto& field : request.fields) {
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_name(part, field.name.c_str());
        // The explicit size keeps values with zero bytes whole; file parts are read by curl as the
        // body is sent, named by the last path component, so "/tmp/a/photo.jpg" goes out as
        // "photo.jpg".
        curl_mime_data(part, field.value.data(), field.value.size());
    }
    for (const auto& file : request.files) {
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_name(part, file.name.c_str());
        curl_mime_filedata(part, file.path.c_str());
        curl_mime_filename(part, std::filesystem::path(file.path).filename().c_str());
        curl_mime_type(part, file.contentType.c_str());
    }
    return mime;
}

} // namespace

CurlTransport::CurlTransport(RunLoop& loop) : loop_(loop) {
    globalInit();
    multi_ = curl_multi_init();
    // Both callbacks receive this transport as user data, so it must stay at one address for as
    // long as multi_ lives.
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlTransport::onSocket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlTransport::onTimer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    // Like a phone's URL session: a few connections per host, reused; further requests queue.
    curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, kMaxConnectionsPerHost);
}

CurlTransport::~CurlTransport() {
    // Easy handles leave the multi handle before their Transfers free them; watches and the timer
    // are dropped so the loop cannot call into this object; the multi handle goes last.
    for (auto& [id, transfer] : transfers_)
        curl_multi_remove_handle(multi_, transfer->easy);
    transfers_.clear();
    for (auto& [socket, watchId] : watches_)
        loop_.unwatch(watchId);
    if (timer_)
        timer_->invalidate();
    curl_multi_cleanup(multi_);
}

HttpTransport::TransferId CurlTransport::start(const HttpRequest& request, Completion completion) {
    auto transfer = std::make_unique<Transfer>();
    TransferId id = transfer->id = nextId_++;
    transfer->url = request.url;
    transfer->completion = std::move(completion);
    auto missing = unreadableFile(request);
    if (!missing.empty()) {
        // Stored without an easy handle so fail's posted task can find it and cancel can still
        // remove it; no curl work is started.
        transfers_.emplace(id, std::move(transfer));
        fail(id, {HttpErrorCode::FileDoesNotExist, "cannot read the file " + missing, request.url});
        return id;
    }
    transfer->easy = curl_easy_init();
    configure(*transfer, request);
    // Read before the Transfer is moved into the map.
    CURL* easy = transfer->easy;
    transfers_.emplace(id, std::move(transfer));
    curl_multi_add_handle(multi_, easy);
    return id;
}

void CurlTransport::configure(Transfer& transfer, const HttpRequest& request) {
    CURL* easy = transfer.easy;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    // finishDone reads this pointer back to find the transfer's id.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Only http and https, and redirects are not followed: a 3xx arrives as the response itself.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, noProxyList().c_str());
    curl_easy_setopt(easy, CURLOPT_MAXAGE_CONN, kMaxIdleSecondsForReuse);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Curl reads 0 ms as "never": a positive time-out under a millisecond must still end it.
    long timeoutMs = request.timeout > 0 ? std::max(1L, std::lround(std::ceil(request.timeout * 1000))) : 0;
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(HttpRequest::kMaxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer.response.body);
    // No "Expect: 100-continue" round trip before a larger form.
    transfer.headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
    // Only POST gets a multipart body; any other method goes out as curl's default GET.
    if (request.method == HttpRequest::Method::Post) {
        transfer.mime = buildForm(easy, request);
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, transfer.mime);
    }
}

void CurlTransport::fail(TransferId id, HttpError error) {
    // Reported on a later turn, like every other outcome.
    std::weak_ptr<char> alive = alive_;
    // The weak alive_ copy covers a transport destroyed before the task runs; the id lookup covers
    // a cancel in between.
    loop_.post([this, alive, id, error = std::move(error)] {
        if (alive.expired())
            return;
        auto it = transfers_.find(id);
        if (it == transfers_.end())
            return;
        // The completion is moved out and the entry erased before the call, so the completion may
        // start or cancel transfers freely.
        auto completion = std::move(it->second->completion);
        transfers_.erase(it);
        completion(error);
    });
}

void CurlTransport::cancel(TransferId id) {
    // Unknown or already finished ids are ignored; a cancelled transfer's completion is never
    // called, and erasing it frees its curl handles.
    auto it = transfers_.find(id);
    if (it == transfers_.end())
        return;
    if (it->second->easy)
        curl_multi_remove_handle(multi_, it->second->easy);
    transfers_.erase(it);
}

int CurlTransport::onSocket(void*, int socket, int what, void* self, void*) {
    static_cast<CurlTransport*>(self)->watchSocket(socket, what);
    return 0;
}

void CurlTransport::watchSocket(int socket, int what) {
    // Any earlier watch on this socket is dropped first, so each socket has at most one watch with
    // curl's current wishes.
    auto existing = watches_.find(socket);
    if (existing != watches_.end()) {
        loop_.unwatch(existing->second);
        watches_.erase(existing);
    }
    if (what == CURL_POLL_REMOVE)
        return;
    short events = 0;
    if (what & CURL_POLL_IN)
        events |= POLLIN;
    if (what & CURL_POLL_OUT)
        events |= POLLOUT;
    watches_[socket] = loop_.watch(socket, events, [this](int fd, short revents) {
        int flags = 0;
        // A hang-up is reported as readable so curl reads and finds the end of the stream.
        if (revents & (POLLIN | POLLHUP))
            flags |= CURL_CSELECT_IN;
        if (revents & POLLOUT)
            flags |= CURL_CSELECT_OUT;
        if (revents & (POLLERR | POLLNVAL))
            flags |= CURL_CSELECT_ERR;
        act(fd, flags);
    });
}

int CurlTransport::onTimer(void*, long timeoutMs, void* self) {
    auto* transport = static_cast<CurlTransport*>(self);
    if (transport->timer_)
        transport->timer_->invalidate();
    transport->timer_.reset();
    // A negative time-out means curl wants no timer; 250 ms becomes a 0.25 s loop timer and 0
    // fires on a later turn.
    if (timeoutMs >= 0)
        transport->timer_ = transport->loop_.after(timeoutMs / 1000.0, [transport] {
            // Cleared before act, because act may make curl call onTimer again to set a new timer.
            transport->timer_.reset();
            transport->act(CURL_SOCKET_TIMEOUT, 0);
        });
    return 0;
}

void CurlTransport::act(int socket, int events) {
    int running = 0;
    // The running count is not used; finished transfers are found through curl's info messages
    // instead.
    curl_multi_socket_action(multi_, socket, events, &running);
    finishDone();
}

void CurlTransport::finishDone() {
    // Collect first, call back afterwards: a completion may start or cancel transfers.
    std::vector<std::pair<Completion, Outcome>> done;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        CURLcode code = message->data.result;
        // Removed from the multi handle before the lookup, so the handle leaves curl even when the
        // entry is gone.
        curl_multi_remove_handle(multi_, message->easy_handle);
        auto it = transfers_.find(transfer->id);
        if (it == transfers_.end())
            continue;
        auto owned = std::move(it->second);
        transfers_.erase(it);
        if (code == CURLE_OK) {
            long status = 0;
            char* contentType = nullptr;
            // Any HTTP status, 404 or 500 included, arrives as a response, not as an error.
            curl_easy_getinfo(owned->easy, CURLINFO_RESPONSE_CODE, &status);
            curl_easy_getinfo(owned->easy, CURLINFO_CONTENT_TYPE, &contentType);
            owned->response.status = status;
            owned->response.contentType = contentType ? contentType : "";
            done.emplace_back(std::move(owned->completion), std::move(owned->response));
        } else {
            long osErrno = 0;
            curl_easy_getinfo(owned->easy, CURLINFO_OS_ERRNO, &osErrno);
            // Prefers curl's detailed message and falls back to the generic text for the code.
            std::string text = owned->errorText[0] ? owned->errorText : curl_easy_strerror(code);
            HttpError error{errorCodeForCurl(code, static_cast<int>(osErrno)), text, owned->url};
            done.emplace_back(std::move(owned->completion), std::move(error));
        }
    }
    // Runs only after every message is read and transfers_ is up to date.
    for (auto& [completion, outcome] : done)
        completion(std::move(outcome));
}

} // namespace platform
