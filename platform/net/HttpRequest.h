#pragma once

#include <set>
#include <string>
#include <vector>

namespace platform {

// One HTTP request as the app describes it: a GET, or a POST of a multipart form.
struct HttpRequest {
    enum class Method { Get, Post };
    struct Field {
        std::string name;
        std::string value; // UTF-8 text
    };
    struct File {
        std::string name;
        std::string path; // the part's file name is its last component
        std::string contentType;
    };

    // The body cap: a longer reply fails instead of growing memory.
    static constexpr size_t kMaxBodyBytes = 10 * 1024 * 1024;

    Method method = Method::Get;
    std::string url;
    std::vector<Field> fields; // one per name, in the order first set
    std::vector<File> files;
    double timeout = 60; // seconds for the whole exchange; 0 or less: none
    // Media types ("application/json") the reply may carry; empty accepts any.
    std::set<std::string> acceptedContentTypes;
    bool decodeJson = true;

    static HttpRequest get(std::string url);
    static HttpRequest post(std::string url);

    // A second value for a name replaces the first.
    void setField(const std::string& name, std::string value);
    // Null when the form has no such field.
    const std::string* field(const std::string& name) const;
    void addFile(std::string name, std::string path, std::string contentType);
    bool accepts(const std::string& contentTypeHeader) const;
};

} // namespace platform
