#include "common/LoadingView.h"

#include "common/MascotImages.h"
#include "common/OverlayRemoval.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/SystemVersion.h"

using platform::Rect;

namespace {
// The screens' own navigation bar: 64 points from system 7 on, 44 before.
double navigationBarHeight() {
    return platform::SystemVersion::number() >= 7.0 ? 64 : 44;
}
} // namespace

void LoadingView::showWithView(const std::shared_ptr<View>& view) {
    if (!view) {
        return;
    }
    storeRequestFlag(true);
    view->addSubview(initWithView(view));
}

void LoadingView::hideForView(const std::shared_ptr<View>& view) {
    removeOverlays<LoadingView>(view);
    storeRequestFlag(false);
}

bool LoadingView::isRequestFinish() {
    const auto flag = platform::UserDefaults::standard().objectForKey(requestSuccessKey);
    return flag.is_boolean() && flag.get<bool>();
}

void LoadingView::storeRequestFlag(bool shown) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject(shown, requestSuccessKey);
    defaults.synchronize();
}

std::shared_ptr<LoadingView> LoadingView::initWithView(const std::shared_ptr<View>& view) {
    if (auto scroll = std::dynamic_pointer_cast<platform::ScrollView>(view)) {
        scroll->setScrollEnabled(false);
    }
    auto overlay = std::make_shared<LoadingView>(platform::PassKey<LoadingView>(), view->bounds());
    overlay->build(view->bounds());
    return overlay;
}

LoadingView::LoadingView(platform::PassKey<LoadingView>, Rect bounds) : View(bounds) {}

void LoadingView::build(Rect bounds) {
    const double barHeight = navigationBarHeight();
    const double width = bounds.size.width;
    const double height = bounds.size.height;
    setBackgroundColor(platform::Color::rgb(0, 0, 0, 0.3));
    // Below the bar, so its back button stays usable; the size stays that of the view.
    setFrame({bounds.origin.x, barHeight, width, height});

    // Centred on the covered view, not on the overlay.
    imgAnimation_ = platform::ImageView::make(
        {(width - mascotSize) / 2, (height - mascotSize) / 2 - barHeight, mascotSize, mascotSize});
    MascotImages::apply(*imgAnimation_, 0.15);
    imgAnimation_->startAnimating();
    addSubview(imgAnimation_);
}

// A touch on the overlay reaches neither the views beneath it nor the next responder.
void LoadingView::touchesBegan(const platform::Touches&) {}
void LoadingView::touchesMoved(const platform::Touches&) {}
void LoadingView::touchesEnded(const platform::Touches&) {}
void LoadingView::touchesCancelled(const platform::Touches&) {}
