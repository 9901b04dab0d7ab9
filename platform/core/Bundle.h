#pragma once

#include "platform/core/Value.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace platform {

// The app's read-only resources (images, sounds, tables) and its info dictionary.
// Resources live in one folder: setResourceRoot(), else $PELORIN_RESOURCES, else the
// source tree's resources/ folder.
class Bundle {
public:
    static Bundle& main();

    Bundle();
    ~Bundle();

    void setResourceRoot(std::filesystem::path root);
    std::filesystem::path resourceRoot() const;

    // "NewServiceOrders", "wav" -> the file, searched at the top of the resource folder
    // first and then in its subfolders. An empty type means the name is the whole file name.
    std::optional<std::filesystem::path> pathForResource(std::string_view name, std::string_view type) const;
    // The best image for the screen: name@2x.png, else name.png ("name.png" works too).
    std::optional<std::filesystem::path> pathForImage(std::string_view name) const;

    // "CFBundleShortVersionString" (the app version) and "CFBundleName"; null for others.
    Value infoValue(std::string_view key) const;
    // Stands in for one of the built-in info values until reset (a test of a screen that shows
    // one); a null value takes the stand-in away.
    void setInfoValue(std::string_view key, Value value);
    void resetInfoValues();

private:
    struct Index;
    std::optional<std::filesystem::path> findFile(const std::string& file) const;

    std::optional<std::filesystem::path> root_;
    // File name -> path, so a lookup does not walk the folder; rebuilt when the folder changes.
    mutable std::mutex mutex_;
    mutable std::unique_ptr<Index> index_;
    Value infoOverrides_ = Value::object();
};

} // namespace platform
