#pragma once

#include "platform/core/PassKey.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>

// One item of the root container's bottom bar: an image over a title; the whole item is
// the tap target.
class TRVNButtonView : public platform::View {
public:
    static std::shared_ptr<TRVNButtonView> make(platform::Rect frame);
    TRVNButtonView(platform::PassKey<TRVNButtonView>, platform::Rect frame);

    static platform::Color selectedColor();
    static platform::Color normalColor();

    std::shared_ptr<platform::Label> labelTitle;
    std::shared_ptr<platform::Button> buttonTitle;
    // Runs with the item's tag.
    std::function<void(int tag)> tapBlock;

    void setBoolSelct(bool selected);
    bool boolSelct() const { return boolSelct_; }

private:
    void build();
    void TapGestureRecognizerView(platform::GestureRecognizer& recognizer);

    bool boolSelct_ = false;
};
