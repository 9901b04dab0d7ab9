/*
 * Builds request descriptions and matches a reply's Content-Type header against the accepted media
 * types.
 */
#include "platform/net/HttpRequest.h"

#include "platform/core/Text.h"

#include <algorithm>
#include <cctype>

namespace platform {

HttpRequest HttpRequest::get(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

HttpRequest HttpRequest::post(std::string url) {
    HttpRequest request;
    request.method = Method::Post;
    request.url = std::move(url);
    return request;
}

// Linear search: a replaced field keeps its first position, and only a new name is appended.
void HttpRequest::setField(const std::string& name, std::string value) {
    for (auto& field : fields) {
        if (field.name == name) {
            field.value = std::move(value);
            return;
        }
    }
    fields.push_back({name, std::move(value)});
}

// The pointer points into fields, so a later setField that appends may reallocate and leave it
// dangling.
const std::string* HttpRequest::field(const std::string& name) const {
    for (const auto& field : fields)
        if (field.name == name)
            return &field.value;
    return nullptr;
}

void HttpRequest::addFile(std::string name, std::string path, std::string contentType) {
    files.push_back({std::move(name), std::move(path), std::move(contentType)});
}

namespace {

// "Text/HTML; charset=utf-8" -> "text/html"
std::string mediaType(const std::string& header) {
    // With no ';', find gives npos and substr keeps the whole header.
    std::string type = header.substr(0, header.find(';'));
    auto notBlank = [](unsigned char c) { return !std::isspace(c); };
    type.erase(type.begin(), std::find_if(type.begin(), type.end(), notBlank));
    type.erase(std::find_if(type.rbegin(), type.rend(), notBlank).base(), type.end());
    return Text::asciiLowercase(type);
}

} // namespace

// The header is lowercased but the set entries are not, so an entry with an uppercase letter never
// matches; an empty set accepts even an empty header.
bool HttpRequest::accepts(const std::string& contentTypeHeader) const {
    return acceptedContentTypes.empty() || acceptedContentTypes.count(mediaType(contentTypeHeader)) > 0;
}

} // namespace platform
