#include "platform/core/Archive.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"

#include <optional>

namespace platform {
namespace {

constexpr std::string_view kMagic = "pelorin-archive ";
constexpr int kVersion = 1;

// Nothing when the bytes are not an archive we can read.
std::optional<Value> parse(std::string_view bytes) {
    auto lineEnd = bytes.find('\n');
    if (!bytes.starts_with(kMagic) || lineEnd == std::string_view::npos)
        return std::nullopt;
    // A later version may change the body, so only our own is read.
    if (bytes.substr(kMagic.size(), lineEnd - kMagic.size()) != std::to_string(kVersion))
        return std::nullopt;
    Value value = JsonReader::read(bytes.substr(lineEnd + 1));
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

} // namespace

std::string Archive::encode(const Value& value) {
    return std::string(kMagic) + std::to_string(kVersion) + "\n" +
           value.dump(-1, ' ', false, Value::error_handler_t::replace) + "\n";
}

Value Archive::decode(std::string_view bytes) {
    return parse(bytes).value_or(Value());
}

bool Archive::write(const Value& value, const std::filesystem::path& path) {
    if (AtomicFile::write(path, encode(value), 0600))
        return true;
    // Archiving nothing is clearing: with no room for the new file, removing the old one still
    // leaves a reader nothing rather than what was meant to go.
    if (!value.is_null())
        return false;
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error)
        return false;
    log("archive: " + path.filename().string() + " removed, as no empty archive could be written");
    return true;
}

Value Archive::read(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return {};
    auto bytes = AtomicFile::read(path);
    auto value = bytes ? parse(*bytes) : std::nullopt;
    if (!value) {
        log("archive: " + path.filename().string() + " is not a readable archive");
        return {};
    }
    return *value;
}

} // namespace platform
