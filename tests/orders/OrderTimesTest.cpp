/*
 * Checks that every screen showing an order's time shows it as today, tomorrow, or the full date.
 * The clock is fixed at a Shanghai moment while the device zone is New York, and the expected text
 * follows Shanghai wall time. `showOrdersAt` must run first: it fills `orders` and opens the order
 * list that `rowsOn` reads. Each row is rebuilt from that list entry, and the visible rows of the
 * chosen screen are collected by `shownRows`.
 */
#include "OrderListFixture.h"
#include "orders/TRVNGrabOrderCell.h"
#include "orders/TRVNGrabSignSuccessViewController.h"
#include "orders/TRVNGrabView.h"
#include "orders/TRVNLifeOrderViewController.h"
#include "orders/TRVNServiceCell.h"
#include "platform/core/Calendar.h"

#include <map>

namespace {

// The four places an order's time can appear.
enum class Where { grabCard, listCard, detailCell, successScreen };

// Gives a readable name for failure messages.
const char* nameOf(Where where) {
    switch (where) {
    case Where::grabCard:
        return "grab card";
    case Where::listCard:
        return "list card";
    case Where::detailCell:
        return "detail cell";
    case Where::successScreen:
        return "success screen";
    }
    return "";
}

// The appointment or interview time of an order of every service type, on every screen that shows
// one, with the clock at 10:00 on Thursday 23 July 2015 in Shanghai and the phone in New York.
class OrderTimes : public OrderListFixture {
protected:
    void SetUp() override {
        OrderListFixture::SetUp();
        // With the device zone far from Shanghai, a time formatted in the device zone would land
        // on a different hour or day.
        platform::Calendar::setDeviceTimeZone("America/New_York");
        clock->setNow(shanghai(2015, 7, 23, 10, 0));
    }
    void TearDown() override {
        // "" returns the device zone to its default for later tests.
        platform::Calendar::setDeviceTimeZone("");
        OrderListFixture::TearDown();
    }
    static double shanghai(int year, int month, int day, int hour, int minute) {
        return platform::Calendar("Asia/Shanghai").date(year, month, day, hour, minute);
    }
    // field001 carries the moment as whole seconds. field002 is a fixed value for type 7 and "3"
    // for the others, so each type has its other detail filled.
    static Value orderAt(int type, double moment) {
        return order({{"id", std::to_string(type)},
                      {"types", std::to_string(type)},
                      {"field001", std::to_string(static_cast<long long>(moment))},
                      {"field002", type == 7 ? "1433124000" : "3"}});
    }

    // Name and content of every row a view shows.
    static std::map<std::string, std::string> shownRows(const platform::View& root) {
        // Hidden views and everything inside them are skipped.
        std::map<std::string, std::string> rows;
        for (const auto& sub : root.subviews()) {
            if (sub->isHidden()) {
                continue;
            }
            if (auto row = std::dynamic_pointer_cast<TRVNGrabView>(sub)) {
                rows[row->labelName->text()] = row->labelContent->text();
            }
            // std::map::merge leaves a key already present unchanged, so the first row found with
            // a name wins, in depth-first order.
            rows.merge(shownRows(*sub));
        }
        return rows;
    }

    std::map<std::string, std::string> rowsOn(Where where, int type) {
        // Types 1 to 7 sit at indices 0 to 6 of `orders`.
        const auto record = TRVNOrder::orderWithDict(orders.at(static_cast<std::size_t>(type - 1)));
        switch (where) {
        case Where::grabCard: {
            auto cell = TRVNGrabOrderCell::make(375);
            cell->fill(*record, 0);
            return shownRows(*cell);
        }
        case Where::listCard: {
            const platform::IndexPath path{type - 1, 0};
            // Scrolling the row to the top makes the table create its cell; an off-screen row may
            // have none.
            list->tableView()->scrollToRowAtIndexPath(path, platform::TableViewScrollPosition::Top, false);
            auto cell = list->tableView()->cellForRowAtIndexPath(path);
            // A missing cell gives no rows, so the later assertion that a time row exists fails.
            return cell ? shownRows(*cell) : std::map<std::string, std::string>{};
        }
        case Where::detailCell: {
            auto cell = TRVNServiceCell::make(*TRVNServiceCell::layoutFor(type));
            // The same record drawn in the detail cell laid out for its type.
            cell->refreshView(record, {0, 0});
            return shownRows(*cell);
        }
        case Where::successScreen: {
            auto success = std::make_shared<TRVNGrabSignSuccessViewController>();
            success->setOrderModel(record);
            navigation->pushViewController(success, false);
            // Runs the scheduler until the pushed screen has loaded and laid out its rows.
            sim->runUntilIdle();
            auto rows = shownRows(*success->view());
            // Popping and settling again brings the list back to the top, ready for the next row.
            navigation->popViewController(false);
            sim->runUntilIdle();
            return rows;
        }
        }
        return {};
    }

    // The seven orders, types 1 to 7, all at one moment; the order list shows them.
    void showOrdersAt(double moment) {
        orders.clear();
        for (int type = 1; type <= 7; ++type) {
            orders.push_back(orderAt(type, moment));
        }
        // The reply is queued before the list exists, because showing the list asks for it.
        transport->enqueue(api::workerOrderList, Reply::json(listReply(orders)));
        list = std::make_shared<TRVNLifeOrderViewController>();
        list->setIntType(1);
        showInNavigation(list);
        settle();
    }

    std::vector<Value> orders;
    std::shared_ptr<TRVNLifeOrderViewController> list;
};

// The four moments are earlier the same day, shortly after midnight the next day, two days on, and
// a later month.
TEST_F(OrderTimes, eachScreenShowsTheTimeOfEachServiceTypeAsTodayTomorrowOrTheDate) {
    const struct {
        double moment;
        const char* text;
    } times[] = {
        {shanghai(2015, 7, 23, 9, 5), "今天  09:05"},
        {shanghai(2015, 7, 24, 0, 30), "明天  00:30"},
        {shanghai(2015, 7, 25, 8, 0), "2015-07-25  周六  08:00"},
        {shanghai(2015, 8, 1, 18, 45), "2015-08-01  周六  18:45"},
    };
    // The row that carries the time, by screen and type; null where the screen shows no time.
    const struct {
        Where where;
        int type;
        const char* name;
    } rows[] = {
        {Where::grabCard, 1, "预约时间:"},      {Where::grabCard, 2, "预约时间:"},
        {Where::grabCard, 3, "预约时间:"},      {Where::grabCard, 4, "预约时间:"},
        {Where::grabCard, 5, "面试时间:"},      {Where::grabCard, 6, "面试时间:"},
        {Where::grabCard, 7, "面试时间:"},      {Where::listCard, 1, "预约时间:"},
        {Where::listCard, 2, "预约时间:"},      {Where::listCard, 3, "预约时间:"},
        {Where::listCard, 4, "预约时间:"},      {Where::listCard, 5, nullptr},
        {Where::listCard, 6, nullptr},          {Where::listCard, 7, nullptr},
        {Where::detailCell, 1, "预约时间:"},    {Where::detailCell, 2, "预约时间:"},
        {Where::detailCell, 3, "预约时间:"},    {Where::detailCell, 4, "预约时间:"},
        {Where::detailCell, 5, "面试时间:"},    {Where::detailCell, 6, "面试时间:"},
        {Where::detailCell, 7, "面试时间:"},    {Where::successScreen, 1, "预约时间:"},
        {Where::successScreen, 2, "预约时间:"}, {Where::successScreen, 3, "预约时间:"},
        {Where::successScreen, 4, "预约时间:"}, {Where::successScreen, 5, "面试时间:"},
        {Where::successScreen, 6, "面试时间:"}, {Where::successScreen, 7, "面试时间:"},
    };
    for (const auto& time : times) {
        // Each moment rebuilds the seven orders and a new list screen.
        showOrdersAt(time.moment);
        for (const auto& row : rows) {
            const auto shown = rowsOn(row.where, row.type);
            const std::string where = std::string(nameOf(row.where)) + ", type " + std::to_string(row.type);
            if (!row.name) {
                // Where a screen has no time row, neither label may appear.
                EXPECT_EQ(shown.count("预约时间:") + shown.count("面试时间:"), 0u) << where;
                continue;
            }
            // ASSERT stops here, because at() would throw on a missing name.
            ASSERT_EQ(shown.count(row.name), 1u) << where << ": no row " << row.name;
            EXPECT_EQ(shown.at(row.name), time.text) << where;
        }
    }
}

} // namespace
