/*
 * Builds one bottom-bar item: a 25-point image centred near the top and a centred title below it.
 * A tap gesture on the whole item reports a tag through tapBlock, and setBoolSelct switches the
 * title colour and the image state together. make is the way in, because build needs the item
 * already owned by a shared pointer.
 */
#include "app/TRVNButtonView.h"

#include "common/Palette.h"
#include "platform/ui/TapGestureRecognizer.h"

using platform::Rect;

std::shared_ptr<TRVNButtonView> TRVNButtonView::make(Rect frame) {
    auto item = std::make_shared<TRVNButtonView>(platform::PassKey<TRVNButtonView>(), frame);
    item->build();
    return item;
}

TRVNButtonView::TRVNButtonView(platform::PassKey<TRVNButtonView>, Rect frame) : View(frame) {}

platform::Color TRVNButtonView::selectedColor() {
    return palette::themeRed;
}

platform::Color TRVNButtonView::normalColor() {
    return palette::greyText;
}

void TRVNButtonView::build() {
    double w = frame().width();
    double h = frame().height();
    // Centred horizontally: on an item 125 wide the image sits at x = 50.
    buttonTitle = platform::Button::make(platform::ButtonType::Custom, Rect((w - 25) / 2, 5, 25, 25));
    buttonTitle->setBackgroundColor(platform::Color::clear());
    // Taps go to the item, not to the image.
    buttonTitle->setUserInteractionEnabled(false);
    addSubview(buttonTitle);

    labelTitle = platform::Label::make(Rect(10, 30, w - 20, h - 30));
    labelTitle->setBackgroundColor(platform::Color::clear());
    labelTitle->setTextAlignment(platform::TextAlignment::Center);
    labelTitle->setFont(platform::Font::systemFont(15));
    addSubview(labelTitle);

    // The recognizer holds the item weakly, so the gesture does not keep its own view alive.
    std::weak_ptr<TRVNButtonView> weak = std::static_pointer_cast<TRVNButtonView>(shared_from_this());
    addGestureRecognizer(
        std::make_shared<platform::TapGestureRecognizer>([weak](platform::GestureRecognizer& tap) {
            if (auto self = weak.lock()) {
                self->TapGestureRecognizerView(tap);
            }
        }));
}

void TRVNButtonView::setBoolSelct(bool selected) {
    boolSelct_ = selected;
    labelTitle->setTextColor(selected ? selectedColor() : normalColor());
    buttonTitle->setSelected(selected);
}

void TRVNButtonView::TapGestureRecognizerView(platform::GestureRecognizer& recognizer) {
    if (tapBlock) {
        auto view = recognizer.view();
        // Sends the tag of the view the recognizer is attached to, and the item's own tag when the
        // recognizer has no view.
        tapBlock(view ? view->tag() : tag());
    }
}
