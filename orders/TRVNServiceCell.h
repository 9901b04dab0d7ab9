#pragma once

#include "orders/TRVNServiceType.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TRVNGrabView;

// The first row of the order detail: the order's status and amount over the service's own
// details. One class serves the seven services; each service is a line of the layout table,
// which says which rows it shows, which are widened, and its fixed heights. The services that
// are priced on site also take the worker's price and hand it on once confirmed.
class TRVNServiceCell : public platform::TableViewCell,
                        public platform::TextFieldDelegate,
                        public platform::AlertViewDelegate {
public:
    // What a details row shows: one of the service's own details, the address or the remark.
    enum class Content { Detail, Address, Remark };
    struct Row {
        int tag;
        const char* name;
        Content content;
        OrderDetail detail = OrderDetail::none;
    };
    struct Layout {
        int type;
        const char* name;            // the service's cell, as the detail's reuse identifiers know it
        const char* reuseIdentifier; // given by the detail
        bool quotable;               // takes a price at status 1
        bool hiring;                 // an interview and an expected price instead of an amount
        double statusHeight;         // the status panel's height when no price is asked for
        double detailExtra;          // what the detail adds to the address and remark heights
        const char* confirmMessage;  // the price confirmation's message
        std::vector<Row> rows;       // top to bottom; the remark row last
    };

    static constexpr int statusPanelTag = 10;
    static constexpr int statusLabelTag = 11;
    static constexpr int priceRowTag = 12;
    static constexpr int separatorTag = 14;
    static constexpr int detailsPanelTag = 20;
    static constexpr int serviceLabelTag = 21;
    static constexpr int priceFieldTag = 102;
    static constexpr int confirmTag = 103;
    static constexpr int confirmAlertTag = 2145;
    // The price entry's share of the status panel, shown while the order awaits its quote.
    static constexpr double priceEntryHeight = 60;

    // The service's layout; null for a type outside 1 to 7.
    static const Layout* layoutFor(long long type);
    static const std::vector<Layout>& layouts();

    // initWithStyle:reuseIdentifier: of the service's cell.
    static std::shared_ptr<TRVNServiceCell> make(const Layout& layout);
    TRVNServiceCell(const Layout& layout);

    // Fills the cell from the order; the same result however often it runs.
    void refreshView(const std::shared_ptr<TRVNOrder>& order, platform::IndexPath location);

    // Called with the price text of the confirming tap; replaced after every refresh.
    std::function<void(const std::string&)> orderBlock;
    void setOrderBlock(std::function<void(const std::string&)> block) { orderBlock = std::move(block); }

    void btnClick(platform::Button& sender);
    void clickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex) override;
    bool textFieldShouldReturn(platform::TextField& textField) override;
    void touchesEnded(const platform::Touches& touches) override;

    // How an order shows one of its service's details; the order lists' cards share it.
    static std::string text(OrderDetail detail, const TRVNOrder& order);

    // A price the server can take: plain digits with an optional decimal part, above 0, whose
    // sum with the order's tip is an amount the screens show as it is.
    static bool isPrice(const std::string& text, double tip);

    const Layout& layout() const { return layout_; }
    const std::shared_ptr<platform::View>& statusPanel() const { return statusPanel_; }
    const std::shared_ptr<platform::View>& detailsPanel() const { return detailsPanel_; }
    const std::shared_ptr<platform::Label>& statusLabel() const { return statusLabel_; }
    const std::shared_ptr<platform::Label>& serviceLabel() const { return serviceLabel_; }
    const std::shared_ptr<TRVNGrabView>& priceRow() const { return priceRow_; }
    // Null when the cell takes no price.
    const std::shared_ptr<platform::TextField>& priceField() const { return priceField_; }
    const std::shared_ptr<platform::Button>& confirmButton() const { return confirmButton_; }
    // The details row of a tag; null when the service has none.
    std::shared_ptr<TRVNGrabView> row(int tag) const;

private:
    void build();
    void buildPriceEntry(double width);
    void buildRows(double width);
    void fillStatus(const TRVNOrder& order);
    void fillRows(const TRVNOrder& order);

    const Layout& layout_;
    std::string strMoney_;
    // The tip of the order shown, which a quote's price is added to.
    double tip_ = 0;
    std::shared_ptr<platform::View> statusPanel_;
    std::shared_ptr<platform::View> detailsPanel_;
    std::shared_ptr<platform::Label> statusLabel_;
    std::shared_ptr<platform::Label> serviceLabel_;
    std::shared_ptr<TRVNGrabView> priceRow_;
    std::shared_ptr<platform::View> separator_;
    std::shared_ptr<platform::TextField> priceField_;
    std::shared_ptr<platform::Button> confirmButton_;
    std::vector<std::shared_ptr<TRVNGrabView>> rows_;
};
