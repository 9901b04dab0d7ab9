/*
 * Drives the order-status list page through a scripted transport and checks the requests it sends,
 * the orders it keeps and how its cards, headers and footers are laid out. Each test queues
 * replies for the worker order-list endpoint before the action that sends the request, then opens
 * or drives the page and calls settle to move the simulated clock so that delayed replies arrive.
 * The OrderList fixture opens a page for a tab in a navigation controller, answers with a list of
 * orders, reads the shown ids from the page's model, and fetches footers and their tagged rows.
 * The parameterised suites take their cases from the overlap, reload-lost, list-end and
 * address-row headers, so the expected ids and page numbers live there.
 */
#include "AddressRowCases.h"
#include "ListEndCases.h"
#include "LongTexts.h"
#include "OrderListFixture.h"
#include "OverlapCases.h"
#include "common/NSStringVerification.h"
#include "common/RefreshView.h"
#include "common/TRVNMoreDataView.h"
#include "orders/TRVNGrabView.h"
#include "orders/TRVNLifeOrderViewController.h"
#include "orders/TRVNOrderDetailViewController.h"
#include "platform/core/Log.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace {

// One status page alone in a navigation controller.
class OrderList : public OrderListFixture {
protected:
    // Replaces any earlier page with a fresh controller for the given tab (1 by default) and
    // pushes it. The settle lets the first list request and its queued reply finish before the
    // page is returned, so callers must queue that reply first.
    std::shared_ptr<TRVNLifeOrderViewController> open(long tab = 1) {
        page = std::make_shared<TRVNLifeOrderViewController>();
        page->setIntType(tab);
        showInNavigation(page);
        settle();
        return page;
    }
    // The delay holds the reply back in simulated seconds. The overlap and list-end cases use it
    // to let one request overtake another.
    void answer(const std::vector<Value>& orders, double delay = 0) {
        transport->enqueue(api::workerOrderList, Reply::json(listReply(orders), delay));
    }
    // Reads the page's order model rather than its cells, so rows scrolled out of view still count
    // and the order of merging is what gets compared.
    std::vector<std::string> shownIds() const {
        std::vector<std::string> ids;
        for (const auto& one : page->orders()) {
            ids.push_back(TRVNOrder::text(one->orderId()));
        }
        return ids;
    }
    // The result can be null for a section the table has not laid out. Tests scroll the section in
    // first or assert on the result.
    std::shared_ptr<platform::View> footer(int section) const {
        return page->tableView()->footerViewForSection(section);
    }
    // The footer is dereferenced unchecked, so the section must have one. A tag that does not name
    // a TRVNGrabView gives null.
    std::shared_ptr<TRVNGrabView> footerRow(int section, int tag) const {
        return std::dynamic_pointer_cast<TRVNGrabView>(footer(section)->viewWithTag(tag));
    }

    // Kept so the helpers can reach it. Tests that rebuild the phone reset it along with
    // navigation, so the next screen size starts with nothing left over.
    std::shared_ptr<TRVNLifeOrderViewController> page;
};

// Opens each of the four tabs in turn with a stored location while capturing every log line. Tab 1
// sends no status field and tabs 2–4 send their own number. All four send page 0 and type 1.
TEST_F(OrderList, eachTabAsksForItsOwnStatusWithoutLoggingSecrets) {
    TRVNTool::setSomeObject(Value{{"lat", "39.904211"}, {"long", "116.407394"}}, defaultsKey::location);
    std::vector<std::string> logged;
    platform::ScopedLogSink sink([&](const std::string& line) { logged.push_back(line); });
    // A null status means the request must carry no status key at all, not an empty one.
    const std::pair<long, const char*> tabs[] = {{1, nullptr}, {2, "2"}, {3, "3"}, {4, "4"}};
    for (const auto& [tab, status] : tabs) {
        // Counting from the previous total checks that each open adds exactly one request, even
        // though requests from earlier tabs stay in the list.
        const auto before = listRequests().size();
        answer({});
        open(tab);
        const auto requests = listRequests();
        ASSERT_EQ(requests.size(), before + 1) << tab;
        // The coordinates go out as the stored strings, with the stored "long" key sent as "lng".
        // The password goes out only as its digest.
        Fields expected = {{"workerid", "17"},    {"password", passwordDigest("secret1")},
                           {"type", "1"},         {"page", "0"},
                           {"lng", "116.407394"}, {"lat", "39.904211"}};
        if (status) {
            expected["status"] = status;
        }
        EXPECT_EQ(requests.back(), expected) << "tab " << tab;
    }
    // Without this the secret check below would pass on no lines at all.
    ASSERT_FALSE(logged.empty());
    for (const auto& line : logged) {
        // The shortened coordinate strings also catch a coordinate that was logged with fewer
        // digits.
        for (const std::string& secret : {std::string("secret1"), passwordDigest("secret1"),
                                          std::string("116.40"), std::string("39.90")}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

// With no stored location and a cleared password, the request still goes out. It carries empty lng
// and lat, and the password field still holds a digest rather than being dropped.
TEST_F(OrderList, withoutALocationOrAPasswordTheRequestStillGoesOut) {
    TRVNUserData::sharedUserData().strWorkPassword.clear();
    answer({});
    open(2);
    ASSERT_EQ(listRequests().size(), 1u);
    const auto fields = listRequests()[0];
    EXPECT_EQ(fields.at("lng"), "");
    EXPECT_EQ(fields.at("lat"), "");
    EXPECT_EQ(fields.at("password"), "d47674ac2c7e54972b55dccb0338e717");
}

// Traces paging through success, failure, refusal, retry and reload. The requested pages run 0
// (open), 1 (appends "3"), 2 (fails), 2 (refused), 2 (appends "4"), then 0 (reload replaces
// everything with "5"). So a failed or refused page is asked for again and does not advance the
// counter.
TEST_F(OrderList, theFirstPageReplacesLaterPagesAppendAndAFailedOrRefusedPageIsAskedForAgain) {
    answer({order({{"id", "1"}}), order({{"id", "2"}})});
    open();
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"1", "2"}));

    answer({order({{"id", "3"}})});
    page->moreDataView()->refreshFoot();
    settle();
    // A transport error: the page shows a failure toast and keeps its list. The toast is read
    // after only half a second of simulated time.
    transport->enqueue(api::workerOrderList, Reply::error(7));
    page->moreDataView()->refreshFoot();
    settle(0.5);
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"获取数据失败"});
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"1", "2", "3"})) << "a failure leaves the list";
    settle();
    // Status 1 with a message and no orders counts as a refusal. It changes neither the list nor
    // the next page number.
    transport->enqueue(api::workerOrderList, Reply::json({{"status", 1}, {"msg", "稍后再试"}}));
    page->moreDataView()->refreshFoot();
    settle();
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"1", "2", "3"})) << "a refusal leaves the list";
    answer({order({{"id", "4"}})});
    page->moreDataView()->refreshFoot();
    settle();
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"1", "2", "3", "4"}));

    answer({order({{"id", "5"}})});
    // A reload asks for page 0 and replaces the whole list, so only "5" remains.
    page->refreshDataUI();
    settle();
    EXPECT_EQ(shownIds(), std::vector<std::string>{"5"});

    std::vector<std::string> pages;
    for (const auto& fields : listRequests()) {
        pages.push_back(fields.at("page"));
    }
    EXPECT_EQ(pages, (std::vector<std::string>{"0", "1", "2", "2", "2", "0"}));
}

// Orders "1", then a reload and a next page on their way together (OverlapCases.h).
class OrderListOverlap : public OrderList, public ::testing::WithParamInterface<OverlapCase> {};

// Starts with order "1", then runs a reload (answered with "2") and a next page (answered with
// "3") at the same time. The case decides which is sent first and how long each reply takes. After
// both arrive, the shown list and the page the next load-more asks for come from the case.
TEST_P(OrderListOverlap, aPageOvertakenByAReloadIsDroppedAndPagingSkipsNoPage) {
    const auto& c = GetParam();
    answer({order({{"id", "1"}})});
    open();
    // The reload's pull takes 0.56 s before it asks.
    if (c.reloadSentFirst) {
        answer({order({{"id", "2"}})}, c.reloadDelay);
        page->refreshDataUI();
        settle(0.7);
        answer({order({{"id", "3"}})}, c.nextPageDelay);
        page->moreDataView()->refreshFoot();
    } else {
        answer({order({{"id", "3"}})}, c.nextPageDelay);
        page->moreDataView()->refreshFoot();
        answer({order({{"id", "2"}})}, c.reloadDelay);
        page->refreshDataUI();
    }
    // Four seconds covers the delays of both replies. Exactly three requests means neither load
    // was sent twice or skipped.
    settle(4);
    ASSERT_EQ(listRequests().size(), 3u);
    EXPECT_EQ(shownIds(), c.shown);

    // The extra load-more shows which page number the paging went on from after the overlap.
    answer({order({{"id", "4"}})});
    page->moreDataView()->refreshFoot();
    settle();
    EXPECT_EQ(listRequests().back().at("page"), c.pageAskedNext);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, OrderListOverlap, overlapCases(), overlapName);

class OrderListReloadLost : public OrderList, public ::testing::WithParamInterface<ReloadLostCase> {};

// Loads pages holding "1", "2" and "3", then runs the case's run of reloads, each failing or
// refused. Each reload still asks for page 0. The last load-more shows whether paging kept its
// place or started again, and what the list holds then.
TEST_P(OrderListReloadLost, aFailedFirstPageKeepsThePagingAndARefusedOneStartsItAgain) {
    const auto& c = GetParam();
    answer({order({{"id", "1"}})});
    open();
    for (const char* id : {"2", "3"}) {
        answer({order({{"id", id}})});
        page->moreDataView()->refreshFoot();
        settle();
    }
    ASSERT_EQ(shownIds(), (std::vector<std::string>{"1", "2", "3"}));
    // The replies alternate as the case lists them: a refusal is a status-1 reply, anything else a
    // transport error.
    for (const bool refused : c.reloadsRefused) {
        transport->enqueue(api::workerOrderList,
                           refused ? Reply::json({{"status", 1}, {"msg", "稍后"}}) : Reply::error(7));
        page->refreshDataUI();
        settle();
        ASSERT_EQ(listRequests().back().at("page"), "0");
    }
    EXPECT_EQ(shownIds(), c.shownAfterReloads);

    answer({order({{"id", "4"}})});
    page->moreDataView()->refreshFoot();
    settle();
    EXPECT_EQ(listRequests().back().at("page"), c.pageAskedNext);
    EXPECT_EQ(shownIds(), c.shownAtEnd);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, OrderListReloadLost, reloadLostCases(), reloadLostName);

// A load-more by a drag past the end, alone or beside a reload (ListEndCases.h).
class OrderListEnd : public OrderList, public ::testing::WithParamInterface<ListEndCase> {};

// Loads three orders, then a load-more by dragging past the end, optionally alongside a reload.
// Once every load has ended, the call button in the last section's footer must lie wholly inside
// the visible table.
TEST_P(OrderListEnd, onceTheLoadsEndTheLastOrdersCallButtonScrollsWhollyIntoSight) {
    const auto& c = GetParam();
    answer({order({{"id", "1"}}), order({{"id", "2"}}), order({{"id", "3"}})});
    open();
    auto table = page->tableView();
    // Replies are queued in the order their requests go out: the drag asks for page 1 first, then
    // refreshDataUI asks for page 0.
    answer({order({{"id", "4"}}), order({{"id", "5"}})}, c.nextPageDelay);
    if (c.withReload) {
        answer({order({{"id", "6"}}), order({{"id", "7"}}), order({{"id", "8"}})}, c.reloadDelay);
    }
    // Starting at the bottom and dragging 300 points upward pulls past the end, which is what
    // triggers the load-more asked for page 1.
    table->setContentOffset(table->maximumOffset());
    ASSERT_TRUE(sim->drag(table, {0, -300}));
    ASSERT_EQ(listRequests().back().at("page"), "1");
    if (c.withReload) {
        page->refreshDataUI();
    }
    ASSERT_NO_FATAL_FAILURE(runLoads(*sim, *table, *page->moreDataView()->footer(), *page->refreshView()));

    // The loads changed the content size, so the bottom offset is taken again and layout is forced
    // before the last footer is read.
    table->setContentOffset(table->maximumOffset());
    table->layoutIfNeeded();
    // Each order has its own section, so the last section is the order count minus one.
    const int last = static_cast<int>(page->orders().size()) - 1;
    ASSERT_NE(footer(last), nullptr);
    auto call = footer(last)->viewWithTag(TRVNLifeOrderViewController::callTag);
    ASSERT_NE(call, nullptr);
    EXPECT_TRUE(wholeInSight(*call, *table));
}

INSTANTIATE_TEST_SUITE_P(Loads, OrderListEnd, listEndCases(), listEndName);

// Each service type shows its own subset of the card rows tagged 23–26, stacked with a 10-point
// gap above each. The card height is 30 per row above the address, plus the 23-point one-line
// address, plus 20. For example, type "1" has three rows: 2 × 30 + 23 + 20 = 103. Type "9" shows
// only the address: 0 × 30 + 23 + 20 = 43.
TEST_F(OrderList, aSectionShowsTheServiceItsStatusAndTheRowsOfItsType) {
    struct Case {
        const char* type;
        std::vector<std::pair<int, std::string>> rows; // tag and name, top to bottom
    };
    const Case cases[] = {
        {"1", {{24, "预约时间:"}, {25, "预约时长:"}, {26, "地       址:"}}},
        {"3", {{24, "预约时间:"}, {26, "地       址:"}}},
        {"5", {{23, "心里价位:"}, {24, "房屋面积:"}, {25, "是否住家:"}, {26, "地       址:"}}},
        {"7", {{23, "心里价位:"}, {24, "预产时间:"}, {25, "是否住家:"}, {26, "地       址:"}}},
        {"9", {{26, "地       址:"}}},
    };
    std::vector<Value> orders;
    for (const auto& c : cases) {
        // field002 fills row 24, which the type "7" card is checked to show as a formatted date.
        orders.push_back(order({{"types", c.type}, {"field002", "1433124000"}, {"field003", "否"}}));
    }
    answer(orders);
    open();
    const double addressHeight = 23; // "朝阳区建国路88号" on one line
    for (int section = 0; section < static_cast<int>(std::size(cases)); ++section) {
        const auto& c = cases[section];
        // Scrolling the section to the top ensures its cell exists before it is read.
        page->tableView()->scrollToRowAtIndexPath({section, 0}, platform::TableViewScrollPosition::Top,
                                                  false);
        auto cell = page->tableView()->cellForRowAtIndexPath({section, 0});
        ASSERT_NE(cell, nullptr) << c.type;
        std::vector<std::pair<int, std::string>> shown;
        double top = 0;
        for (int tag = 23; tag <= 26; ++tag) {
            auto row = std::dynamic_pointer_cast<TRVNGrabView>(cell->viewWithTag(tag));
            // Hidden rows are skipped and do not move top, so each shown row must start 10 points
            // below the previous shown one.
            if (!row->isHidden()) {
                shown.emplace_back(tag, row->labelName->text());
                EXPECT_DOUBLE_EQ(row->frame().y(), top + 10) << c.type << " row " << tag;
                top = row->frame().maxY();
            }
        }
        EXPECT_EQ(shown, c.rows) << c.type;
        const double expected = static_cast<double>(c.rows.size() - 1) * 30 + addressHeight + 20;
        EXPECT_DOUBLE_EQ(page->tableView()->rectForRowAtIndexPath({section, 0}).height(), expected) << c.type;
        EXPECT_DOUBLE_EQ(cell->viewWithTag(TRVNLifeOrderViewController::cardTag)->frame().height(), expected);
    }
    // Section 3 holds the type "7" order, hence the name.
    auto section7 = page->tableView()->cellForRowAtIndexPath({3, 0});
    EXPECT_EQ(std::dynamic_pointer_cast<TRVNGrabView>(section7->viewWithTag(24))->labelContent->text(),
              "2015-06-01");
}

// A 90-character address wraps to three lines, 67 points tall. Both the row and its content label
// take that height, and the card is 30 + 67 + 20 = 117 points.
TEST_F(OrderList, aWrappedAddressMakesTheCardAsTallAsItsLines) {
    const std::string address(90, 'x');
    answer({order({{"types", "2"}, {"address", address}})});
    open();
    const double measured = 67; // three lines across the row's 264.6875 points past the name
    auto cell = page->tableView()->cellForRowAtIndexPath({0, 0});
    auto row = std::dynamic_pointer_cast<TRVNGrabView>(
        cell->viewWithTag(TRVNLifeOrderViewController::addressRowTag));
    EXPECT_DOUBLE_EQ(row->frame().height(), measured);
    EXPECT_DOUBLE_EQ(row->labelContent->frame().height(), measured);
    EXPECT_DOUBLE_EQ(page->tableView()->rectForRowAtIndexPath({0, 0}).height(), 30 + measured + 20);
}

// The address row's remark is blank, so the address wraps across the whole row, and the card
// is as tall as the lines it wraps to there.
TEST_F(OrderList, anAddressWrapsAcrossTheWholeRowWhenItHasNoRemark) {
    // For each screen size, startPhone rebuilds the screen before the page opens. The page and
    // navigation are dropped at the end, so the next size builds everything afresh.
    for (const auto& c : addressRowCases) {
        SCOPED_TRACE(c.screen.width);
        startPhone(c.screen);
        answer({order({{"types", "2"}, {"address", longAddress}})});
        open();
        auto cell = page->tableView()->cellForRowAtIndexPath({0, 0});
        ASSERT_NE(cell, nullptr);
        auto row = std::dynamic_pointer_cast<TRVNGrabView>(
            cell->viewWithTag(TRVNLifeOrderViewController::addressRowTag));
        expectAddressAcrossRow(*row, c);
        EXPECT_DOUBLE_EQ(page->tableView()->rectForRowAtIndexPath({0, 0}).height(), 30 + c.height + 20);
        page.reset();
        navigation.reset();
    }
}

// The header is 54 points tall and holds exactly two labels: the service type name and the status,
// shown in red and right-aligned. In the footer, an unpaid amount shows as text and a price of 125
// shows with two decimals. A status-3 footer is 50 tall, with its amount row hidden and the
// customer row moved up to just under the hairline.
TEST_F(OrderList, headerAndFooterShowStatusAmountAndCustomer) {
    answer({order({{"status", "1"}, {"price", "99"}, {"typename", "家电清洗"}}),
            order({{"status", "2"}, {"price", "125"}, {"types", "4"}}),
            order({{"status", "3"}, {"types", "6"}, {"name", "李四"}, {"phone", "13900002222"}})});
    open();
    auto header = page->tableView()->headerViewForSection(0);
    ASSERT_NE(header, nullptr);
    EXPECT_DOUBLE_EQ(page->tableView()->rectForHeaderInSection(0).height(), 54);
    auto labels = header->findAll<platform::Label>();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->text(), "家电清洗");
    EXPECT_DOUBLE_EQ(labels[0]->font().pointSize, 17.578125);
    EXPECT_EQ(labels[1]->text(), "已接单");
    EXPECT_EQ(labels[1]->textColor(), platform::Color::rgb(252, 64, 77));
    EXPECT_EQ(labels[1]->textAlignment(), platform::TextAlignment::Right);

    EXPECT_EQ(footerRow(0, TRVNLifeOrderViewController::amountRowTag)->labelContent->text(), "未结算");
    EXPECT_EQ(footerRow(1, TRVNLifeOrderViewController::amountRowTag)->labelContent->text(), "￥125.00");
    EXPECT_DOUBLE_EQ(page->tableView()->rectForFooterInSection(1).height(), 90);

    page->tableView()->scrollToRowAtIndexPath({2, 0}, platform::TableViewScrollPosition::Top, false);
    EXPECT_DOUBLE_EQ(page->tableView()->rectForFooterInSection(2).height(), 50);
    EXPECT_TRUE(footerRow(2, TRVNLifeOrderViewController::amountRowTag)->isHidden());
    auto customer = footerRow(2, TRVNLifeOrderViewController::customerRowTag);
    EXPECT_DOUBLE_EQ(customer->frame().y(), 0.5) << "at the top, under the hairline";
    EXPECT_EQ(customer->labelName->text(), "李四");
    EXPECT_EQ(customer->labelContent->text(), "13900002222");
    // The phone label starts exactly where the name label ends.
    EXPECT_DOUBLE_EQ(customer->labelContent->frame().x(), customer->labelName->frame().maxX());
}

// A long name is cut with "…" in what the phone number leaves before the call button, and the
// number shows whole; a name of emoji and rare characters shows whole, every glyph found. Long
// fields end their rows in "…".
TEST_F(OrderList, aLongNameIsCutBeforeThePhoneNumberWhichShowsWholeBeforeTheCallButton) {
    using namespace longText;
    // cut says whether the name must end in an ellipsis. Otherwise it must show in full.
    struct Case {
        std::string name;
        bool cut;
    };
    const Case names[] = {{name, true}, {emojiName, false}, {rareName, false}};
    const std::vector<Value> orders = {
        order({{"name", name},
               {"types", "5"},
               {"typename", service},
               {"field004", field30},
               {"field002", field60},
               {"field006", liveIn},
               {"address", address}}),
        order({{"name", emojiName},
               {"types", "6"},
               {"field002", field30},
               {"field003", field60},
               {"field006", liveIn}}),
        order({{"name", rareName}, {"types", "1"}, {"field002", field30}, {"status", "2"}, {"price", "35"}})};
    // Runs on a narrow and a wide screen, rebuilding the page for each.
    for (const platform::Size screen : {platform::Size{320, 568}, platform::Size{414, 736}}) {
        startPhone(screen);
        answer(orders);
        open();
        for (int section = 0; section < 3; ++section) {
            SCOPED_TRACE(std::to_string(static_cast<int>(screen.width)) + " section " +
                         std::to_string(section));
            auto& table = *page->tableView();
            table.scrollToRowAtIndexPath({section, 0}, platform::TableViewScrollPosition::Top, false);
            // The header may lie above what shows: the page makes its views afresh.
            auto footer = page->viewForFooterInSection(table, section);
            auto customer = std::dynamic_pointer_cast<TRVNGrabView>(
                footer->viewWithTag(TRVNLifeOrderViewController::customerRowTag));
            auto call = footer->viewWithTag(TRVNLifeOrderViewController::callTag);
            ASSERT_TRUE(customer && call);
            const auto& nameLabel = *customer->labelName;
            const auto& phoneLabel = *customer->labelContent;
            // Both labels are converted into the call button's superview, so their edges can be
            // compared with the button's frame.
            const auto nameFrame = nameLabel.convertRect(nameLabel.bounds(), call->superview().get());
            const auto phoneFrame = phoneLabel.convertRect(phoneLabel.bounds(), call->superview().get());
            EXPECT_EQ(platform::testing::shownText(phoneLabel), phone);
            EXPECT_LE(phoneFrame.maxX(), call->frame().x()) << "the number lies whole before the call button";
            EXPECT_LE(nameFrame.maxX(), phoneFrame.x()) << "the name ends before the number";
            const std::string shown = platform::testing::shownText(nameLabel);
            if (names[section].cut)
                EXPECT_TRUE(endsWithEllipsis(shown)) << shown;
            else
                EXPECT_EQ(shown, names[section].name);
            // A cut name fills its label to the end: its "…" must not run into the digits.
            const double painted = platform::TextMeasure::size(shown, nameLabel.font(), {}).width;
            // The measure rounds up to a whole point.
            EXPECT_LE(nameFrame.x() + painted + 5, phoneFrame.x() + 1)
                << "the name keeps 5 points from the number";
            // A name of rare characters or emoji must find a glyph for every character.
            // fontsNeeded says what to install when it does not.
            EXPECT_EQ(platform::testing::missingGlyphs(nameLabel), 0) << fontsNeeded;
            // The footer, header and cell texts are checked with expectWholeOrCut. The footer is
            // also given the phone number and the two amount texts.
            expectWholeOrCut(*footer, {phone, "￥35.00", "未结算"});
            expectWholeOrCut(*page->viewForHeaderInSection(table, section));
            auto cell = table.cellForRowAtIndexPath({section, 0});
            ASSERT_TRUE(cell);
            expectWholeOrCut(*cell);
        }
        page.reset();
        navigation.reset();
    }
}

// Taps the call buttons of sections 2 and then 0. The dialled URLs arrive in tap order and each
// matches its own section's phone, so no button is bound to another row's order.
TEST_F(OrderList, eachCallButtonCallsItsOwnCustomer) {
    answer({order({{"phone", "13800000001"}}), order({{"phone", "13800000002"}}),
            order({{"phone", "13800000003"}})});
    open();
    for (int section : {2, 0}) {
        page->tableView()->scrollToRowAtIndexPath({section, 0}, platform::TableViewScrollPosition::Top,
                                                  false);
        auto call = footer(section)->viewWithTag(TRVNLifeOrderViewController::callTag);
        ASSERT_TRUE(sim->tap(call)) << section;
    }
    EXPECT_EQ(dialled, (std::vector<std::string>{"tel:13800000003", "tel:13800000001"}));
}

// Tapping the second row on tab 3 pushes a detail holding the same order object (compared by
// pointer), its raw fields (including an empty ganxitype array) and the tab as the string "3".
TEST_F(OrderList, aTapOpensTheDetailOnTheSameOrderWithTheTab) {
    const Value second = order({{"id", "2"}, {"ganxitype", Value::array()}});
    answer({order({{"id", "1"}}), second});
    open(3);
    page->tableView()->scrollToRowAtIndexPath({1, 0}, platform::TableViewScrollPosition::Top, false);
    ASSERT_TRUE(sim->tap(page->tableView()->cellForRowAtIndexPath({1, 0})));
    settle();
    auto detail = std::dynamic_pointer_cast<TRVNOrderDetailViewController>(navigation->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->order(), page->orders()[1]) << "the very same object";
    EXPECT_EQ(detail->dictArray, second);
    EXPECT_EQ(detail->strType, "3");
}

} // namespace
