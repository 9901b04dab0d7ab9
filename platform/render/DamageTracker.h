#pragma once

#include "platform/ui/Rect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {
class View;
}

namespace platform::render {

// Remembers, per painted view, where it was on the root (the bounding box of its transformed
// bounds) and a signature of its look, so the painter can tell which areas a change damaged.
class DamageTracker {
public:
    using SignatureOf = std::function<std::uint64_t(const View&)>;

    // Forgets what was there and records the tree as it is now.
    void record(View& root, const SignatureOf& signatureOf);
    // The areas (root coordinates) that differ from the last record, which it then updates:
    // both the old and the new place of a view that changed, moved, appeared or went.
    std::vector<Rect> collect(View& root, const SignatureOf& signatureOf);
    const View* root() const { return root_; }

private:
    struct Record {
        std::weak_ptr<View> view;
        Rect area;
        std::uint64_t signature = 0;
        bool seen = false;
    };
    using Visit = std::function<void(View&, const Rect&, std::uint64_t)>;
    static void walk(View& root, const SignatureOf& signatureOf, const Visit& visit);

    const View* root_ = nullptr;
    std::unordered_map<const View*, Record> records_;
};

} // namespace platform::render
