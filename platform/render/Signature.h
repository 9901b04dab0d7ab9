#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Rect.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace platform::render {

// A running 64-bit FNV-1a hash of what a view looks like; equal looks give equal signatures.
class Signature {
public:
    Signature& add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            value_ = (value_ ^ bytes[i]) * 1099511628211ull;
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
    std::uint64_t value_ = 14695981039346656037ull;
};

} // namespace platform::render
