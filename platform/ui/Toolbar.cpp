/*
 * Builds one view per bar item and lays them out in a row. setItems removes the old item views,
 * then walks the new list: makeView gives a null view for spaces, the item's own view for custom
 * items, or a new button, and items_ and views_ grow in step so index i of one matches index i of
 * the other. layoutSubviews adds up the natural widths of every item that is not a flexible space,
 * plus two margins, and splits what is left equally among the flexible spaces. A button and its
 * item refer to each other only through weak references.
 */
#include "platform/ui/Toolbar.h"

#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace platform {

namespace {

// The title a System-kind item's button shows. FixedSpace and FlexibleSpace fall through to the
// empty string.
std::string glyphFor(BarButtonSystemItem item) {
    switch (item) {
    case BarButtonSystemItem::Refresh:
        return "↻";
    case BarButtonSystemItem::Stop:
        return "✕";
    case BarButtonSystemItem::Done:
        return "完成";
    case BarButtonSystemItem::Cancel:
        return "取消";
    case BarButtonSystemItem::FixedSpace:
    case BarButtonSystemItem::FlexibleSpace:
        break;
    }
    return "";
}

} // namespace

std::shared_ptr<Toolbar> Toolbar::make(Rect frame) {
    return std::make_shared<Toolbar>(frame);
}

// Starts from barTint_'s default, so the background and barTintColor() agree from construction.
Toolbar::Toolbar(Rect frame) : View(frame) {
    setBackgroundColor(barTint_);
}

void Toolbar::setBarTintColor(const Color& color) {
    barTint_ = color;
    setBackgroundColor(color);
}

void Toolbar::setBarStyle(BarStyle style) {
    barStyle_ = style;
    // Only makeView reads barStyle_, so buttons that already exist keep their title colour until
    // setItems runs again.
    setBarTintColor(style == BarStyle::BlackTranslucent ? Color::black().withAlpha(0.7)
                                                        : Color::rgb(247, 247, 247));
}

// Returns null for spaces, and the item's own view for Custom items (this may be null too). Any
// other item gets a new system button with the item's tag, and its image or its title (or glyph).
std::shared_ptr<View> Toolbar::makeView(const std::shared_ptr<BarButtonItem>& item) {
    if (item->isSpace()) {
        return nullptr;
    }
    if (item->kind() == BarButtonItem::Kind::Custom) {
        return item->view();
    }
    auto button = Button::make(ButtonType::System);
    button->setTag(item->tag());
    if (item->kind() == BarButtonItem::Kind::Image) {
        button->setImage(item->itemImage());
        button->setImageEdgeInsets(item->imageInsets());
    } else {
        button->setTitle(item->kind() == BarButtonItem::Kind::Title ? item->itemTitle()
                                                                    : glyphFor(item->systemItem()));
    }
    if (barStyle_ == BarStyle::BlackTranslucent) {
        button->setTitleColor(Color::white());
    }
    button->setEnabled(item->isEnabled());
    // The tap target holds the item only weakly, and `changed` holds both the item and the button
    // weakly. A tap after the item is gone does nothing.
    std::weak_ptr<BarButtonItem> weakItem = item;
    button->addTarget(
        [weakItem](Button&) {
            if (auto owner = weakItem.lock()) {
                owner->perform();
            }
        },
        ControlEvent::TouchUpInside);
    std::weak_ptr<Button> weakButton = button;
    // Assigning `changed` replaces any earlier callback. An item shown in two toolbars therefore
    // updates only the button made last. Only the enabled state is passed on this way.
    item->changed = [weakItem, weakButton] {
        auto owner = weakItem.lock();
        if (auto shown = weakButton.lock(); owner && shown) {
            shown->setEnabled(owner->isEnabled());
        }
    };
    return button;
}

// The animation flag is ignored. Only views this bar made for its items are removed, so subviews
// added any other way stay.
void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    for (const auto& view : views_) {
        if (view) {
            view->removeFromSuperview();
        }
    }
    items_.clear();
    views_.clear();
    for (auto& item : items) {
        // Null entries are dropped, so items_ never holds null, which layoutSubviews relies on.
        // views_ may hold null for spaces.
        if (!item) {
            continue;
        }
        auto view = makeView(item);
        if (view) {
            addSubview(view);
        }
        items_.push_back(std::move(item));
        views_.push_back(std::move(view));
    }
    setNeedsLayout();
}

// Matches by address, not by value. Spaces, items not in this bar and custom items without a view
// all give null.
std::shared_ptr<View> Toolbar::viewForItem(const BarButtonItem& item) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].get() == &item) {
            return views_[i];
        }
    }
    return nullptr;
}

double Toolbar::naturalWidth(const BarButtonItem& item, const View* view) const {
    // An explicit positive width wins over every measured one.
    if (item.width() > 0) {
        return item.width();
    }
    switch (item.kind()) {
    case BarButtonItem::Kind::Custom:
        return view ? view->frame().width() : 0;
    case BarButtonItem::Kind::Image: {
        const EdgeInsets& insets = item.imageInsets();
        double image = item.itemImage() ? item.itemImage()->size().width : 0;
        return image + insets.left + insets.right;
    }
    case BarButtonItem::Kind::Title:
        // For example, a title that measures 42 points wide gives 52.
        return TextMeasure::size(item.itemTitle(), Font::systemFont(15), {}).width + 10;
    case BarButtonItem::Kind::System:
        break;
    }
    return item.isSpace() ? 0 : systemItemWidth;
}

// Example: in a 320-wide bar holding a 30-wide item, a flexible space and a 52-wide item, used =
// 24 + 82 = 106 and share = 214. The items then stand at 12–42, 42–256 and 256–308, which leaves
// the right margin.
void Toolbar::layoutSubviews() {
    double height = bounds().height();
    double used = 2 * margin;
    int flexible = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->kind() == BarButtonItem::Kind::System &&
            items_[i]->systemItem() == BarButtonSystemItem::FlexibleSpace) {
            ++flexible;
        } else {
            used += naturalWidth(*items_[i], views_[i].get());
        }
    }
    // With no flexible space, share is 0. When the natural widths alone exceed the width, share is
    // clamped to 0 and the items run past the right edge.
    double share = flexible > 0 ? std::max(bounds().width() - used, 0.0) / flexible : 0;
    double x = margin;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const BarButtonItem& item = *items_[i];
        bool isFlexible = item.kind() == BarButtonItem::Kind::System &&
                          item.systemItem() == BarButtonSystemItem::FlexibleSpace;
        double width = isFlexible ? share : naturalWidth(item, views_[i].get());
        if (const auto& view = views_[i]) {
            // Custom views keep their own height and are centred vertically, while buttons fill
            // the bar's height. Spaces have no view and only advance x.
            double viewHeight = item.kind() == BarButtonItem::Kind::Custom ? view->frame().height() : height;
            view->setFrame({x, (height - viewHeight) / 2, width, viewHeight});
        }
        x += width;
    }
}

} // namespace platform
