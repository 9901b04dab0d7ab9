#pragma once

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {

// The progress overlay: a dark rounded box with a spinning wheel and one line of text, centred
// over a view. It covers only its box, so the rest of the view keeps its touches.
class ProgressHUD : public View {
public:
    static constexpr double fadeSeconds = 0.3;
    static constexpr Size boxSize{120, 100};

    // Adds a new overlay on top of the view and returns it; an absent view gets none.
    static std::shared_ptr<ProgressHUD> showHUDAddedTo(const std::shared_ptr<View>& view, bool animated);
    ProgressHUD();

    const std::string& labelText() const { return label_->text(); }
    void setLabelText(std::string text);
    // Fades out when animated, then leaves its superview; gone at once otherwise.
    void hide(bool animated);

    const std::shared_ptr<ActivityIndicatorView>& indicator() const { return indicator_; }

private:
    void build();

    std::shared_ptr<ActivityIndicatorView> indicator_;
    std::shared_ptr<Label> label_;
};

} // namespace platform
