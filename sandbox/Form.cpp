/*
 * Holds a form's fields by name; firstMissing checks that required fields are present, and text
 * reads a field, giving "" for an absent one.
 */
#include "sandbox/Form.h"

namespace sandbox {

void Form::set(const std::string& name, std::string value) {
    // emplace leaves an existing entry alone, so a later part with the same name is dropped.
    fields_.emplace(name, std::move(value));
}

bool Form::has(const std::string& name) const {
    return fields_.count(name) != 0;
}

std::string Form::text(const std::string& name) const {
    auto found = fields_.find(name);
    return found == fields_.end() ? std::string() : found->second;
}

std::string Form::firstMissing(std::initializer_list<const char*> names) const {
    for (const char* name : names) {
        if (!has(name)) {
            return name;
        }
    }
    return {};
}

} // namespace sandbox
