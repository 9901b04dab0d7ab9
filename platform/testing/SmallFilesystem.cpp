/*
 * Mounts a size-limited tmpfs on a fresh temporary folder and lets a test fill it, free it again,
 * or remount it read-only. A failing constructor leaves its reason in why_. The destructor
 * detaches the mount and removes the folder.
 */
#include "platform/testing/SmallFilesystem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

namespace platform::testing {
namespace {

constexpr const char* fillerName = ".filler";

// The mode=0700 option leaves the mount's root to its owner alone.
std::string options(std::size_t bytes) {
    return "size=" + std::to_string(bytes) + ",mode=0700";
}

} // namespace

SmallFilesystem::SmallFilesystem(std::size_t bytes) : bytes_(bytes) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pelorin-disk-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        why_ = std::string("cannot create a folder to mount on: ") + std::strerror(errno);
        return;
    }
    path_ = pattern;
    // Needs the right to mount; on failure the empty folder stays and the destructor removes it.
    if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options(bytes_).c_str()) != 0) {
        why_ = std::string("cannot mount a small tmpfs (") + std::strerror(errno) +
               "); this case needs the right to mount, as root has";
        return;
    }
    mounted_ = true;
}

SmallFilesystem::~SmallFilesystem() {
    // A lazy detach, so files still open there do not block the unmount.
    if (mounted_)
        ::umount2(path_.c_str(), MNT_DETACH);
    if (!path_.empty())
        ::rmdir(path_.c_str());
}

bool SmallFilesystem::fill() {
    int fd = ::open((path_ + "/" + fillerName).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Pages first, then single bytes for what is left of the last one.
    std::string page(4096, 'f');
    // Each size writes until a write fails; the single bytes take the part of the last page that
    // full pages cannot.
    for (std::size_t size : {page.size(), std::size_t{1}}) {
        while (::write(fd, page.data(), size) > 0) {
        }
    }
    // errno comes from the last failed write; the result is true only when space ran out.
    bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

void SmallFilesystem::freeUp() {
    ::unlink((path_ + "/" + fillerName).c_str());
}

bool SmallFilesystem::setReadOnly(bool readOnly) {
    // The remount repeats the size option and flags, adding MS_RDONLY only when asked.
    unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
    return ::mount("tmpfs", path_.c_str(), "tmpfs", flags, options(bytes_).c_str()) == 0;
}

} // namespace platform::testing
