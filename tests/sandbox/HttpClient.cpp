/*
 * Wraps curl's easy interface so each call performs one blocking exchange and returns what the
 * client saw: curl's code, the HTTP status, the content type, the body and the total time.
 * makeEasy sets up a handle whose received body is written into the caller's HttpResult. postForm,
 * postRaw and get each add their own request parts, then share perform to fill in the rest of the
 * result.
 */
#include "HttpClient.h"

#include <memory>

namespace {

// curl's write callback. It appends each block to the target string and returns the full size;
// returning less would make curl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

Easy makeEasy(const std::string& url, long timeoutMs, HttpResult& result) {
    // A function-local static runs curl_global_init once, and C++ makes that first run
    // thread-safe, which matters when the race tests post from two threads.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    Easy easy(curl_easy_init(), curl_easy_cleanup);
    curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT_MS, timeoutMs);
    // Without signals, curl's time-outs still work in threads other than the main one.
    curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, collect);
    // The body goes straight into result.body, so result must outlive the transfer, as it does in
    // every caller.
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &result.body);
    return easy;
}

void perform(CURL* easy, HttpResult& result) {
    result.code = curl_easy_perform(easy);
    // The status stays 0 when no response arrived, for example after a time-out.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
    char* type = nullptr;
    // The content type is left empty when the reply has no Content-Type header.
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type != nullptr) {
        result.contentType = type;
    }
    curl_easy_getinfo(easy, CURLINFO_TOTAL_TIME, &result.seconds);
}

} // namespace

platform::Value HttpResult::json() const {
    return platform::Value::parse(body, nullptr, false);
}

HttpResult postForm(const std::string& url, const Fields& fields, long timeoutMs) {
    HttpResult result;
    Easy easy = makeEasy(url, timeoutMs, result);
    // Declared after easy, so the mime is freed before the handle that uses it.
    std::unique_ptr<curl_mime, decltype(&curl_mime_free)> mime(curl_mime_init(easy.get()), curl_mime_free);
    for (const auto& [name, value] : fields) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_name(part, name.c_str());
        // curl_mime_data copies the bytes, and the explicit size keeps values that contain any
        // byte, including multibyte text, intact.
        curl_mime_data(part, value.data(), value.size());
    }
    curl_easy_setopt(easy.get(), CURLOPT_MIMEPOST, mime.get());
    perform(easy.get(), result);
    return result;
}

HttpResult postRaw(const std::string& url, const std::string& contentType, const std::string& body,
                   const std::vector<std::string>& headers) {
    HttpResult result;
    Easy easy = makeEasy(url, 5000, result);
    const std::string header = "Content-Type: " + contentType;
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> list(
        curl_slist_append(nullptr, header.c_str()), curl_slist_free_all);
    for (const std::string& more : headers) {
        // The list is released for the append and taken back, so the unique_ptr always owns the
        // head that curl_slist_append returned.
        list.reset(curl_slist_append(list.release(), more.c_str()));
    }
    curl_easy_setopt(easy.get(), CURLOPT_HTTPHEADER, list.get());
    // CURLOPT_POSTFIELDS does not copy the body, which stays alive through perform as the caller's
    // argument; the explicit size sends it byte for byte.
    curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    perform(easy.get(), result);
    return result;
}

HttpResult get(const std::string& url) {
    HttpResult result;
    Easy easy = makeEasy(url, 5000, result);
    perform(easy.get(), result);
    return result;
}
