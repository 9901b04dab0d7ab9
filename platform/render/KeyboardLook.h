#pragma once

#include "platform/render/Look.h"
#include "platform/ui/Keyboard.h"

namespace platform::render {

// The simulated on-screen keyboard's key caps on its grey, in the layout the focused field asks
// for (letters, or a number, decimal or phone pad), so a snapshot shows what the worker can type.
// The keyboard is a plain view; the painter picks this look for it by identity, not by type.
class KeyboardLook : public Look {
public:
    bool matches(const View& view) const override;
    void paint(PaintContext& context, View& view, double alpha) override;
    std::uint64_t signature(const View& view) const override;

private:
    static void paintKey(PaintContext& context, const View& keyboard, int slot, const Keyboard::Key& key,
                         double alpha);
};

} // namespace platform::render
