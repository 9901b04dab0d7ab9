/*
 * Shows an order's garments read-only. viewDidLoad takes the order's "ganxitype" list into
 * arrayContent_, or an empty array when it is missing or not an array, and the table shows one row
 * per category. Each cell is built once by makeCell with tagged subviews. fillCell refills it by
 * finding those subviews by tag, rebuilding the garment labels and resizing the panel to the
 * garment count. Row heights and the label layout both use garmentHeight per garment, so they must
 * change together.
 */
#include "orders/TRVNDidSelectClothersViewController.h"

#include "common/Palette.h"
#include "common/TRVNNavBarView.h"
#include "common/WeakTarget.h"
#include "orders/GarmentCount.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>

using platform::Color;
using platform::Value;

namespace {
// One garment line's height; each row adds 30 for the category line above its garments.
constexpr double garmentHeight = 30;

// Tags the label so fillCell can find it again in a reused cell.
std::shared_ptr<platform::Label> label(platform::Rect frame, int tag) {
    auto made = platform::Label::make(frame);
    made->setTag(tag);
    return made;
}
} // namespace

// Sums bounded counts that stop at the limit, so a non-array gives "0件". For example, counts 2, -1
// and 20000 give 2 + 0 + 9999 = "10001件".
std::string TRVNDidSelectClothersViewController::calArray(const Value& types) {
    long long sum = 0;
    if (types.is_array()) {
        for (const Value& garment : types) {
            sum = GarmentCount::add(sum, GarmentCount::of(garment));
        }
    }
    return std::to_string(sum) + "件";
}

void TRVNDidSelectClothersViewController::viewDidLoad() {
    TRVNBaseViewController::viewDidLoad();
    const Value& list = platform::objectForKey(dictionaryArray, "ganxitype");
    // Keeping arrayContent_ an array lets the row count and row indexing rely on size().
    arrayContent_ = list.is_array() ? list : Value::array();

    auto bar = TRVNNavBarView::make();
    bar->labelTitle->setText("已选衣物");
    bar->btnLeft->setTag(backTag);
    addWeakTarget(*bar->btnLeft, sharedAs<TRVNDidSelectClothersViewController>(),
                  &TRVNDidSelectClothersViewController::btnClick);
    view()->addSubview(bar);

    const auto bounds = view()->bounds();
    // The table starts at the bar's bottom edge.
    tableViewLike_ = platform::TableView::make({0, bar->frame().maxY(), bounds.width(), bounds.height() - 64},
                                               platform::TableViewStyle::Grouped);
    tableViewLike_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::SingleLine);
    tableViewLike_->setTag(tableTag);
    tableViewLike_->setDataSource(sharedAs<platform::TableViewDataSource>());
    tableViewLike_->setDelegate(sharedAs<platform::TableViewDelegate>());
    view()->addSubview(tableViewLike_);
}

void TRVNDidSelectClothersViewController::btnClick(platform::Button& sender) {
    // Any tag but backTag does nothing here.
    if (sender.tag() != backTag) {
        return;
    }
    // Without a navigation controller the tap does nothing.
    if (auto navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

const Value& TRVNDidSelectClothersViewController::typesAt(int row) const {
    // The empty array is returned for a row out of range or a row whose "types" is not an array,
    // so callers can always take size().
    static const Value none = Value::array();
    if (row < 0 || row >= static_cast<int>(arrayContent_.size())) {
        return none;
    }
    const Value& types = platform::objectForKey(arrayContent_[static_cast<std::size_t>(row)], "types");
    return types.is_array() ? types : none;
}

int TRVNDidSelectClothersViewController::numberOfRowsInSection(platform::TableView&, int) {
    return static_cast<int>(arrayContent_.size());
}

double TRVNDidSelectClothersViewController::heightForRowAtIndexPath(platform::TableView&,
                                                                    platform::IndexPath indexPath) {
    // For example, a category of 3 garments is 30 × 3 + 30 = 120 high: the category line plus one
    // line per garment.
    return garmentHeight * static_cast<double>(typesAt(indexPath.row).size()) + 30;
}

void TRVNDidSelectClothersViewController::didSelectRowAtIndexPath(platform::TableView& tableView,
                                                                  platform::IndexPath indexPath) {
    // Rows only show data, so a tap is undone at once.
    tableView.deselectRowAtIndexPath(indexPath, true);
}

std::shared_ptr<platform::TableViewCell>
TRVNDidSelectClothersViewController::cellForRowAtIndexPath(platform::TableView& tableView,
                                                           platform::IndexPath indexPath) {
    // Reused cells keep their tagged subviews, and only new cells are built.
    auto cell = tableView.dequeueReusableCellWithIdentifier(cellIdentifier);
    if (!cell) {
        cell = makeCell();
    }
    static const Value none;
    const bool inRange = indexPath.row >= 0 && indexPath.row < static_cast<int>(arrayContent_.size());
    // An out-of-range row is filled from a default Value instead of reading past the end of
    // arrayContent_.
    fillCell(*cell, inRange ? arrayContent_[static_cast<std::size_t>(indexPath.row)] : none);
    return cell;
}

std::shared_ptr<platform::TableViewCell> TRVNDidSelectClothersViewController::makeCell() {
    const double width = view()->bounds().width();
    auto cell = platform::TableViewCell::make(platform::TableViewCellStyle::Default, cellIdentifier);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);

    // The panel's height of 100 is only a starting value; fillCell sets it from the garment count.
    auto panel = platform::View::make({0, 0, width, 100});
    panel->setTag(panelTag);
    cell->contentView()->addSubview(panel);

    auto topLine = platform::View::make({0, 0, width, 0.5});
    topLine->setBackgroundColor(palette::hairline);
    topLine->setTag(topLineTag);
    panel->addSubview(topLine);

    panel->addSubview(label({10, 10, 200, 20}, categoryTag));
    auto count = label({width - 80, 10, 70, 20}, countTag);
    count->setTextAlignment(platform::TextAlignment::Right);
    panel->addSubview(count);

    // Garment lines go into this view, below the category line at y 30; fillCell sets its height.
    auto list = platform::View::make({10, 30, width - 20, 80});
    list->setTag(listTag);
    panel->addSubview(list);
    return cell;
}

void TRVNDidSelectClothersViewController::fillCell(platform::TableViewCell& cell, const Value& category) {
    auto panel = cell.viewWithTag(panelTag);
    auto list = cell.viewWithTag(listTag);
    // A cell lacking the panel or the list is left as it is.
    if (!panel || !list) {
        return;
    }
    const Value& found = platform::objectForKey(category, "types");
    // A missing or non-array "types" shows the category with no garments and "0件".
    const Value& types = found.is_array() ? found : Value::array();
    if (auto name = std::dynamic_pointer_cast<platform::Label>(cell.viewWithTag(categoryTag))) {
        name->setText(platform::textForKey(category, "typename"));
    }
    if (auto count = std::dynamic_pointer_cast<platform::Label>(cell.viewWithTag(countTag))) {
        count->setText(calArray(types));
    }

    // A reused cell still holds the previous category's garment labels, so they are removed before
    // the new ones are added.
    while (!list->subviews().empty()) {
        list->subviews().back()->removeFromSuperview();
    }
    auto listFrame = list->frame();
    listFrame.size.height = garmentHeight * static_cast<double>(types.size());
    list->setFrame(listFrame);
    auto panelFrame = panel->frame();
    // For example, with 3 garments the list spans 30 to 120, so the panel becomes 120.5 high.
    panelFrame.size.height = listFrame.maxY() + 0.5;
    panel->setFrame(panelFrame);

    const double listWidth = listFrame.width();
    for (std::size_t i = 0; i < types.size(); ++i) {
        const double top = garmentHeight * static_cast<double>(i);
        const int tag = garmentTag + static_cast<int>(i);
        auto name = label({10, top, 200, garmentHeight}, tag);
        name->setTextColor(palette::greyText);
        name->setText(platform::textForKey(types[i], "typename"));
        auto count = label({listWidth - 50, top, 40, garmentHeight}, tag);
        count->setTextColor(palette::greyText);
        count->setTextAlignment(platform::TextAlignment::Right);
        // The count shown is bounded: a negative "num" shows ×0, and one above 9999 shows ×9999.
        count->setText("×" + std::to_string(GarmentCount::of(types[i])));
        list->addSubview(name);
        list->addSubview(count);
    }
}
