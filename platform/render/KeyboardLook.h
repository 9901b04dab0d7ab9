#pragma once

#include "platform/render/Look.h"
#include "platform/ui/Rect.h"

#include <string>

namespace platform::render {

// The simulated on-screen keyboard's area, drawn as the phone's letter keyboard: four rows of
// key caps on its grey, so a snapshot shows what the keyboard covers. The keyboard is a plain
// view; the painter picks this look for it by identity, not by type.
class KeyboardLook : public Look {
public:
    bool matches(const View& view) const override;
    void paint(PaintContext& context, View& view, double alpha) override;
    std::uint64_t signature(const View& view) const override;

private:
    struct Key {
        Rect frame;
        std::string label;
        bool special; // grey, like shift, delete and return
    };
    static void paintKey(PaintContext& context, const View& keyboard, int slot, const Key& key, double alpha);
};

} // namespace platform::render
