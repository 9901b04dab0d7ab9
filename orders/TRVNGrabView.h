#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// One labelled line of an order card: a grey name, the value after it (the only label that
// wraps) and a red remark on the right, hidden until a screen shows it. The row never measures
// itself: its owner sets texts, heights and positions.
class TRVNGrabView : public platform::View {
public:
    static std::shared_ptr<TRVNGrabView> make(platform::Rect frame);
    explicit TRVNGrabView(platform::Rect frame);

    // The name column's width (60 points scaled) and the row's font (13 points scaled).
    static double nameWidth();
    static platform::Font font();
    // Shows a phone number or an amount whole: one line, as wide as its text (at least `minimum`).
    static void fitOneLine(platform::Label& label, double minimum);
    // The content's width in a row this wide: up to the row's right edge, or short of the last
    // column when the row shows a remark there.
    static double contentWidth(double rowWidth, bool remark);
    // The height a value needs at that width, wrapped as the content label paints it (at least 20).
    static double contentHeight(const std::string& text, double width);

    // A remark that is shown and has text; a blank one leaves its column to the content.
    bool hasRemark() const;
    // Widens the content as far as the remark allows and makes it and the row as tall as its
    // lines at that width, so the height and the painted lines come from one measure.
    void fitContent();

    std::shared_ptr<platform::Label> labelName;
    std::shared_ptr<platform::Label> labelContent;
    std::shared_ptr<platform::Label> labelRemarks;

private:
    void build();
};
