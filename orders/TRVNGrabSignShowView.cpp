/*
 * Puts the lost-order card up over a view and takes it down again. showInView builds the dimmed
 * background and the centred white card, records the card as its own weak grabView and adds it.
 * The OK button then posts a grabSingle refresh notice and removes that card. changeStatus finds
 * the last card among the view's direct subviews and, for status 3, replaces its contents with a
 * second message.
 */
#include "orders/TRVNGrabSignShowView.h"

#include "common/OverlayRemoval.h"
#include "common/TRVNNames.h"
#include "common/WeakTarget.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

using platform::Color;

namespace {
constexpr double cardWidth = 260;
} // namespace

std::shared_ptr<TRVNGrabSignShowView>
TRVNGrabSignShowView::showInView(const std::shared_ptr<platform::View>& view) {
    auto card = std::make_shared<TRVNGrabSignShowView>();
    card->build();
    // Set after make_shared so that the weak pointer refers to the owning shared_ptr. With a null
    // view the card is returned unattached.
    card->setGrabView(card);
    if (view)
        view->addSubview(card);
    return card;
}

void TRVNGrabSignShowView::hideView(const std::shared_ptr<platform::View>& view) {
    removeOverlays<TRVNGrabSignShowView>(view);
}

void TRVNGrabSignShowView::changeStatus(const std::string& status,
                                        const std::shared_ptr<platform::View>& view) {
    if (!view)
        return;
    // Scrolling is turned back on for a scroll view even when no card is found or the status is
    // not 3.
    if (auto scroll = std::dynamic_pointer_cast<platform::ScrollView>(view))
        scroll->setScrollEnabled(true);
    std::shared_ptr<TRVNGrabSignShowView> last;
    for (const auto& subview : view->subviews()) {
        if (auto card = std::dynamic_pointer_cast<TRVNGrabSignShowView>(subview))
            last = card;
    }
    if (!last || platform::integerValue(platform::Value(status)) != 3)
        return;
    // This is a copy of the list, because each removal changes the card's own subviews.
    const auto subviews = last->viewContent_->subviews();
    for (const auto& subview : subviews)
        subview->removeFromSuperview();
    // This second fill leaves the button's corners square.
    last->fillContent("下手太慢哦，此单已经被别人接了！", false);
}

TRVNGrabSignShowView::TRVNGrabSignShowView(platform::Rect) : View(platform::Screen::main().bounds()) {}

void TRVNGrabSignShowView::build() {
    const auto screen = platform::Screen::main().bounds().size;
    viewBackground_ = platform::View::make({0, 0, screen.width, screen.height});
    viewBackground_->setBackgroundColor(Color::black());
    viewBackground_->setAlpha(0.4);
    addSubview(viewBackground_);

    // Centred: 130 is half of the 260-point card width.
    viewContent_ = platform::View::make({screen.width / 2 - 130, screen.height / 2 - 80, cardWidth, 160});
    viewContent_->setBackgroundColor(Color::white());
    viewContent_->setCornerRadius(5);
    viewContent_->setTag(contentTag);
    addSubview(viewContent_);
    fillContent("此单已经被别人接了！", true);
}

void TRVNGrabSignShowView::fillContent(const char* message, bool rounded) {
    auto title = platform::Label::make({10, 10, cardWidth - 20, 20});
    title->setText("接单失败");
    title->setTextAlignment(platform::TextAlignment::Center);
    title->setBackgroundColor(Color::clear());
    viewContent_->addSubview(title);

    // Stacked from the top: title at 10–30, message at 40–90, button at 120–150, leaving 10 of the
    // card's 160 below the button.
    auto text = platform::Label::make({10, title->frame().maxY() + 10, cardWidth - 20, 50});
    text->setText(message);
    text->setNumberOfLines(2);
    text->setTextAlignment(platform::TextAlignment::Center);
    text->setBackgroundColor(Color::clear());
    viewContent_->addSubview(text);

    auto ok = platform::Button::make(platform::ButtonType::Custom,
                                     {10, text->frame().maxY() + 30, cardWidth - 20, 30});
    ok->setBackgroundColor(Color::pureRed());
    if (rounded)
        ok->setCornerRadius(5);
    ok->setTitle("确定");
    ok->setTag(okTag);
    // shared_from_this needs the card to be owned by a shared_ptr already, which is why build runs
    // after make_shared and not in the constructor.
    addWeakTarget(*ok, std::static_pointer_cast<TRVNGrabSignShowView>(shared_from_this()),
                  &TRVNGrabSignShowView::btnClick);
    viewContent_->addSubview(ok);
}

void TRVNGrabSignShowView::btnClick(platform::Button& sender) {
    if (sender.tag() != okTag)
        return;
    platform::NotificationCenter::defaultCenter().post(notice::grabSingle,
                                                       platform::Value{{notice::typeKey, notice::refresh}});
    if (auto card = grabView())
        card->removeFromSuperview();
}
