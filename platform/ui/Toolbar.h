#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <vector>

namespace platform {

// Default: a light bar with blue items. BlackTranslucent: a see-through black bar with white items.
enum class BarStyle { Default, BlackTranslucent };

// A bar of items laid out left to right: fixed spaces take their width, flexible spaces
// share what is left, everything else takes its natural width.
class Toolbar : public View {
public:
    static std::shared_ptr<Toolbar> make(Rect frame = {});
    explicit Toolbar(Rect frame = {});

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    // The view that shows an item (a button, or the item's custom view); null for spaces.
    std::shared_ptr<View> viewForItem(const BarButtonItem& item) const;
    const Color& barTintColor() const { return barTint_; }
    void setBarTintColor(const Color& color);
    BarStyle barStyle() const { return barStyle_; }
    // Sets the bar's tint to the style's; applies to the items set from then on.
    void setBarStyle(BarStyle style);

    void layoutSubviews() override;
    static constexpr double margin = 12;
    static constexpr double systemItemWidth = 30;

private:
    std::shared_ptr<View> makeView(const std::shared_ptr<BarButtonItem>& item);
    double naturalWidth(const BarButtonItem& item, const View* view) const;

    std::vector<std::shared_ptr<BarButtonItem>> items_;
    std::vector<std::shared_ptr<View>> views_;
    Color barTint_ = Color::rgb(247, 247, 247);
    BarStyle barStyle_ = BarStyle::Default;
};

} // namespace platform
