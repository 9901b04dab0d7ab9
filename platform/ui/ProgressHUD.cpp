/*
 * Builds and removes a fixed-size progress box. showHUDAddedTo creates the HUD, runs build to add
 * the spinning indicator and the label, centres the box in the host view's bounds and can fade it
 * in. hide does the reverse: it fades the box if asked, then stops the indicator and removes the
 * box from its superview.
 */
#include "platform/ui/ProgressHUD.h"

namespace platform {

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const std::shared_ptr<View>& view, bool animated) {
    if (!view) {
        return nullptr;
    }
    auto hud = std::make_shared<ProgressHUD>();
    hud->build();
    const Rect bounds = view->bounds();
    // Centres within the host's bounds: a 320 by 480 host puts the 120 by 100 box at (100, 190).
    hud->setFrame({bounds.origin.x + (bounds.size.width - boxSize.width) / 2,
                   bounds.origin.y + (bounds.size.height - boxSize.height) / 2, boxSize.width,
                   boxSize.height});
    view->addSubview(hud);
    if (animated) {
        // Alpha starts at 0 so the animation has something to fade in from.
        hud->setAlpha(0);
        View::animate(fadeSeconds, [hud] { hud->setAlpha(1); });
    }
    return hud;
}

ProgressHUD::ProgressHUD() : View(Rect{{0, 0}, boxSize}) {
    setBackgroundColor(Color::rgb(0, 0, 0, 0.8));
    setCornerRadius(8);
}

void ProgressHUD::build() {
    indicator_ = ActivityIndicatorView::make(ActivityIndicatorStyle::WhiteLarge);
    const Size wheel = indicator_->bounds().size;
    // Centred horizontally, 18 points from the top; the label below starts at 66.
    indicator_->setFrame({(boxSize.width - wheel.width) / 2, 18, wheel.width, wheel.height});
    indicator_->startAnimating();
    addSubview(indicator_);

    // An 8-point margin on each side leaves the label 104 points wide inside the 120-point box.
    label_ = Label::make({8, 66, boxSize.width - 16, 20});
    label_->setTextColor(Color::white());
    label_->setFont(Font::boldSystemFont(14));
    label_->setTextAlignment(TextAlignment::Center);
    addSubview(label_);
}

void ProgressHUD::setLabelText(std::string text) {
    // label_ exists only after build, which showHUDAddedTo runs.
    label_->setText(std::move(text));
}

void ProgressHUD::hide(bool animated) {
    auto self = std::static_pointer_cast<ProgressHUD>(shared_from_this());
    // finish holds a shared reference, so the HUD survives until the fade completes even if the
    // caller drops it.
    auto finish = [self] {
        self->indicator_->stopAnimating();
        self->removeFromSuperview();
    };
    if (!animated) {
        finish();
        return;
    }
    View::animate(
        fadeSeconds, [self] { self->setAlpha(0); }, [finish](bool) { finish(); });
}

} // namespace platform
