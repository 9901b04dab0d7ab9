#include "platform/core/Archive.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"

#include <optional>
#include <set>

namespace platform {
namespace {

constexpr std::string_view kMagic = "pelorin-archive ";
constexpr int kVersion = 1;

// Nothing when the bytes are not an archive we can read; `problem` says why.
std::optional<Value> parse(std::string_view bytes, std::string* problem = nullptr) {
    auto fail = [problem](const char* why) -> std::optional<Value> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    auto lineEnd = bytes.find('\n');
    if (!bytes.starts_with(kMagic) || lineEnd == std::string_view::npos)
        return fail("not an archive");
    // A later version may change the body, so only our own is read.
    if (bytes.substr(kMagic.size(), lineEnd - kMagic.size()) != std::to_string(kVersion))
        return fail("another version");
    Value value = JsonReader::read(bytes.substr(lineEnd + 1));
    if (value.is_discarded())
        return fail("a damaged body");
    return value;
}

// Archives found unusable that could not be moved aside: never written over.
std::set<std::filesystem::path>& unusableInPlace() {
    static std::set<std::filesystem::path> paths;
    return paths;
}

// Archives the system could not read in this run: left as they are and never written over
// until a read gets through.
std::set<std::filesystem::path>& unread() {
    static std::set<std::filesystem::path> paths;
    return paths;
}

std::optional<Value> readFile(const AtomicFile::Reading& reading, std::string& problem) {
    problem = reading.problem;
    return reading.bytes ? parse(*reading.bytes, &problem) : std::nullopt;
}

bool moveAside(const std::filesystem::path& path, const std::string& problem) {
    std::string name = path.filename().string();
    std::string error;
    if (auto aside = AtomicFile::setAside(path, &error)) {
        unusableInPlace().erase(path);
        log("archive: " + name + " is unusable (" + problem + "); kept as " + aside->filename().string());
        return true;
    }
    unusableInPlace().insert(path);
    log("archive: " + name + " is unusable (" + problem + ") and could not be moved (" + error +
        "), so nothing is written over it");
    return false;
}

// Something other than a file where the archive goes (a folder would fail every rename).
bool clearTheWay(const std::filesystem::path& path) {
    std::error_code error;
    auto type = std::filesystem::symlink_status(path, error).type();
    // Gone since, as a person may clear it: nothing left to keep.
    if (type == std::filesystem::file_type::not_found)
        unusableInPlace().erase(path);
    bool inTheWay = type != std::filesystem::file_type::not_found &&
                    type != std::filesystem::file_type::regular &&
                    type != std::filesystem::file_type::symlink;
    if (inTheWay || unusableInPlace().contains(path))
        return moveAside(path, inTheWay ? "not a regular file" : "left from an earlier read");
    return true;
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
    if (unread().contains(path)) {
        log("archive: " + path.filename().string() +
            " not written: it could not be read, so nothing goes over it");
        return false;
    }
    if (!clearTheWay(path))
        return false;
    std::string bytes = encode(value);
    // What could not be read back would be lost all the same.
    if (bytes.size() > maxBytes) {
        log("archive: " + path.filename().string() + " not written: " + std::to_string(bytes.size()) +
            " bytes, past the bound of " + std::to_string(maxBytes));
        return false;
    }
    if (AtomicFile::write(path, bytes, 0600))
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
    auto reading = AtomicFile::readWhole(path, maxBytes);
    if (reading.missing) {
        // Gone: nothing left that a save could go over.
        unread().erase(path);
        unusableInPlace().erase(path);
        return {};
    }
    std::string problem;
    auto value = readFile(reading, problem);
    if (reading.couldNotRead) {
        unread().insert(path);
        log("archive: " + path.filename().string() + " could not be read (" + problem + "); left as it is");
        return {};
    }
    unread().erase(path);
    if (value) {
        // Put right since it could not be moved: nothing unusable stands in its place now.
        unusableInPlace().erase(path);
        return *value;
    }
    moveAside(path, problem);
    return {};
}

Value Archive::readResource(const std::filesystem::path& path) {
    auto reading = AtomicFile::readWhole(path, maxBytes);
    if (reading.missing)
        return {};
    std::string problem;
    if (auto value = readFile(reading, problem))
        return *value;
    log("archive: " + path.filename().string() + " is not a readable archive (" + problem + ")");
    return {};
}

} // namespace platform
