/*
 * Gives one test a fresh app root: a new temporary folder made by mkdtemp and handed to
 * AppPaths::setRoot, removed with all its contents when the object goes.
 */
#pragma once

#include "platform/core/AppPaths.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// A fresh app root for one test, removed afterwards.
class TempRoot {
public:
    TempRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pelorin-core-XXXXXX").string();
        // mkdtemp rewrites the X's of the pattern in place, so the pattern itself becomes the
        // path; failure throws.
        path_ = ::mkdtemp(pattern.data()) ? pattern : throw std::runtime_error("mkdtemp failed");
        platform::AppPaths::setRoot(path_);
    }
    ~TempRoot() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
