#pragma once

#include <cstddef>
#include <string>

namespace platform::testing {

// A filesystem of a few pages (tmpfs) on a fresh folder, for saves that meet a full or a
// read-only disk, which even root cannot write past. Mounting takes the right to mount; where
// it is missing, available() is false and why() tells the test what to say as it skips.
class SmallFilesystem {
public:
    explicit SmallFilesystem(std::size_t bytes = 512 * 1024);
    ~SmallFilesystem();
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    bool available() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::string& path() const { return path_; }

    // Takes every free byte with a filler file; true once a write has met "no space left".
    bool fill();
    // Gives the filler's bytes back.
    void freeUp();
    bool setReadOnly(bool readOnly);

private:
    std::string path_;
    std::string why_;
    bool mounted_ = false;
    std::size_t bytes_;
};

} // namespace platform::testing
