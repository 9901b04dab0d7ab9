#pragma once

#include "platform/core/Value.h"

#include <cstddef>
#include <filesystem>

namespace platform {

// One value per file, in our own archive format (docs/archive-format.md): a header line
// "pelorin-archive 1" and the value as JSON. "Nothing" is archived as JSON null.
class Archive {
public:
    // Far above anything the app archives (a garment selection is a few KB), and small enough
    // that reading one never stalls the screen that opens it.
    static constexpr std::size_t maxBytes = 1024 * 1024;

    // Replaces the file atomically; a null value archives nothing. False when the write failed
    // or the archive would pass maxBytes (logged) and the old file is left as it was; archiving
    // nothing where no file can be written removes the old one instead, as either reads back as
    // nothing. A folder or anything else that is not a file in the way is moved aside first.
    static bool write(const Value& value, const std::filesystem::path& path);
    // The archived value; null when the file is missing or holds nothing. One that is there but
    // cannot be used (not a file, past maxBytes, not an archive, a later version) reads as null
    // too, and is moved aside to "<file>.corrupt-<UTC time>" and logged, so the next write goes
    // through and nothing of it is lost; while it cannot be moved, no write goes over it. One
    // the system could not read (out of descriptors, no permission, an I/O error) reads as null
    // and stays: no write goes over it until a read of it gets through.
    static Value read(const std::filesystem::path& path);
    // The same for a file the app does not own (a table in the bundle): never moved.
    static Value readResource(const std::filesystem::path& path);

    // The bytes of an archive and back (resource tables are made with these).
    static std::string encode(const Value& value);
    static Value decode(std::string_view bytes);
};

} // namespace platform
