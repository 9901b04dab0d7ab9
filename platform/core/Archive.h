#pragma once

#include "platform/core/Value.h"

#include <filesystem>

namespace platform {

// One value per file, in our own archive format (docs/archive-format.md): a header line
// "pelorin-archive 1" and the value as JSON. "Nothing" is archived as JSON null.
class Archive {
public:
    // Replaces the file atomically; a null value archives nothing. False when the write failed
    // (logged) and the old file is left as it was; archiving nothing where no file can be
    // written removes the old one instead, as either reads back as nothing.
    static bool write(const Value& value, const std::filesystem::path& path);
    // The archived value; null when the file is missing, unreadable, not an archive, or
    // holds nothing.
    static Value read(const std::filesystem::path& path);

    // The bytes of an archive and back (resource tables are made with these).
    static std::string encode(const Value& value);
    static Value decode(std::string_view bytes);
};

} // namespace platform
