/*
 * Builds the benchmark's order screen as a platform view tree: a grey root holding a table of
 * order cards, a navigation bar and a bottom bar, laid out once in the constructor. The table asks
 * OrderCards for its cells. A new cell gets a card's subviews built once, and every cell then has
 * its labels found by tag and filled from cards(), so a reused cell only gets new text. The
 * constructor keeps one card title for a benchmark to change.
 */
#include "bench/render/ViewTreeScreen.h"

#include "bench/render/OrderScreen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/View.h"

#include <cmath>

using namespace orderscreen;
using namespace platform;

namespace {

// The red of the ribbon, the left button's title and the first tab; kLine is the grey of the card
// borders and hairlines.
const Color kTheme = Color::rgb(252, 64, 77);
const Color kLine = Color::rgb(234, 234, 234);

std::shared_ptr<Label> label(Rect frame, const std::string& text, Font font, Color color,
                             TextAlignment alignment = TextAlignment::Left) {
    auto made = Label::make(frame);
    made->setText(text);
    made->setFont(font);
    made->setTextColor(color);
    made->setTextAlignment(alignment);
    return made;
}

std::shared_ptr<View> filled(Rect frame, Color color) {
    auto view = View::make(frame);
    view->setBackgroundColor(color);
    return view;
}

// The order cards of a table, one row each, built once per cell as the app's screens do.
class OrderCards : public TableViewDataSource {
public:
    int numberOfRowsInSection(TableView&, int) override { return kCards; }
    // Builds a card only when no cell can be reused, then fills whichever cell it got; path.row
    // indexes cards() directly, so it must stay below kCards, which the row count above keeps.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath path) override {
        auto cell = table.dequeueReusableCellWithIdentifier("card");
        if (!cell) {
            cell = TableViewCell::make(TableViewCellStyle::Default, "card");
            cell->setSelectionStyle(TableViewCellSelectionStyle::None);
            cell->setBackgroundColor(Color::clear());
            cell->contentView()->addSubview(makeCard());
        }
        fill(*cell->contentView()->viewWithTag(kCardTag), cards()[static_cast<std::size_t>(path.row)]);
        return cell;
    }

private:
    // fill finds each label by these tags, so they must stay distinct: row r's name is 23 + 2r and
    // its content 24 + 2r, giving 23 to 26 for two rows, clear of 20 to 22.
    static constexpr int kCardTag = 20;
    static constexpr int kTitleTag = 21;
    static constexpr int kRibbonTag = 22;
    static constexpr int kRowTag = 23; // names 23, 25; contents 24, 26

    // The card is 355 points wide with 10 on each side and starts 10 down the 92-point cell,
    // leaving a 10-point gap below its 82 points; the two rows sit at y 38 and 60.
    static std::shared_ptr<View> makeCard() {
        const double width = kWidth - 20;
        auto card = filled({10, 10, width, kCardHeight}, Color::white());
        card->setTag(kCardTag);
        card->setBorderWidth(1);
        card->setBorderColor(kLine);
        card->setClipsToBounds(true);
        auto title = label({10, 0, width - 105, 30}, "", Font::boldSystemFont(kTitleSize), Color::black());
        title->setTag(kTitleTag);
        card->addSubview(title);
        card->addSubview(filled({0, 30, width, 0.5}, kLine));
        for (int r = 0; r < kRows; ++r) {
            auto name = label({10, 38.0 + r * 22, 70, 18}, "", Font::systemFont(kRowSize), Color::white(0.4));
            auto content =
                label({85, 38.0 + r * 22, width - 95, 18}, "", Font::systemFont(kRowSize), Color::white(0.2));
            name->setTag(kRowTag + 2 * r);
            content->setTag(kRowTag + 2 * r + 1);
            card->addSubview(name);
            card->addSubview(content);
        }
        // At x 270 and 110 wide the ribbon runs to 380, past the card's 355-point edge; the card's
        // clipping cuts the rotated strip to its corner.
        auto ribbon = label({width - 85, 20, 110, 20}, "", Font::boldSystemFont(kRibbonSize), Color::white(),
                            TextAlignment::Center);
        ribbon->setTag(kRibbonTag);
        ribbon->setBackgroundColor(kTheme);
        ribbon->setTransform(AffineTransform::rotation(M_PI / 4));
        card->addSubview(ribbon);
        return card;
    }

    // Assumes the view under the tag is a Label; the cast does not check.
    static void setText(View& card, int tag, const std::string& text) {
        std::static_pointer_cast<Label>(card.viewWithTag(tag))->setText(text);
    }

    static void fill(View& card, const Card& data) {
        setText(card, kTitleTag, data.title);
        setText(card, kRibbonTag, data.ribbon);
        for (int r = 0; r < kRows; ++r) {
            setText(card, kRowTag + 2 * r, data.names[static_cast<std::size_t>(r)]);
            setText(card, kRowTag + 2 * r + 1, data.contents[static_cast<std::size_t>(r)]);
        }
    }
};

} // namespace

// The screen holds the data source itself; the table is 554 points tall, the 667 less the 64-point
// navigation bar and the 49-point bottom bar.
ViewTreeScreen::ViewTreeScreen()
    : cards_(std::make_shared<OrderCards>()),
      root_(filled({0, 0, kWidth, kHeight}, Color::white(242.0 / 255))) {
    auto table = TableView::make({0, kNavHeight, kWidth, kHeight - kNavHeight - kBarHeight});
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    table->setBackgroundColor(Color::clear());
    table->setRowHeight(kCellHeight);
    table->setDataSource(cards_);
    table->reloadData();
    root_->addSubview(table);
    root_->addSubview(makeNavigationBar());
    root_->addSubview(makeBottomBar());
    root_->layoutIfNeeded();
    // IndexPath {0, 2} is the third row, at 184 to 276 points in the table, within its first
    // screen of rows; tag 21 must match OrderCards' kTitleTag.
    changing_ = std::static_pointer_cast<Label>(table->cellForRowAtIndexPath({0, 2})->viewWithTag(21));
}

std::shared_ptr<View> ViewTreeScreen::makeNavigationBar() const {
    auto bar = filled({0, 0, kWidth, kNavHeight}, Color::white());
    auto left = Button::make(ButtonType::Custom, {10, 20, 80, 44});
    left->setTitle("开工");
    left->setTitleColor(kTheme);
    left->titleLabel()->setFont(Font::systemFont(15));
    left->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    auto right = Button::make(ButtonType::Custom, {kWidth - 59, 20, 45, 44});
    right->setImage(Image::named("QD_Refresh"));
    right->setContentHorizontalAlignment(ContentHorizontalAlignment::Right);
    bar->addSubview(left);
    bar->addSubview(right);
    bar->addSubview(label({(kWidth - 200) / 2, 20, 200, 44}, "Pelorin", Font::systemFont(kNavTitleSize),
                          Color::black(), TextAlignment::Center));
    bar->addSubview(filled({0, kNavHeight - 0.5, kWidth, 0.5}, kLine));
    return bar;
}

// Three tabs of 125 points each; the 25-point icon is centred at x 50, and only the first tab's
// title takes the theme colour.
std::shared_ptr<View> ViewTreeScreen::makeBottomBar() const {
    auto bar = filled({0, kHeight - kBarHeight, kWidth, kBarHeight}, Color::white());
    bar->addSubview(filled({0, 0, kWidth, 0.5}, kLine));
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        const double width = kWidth / 3;
        auto item = View::make({i * width, 0, width, kBarHeight});
        auto icon = ImageView::make(Image::named(kTabs[i].image));
        icon->setFrame({(width - 25) / 2, 3, 25, 25});
        item->addSubview(icon);
        item->addSubview(label({10, 30, width - 20, kBarHeight - 30}, kTabs[i].title,
                               Font::systemFont(kTabTitleSize), i == 0 ? kTheme : Color::rgb(174, 174, 174),
                               TextAlignment::Center));
        bar->addSubview(item);
    }
    return bar;
}
