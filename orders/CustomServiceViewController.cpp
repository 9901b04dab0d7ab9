/*
 * Lets a worker pick how many of each garment an order holds, using the price list, and turns the
 * picks into a price. On load the screen restores a selection archived for the same order id;
 * otherwise it asks the server for the price list and builds the sections from the reply.
 * mutableArrayData_ keeps a null placeholder at index 0 for the summary header, followed by one
 * category object per section, each with its garments under "array". mutableArrayDetail_ lists the
 * categories whose total is above zero and is rebuilt after every count change. "完成" archives both
 * arrays with the order id, works out the price, hands it to selectBlock and pops the screen.
 */
#include "orders/CustomServiceViewController.h"

#include "common/KXHttpRequest.h"
#include "common/NSStringVerification.h"
#include "common/Palette.h"
#include "common/TRVNLoginViewController.h"
#include "common/TRVNNames.h"
#include "common/TRVNNavBarView.h"
#include "common/TRVNShowView.h"
#include "common/TRVNTool.h"
#include "common/TRVNUserData.h"
#include "common/UIButtonUserInfo.h"
#include "common/UIViewFrameQuick.h"
#include "common/WeakTarget.h"
#include "orders/GarmentCount.h"
#include "orders/LabelAttribut.h"
#include "orders/TRVNOrder.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/device/ImageViewLoading.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>

using platform::Color;
using platform::Rect;
using platform::Value;

namespace {
const Color red = Color::rgb(255, 0, 0);
const Color rowColor = Color::rgb(255, 247, 241);
// finish stores the order id under this key, and readSelection compares it so that a selection
// made for another order is never restored.
constexpr const char* orderIdKey = "orderid";

// A hairline divider. The tags (15, 16, 17 in makeGarmentCell) only tell the three lines of a cell
// apart.
std::shared_ptr<platform::View> line(Rect frame, int tag) {
    auto view = platform::View::make(frame);
    view->setBackgroundColor(palette::hairline);
    view->setTag(tag);
    return view;
}

// Row labels are tagged so that fillGarmentCell can find them again with viewWithTag on a reused
// cell.
std::shared_ptr<platform::Label> rowLabel(Rect frame, int tag) {
    auto label = platform::Label::make(frame);
    label->setBackgroundColor(Color::clear());
    label->setFont(platform::Font::systemFont(13));
    label->setTag(tag);
    return label;
}
} // namespace

// Summary entries sit two to a row, each row 40 high, plus 30 of padding; an empty summary still
// takes 10. For example, 3 entries give (3+1)/2 = 2 rows, so 2*40+30 = 110, and 1 entry gives 70.
double CustomServiceViewController::summaryHeight(std::size_t entries) {
    return entries == 0 ? 10 : static_cast<double>((entries + 1) / 2) * 40 + 30;
}

namespace {
// An empty array passes, because all_of holds over no elements.
bool isListOfObjects(const Value& list) {
    return list.is_array() &&
           std::all_of(list.begin(), list.end(), [](const Value& v) { return v.is_object(); });
}

// The shape "完成" writes: the summary's place (null), then categories whose garments are
// objects; a file of another shape was not written whole by this screen.
bool isSelection(const Value& stored) {
    const Value& sections = platform::objectForKey(stored, "array1");
    const Value& summary = platform::objectForKey(stored, "array2");
    return sections.is_array() && (summary.is_null() || isListOfObjects(summary)) &&
           std::all_of(sections.begin(), sections.end(), [](const Value& section) {
               const Value& garments = platform::objectForKey(section, "array");
               // A null section is accepted because index 0 of the stored "array1" is the summary
               // placeholder that dataCombination inserts.
               return section.is_null() ||
                      (section.is_object() && (garments.is_null() || isListOfObjects(garments)));
           });
}
} // namespace

// Returns {"array1", "array2"} for the given order, or a null Value when nothing is stored, the
// stored value is for another order, or the file has a foreign shape. A file of a foreign shape is
// set aside, and the log names the kept copy, so the screen falls back to the price list instead
// of showing it.
Value CustomServiceViewController::readSelection(const std::string& orderId) {
    const Value stored = TRVNTool::readData(archive::garments);
    if (!stored.is_null() && !isSelection(stored)) {
        std::string error;
        auto aside = platform::AtomicFile::setAside(TRVNTool::getFilePath(archive::garments), &error);
        platform::log(
            "garments: the stored selection is not one this screen wrote; " +
            (aside ? "kept as " + aside->filename().string() : "could not be moved (" + error + ")"));
        return Value();
    }
    const Value& sections = platform::objectForKey(stored, "array1");
    // The stored id is compared as text. A selection for another order is ignored but left in
    // place until the next "完成" overwrites it.
    if (!sections.is_array() || platform::textForKey(stored, orderIdKey) != orderId) {
        return Value();
    }
    // A count saved raw (by a build that did not bound it) is read back bounded, as the price
    // list's is, so the screen keeps and saves the count it shows.
    Value bounded = sections;
    // This works on a copy. The placeholder and malformed categories are skipped, and only
    // garments that already carry "num" are rewritten.
    for (Value& section : bounded) {
        if (!section.is_object() || !section.contains("array") || !section["array"].is_array())
            continue;
        for (Value& garment : section["array"]) {
            if (garment.contains("num"))
                garment["num"] = std::to_string(GarmentCount::of(garment));
        }
    }
    const Value& summary = platform::objectForKey(stored, "array2");
    // A missing summary becomes an empty array, so viewDidLoad can move it straight into
    // mutableArrayDetail_ and finish's empty() check still works.
    return Value{{"array1", std::move(bounded)}, {"array2", summary.is_array() ? summary : Value::array()}};
}

// Writing a null Value makes readSelection return null, so the next picker loads the price list
// again and chosenGarments returns an empty list.
void CustomServiceViewController::clearSelection() {
    TRVNTool::writeData(Value(), archive::garments);
}

// Flattens the saved selection into {"typeid", "num"} pairs, keeping only counts of at least 1. A
// category whose garments hold "2" and "0" yields a single entry with num "2".
Value CustomServiceViewController::chosenGarments(const std::string& orderId) {
    Value list = Value::array();
    const Value selection = readSelection(orderId);
    if (selection.is_null()) {
        return list;
    }
    for (const Value& category : selection["array1"]) {
        const Value& garments = platform::objectForKey(category, "array");
        if (!garments.is_array()) {
            continue;
        }
        for (const Value& garment : garments) {
            if (const long long count = GarmentCount::of(garment); count >= 1) {
                list.push_back(
                    {{"typeid", platform::textForKey(garment, "typeid")}, {"num", std::to_string(count)}});
            }
        }
    }
    return list;
}

// Adds the garment counts as read by GarmentCount::of, combined through GarmentCount::add, and
// returns the sum as text. A non-array gives "0". For example, counts "3" and "4" give "7". The
// second argument is not used.
std::string CustomServiceViewController::total(const Value& garments, long) {
    long long sum = 0;
    if (garments.is_array()) {
        for (const Value& garment : garments) {
            sum = GarmentCount::add(sum, GarmentCount::of(garment));
        }
    }
    return std::to_string(sum);
}

void CustomServiceViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    mutableArrayDetail_ = Value::array();
    totalPrice_ = 0;
    const double top = buildNavigationBar();

    mutableArrayData_ = Value::array();
    // A restored selection wins over the server, so the counts the worker saved for this order
    // come back exactly as they were saved.
    if (Value saved = readSelection(strOrderId); !saved.is_null()) {
        mutableArrayData_ = std::move(saved["array1"]);
        mutableArrayDetail_ = std::move(saved["array2"]);
    } else {
        // The request is asynchronous. dataCombination reloads the table only if it already
        // exists, so the table built below picks up the data whichever happens first.
        loadData();
    }

    const auto root = view();
    const double width = root->bounds().width();
    tableViewClothers_ = platform::TableView::make({0, top, width, root->bounds().height() - 64},
                                                   platform::TableViewStyle::Grouped);
    tableViewClothers_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableViewClothers_->setTag(tableTag);
    // The controller serves as both data source and delegate for its own table.
    tableViewClothers_->setDataSource(sharedAs<platform::TableViewDataSource>());
    tableViewClothers_->setDelegate(sharedAs<platform::TableViewDelegate>());
    root->addSubview(tableViewClothers_);
}

// Returns the bar's bottom edge, which viewDidLoad uses as the top of the table. Both bar buttons
// go to btnClick, which tells them apart by tag.
double CustomServiceViewController::buildNavigationBar() {
    auto bar = TRVNNavBarView::make();
    bar->labelTitle->setText("选择衣物");
    bar->btnLeft->setTag(backTag);
    bar->btnRight->setTag(doneTag);
    bar->btnRight->setTitle("完成");
    bar->btnRight->setTitleColor(palette::greyText);
    const auto self = sharedAs<CustomServiceViewController>();
    addWeakTarget(*bar->btnLeft, self, &CustomServiceViewController::btnClick);
    addWeakTarget(*bar->btnRight, self, &CustomServiceViewController::btnClick);
    view()->addSubview(bar);
    return bar->frame().maxY();
}

void CustomServiceViewController::btnClick(platform::Button& sender) {
    if (sender.tag() == backTag) {
        if (auto navigation = navigationController()) {
            navigation->popViewController(true);
        }
    } else if (sender.tag() == doneTag) {
        finish();
    }
}

// With nothing counted, the worker gets an alert and nothing is saved or handed on. The archive
// write comes before the price is computed or given to selectBlock. If the write fails, the screen
// shows a message and stays open, so no price leaves without its garments.
void CustomServiceViewController::finish() {
    if (mutableArrayDetail_.empty()) {
        TRVNUserData::sharedUserData().addAlertViewWithTitleMsg(nothingChosenMessage);
        return;
    }
    // The list sent later is read back from the archive: a price handed on without it would go
    // to the server with no garments.
    if (!TRVNTool::writeData(
            Value{{orderIdKey, strOrderId}, {"array1", mutableArrayData_}, {"array2", mutableArrayDetail_}},
            archive::garments)) {
        TRVNShowView::showView(view(), std::string(notSavedMessage));
        return;
    }
    calMoney();
    if (selectBlock) {
        // "total" is the amount text for totalPrice_, and "array" is the summary of categories
        // with their counts.
        selectBlock(Value{{"total", TRVNOrder::amountText(totalPrice_)}, {"array", mutableArrayDetail_}});
    }
    if (auto navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

// The price is each garment's count times its "price", summed over every category. For example, 2
// × "15.5" plus 1 × "8" gives 39. Entries that hold no array of garments add nothing.
void CustomServiceViewController::calMoney() {
    totalPrice_ = 0;
    for (const Value& category : mutableArrayData_) {
        const Value& garments = platform::objectForKey(category, "array");
        if (!garments.is_array()) {
            continue;
        }
        for (const Value& garment : garments) {
            totalPrice_ += static_cast<double>(GarmentCount::of(garment)) *
                           platform::doubleValue(platform::objectForKey(garment, "price"));
        }
    }
}

// Posts the worker's city. The reply handler holds a shared pointer to the screen, so the screen
// outlives the request. A failed reply shows the server's "msg"; the error callback does nothing.
void CustomServiceViewController::loadData() {
    auto request = KXHttpRequest::initWithURLString(setHOST(api::getGanxiType));
    request->setPostValue(TRVNUserData::sharedUserData().strWorkCity, "city");
    // The reply may keep the screen alive until it arrives.
    auto self = sharedAs<CustomServiceViewController>();
    request->startAsynchronous(
        [self](const Value& reply) {
            if (!replySucceeded(reply)) {
                TRVNUserData::sharedUserData().addAlertViewWithTitleMsg(platform::textForKey(reply, "msg"));
            } else {
                self->dataCombination(reply);
            }
        },
        [] {});
}

// Replaces any current data with the reply's "volist". Each category starts closed ("isClose"
// "1"), and a garment with an empty price shows "0". Missing or non-array "volist" or "detail"
// values give no categories or no garments, never a failure.
void CustomServiceViewController::dataCombination(const Value& reply) {
    mutableArrayData_ = Value::array();
    const Value& categories = platform::objectForKey(reply, "volist");
    for (const Value& source : categories.is_array() ? categories : Value::array()) {
        Value garments = Value::array();
        const Value& detail = platform::objectForKey(source, "detail");
        for (const Value& garment : detail.is_array() ? detail : Value::array()) {
            const std::string price = platform::textForKey(garment, "price");
            garments.push_back({{"name", platform::textForKey(garment, "typename")},
                                {"price", price.empty() ? "0" : price},
                                {"typeid", platform::textForKey(garment, "id")},
                                {"num", std::to_string(GarmentCount::of(garment))}});
        }
        const std::string total = CustomServiceViewController::total(garments, 0);
        mutableArrayData_.push_back({{"type", platform::textForKey(source, "typename")},
                                     {"isClose", "1"},
                                     {"total", total},
                                     {"picurl", platform::textForKey(source, "picurl")},
                                     {"array", std::move(garments)}});
    }
    // The null at the front makes sections line up with table sections: section 0 is the summary
    // header, and category() accepts only sections from 1 on.
    mutableArrayData_.insert(mutableArrayData_.begin(), Value());
    // Counts the server already holds show in the summary and the badges as in the rows.
    rebuildSummary();
    if (tableViewClothers_) {
        tableViewClothers_->reloadData();
    }
}

// Returns null for section 0, for out-of-range sections and for non-object entries. Otherwise it
// returns a pointer into mutableArrayData_, which callers use at once, before the array is
// rebuilt.
Value* CustomServiceViewController::category(long section) {
    if (section < 1 || section >= static_cast<long>(mutableArrayData_.size()) ||
        !mutableArrayData_[section].is_object()) {
        return nullptr;
    }
    return &mutableArrayData_[section];
}

void CustomServiceViewController::btnAction(platform::Button& sender) {
    // The section comes from the text set by categoryHeader on the header's button, for example
    // "2". Text that names no category is ignored.
    Value* tapped = category(platform::integerValue(strUserInfo(sender)));
    if (!tapped) {
        return;
    }
    (*tapped)["isClose"] = platform::textForKey(*tapped, "isClose") == "1" ? "0" : "1";
    tableViewClothers_->reloadData();
}

// The button's index path is the one fillGarmentCell last gave it. Minus stops at 0 and plus stops
// at GarmentCount::max. Any other tag changes nothing. After a change, the category total, the
// summary and the table are all refreshed. For example, "2" minus gives "1", and the badge shows
// the new sum.
void CustomServiceViewController::clickJiaOrJian(platform::Button& sender) {
    bool isPath = false;
    const auto path = platform::IndexPath::fromValue(indexPathUserInfo(sender), &isPath);
    Value* tapped = isPath ? category(path.section) : nullptr;
    if (!tapped || !(*tapped)["array"].is_array() || path.row < 0 ||
        path.row >= static_cast<int>((*tapped)["array"].size())) {
        return;
    }
    Value& garment = (*tapped)["array"][path.row];
    const long long n = GarmentCount::of(garment);
    if (sender.tag() == minusTag) {
        if (n <= 0) {
            return;
        }
        garment["num"] = std::to_string(n - 1);
    } else if (sender.tag() == plusTag) {
        garment["num"] = std::to_string(std::min(n + 1, GarmentCount::max));
    } else {
        return;
    }
    (*tapped)["total"] = total((*tapped)["array"], path.section);
    rebuildSummary();
    tableViewClothers_->reloadData();
}

// Keeps section order, so the summary lists categories as the table does. A category whose total
// parses to 0 or less is left out, and finish reads an empty result as nothing chosen.
void CustomServiceViewController::rebuildSummary() {
    mutableArrayDetail_ = Value::array();
    for (const Value& section : mutableArrayData_) {
        if (section.is_object() && platform::integerValue(platform::objectForKey(section, "total")) > 0) {
            mutableArrayDetail_.push_back({{"type", platform::textForKey(section, "type")},
                                           {"total", platform::textForKey(section, "total")}});
        }
    }
}

// Includes the placeholder section, whose only content is the summary header.
int CustomServiceViewController::numberOfSections(platform::TableView&) {
    return static_cast<int>(mutableArrayData_.size());
}

int CustomServiceViewController::numberOfRowsInSection(platform::TableView&, int section) {
    const Value* shown = category(section);
    // Closed categories and section 0 show no rows; only their headers appear.
    if (!shown || platform::textForKey(*shown, "isClose") == "1") {
        return 0;
    }
    const Value& garments = platform::objectForKey(*shown, "array");
    return garments.is_array() ? static_cast<int>(garments.size()) : 0;
}

double CustomServiceViewController::heightForHeaderInSection(platform::TableView&, int section) {
    return section == 0 ? summaryHeight(mutableArrayDetail_.size()) : categoryHeaderHeight;
}

std::shared_ptr<platform::View> CustomServiceViewController::viewForHeaderInSection(platform::TableView&,
                                                                                    int section) {
    return section == 0 ? summaryHeader() : categoryHeader(section);
}

// The header is hidden when the summary is empty, but it still takes the 10 that summaryHeight
// gives. Entry i goes in column i%2 and row i/2; i = 3, for example, lands in the right column,
// second row, at y 50.
std::shared_ptr<platform::View> CustomServiceViewController::summaryHeader() {
    const double width = screenWidth();
    const double height = summaryHeight(mutableArrayDetail_.size());
    auto header = platform::View::make({0, 0, width, height});
    header->setBackgroundColor(Color::clear());
    header->setClipsToBounds(true);
    header->setHidden(mutableArrayDetail_.empty());

    auto panel = platform::View::make({0, 10, width, height - 20});
    panel->setBackgroundColor(Color::white());
    panel->setBorderWidth(0.5);
    panel->setBorderColor(palette::hairline);
    header->addSubview(panel);

    const auto font = platform::Font::systemFont(17);
    for (std::size_t i = 0; i < mutableArrayDetail_.size(); ++i) {
        const Value& entry = mutableArrayDetail_[i];
        auto row = LabelAttribut::make({static_cast<double>(i % 2) * (width - 20) / 2 + 20,
                                        static_cast<double>(i / 2) * 40 + 10, (width - 40) / 2, 30});
        row->setBackgroundColor(Color::clear());
        row->clear();
        row->addText(platform::textForKey(entry, "type"), font, Color::black());
        row->addText(platform::textForKey(entry, "total"), font, red);
        row->addText("个", font, Color::black());
        header->addSubview(row);
    }
    return header;
}

// Returns null for sections category() rejects. The full-panel button on top carries the section
// number as text so that btnAction can toggle it.
std::shared_ptr<platform::View> CustomServiceViewController::categoryHeader(int section) {
    const Value* shown = category(section);
    if (!shown) {
        return nullptr;
    }
    const double width = screenWidth();
    auto header = platform::View::make({0, 0, width, categoryHeaderHeight});
    header->setBackgroundColor(Color::clear());
    header->setClipsToBounds(true);

    auto panel = platform::View::make({10, 0, width - 20, categoryHeaderHeight});
    panel->setBackgroundColor(Color::white());
    panel->setBorderWidth(0.5);
    panel->setBorderColor(palette::hairline);
    header->addSubview(panel);

    auto picture = platform::ImageView::make();
    picture->setFrame({10, 15, 30, 30});
    picture->setCornerRadius(15);
    picture->setClipsToBounds(true);
    auto placeholder = platform::Image::named("Default_Square");
    const std::string picurl = platform::textForKey(*shown, "picurl");
    // Without a picture path the header shows the placeholder. With one, the placeholder shows
    // until the image from the image host arrives.
    if (picurl.empty()) {
        picture->setImage(placeholder);
    } else {
        platform::setImageWithURL(
            picture, TRVNLoginViewController::photoURL(TRVNLoginViewController::imageHost(), picurl),
            placeholder);
    }
    panel->addSubview(picture);

    auto name = platform::Label::make(
        {picture->frame().maxX() + 10, 0, 200 * platform::Screen::layoutScale(), categoryHeaderHeight});
    name->setFont(platform::Font::systemFont(17));
    name->setText(platform::textForKey(*shown, "type"));
    panel->addSubview(name);

    auto badge = platform::Label::make({panel->frame().width() - 40, 15, 30, 30});
    badge->setBackgroundColor(Color::clear());
    badge->setCornerRadius(15);
    badge->setClipsToBounds(true);
    badge->setBorderWidth(0.5);
    badge->setBorderColor(red);
    badge->setTextAlignment(platform::TextAlignment::Center);
    badge->setTextColor(red);
    badge->setFont(platform::Font::systemFont(15));
    badge->setText(platform::textForKey(*shown, "total"));
    panel->addSubview(badge);

    auto button = platform::Button::make(platform::ButtonType::Custom, panel->frame());
    button->setTag(headerButtonTag);
    setStrUserInfo(*button, std::to_string(section));
    addWeakTarget(*button, sharedAs<CustomServiceViewController>(), &CustomServiceViewController::btnAction);
    header->addSubview(button);
    return header;
}

std::shared_ptr<platform::TableViewCell>
CustomServiceViewController::cellForRowAtIndexPath(platform::TableView& tableView,
                                                   platform::IndexPath indexPath) {
    // Cells are reused, so every call refills them; a reused cell would otherwise keep another
    // row's text and index paths.
    auto cell = tableView.dequeueReusableCellWithIdentifier(cellIdentifier);
    if (!cell) {
        cell = makeGarmentCell();
    }
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    cell->setClipsToBounds(true);
    fillGarmentCell(*cell, indexPath);
    return cell;
}

// Builds the subviews once and tags them; fillGarmentCell fills in their values later. The count
// label sits between the minus and plus buttons, each overlapping by 0.5 so the borders meet.
std::shared_ptr<platform::TableViewCell> CustomServiceViewController::makeGarmentCell() {
    const double width = screenWidth();
    const double panelWidth = width - 20;
    const double scale = platform::Screen::layoutScale();
    auto cell = platform::TableViewCell::make(platform::TableViewCellStyle::Default, cellIdentifier);
    cell->setBackgroundColor(Color::clear());

    auto panel = platform::View::make({10, 0, panelWidth, rowHeight});
    panel->setBackgroundColor(rowColor);
    cell->contentView()->addSubview(panel);
    panel->addSubview(line({0, 0, 0.5, rowHeight}, 15));

    auto name = rowLabel({10, 0, 80 * scale, rowHeight}, nameTag);
    name->setNumberOfLines(0);
    panel->addSubview(name);
    panel->addSubview(rowLabel({name->frame().maxX(), 0, 70 * scale, rowHeight}, priceTag));

    const auto self = sharedAs<CustomServiceViewController>();
    const auto stepper = [&](Rect frame, const char* image, int tag) {
        auto button = platform::Button::make(platform::ButtonType::Custom, frame);
        button->setBackgroundImage(platform::Image::named(image));
        button->setBorderWidth(0.5);
        button->setBorderColor(palette::greyText);
        button->setTag(tag);
        addWeakTarget(*button, self, &CustomServiceViewController::clickJiaOrJian);
        panel->addSubview(button);
        return button;
    };
    auto minus = stepper({panelWidth - 120, 5, 40, 30}, "S_jianhao", minusTag);
    auto count = platform::Label::make({minus->frame().maxX() - 0.5, 5, 30, 30});
    count->setBackgroundColor(Color::clear());
    count->setTextAlignment(platform::TextAlignment::Center);
    count->setFont(platform::Font::systemFont(14));
    count->setTextColor(palette::themeRed);
    count->setBorderWidth(0.8);
    count->setBorderColor(palette::greyText);
    count->setTag(countTag);
    panel->addSubview(count);
    stepper({count->frame().maxX() - 0.5, 5, 40, 30}, "S_jia", plusTag);

    panel->addSubview(line({panelWidth - 0.5, 0, 0.5, rowHeight}, 16));
    panel->addSubview(line({0, 39.5, panelWidth, 0.5}, 17));
    return cell;
}

// Returns early, leaving the cell as it was, for sections or rows that no longer exist. The count
// shown comes from GarmentCount::of, the same reading that total and calMoney use.
void CustomServiceViewController::fillGarmentCell(platform::TableViewCell& cell,
                                                  platform::IndexPath indexPath) {
    const Value* shown = category(indexPath.section);
    if (!shown) {
        return;
    }
    const Value& garments = platform::objectForKey(*shown, "array");
    if (!garments.is_array() || indexPath.row < 0 || indexPath.row >= static_cast<int>(garments.size())) {
        return;
    }
    const Value& row = garments[static_cast<std::size_t>(indexPath.row)];
    const auto text = [&](int tag, const std::string& value) {
        if (auto label = std::dynamic_pointer_cast<platform::Label>(cell.viewWithTag(tag))) {
            label->setText(value);
        }
    };
    text(nameTag, platform::textForKey(row, "name"));
    text(priceTag, "￥" + platform::describe(platform::objectForKey(row, "price")));
    text(countTag, std::to_string(GarmentCount::of(row)));
    // Both steppers get this cell's index path, so a tap on a reused cell addresses the row now
    // shown and not the one it showed before.
    for (int tag : {minusTag, plusTag}) {
        if (auto button = std::dynamic_pointer_cast<platform::Button>(cell.viewWithTag(tag))) {
            setIndexPathUserInfo(*button, indexPath);
        }
    }
}
