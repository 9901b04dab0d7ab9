#pragma once

#include "platform/render/Look.h"

namespace platform::render {

// A table's separators: a hairline under each visible row, 15 points in from the left as the
// phone draws them, over the cells, when the table's separator style asks for lines.
class TableLook : public Look {
public:
    static constexpr double kSeparatorInset = 15;

    bool matches(const View& view) const override;
    void paint(PaintContext& context, View& view, double alpha) override;
    void paintOver(PaintContext& context, View& view, double alpha) override;
    std::uint64_t signature(const View& view) const override;
};

} // namespace platform::render
