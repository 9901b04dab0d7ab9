#pragma once

#include "platform/core/Value.h"

#include <curl/curl.h>
#include <string>
#include <utility>
#include <vector>

// What a curl client sees of one exchange with the sandbox.
struct HttpResult {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string contentType;
    std::string body;
    double seconds = 0;

    // The body as JSON; discarded (is_discarded()) when it is not JSON.
    platform::Value json() const;
};

using Fields = std::vector<std::pair<std::string, std::string>>;

// A multipart form post, as the app sends its actions.
HttpResult postForm(const std::string& url, const Fields& fields, long timeoutMs = 5000);
// A post of a raw body under the given content type, with more header lines ("Name: value").
HttpResult postRaw(const std::string& url, const std::string& contentType, const std::string& body,
                   const std::vector<std::string>& headers = {});
HttpResult get(const std::string& url);
