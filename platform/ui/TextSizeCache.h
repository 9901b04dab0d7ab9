#pragma once

#include "platform/ui/Size.h"

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

struct TextStyle;

// Sizes of texts already measured, keyed by everything that decides them, so a list reloaded
// with the rows it had (or a page of orders repeating an address) shapes each text once.
// Holds at most `capacity` entries; the least recently used one goes first.
class TextSizeCache {
public:
    explicit TextSizeCache(std::size_t capacity);

    std::optional<Size> find(const std::string& text, const TextStyle& style, Size maxSize);
    void insert(const std::string& text, const TextStyle& style, Size maxSize, Size size);
    std::size_t count() const { return entries_.size(); }

private:
    struct Entry {
        std::string key;
        Size size;
    };
    static std::string keyFor(const std::string& text, const TextStyle& style, Size maxSize);

    std::size_t capacity_;
    std::list<Entry> entries_; // most recently used first
    std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
};

} // namespace platform
