#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Rect.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace platform::render {

// A running 64-bit hash of what a view looks like; equal looks give equal signatures.
class Signature {
public:
    // Eight bytes a step (a full paint signs every view); the last step pads with zeros, which
    // is unambiguous because texts add their length first.
    Signature& add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8)
            mix(word(bytes + i, 8));
        if (i < size)
            mix(word(bytes + i, size - i));
        return *this;
    }
    Signature& add(double number) { return add(&number, sizeof number); }
    Signature& add(std::uint64_t number) { return add(&number, sizeof number); }
    Signature& add(const void* pointer) { return add(&pointer, sizeof pointer); }
    Signature& add(const std::string& text) { return add(text.size()).add(text.data(), text.size()); }
    Signature& add(const Color& c) { return add(c.red).add(c.green).add(c.blue).add(c.alpha); }
    Signature& add(const Font& f) { return add(f.family).add(f.pointSize).add(std::uint64_t(f.bold)); }
    Signature& add(const Rect& r) { return add(r.x()).add(r.y()).add(r.width()).add(r.height()); }
    std::uint64_t value() const { return value_; }

private:
    static std::uint64_t word(const unsigned char* bytes, std::size_t size) {
        std::uint64_t w = 0;
        std::memcpy(&w, bytes, size);
        return w;
    }
    // Each step is a bijection of the state for a given word, so sequences that differ in one
    // word never meet.
    void mix(std::uint64_t w) {
        value_ ^= w * 0x9E3779B97F4A7C15ull;
        value_ = std::rotl(value_, 31) * 0xBF58476D1CE4E5B9ull;
    }

    std::uint64_t value_ = 14695981039346656037ull;
};

} // namespace platform::render
