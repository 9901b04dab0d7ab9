#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The screens' own navigation bar: back button, right button, centred title and a hairline.
// 64 points high from system 7 on (it reaches under the status bar), else 44.
class TRVNNavBarView : public platform::View {
public:
    // The complete bar, as screens make it.
    static std::shared_ptr<TRVNNavBarView> make();
    // A bare view of the bar's class: no buttons, title or hairline.
    static std::shared_ptr<TRVNNavBarView> makeWithFrame(platform::Rect frame);
    explicit TRVNNavBarView(platform::Rect frame);

    std::shared_ptr<platform::Button> btnLeft;
    std::shared_ptr<platform::Button> btnRight;
    std::shared_ptr<platform::Label> labelTitle;

private:
    void build();
};
