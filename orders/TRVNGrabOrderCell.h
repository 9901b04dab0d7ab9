#pragma once

#include "orders/TRVNGrabView.h"
#include "orders/TRVNOrder.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableViewCell.h"

#include <array>
#include <memory>

// The open-order card of the grab list: title, a tip or live-in ribbon across the top right
// corner, up to four rows and the red grab button. The card is 10 points taller than its row
// and reaches into the next section's header, so cards follow each other 10 points apart.
class TRVNGrabOrderCell : public platform::TableViewCell {
public:
    static constexpr const char* identifier = "TRVNGrabOrderCell";
    enum Tag {
        cardTag = 20,
        titleTag = 21,
        ribbonTag = 22,
        firstRowTag = 23,
        separatorTag = 2345,
        grabTag = 200
    };

    // A new card for a screen of this width; the screen adds its action to the grab button.
    static std::shared_ptr<TRVNGrabOrderCell> make(double screenWidth);
    explicit TRVNGrabOrderCell(double screenWidth);

    // Fills the card for an order; the button carries the index path of the card's section.
    void fill(const TRVNOrder& order, int section);
    // The height of an order's row in a list as wide as the screen.
    static double heightForOrder(const TRVNOrder& order, double screenWidth);
    // The height an address needs in a row's content label on a card of this width (at least 20).
    static double addressHeight(const std::string& address, double cardWidth);

    const std::shared_ptr<platform::View>& card() const { return card_; }
    const std::shared_ptr<platform::Label>& title() const { return title_; }
    // The band, and the label of its text.
    const std::shared_ptr<platform::View>& ribbon() const { return ribbon_; }
    const std::shared_ptr<platform::Label>& ribbonText() const { return ribbonText_; }
    const std::shared_ptr<TRVNGrabView>& row(int tag) const {
        return rows_.at(static_cast<std::size_t>(tag - firstRowTag));
    }
    const std::shared_ptr<platform::Button>& grabButton() const { return button_; }

private:
    void build();
    void reset();
    void fillServiceRows(const TRVNOrder& order, long long type);
    void fillHiringRows(const TRVNOrder& order, long long type);
    void show(int tag, double top, const char* name, const std::string& content, bool widened);
    // Shows a text on the band, cut with "…" to what the card shows of it unless `whole`.
    void setRibbon(const std::string& text, bool hidden, bool whole);
    void placeRibbon(double textWidth);

    double width_;
    std::shared_ptr<platform::View> card_;
    std::shared_ptr<platform::Label> title_;
    std::shared_ptr<platform::View> ribbon_;
    std::shared_ptr<platform::Label> ribbonText_;
    std::array<std::shared_ptr<TRVNGrabView>, 4> rows_;
    std::shared_ptr<platform::Button> button_;
};
