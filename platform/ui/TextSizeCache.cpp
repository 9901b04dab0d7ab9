/*
 * A least-recently-used map from a byte key, built from a text, its style and its bound, to the
 * measured size. A list keeps the entries in order of use, and an unordered_map of string views
 * into each entry's own key finds them, so find and insert cost one hash lookup and move the entry
 * to the front.
 */
#include "platform/ui/TextSizeCache.h"

#include "platform/ui/TextMeasure.h"

#include <cstring>

namespace platform {

namespace {

template <class T> void appendBytes(std::string& key, const T& value) {
    // The value's object bytes are copied as they are, so equal field values give equal key bytes.
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    key.append(bytes, sizeof(T));
}

} // namespace

TextSizeCache::TextSizeCache(std::size_t capacity) : capacity_(capacity) {}

// Fixed-width fields first, then the family's length, so no two styles share a key.
std::string TextSizeCache::keyFor(const std::string& text, const TextStyle& style, Size maxSize) {
    std::string key;
    key.reserve(64 + style.font.family.size() + text.size());
    appendBytes(key, style.font.pointSize);
    appendBytes(key, style.font.bold);
    appendBytes(key, style.lineBreakMode);
    appendBytes(key, style.numberOfLines);
    appendBytes(key, style.alignment);
    appendBytes(key, maxSize.width);
    appendBytes(key, maxSize.height);
    // Without the length, family "Ab" with text "c" and family "A" with text "bc" would give the
    // same key.
    appendBytes(key, style.font.family.size());
    key += style.font.family;
    key += text;
    return key;
}

std::optional<Size> TextSizeCache::find(const std::string& text, const TextStyle& style, Size maxSize) {
    auto found = index_.find(keyFor(text, style, maxSize));
    if (found == index_.end())
        return std::nullopt;
    // splice moves the node to the front without copying it, so the key string and the view of it
    // in index_ stay valid.
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->size;
}

void TextSizeCache::insert(const std::string& text, const TextStyle& style, Size maxSize, Size size) {
    // With a capacity of 0 nothing is kept, and find always misses.
    if (capacity_ == 0)
        return;
    std::string key = keyFor(text, style, maxSize);
    if (auto found = index_.find(key); found != index_.end()) {
        found->second->size = size;
        entries_.splice(entries_.begin(), entries_, found->second);
        return;
    }
    if (entries_.size() == capacity_) {
        // The index entry goes first, while the key its view points into still exists.
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
    entries_.push_front({std::move(key), size});
    // The view is taken of the key stored in the list, because `key` has been moved from.
    index_.emplace(entries_.front().key, entries_.begin());
}

} // namespace platform
