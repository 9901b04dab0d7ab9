#pragma once

#include "platform/ui/TextMeasure.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

namespace platform {
class View;
}

namespace platform::render {

// Pango layouts kept per text-showing view, rebuilt only when the text, the style or the box
// changes. They come from the same text engine set-up that measures, so a measured height is the
// painted height. A long text is laid out only as far as it can be seen: Pango wraps a long run
// in time that grows with the square of its length, and a pasted page would stop painting.
class TextLayouts {
public:
    struct Entry {
        PangoLayout* layout = nullptr;
        double height = 0;      // of the lines shown, in points
        bool overflows = false; // lines below those shown exist and must be clipped away
        bool complete = true;   // holds the whole text; else it stops a few lines past `reach`
    };

    TextLayouts();
    ~TextLayouts();
    TextLayouts(const TextLayouts&) = delete;
    TextLayouts& operator=(const TextLayouts&) = delete;

    // The layout of `text` for `owner`, laid out in a box of `width` x `height` points (a height of
    // 0 or less: unbounded). Only the lines that begin within `reach` points of the top (and within
    // the style's line limit) are needed: a wrapped text may be laid out only that far (a reach of 0
    // or less: all lines). Owners are held weakly; a dead owner's layout goes at the next prune.
    const Entry& layoutFor(const View& owner, int slot, const std::string& text, const TextStyle& style,
                           double width, double height, double reach = 0);
    void prune();

    // How many layouts were configured since the start: the cost that caching saves.
    std::size_t layoutsBuilt() const { return built_; }
    std::size_t size() const { return entries_.size(); }

private:
    struct Key {
        const View* owner;
        int slot;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Cached {
        std::weak_ptr<const View> owner;
        std::string text; // what the layout holds: the whole text, or the start of it
        double reach = 0;
        TextStyle style;
        double width = 0;
        double height = 0;
        Entry entry;
    };

    bool reusable(const Cached& cached, const View& owner, const std::string& text, const TextStyle& style,
                  double width, double height, double reach) const;
    void build(Cached& cached, const std::string& text);
    std::size_t shownLength(PangoLayout* layout, const std::string& text, const TextStyle& style,
                            double width, double reach) const;

    PangoContext* context_;
    std::unordered_map<Key, Cached, KeyHash> entries_;
    std::size_t built_ = 0;
};

} // namespace platform::render
