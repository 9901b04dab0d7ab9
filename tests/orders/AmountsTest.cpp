// Amounts as every screen that shows one shows it: "%.2f" of the decimal the server or the
// worker gave, with a point, up to a billion yuan, whatever the process locale.
#include "OrderListFixture.h"
#include "orders/TRVNGrabSignSuccessViewController.h"
#include "orders/TRVNGrabView.h"
#include "orders/TRVNLifeOrderViewController.h"
#include "orders/TRVNOrderDetailViewController.h"
#include "orders/TRVNServiceCell.h"
#include "platform/testing/CommaDecimalLocale.h"
#include "platform/ui/AlertView.h"

#include <memory>
#include <optional>

namespace {

// Each helper puts one amount on one screen through the navigation stack over an empty root.
// popAll returns to that root, so the next case starts from the same stack.
class Amounts : public OrderListFixture {
protected:
    void SetUp() override {
        OrderListFixture::SetUp();
        showInNavigation(std::make_shared<platform::ViewController>());
    }
    void push(const std::shared_ptr<platform::ViewController>& screen) {
        navigation->pushViewController(screen, false);
        settle();
    }
    void popAll() {
        navigation->popToRootViewController(false);
        settle();
    }

    // The order list's footer of a paid-for order.
    std::string listed(const char* price) {
        // The reply is queued before the page is pushed, so the list the page loads is this one
        // order with status 2 and the given price.
        transport->enqueue(api::workerOrderList,
                           Reply::json(listReply({order({{"status", "2"}, {"price", price}})})));
        auto page = std::make_shared<TRVNLifeOrderViewController>();
        page->setIntType(1);
        push(page);
        auto row =
            std::dynamic_pointer_cast<TRVNGrabView>(page->tableView()->footerViewForSection(0)->viewWithTag(
                TRVNLifeOrderViewController::amountRowTag));
        // A footer view that is not a TRVNGrabView yields "(no row)", a readable mismatch.
        return row ? row->labelContent->text() : "(no row)";
    }
    // The order detail's status panel.
    std::string detailed(const char* price) {
        auto cell = TRVNServiceCell::make(*TRVNServiceCell::layoutFor(3));
        // With status 2 the price row shows the amount, not the quote prompt.
        cell->refreshView(orderRecord({{"status", "2"}, {"price", price}}), {0, 0});
        return cell->priceRow()->labelContent->text();
    }
    // The grab success screen of an hourly order.
    std::string succeeded(const char* price) {
        auto success = std::make_shared<TRVNGrabSignSuccessViewController>();
        success->setOrderModel(orderRecord({{"types", "1"}, {"price", price}}));
        push(success);
        // On this screen the amount sits in labelRemarks behind a 金额: prefix, not in labelContent.
        return success->cardRow(TRVNGrabSignSuccessViewController::amountRowTag)->labelRemarks->text();
    }
    // The order's price after a quote of `price` on an order with the tip.
    std::string quoted(const char* price, const char* tip) {
        auto detail = std::make_shared<TRVNOrderDetailViewController>();
        // shared is the record the detail works on; the sum is read back from it after the server
        // answers status 0.
        auto shared = orderRecord({{"status", "1"}, {"tip", tip}});
        detail->setOrderModel(shared);
        detail->setDictArray(order({{"status", "1"}, {"tip", tip}}));
        detail->setStrType("1");
        push(detail);
        auto cell =
            std::dynamic_pointer_cast<TRVNServiceCell>(detail->tableView()->cellForRowAtIndexPath({0, 0}));
        if (!cell) {
            return "(no cell)";
        }
        transport->enqueue(api::setOrderPrice, Reply::json({{"status", 0}}));
        cell->priceField()->setText(price);
        // Button 1 of the confirmation is 确定. If either tap fails the helper returns "(refused)",
        // so a rejected amount shows as that instead of a sum.
        if (!sim->tap(cell->confirmButton()) || !sim->tapAlertButton(1)) {
            return "(refused)";
        }
        settle();
        return TRVNOrder::text(shared->orderPrice());
    }
};

TEST_F(Amounts, everyScreenShowsTheGivenDecimalInAnyLocale) {
    struct Shown {
        const char* given;
        const char* shown;
    };
    const Shown shownCases[] = {
        {"200000.01", "200000.01"},       // a float shows 200000.02
        {"16777217.00", "16777217.00"},   // a float shows 16777216.00
        {"999999999.99", "999999999.99"}, // the largest amount a quote may reach
        {"123456789.35", "123456789.35"}, {"0.1", "0.10"}, {"12.5", "12.50"},
    };
    struct Quote {
        const char* price;
        const char* tip;
        const char* sum;
    };
    const Quote quoteCases[] = {
        {"0.01", "16777217", "16777217.01"}, // a float tip drops the 1
        {"200000.01", "0", "200000.01"},
        {"999999994.99", "5", "999999999.99"},
        {"12.5", "5", "17.50"},
        {"0.1", "0.2", "0.30"},
    };
    // Every case runs twice: in the C locale, and with a comma decimal locale active, where a
    // locale-aware format would write a comma.
    for (const bool comma : {false, true}) {
        std::optional<platform::testing::CommaDecimalLocale> locale;
        if (comma) {
            // The optional holds the comma locale for this pass only and drops it at the end of
            // the iteration.
            locale.emplace();
            ASSERT_TRUE(locale->active());
        }
        const char* where = comma ? "de_DE.UTF-8" : "C";
        for (const auto& c : shownCases) {
            EXPECT_EQ(listed(c.given), std::string("￥") + c.shown) << c.given << " in " << where;
            EXPECT_EQ(detailed(c.given), std::string("￥") + c.shown) << c.given << " in " << where;
            EXPECT_EQ(succeeded(c.given), std::string("金额:￥") + c.shown) << c.given << " in " << where;
            // listed and succeeded both push screens, so the stack is reset after each case.
            popAll();
        }
        for (const auto& c : quoteCases) {
            // The result is the price plus the tip. For example, 999999994.99 + 5 gives
            // 999999999.99, the largest sum accepted.
            EXPECT_EQ(quoted(c.price, c.tip), c.sum) << c.price << " + " << c.tip << " in " << where;
            popAll();
        }
    }
}

} // namespace
