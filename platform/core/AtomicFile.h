#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

// Whole-file replacement that a crash cannot tear: the bytes go to a temporary file in the
// same folder, are flushed to disk, and the temporary file is renamed over the target; the
// folder is flushed too, so the rename itself survives a power cut. Readers see the old file
// or the new one, never a mix.
class AtomicFile {
public:
    // Temporary files that a killed earlier writer left are removed first.
    static bool write(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0600);
    // The whole file, or nothing when it is missing, not a regular file, larger than maxBytes
    // (told from its size, before reading), or a read fails (errorText says why).
    static std::optional<std::string> read(const std::filesystem::path& path,
                                           std::string* errorText = nullptr, std::size_t maxBytes = SIZE_MAX);
    // The same, telling why there is nothing, for every store alike. Nothing at the path at all
    // is `missing`. What is there but will not become a readable regular file by waiting (a
    // link to nowhere, a loop of links, a folder, a pipe, a socket, past maxBytes) is damage a
    // reader sets aside. Only a read the system may answer next time (out of descriptors, no
    // permission, an I/O error) is `couldNotRead`, and stays.
    struct Reading {
        std::optional<std::string> bytes;
        std::string problem;
        bool couldNotRead = false;
        bool missing = false;
    };
    static Reading readWhole(const std::filesystem::path& path, std::size_t maxBytes = SIZE_MAX);
    // Moves a file that cannot be used out of the way, to "<file>.corrupt-<UTC time>" (with a
    // number added when that is taken), so that writing anew loses nothing. The new name, or
    // nothing when the move failed (errorText says why).
    static std::optional<std::filesystem::path> setAside(const std::filesystem::path& path,
                                                         std::string* errorText = nullptr);
    // Temporary files are named "<file>.tmp-XXXXXX"; this removes those a killed writer left.
    static void removeLeftovers(const std::filesystem::path& path);

    // Called after each chunk reaches the temporary file; crash tests stop a writer there.
    using ChunkHook = std::function<void(std::size_t bytesWritten)>;
    static void setChunkHookForTesting(ChunkHook hook);
    // Called before each read with the file's path; a non-zero errno makes opening the file fail
    // with it, as the system would (tests stand in for EMFILE or EIO, which root never meets at will).
    using ReadFault = std::function<int(const std::filesystem::path&)>;
    static void setReadFaultForTesting(ReadFault fault);
};

} // namespace platform
