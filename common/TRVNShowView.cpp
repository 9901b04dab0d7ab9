/*
 * Shows a short toast: a 250×60 box centred on the screen, with a 70% black shade under a white
 * two-line label. make schedules the toast's own removal after lifetime. showView adds a new toast
 * to a given view, and hideView removes toasts early through removeOverlays.
 */
#include "common/TRVNShowView.h"

#include "common/OverlayRemoval.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Screen.h"

using platform::Color;
using platform::Rect;

namespace {
constexpr double toastWidth = 250;
constexpr double toastHeight = 60;

// On a 320×568 screen this gives the frame (35, 254, 250, 60).
Rect toastFrame() {
    const Rect screen = platform::Screen::main().bounds();
    return {(screen.size.width - toastWidth) / 2, (screen.size.height - toastHeight) / 2, toastWidth,
            toastHeight};
}
} // namespace

std::shared_ptr<TRVNShowView> TRVNShowView::make() {
    auto toast = std::make_shared<TRVNShowView>(platform::PassKey<TRVNShowView>());
    toast->build();
    // The loop holds the toast until it has gone.
    platform::RunLoop::main().after(lifetime, [toast] { toast->hidden(); });
    return toast;
}

TRVNShowView::TRVNShowView(platform::PassKey<TRVNShowView>) : View(toastFrame()) {}

void TRVNShowView::build() {
    setCornerRadius(5);
    setClipsToBounds(true);

    auto shade = View::make({0, 0, toastWidth, toastHeight});
    shade->setBackgroundColor(Color::black());
    shade->setAlpha(0.7);
    addSubview(shade);

    // The label is inset 10 points on each side of the 250-wide box.
    labelTS = platform::Label::make({10, 0, 230, toastHeight});
    labelTS->setBackgroundColor(Color::clear());
    labelTS->setText(defaultTitle);
    labelTS->setNumberOfLines(2);
    labelTS->setFont(platform::Font::systemFont(16));
    labelTS->setTextColor(Color::white());
    labelTS->setTextAlignment(platform::TextAlignment::Center);
    addSubview(labelTS);
}

void TRVNShowView::showView(const std::shared_ptr<View>& view, const std::optional<std::string>& title) {
    // A null view shows nothing, but make is never reached, so no removal is scheduled either.
    if (!view) {
        return;
    }
    auto toast = make();
    // An empty optional shows an empty label in place of the default title.
    toast->labelTS->setText(title.value_or(""));
    view->addSubview(toast);
}

void TRVNShowView::showView(const std::shared_ptr<View>& view) {
    showView(view, std::string(defaultTitle));
}

void TRVNShowView::hideView(const std::shared_ptr<View>& view) {
    removeOverlays<TRVNShowView>(view);
}

void TRVNShowView::hidden() {
    removeFromSuperview();
}
