#pragma once

#include <initializer_list>
#include <map>
#include <string>

namespace sandbox {

// The fields of one multipart form post, one value per name (the first part wins).
class Form {
public:
    void set(const std::string& name, std::string value);
    bool has(const std::string& name) const;
    // The field's text; "" when it was not sent.
    std::string text(const std::string& name) const;
    // The first of the names that was not sent at all; "" when all were sent.
    std::string firstMissing(std::initializer_list<const char*> names) const;

private:
    std::map<std::string, std::string> fields_;
};

} // namespace sandbox
