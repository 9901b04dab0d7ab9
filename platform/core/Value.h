#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace platform {

// Server replies, user defaults, notification objects and archives share one shape.
using Value = nlohmann::json;

// Reading helpers that behave like the phone's: a text yields its leading number,
// anything unreadable yields 0, and JSON null behaves as a missing key.
long long integerValue(const Value& value);
float floatValue(const Value& value);
double doubleValue(const Value& value);
bool boolValue(const Value& value);

// "%@" of a value: 3 -> "3", 3.5 -> "3.5", a text as is, missing or null -> "".
std::string describe(const Value& value);

// The value under a key of a dictionary; null when absent, when the value is null
// or when the container is not a dictionary.
const Value& objectForKey(const Value& dictionary, std::string_view key);

// The text under a key: "" when missing or null, a number as its decimal text.
std::string textForKey(const Value& dictionary, std::string_view key);

bool isMissing(const Value& value);

} // namespace platform
