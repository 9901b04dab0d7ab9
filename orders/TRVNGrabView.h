#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>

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

    std::shared_ptr<platform::Label> labelName;
    std::shared_ptr<platform::Label> labelContent;
    std::shared_ptr<platform::Label> labelRemarks;

private:
    void build();
};
