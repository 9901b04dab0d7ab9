/*
 * Builds toolbar items through four factory functions and handles enabling and tapping. Each
 * factory sets the item's kind and only the fields that kind uses, so for example a title item
 * keeps an empty image and a custom view item has no action. The toolbar that shows an item hooks
 * `changed` so it can repaint when the item is enabled or disabled, and it calls perform on a tap.
 */
#include "platform/ui/BarButtonItem.h"

namespace platform {

std::shared_ptr<BarButtonItem> BarButtonItem::system(BarButtonSystemItem item, Action action) {
    auto made = std::make_shared<BarButtonItem>();
    made->kind_ = Kind::System;
    made->systemItem_ = item;
    made->action_ = std::move(action);
    return made;
}

std::shared_ptr<BarButtonItem> BarButtonItem::image(std::shared_ptr<Image> image, BarButtonItemStyle style,
                                                    Action action) {
    auto made = std::make_shared<BarButtonItem>();
    made->kind_ = Kind::Image;
    made->image_ = std::move(image);
    made->style_ = style;
    made->action_ = std::move(action);
    return made;
}

std::shared_ptr<BarButtonItem> BarButtonItem::title(std::string title, BarButtonItemStyle style,
                                                    Action action) {
    auto made = std::make_shared<BarButtonItem>();
    made->kind_ = Kind::Title;
    made->title_ = std::move(title);
    made->style_ = style;
    made->action_ = std::move(action);
    return made;
}

std::shared_ptr<BarButtonItem> BarButtonItem::customView(std::shared_ptr<View> view) {
    auto made = std::make_shared<BarButtonItem>();
    made->kind_ = Kind::Custom;
    made->customView_ = std::move(view);
    return made;
}

// Only the two system space kinds count as spaces. An image or title item never does, whatever
// width it is given.
bool BarButtonItem::isSpace() const {
    return kind_ == Kind::System && (systemItem_ == BarButtonSystemItem::FixedSpace ||
                                     systemItem_ == BarButtonSystemItem::FlexibleSpace);
}

void BarButtonItem::setEnabled(bool enabled) {
    // `changed` is called even when the value does not change, so every call refreshes the button
    // that shows the item.
    enabled_ = enabled;
    if (changed) {
        changed();
    }
}

void BarButtonItem::perform() {
    if (enabled_ && action_) {
        // Holds a shared owner for the whole action, so an action that removes the item from its
        // toolbar cannot destroy it mid-call.
        auto keep = shared_from_this();
        action_(*this);
    }
}

} // namespace platform
