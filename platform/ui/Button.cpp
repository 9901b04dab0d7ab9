/*
 * Implements a button that keeps its title, title colour, image and background image per control
 * state in maps, all resolved by one fallback lookup. Each setter and each state change runs
 * refresh, which pushes the looks for the current state into three child views (background, image,
 * title label) and asks for layout. layoutSubviews then places the image and the title side by
 * side as one aligned block. The children can only be attached once the button has a shared owner,
 * so make is the path that attaches them at once.
 */
#include "platform/ui/Button.h"

#include <algorithm>

namespace platform {

std::shared_ptr<Button> Button::make(ButtonType type, Rect frame) {
    auto button = std::make_shared<Button>(type, frame);
    // Refresh must run after make_shared, because only then does attachParts find an owner and add
    // the child views.
    button->refresh();
    return button;
}

Button::Button(ButtonType type, Rect frame)
    : Control(frame), type_(type), titleLabel_(Label::make()), imageView_(ImageView::make()),
      backgroundView_(ImageView::make()) {
    titleLabel_->setFont(Font::systemFont(15));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setLineBreakMode(LineBreakMode::TailTruncation);
    imageView_->setContentMode(ContentMode::Center);
}

// Falls back from the exact state to selected, then to normal, then to `none`. For example,
// highlighted and selected (1|4 = 5) without its own entry uses the selected look. Highlighted
// alone (1) skips straight to normal.
template <class T> T Button::lookUp(const std::map<ControlState, T>& looks, ControlState state, T none) {
    if (auto it = looks.find(state); it != looks.end()) {
        return it->second;
    }
    if (state & ControlStateSelected) {
        if (auto it = looks.find(ControlStateSelected); it != looks.end()) {
            return it->second;
        }
    }
    if (auto it = looks.find(ControlStateNormal); it != looks.end()) {
        return it->second;
    }
    return none;
}

void Button::setTitle(std::string title, ControlState state) {
    titles_[state] = std::move(title);
    refresh();
}

std::string Button::titleForState(ControlState state) const {
    return lookUp<std::string>(titles_, state, "");
}

void Button::setTitleColor(const Color& color, ControlState state) {
    titleColors_[state] = color;
    refresh();
}

Color Button::titleColorForState(ControlState state) const {
    // With no colour set for the state, the selected state or the normal state, a system button
    // shows system blue and a custom one shows white.
    Color fallback = type_ == ButtonType::System ? Color::systemBlue() : Color::white();
    return lookUp<Color>(titleColors_, state, fallback);
}

void Button::setImage(std::shared_ptr<Image> image, ControlState state) {
    images_[state] = std::move(image);
    refresh();
}

std::shared_ptr<Image> Button::imageForState(ControlState state) const {
    return lookUp<std::shared_ptr<Image>>(images_, state, nullptr);
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlState state) {
    backgrounds_[state] = std::move(image);
    refresh();
}

std::shared_ptr<Image> Button::backgroundImageForState(ControlState state) const {
    return lookUp<std::shared_ptr<Image>>(backgrounds_, state, nullptr);
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
    imageInsets_ = insets;
    setNeedsLayout();
}

void Button::addTarget(std::function<void(Button&)> action, ControlEvent event) {
    // A null action is dropped here, because the wrapping lambda would never be null and would
    // pass Control's own check. The cast in the wrapper holds because Control calls its actions
    // with itself.
    if (!action) {
        return;
    }
    Control::addTarget(
        [action = std::move(action)](Control& control) { action(static_cast<Button&>(control)); }, event);
}

void Button::stateDidChange() {
    refresh();
}

void Button::attachParts() {
    // Subviews need a shared owner, which a constructor does not have yet.
    if (titleLabel_->superview() || weak_from_this().expired()) {
        return;
    }
    addSubview(backgroundView_);
    addSubview(imageView_);
    addSubview(titleLabel_);
}

void Button::refresh() {
    attachParts();
    titleLabel_->setText(currentTitle());
    titleLabel_->setTextColor(currentTitleColor());
    imageView_->setImage(currentImage());
    backgroundView_->setImage(currentBackgroundImage());
    setNeedsLayout();
}

Size Button::sizeThatFits(Size) const {
    Size title = titleLabel_->sizeThatFits({});
    Size image = imageView_->image() ? imageView_->image()->size() : Size{};
    // The passed size is ignored. For example, a 60×18 title beside a 24×24 image asks for 84×24.
    return {title.width + image.width, std::max(title.height, image.height)};
}

void Button::layoutSubviews() {
    attachParts();
    Rect area = bounds();
    backgroundView_->setFrame(area);
    Size image = imageView_->image() ? imageView_->image()->size() : Size{};
    // The image is clamped to the bounds, and the title then gets only the width the image leaves,
    // never less than 0.
    image = {std::min(image.width, area.width()), std::min(image.height, area.height())};
    Size title = titleLabel_->text().empty() ? Size{} : titleLabel_->sizeThatFits({});
    title.width = std::min(title.width, std::max(area.width() - image.width, 0.0));
    double content = image.width + title.width;
    double x = 0;
    switch (contentHorizontalAlignment()) {
    case ContentHorizontalAlignment::Left:
        break;
    case ContentHorizontalAlignment::Right:
        x = area.width() - content;
        break;
    case ContentHorizontalAlignment::Center:
    case ContentHorizontalAlignment::Fill:
        // Example: bounds 100×44, image 24×24, title 60×18 gives content 84 and x = 8. The image
        // goes at (8, 10) and the title at (32, 13).
        x = (area.width() - content) / 2;
        break;
    }
    // Centring in the inset area moves the image by half the difference of opposite insets.
    double dx = (imageInsets_.left - imageInsets_.right) / 2;
    double dy = (imageInsets_.top - imageInsets_.bottom) / 2;
    imageView_->setFrame({x + dx, (area.height() - image.height) / 2 + dy, image.width, image.height});
    titleLabel_->setFrame({x + image.width, (area.height() - title.height) / 2, title.width, title.height});
}

} // namespace platform
