/*
 * Keeps one process-wide version string in a function-local static; current returns it as text,
 * number converts it through Value, set replaces it.
 */
#include "platform/ui/SystemVersion.h"

#include "platform/core/Value.h"

namespace platform {

namespace {
std::string& stored() {
    static std::string version = "8.0";
    return version;
}
} // namespace

std::string SystemVersion::current() {
    return stored();
}

double SystemVersion::number() {
    return doubleValue(Value(stored()));
}

void SystemVersion::set(std::string version) {
    stored() = std::move(version);
}

} // namespace platform
