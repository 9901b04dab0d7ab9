/*
 * Tests for the garment picker, run on a simulated phone whose HTTP replies come from a queue. The
 * fixture logs a worker in with a city, pushes a CustomServiceViewController for an order and
 * answers its price-list request. The tests then tap category headers and plus/minus buttons by
 * tag, and read counts, badges and summary rows back from the table. Tapping done hands a total
 * and a per-category list to selectBlock and archives the selection for that order; a later open
 * restores it from the archive without a request. A derived fixture checks
 * TRVNDidSelectClothersViewController's read-only list of an order's garments, and a standalone
 * test checks LabelAttribut's layout.
 */
#include "../common/CommonFixture.h"
#include "common/TRVNLoginViewController.h"
#include "common/TRVNNames.h"
#include "common/TRVNShowView.h"
#include "common/TRVNTool.h"
#include "orders/CustomServiceViewController.h"
#include "orders/GarmentCount.h"
#include "orders/LabelAttribut.h"
#include "orders/TRVNDidSelectClothersViewController.h"
#include "orders/TRVNOrder.h"
#include "platform/core/AppPaths.h"
#include "platform/device/ImageViewLoading.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

#include <fstream>
#include <functional>
#include <limits>

namespace {

using platform::IndexPath;
using platform::Value;
using Reply = platform::testing::FakeHttpTransport::Reply;

// Builds one price-list garment with every field as a string; num defaults to "0", so only entries
// given an explicit count start counted.
Value garment(const char* id, const char* name, const char* price, const char* num = "0") {
    return {{"id", id}, {"typename", name}, {"price", price}, {"num", num}};
}

// Three categories: shirts at 12.5 and 10, coats at 30, bedding at 25.
Value priceList(const char* shirtCount = "0") {
    // Status 0 marks success; the refused-list test shows status 1 raising an alert with msg
    // instead. The bedding category has no picurl, which the picture test relies on. shirtCount
    // only affects garment "101", the first shirt.
    return {{"status", 0},
            {"msg", "获取成功"},
            {"volist",
             {{{"typename", "上衣类"},
               {"picurl", "Uploads/ganxi/shangyi.png"},
               {"detail", {garment("101", "衬衫", "12.5", shirtCount), garment("102", "T恤", "10")}}},
              {{"typename", "外套类"},
               {"picurl", "Uploads/ganxi/waitao.png"},
               {"detail", {garment("121", "大衣", "30")}}},
              {{"typename", "家纺类"}, {"detail", {garment("131", "被罩", "25")}}}}}};
}

// Table sections of the picker: section 0 is the summary header, so categories start at 1, in
// price-list order.
constexpr int shirts = 1;
constexpr int coats = 2;
constexpr int bedding = 3;

// Every test starts logged in, with an empty navigation stack shown on the simulator; the picker
// is pushed on top of it.
class Garments : public CommonFixture {
protected:
    void SetUp() override {
        CommonFixture::SetUp();
        startPhone();
        // The login record, with worker city 北京市, is written before TRVNUserData::setData runs;
        // the first test expects exactly that city as a field of the price-list request.
        TRVNTool::setSomeObject(Value{{"status", 0}, {"worker", {{"id", "1001"}, {"city", "北京市"}}}},
                                defaultsKey::loginInformation);
        TRVNUserData::sharedUserData().setData();
        navigation = platform::NavigationController::make(std::make_shared<platform::ViewController>());
        navigation->setNavigationBarHidden(true);
        sim->show(navigation);
    }
    void TearDown() override {
        // Picker and navigation are released before the base teardown, so no screen from this test
        // outlives CommonFixture::TearDown.
        picker.reset();
        navigation.reset();
        CommonFixture::TearDown();
    }

    // Opens the picker for the order; the price list (when asked for) is answered with `reply`.
    void open(const std::string& orderId = "5015", const Value& reply = priceList()) {
        // The reply must be queued before the push, because the request goes out while reopen runs
        // the simulator until idle.
        transport->enqueue("getganxitype", Reply::json(reply));
        reopen(orderId);
    }
    // Opens the picker on a saved selection, which asks for no price list.
    void reopen(const std::string& orderId) {
        // Each call builds a new controller. Every result passed to selectBlock is appended to
        // results, and runUntilIdle lets loading and any request finish before the caller asserts.
        picker = std::make_shared<CustomServiceViewController>();
        picker->strOrderId = orderId;
        picker->selectBlock = [this](const Value& result) { results.push_back(result); };
        navigation->pushViewController(picker, false);
        sim->runUntilIdle();
    }
    std::size_t priceListRequests() const {
        // Counts every request seen so far in the test, not just since the last open; tests
        // compare against a count taken before the open.
        std::size_t count = 0;
        for (const auto& request : transport->requests()) {
            // The comparison yields true or false, which adds 1 or 0.
            count += request.url.find(api::getGanxiType) != std::string::npos;
        }
        return count;
    }
    platform::TableView& table() { return *picker->tableViewClothers(); }

    // The header button opens a closed category and closes an open one; a closed category reports
    // zero rows. A failed ASSERT here returns only from this helper.
    void toggle(int section) {
        auto header = table().headerViewForSection(section);
        ASSERT_NE(header, nullptr) << section;
        ASSERT_TRUE(sim->tap(header->viewWithTag(CustomServiceViewController::headerButtonTag)));
    }
    void step(int section, int row, int tag, int times = 1) {
        for (int i = 0; i < times; ++i) {
            // The cell is fetched anew on every pass rather than held across taps.
            auto cell = table().cellForRowAtIndexPath({section, row});
            ASSERT_NE(cell, nullptr) << section << "/" << row;
            ASSERT_TRUE(sim->tap(cell->viewWithTag(tag)));
        }
    }
    void plus(int section, int row, int times = 1) {
        step(section, row, CustomServiceViewController::plusTag, times);
    }
    void minus(int section, int row, int times = 1) {
        step(section, row, CustomServiceViewController::minusTag, times);
    }
    std::string text(const std::shared_ptr<platform::View>& view, int tag) {
        auto label = view ? std::dynamic_pointer_cast<platform::Label>(view->viewWithTag(tag)) : nullptr;
        return label ? label->text() : "<none>";
    }
    std::string count(int section, int row) {
        return text(table().cellForRowAtIndexPath({section, row}), CustomServiceViewController::countTag);
    }
    // The badge is the header's only label with a border.
    std::string badge(int section) {
        std::string found = "<none>";
        if (auto header = table().headerViewForSection(section)) {
            header->visit([&](platform::View& view) {
                auto* label = dynamic_cast<platform::Label*>(&view);
                if (label && label->borderWidth() > 0) {
                    found = label->text();
                }
            });
        }
        return found;
    }
    // The summary's rows as they read: "上衣类2个".
    std::vector<std::string> summaryTexts() {
        std::vector<std::string> texts;
        auto header = table().headerViewForSection(0);
        // Only LabelAttribut children of the section-0 header count as summary rows; other
        // subviews are skipped.
        for (const auto& row : header ? header->subviews() : std::vector<std::shared_ptr<platform::View>>{}) {
            if (std::dynamic_pointer_cast<LabelAttribut>(row)) {
                std::string line;
                for (const auto& part : row->subviews()) {
                    // Joins the row's label parts in order, e.g. "上衣类" + "2" + "个" becomes
                    // "上衣类2个".
                    line += std::dynamic_pointer_cast<platform::Label>(part)->text();
                }
                texts.push_back(line);
            }
        }
        return texts;
    }
    void done() {
        // After the tap, the clock advances by one transition so any pop has finished before
        // pickerShown is checked.
        ASSERT_TRUE(sim->tap(CustomServiceViewController::doneTag));
        sim->advance(platform::ViewController::transitionDuration);
    }
    // True while the picker is still the top screen, that is, when done did not close it.
    bool pickerShown() const { return navigation->topViewController() == picker; }

    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<CustomServiceViewController> picker;
    std::vector<Value> results;
};

TEST_F(Garments, thePriceListOfTheWorkersCityComesInClosedCategories) {
    open();
    // Exactly one price-list request is made on open, and it must carry the worker's city as a
    // field.
    ASSERT_EQ(priceListRequests(), 1u);
    const auto& request = transport->requests()[0];
    bool citySent = false;
    for (const auto& field : request.fields) {
        citySent |= field.name == "city" && field.value == "北京市";
    }
    EXPECT_TRUE(citySent);

    // Four sections means the summary plus the three categories, all closed at first, so every
    // section has zero rows.
    ASSERT_EQ(table().numberOfSections(), 4) << "the summary, then one section per category";
    for (int section = 0; section < 4; ++section) {
        EXPECT_EQ(table().numberOfRowsInSection(section), 0) << section;
    }
    EXPECT_EQ(badge(shirts), "0");
    toggle(shirts);
    EXPECT_EQ(table().numberOfRowsInSection(shirts), 2);
    auto cell = table().cellForRowAtIndexPath({shirts, 0});
    EXPECT_EQ(text(cell, CustomServiceViewController::nameTag), "衬衫");
    // Prices come from the reply's strings with a "￥" prefix, so "12.5" shows as "￥12.5".
    EXPECT_EQ(text(cell, CustomServiceViewController::priceTag), "￥12.5");
    EXPECT_EQ(count(shirts, 0), "0");
    toggle(shirts);
    EXPECT_EQ(table().numberOfRowsInSection(shirts), 0);
}

TEST_F(Garments, aCategorysPictureComesFromTheImageHostOverThePlaceholder) {
    open();
    // Takes the first ImageView in the header's visit order.
    const auto picture = [&](int section) {
        std::shared_ptr<platform::ImageView> found;
        if (auto header = table().headerViewForSection(section)) {
            header->visit([&](platform::View& view) {
                if (auto* image = dynamic_cast<platform::ImageView*>(&view); image && !found) {
                    found = std::static_pointer_cast<platform::ImageView>(image->shared_from_this());
                }
            });
        }
        return found;
    };
    auto shirtsPicture = picture(shirts);
    ASSERT_NE(shirtsPicture, nullptr);
    // The relative picurl is joined to the image host with a slash between them.
    EXPECT_EQ(platform::imageURL(*shirtsPicture),
              TRVNLoginViewController::imageHost() + "/Uploads/ganxi/shangyi.png");
    // No image reply is ever queued, so the placeholder stays.
    EXPECT_EQ(shirtsPicture->image(), platform::Image::named("Default_Square")) << "until it arrives";
    auto beddingPicture = picture(bedding);
    ASSERT_NE(beddingPicture, nullptr);
    // Bedding has no picurl, so no URL is set at all.
    EXPECT_EQ(platform::imageURL(*beddingPicture), "") << "no address, no load";
    EXPECT_EQ(beddingPicture->image(), platform::Image::named("Default_Square"));
}

TEST_F(Garments, minusStopsAtZeroAndPlusCountsOnWithTheBadge) {
    open();
    toggle(shirts);
    // Minus at zero leaves the count at 0 and adds nothing to mutableArrayDetail.
    minus(shirts, 0);
    EXPECT_EQ(count(shirts, 0), "0");
    EXPECT_EQ(badge(shirts), "0");
    EXPECT_TRUE(picker->mutableArrayDetail().empty());

    plus(shirts, 0, 3);
    plus(shirts, 1);
    EXPECT_EQ(count(shirts, 0), "3");
    // The badge is the sum over the category's rows: 3 shirts plus 1 T-shirt gives 4.
    EXPECT_EQ(badge(shirts), "4");
    // Four minus taps on a count of 3 take it to 0, and the fourth is ignored; the other row's 1
    // remains and is the badge.
    minus(shirts, 0, 4);
    EXPECT_EQ(count(shirts, 0), "0");
    EXPECT_EQ(count(shirts, 1), "1");
    EXPECT_EQ(badge(shirts), "1");
}

TEST_F(Garments, theSummaryHasOneEntryPerCountedCategoryTwoToARow) {
    open();
    for (int section : {shirts, coats, bedding}) {
        toggle(section);
    }
    struct Case {
        const char* what;
        std::function<void()> act;
        double height;
        std::vector<std::string> entries;
    };
    // Cases run in order, each acting on the state left by the one before. Expected heights are 10
    // with no entries, 70 for one or two entries and 110 for three, so entries go two to a row.
    const Case cases[] = {
        {"nothing counted", [] {}, 10, {}},
        {"two in one category, one in another",
         [&] {
             plus(shirts, 0);
             plus(shirts, 1);
             plus(coats, 0);
         },
         70,
         {"上衣类2个", "外套类1个"}},
        {"a third category", [&] { plus(bedding, 0); }, 110, {"上衣类2个", "外套类1个", "家纺类1个"}},
        {"one category back to none", [&] { minus(coats, 0); }, 70, {"上衣类2个", "家纺类1个"}},
        {"every category back to none",
         [&] {
             minus(shirts, 0);
             minus(shirts, 1);
             minus(bedding, 0);
         },
         10,
         {}},
    };
    for (const auto& c : cases) {
        c.act();
        // The summary header stays in the table, hidden, when nothing is counted; its height drops
        // to 10 rather than to zero.
        EXPECT_EQ(table().rectForHeaderInSection(0).height(), c.height) << c.what;
        auto header = table().headerViewForSection(0);
        ASSERT_NE(header, nullptr) << c.what;
        EXPECT_EQ(header->isHidden(), c.entries.empty()) << c.what;
        EXPECT_EQ(summaryTexts(), c.entries) << c.what;
    }
}

TEST_F(Garments, doneHandsBackTheAmountKeepsTheSelectionAndCloses) {
    open();
    toggle(shirts);
    toggle(coats);
    plus(shirts, 0, 2);
    plus(coats, 0);
    done();

    ASSERT_EQ(results.size(), 1u);
    // The amount is 2 × 12.5 + 1 × 30 = 55, formatted with two decimals as "55.00".
    EXPECT_EQ(results[0]["total"], "55.00");
    // Categories are listed in price-list order with their counts as strings; uncounted categories
    // are left out.
    EXPECT_EQ(results[0]["array"],
              (Value{{{"type", "上衣类"}, {"total", "2"}}, {{"type", "外套类"}, {"total", "1"}}}));
    EXPECT_FALSE(pickerShown());
    // Only garments with a count above zero are sent, so 102 and 131 are absent.
    EXPECT_EQ(CustomServiceViewController::chosenGarments("5015"),
              (Value{{{"typeid", "101"}, {"num", "2"}}, {{"typeid", "121"}, {"num", "1"}}}));
}

TEST_F(Garments, doneWithNothingCountedAlertsOnceAndStays) {
    open();
    done();
    // Done with nothing counted raises one alert, closes nothing, reports nothing and writes no
    // archive.
    EXPECT_EQ(alertMessages(), std::vector<std::string>{CustomServiceViewController::nothingChosenMessage});
    EXPECT_TRUE(pickerShown());
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(TRVNTool::readData(archive::garments).is_null());
    closeAlerts();
    done();
    // A second done after the alert is closed raises no new alert.
    EXPECT_TRUE(alerts().empty()) << "the shared alert shows a text once per run";
}

// The list sent with the price is read back from the archive, so a selection the phone cannot
// keep is not handed on: the worker is told and stays with the counts on screen.
TEST_F(Garments, doneThatCannotKeepTheSelectionSaysSoAndStays) {
    open();
    toggle(shirts);
    plus(shirts, 0, 2);
    // A file where the documents folder belongs takes no archive, whoever runs the test.
    auto documents = platform::AppPaths::documents();
    // The documents folder is removed with all its contents first, because a plain file cannot be
    // created where a folder stands.
    std::filesystem::remove_all(documents);
    std::ofstream(documents) << "in the way";
    done();

    // The failed write means no result is handed on, the picker stays open, and one toast with
    // notSavedMessage appears while the counts stay on screen.
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(pickerShown());
    auto toasts = sim->findAll<TRVNShowView>();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]->labelTS->text(), CustomServiceViewController::notSavedMessage);
    EXPECT_EQ(count(shirts, 0), "2");

    // Removing the file lets the archive be written again; advancing past the toast's lifetime
    // clears the toast before the second done.
    std::filesystem::remove(documents);
    sim->advance(TRVNShowView::lifetime);
    done();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(CustomServiceViewController::chosenGarments("5015"),
              (Value{{{"typeid", "101"}, {"num", "2"}}}));
}

// A folder or a link to nowhere put where the archive goes, before the picker opens or while it
// is open, is moved aside; it no longer fails every later "完成".
TEST_F(Garments, whatCanNeverBeTheArchiveInItsPlaceIsMovedAsideAndTheSelectionKept) {
    // Four runs: each obstacle, placed either before the picker opens or after it is open. Every
    // run must end with the picker closed, no toast and the selection saved.
    const auto archivePath = platform::AppPaths::documents() / archive::garments;
    struct Thing {
        const char* name;
        std::function<void()> put;
    } things[] = {
        {"a folder", [&] { std::filesystem::create_directories(archivePath / "inside"); }},
        {"a link to nowhere",
         [&] { std::filesystem::create_symlink(archivePath.filename().string() + ".gone", archivePath); }},
    };
    for (const auto& thing : things) {
        for (bool beforeOpening : {true, false}) {
            SCOPED_TRACE(std::string(thing.name) + (beforeOpening ? ", before opening" : ", while open"));
            const auto put = [&] {
                // Whatever the previous run left at the archive path is removed before the
                // obstacle is placed.
                std::filesystem::remove_all(archivePath);
                thing.put();
            };
            if (beforeOpening) {
                put();
            }
            open();
            if (!beforeOpening) {
                put();
            }
            toggle(shirts);
            plus(shirts, 0);
            done();
            EXPECT_TRUE(sim->findAll<TRVNShowView>().empty());
            EXPECT_FALSE(pickerShown());
            EXPECT_EQ(CustomServiceViewController::chosenGarments("5015"),
                      (Value{{{"typeid", "101"}, {"num", "1"}}}));
            // Each run clears the saved selection and lets any toast expire, so the next run opens
            // with a price-list request and an empty screen.
            CustomServiceViewController::clearSelection();
            sim->advance(TRVNShowView::lifetime);
        }
    }
}

// A selection file of a shape "完成" never writes (a garment that is a number) would have the
// plus button write into a number: it counts as no selection and is kept aside.
TEST_F(Garments, aStoredSelectionOfAnotherShapeIsSetAsideAndThePriceListAskedFor) {
    // Every shape differs from what done writes: a number among garments, a category given as a
    // string, a garment list given as a string, a second list beside an empty first one, and a
    // bare array.
    const Value shapes[] = {
        {{"orderid", "5015"}, {"array1", {nullptr, {{"type", "上衣类"}, {"isClose", "1"}, {"array", {5}}}}}},
        {{"orderid", "5015"}, {"array1", {nullptr, "上衣类"}}},
        {{"orderid", "5015"}, {"array1", {nullptr, {{"array", "衬衫"}}}}},
        {{"orderid", "5015"}, {"array1", Value::array()}, {"array2", {"上衣类"}}},
        Value::array({1, 2}),
    };
    for (const Value& stored : shapes) {
        SCOPED_TRACE(stored.dump());
        // The stored shape is written straight to the archive, bypassing the picker.
        ASSERT_TRUE(TRVNTool::writeData(stored, archive::garments));
        const auto requests = priceListRequests();
        open();
        // An unusable selection counts as none, so opening asks for the price list.
        EXPECT_EQ(priceListRequests(), requests + 1);
        toggle(shirts);
        plus(shirts, 0);
        EXPECT_EQ(count(shirts, 0), "1");
        // After a tap, nothing readable remains under the archive name; the file has been set
        // aside.
        EXPECT_TRUE(TRVNTool::readData(archive::garments).is_null());
        // Popping between shapes leaves only the pushed root screen below the next picker.
        navigation->popViewController(false);
        sim->runUntilIdle();
    }
}

TEST_F(Garments, reopeningRestoresTheSelectionUntilTheArchiveIsCleared) {
    open();
    toggle(shirts);
    plus(shirts, 0, 2);
    done();
    ASSERT_EQ(priceListRequests(), 1u);

    open();
    // Restoring from the archive makes no request, so the count of requests stays at 1.
    EXPECT_EQ(priceListRequests(), 1u) << "the saved selection needs no request";
    EXPECT_EQ(table().numberOfRowsInSection(shirts), 2) << "as it was left, open";
    EXPECT_EQ(count(shirts, 0), "2");
    EXPECT_EQ(summaryTexts(), std::vector<std::string>{"上衣类2个"});
    // Back drops what changed since "完成".
    plus(shirts, 0);
    // The plus tap before back is not archived, so reopening shows the saved 2 and not 3.
    ASSERT_TRUE(sim->tap(CustomServiceViewController::backTag));
    sim->advance(platform::ViewController::transitionDuration);
    open();
    EXPECT_EQ(count(shirts, 0), "2");

    // Once the selection is cleared, the next open asks for the list again and shows every
    // category closed.
    CustomServiceViewController::clearSelection();
    navigation->popViewController(false);
    open();
    EXPECT_EQ(priceListRequests(), 2u);
    EXPECT_EQ(table().numberOfRowsInSection(shirts), 0);
    // After clearing, the saved list for the order is empty.
    EXPECT_TRUE(CustomServiceViewController::chosenGarments("5015").empty());
}

TEST_F(Garments, anotherOrdersSelectionIsNeitherShownNorSent) {
    open("5015");
    toggle(shirts);
    plus(shirts, 0);
    done();

    // The archive holds 5015's selection, which is ignored for order 5016, so the price list is
    // requested again.
    open("5016");
    EXPECT_EQ(priceListRequests(), 2u);
    EXPECT_TRUE(picker->mutableArrayDetail().empty());
    // For an order without a saved selection, chosenGarments gives an empty array rather than
    // null.
    EXPECT_EQ(CustomServiceViewController::chosenGarments("5016"), Value::array());
    toggle(coats);
    plus(coats, 0);
    done();
    EXPECT_EQ(CustomServiceViewController::chosenGarments("5016"),
              (Value{{{"typeid", "121"}, {"num", "1"}}}));
    // Saving 5016 replaces the archived selection, so 5015 no longer has one.
    EXPECT_EQ(CustomServiceViewController::chosenGarments("5015"), Value::array()) << "replaced";
}

TEST_F(Garments, countsFromTheServerAddUpInBadgeSummaryAndAmountAlike) {
    // The server's "2" on the shirt starts it counted: badge 2, one summary entry, and an amount
    // of 2 × 12.5 = 25.
    open("5015", priceList("2"));
    EXPECT_EQ(badge(shirts), "2");
    EXPECT_EQ(summaryTexts(), std::vector<std::string>{"上衣类2个"});
    done();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]["total"], "25.00");

    // A count below zero is no count anywhere.
    CustomServiceViewController::clearSelection();
    results.clear();
    // A count of "-3" reads as 0, so done would alert unless something else is counted; the coat
    // adds 30.
    open("5015", priceList("-3"));
    EXPECT_EQ(badge(shirts), "0");
    toggle(coats);
    plus(coats, 0);
    done();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]["total"], "30.00");
    EXPECT_EQ(CustomServiceViewController::chosenGarments("5015"),
              (Value{{{"typeid", "121"}, {"num", "1"}}}));
}

TEST_F(Garments, countsNearTheLargestNumberAreBoundedWhereReadAndNeverWrap) {
    // Both shirts get the largest long long and the coat the smallest. Each is bounded where read,
    // so the badge is 2 × GarmentCount::max with no overflow.
    const std::string largest = std::to_string(std::numeric_limits<long long>::max());
    const std::string max = std::to_string(GarmentCount::max);
    Value list = priceList(largest.c_str());
    list["volist"][0]["detail"][1]["num"] = largest;
    list["volist"][1]["detail"][0]["num"] = std::to_string(std::numeric_limits<long long>::min());
    open("5015", list);
    EXPECT_EQ(badge(shirts), std::to_string(2 * GarmentCount::max));
    EXPECT_EQ(summaryTexts(),
              std::vector<std::string>{"上衣类" + std::to_string(2 * GarmentCount::max) + "个"});

    toggle(shirts);
    toggle(coats);
    plus(shirts, 0);
    // Plus on a row already at GarmentCount::max leaves it there.
    EXPECT_EQ(count(shirts, 0), max) << "plus stops at the largest count";
    minus(shirts, 1);
    EXPECT_EQ(count(shirts, 1), std::to_string(GarmentCount::max - 1));
    plus(coats, 0);
    // The smallest long long was read as 0, so one plus gives 1.
    EXPECT_EQ(count(coats, 0), "1") << "the lowest number counts as none";
    done();
    ASSERT_EQ(results.size(), 1u);
    // The expected amount is computed in double and formatted through TRVNOrder::amountText rather
    // than written as a literal.
    const double amount = 12.5 * GarmentCount::max + 10.0 * (GarmentCount::max - 1) + 30;
    EXPECT_EQ(results[0]["total"], TRVNOrder::amountText(amount));
    EXPECT_EQ(CustomServiceViewController::chosenGarments("5015"),
              (Value{{{"typeid", "101"}, {"num", max}},
                     {{"typeid", "102"}, {"num", std::to_string(GarmentCount::max - 1)}},
                     {{"typeid", "121"}, {"num", "1"}}}));
}

TEST_F(Garments, aRowShowsStoresAndSendsTheBoundedCount) {
    struct Case {
        Value num;
        std::string bounded;
    };
    // Cases: the smallest long long as a string and as a number, both bounded to 0; a string
    // larger than any long long, bounded to GarmentCount::max; and an ordinary "3".
    const Case cases[] = {
        {"-9223372036854775808", "0"},
        {std::numeric_limits<long long>::min(), "0"},
        {"99999999999999999999999", std::to_string(GarmentCount::max)},
        {"3", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num.dump());
        // Clearing each pass makes open request the price list instead of restoring the previous
        // pass's archive.
        CustomServiceViewController::clearSelection();
        results.clear();
        Value list = priceList();
        // Only shirt 101 carries the case's count; the other garments keep "0".
        list["volist"][0]["detail"][0]["num"] = c.num;
        open("5015", list);
        toggle(shirts);
        EXPECT_EQ(count(shirts, 0), c.bounded);
        EXPECT_EQ(picker->mutableArrayData()[shirts]["array"][0]["num"], c.bounded);
        toggle(coats);
        // Counting a coat makes sure done succeeds even when the shirt's count is bounded to 0.
        plus(coats, 0);
        done();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(TRVNTool::readData(archive::garments)["array1"][shirts]["array"][0]["num"], c.bounded);
        Value sent = Value::array();
        // A shirt bounded to zero is left out of the sent list.
        if (c.bounded != "0") {
            sent.push_back({{"typeid", "101"}, {"num", c.bounded}});
        }
        sent.push_back({{"typeid", "121"}, {"num", "1"}});
        EXPECT_EQ(CustomServiceViewController::chosenGarments("5015"), sent);

        // A saved selection that holds the raw count is shown, stored and sent bounded too.
        Value saved = TRVNTool::readData(archive::garments);
        // The archive is edited to hold the raw value, so restoring must bound it again.
        saved["array1"][shirts]["array"][0]["num"] = c.num;
        ASSERT_TRUE(TRVNTool::writeData(saved, archive::garments));
        results.clear();
        // reopen queues no reply, since a saved selection is restored without a request.
        reopen("5015");
        EXPECT_EQ(picker->mutableArrayData()[shirts]["array"][0]["num"], c.bounded);
        EXPECT_EQ(count(shirts, 0), c.bounded);
        done();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(TRVNTool::readData(archive::garments)["array1"][shirts]["array"][0]["num"], c.bounded);
        EXPECT_EQ(CustomServiceViewController::chosenGarments("5015"), sent);
    }
}

TEST_F(Garments, aRefusedOrUnreadablePriceListLeavesTheTableEmpty) {
    struct Case {
        Reply reply;
        int sections;
        std::vector<std::string> alerts;
    };
    const Case cases[] = {
        {Reply::json({{"status", 1}, {"msg", "该城市暂未开通干洗服务"}}), 0, {"该城市暂未开通干洗服务"}},
        {Reply::json(Value::array({1})), 0, {}},
        {Reply::json({{"status", 0}, {"volist", "none"}}), 1, {}},
    };
    for (const auto& c : cases) {
        transport->enqueue("getganxitype", c.reply);
        // These screens get no strOrderId, unlike those made by open.
        auto screen = std::make_shared<CustomServiceViewController>();
        navigation->pushViewController(screen, false);
        sim->runUntilIdle();
        EXPECT_EQ(screen->tableViewClothers()->numberOfSections(), c.sections);
        EXPECT_EQ(alertMessages(), c.alerts);
        closeAlerts();
        navigation->popViewController(false);
    }
}

// Shows the read-only list of garments in an order passed as dictionaryArray; texts collects a
// view's direct child labels in order.
class ChosenGarments : public Garments {
protected:
    void show(const Value& order) {
        list = std::make_shared<TRVNDidSelectClothersViewController>();
        list->dictionaryArray = order;
        navigation->pushViewController(list, false);
        sim->runUntilIdle();
    }
    std::vector<std::string> texts(const std::shared_ptr<platform::View>& view) {
        std::vector<std::string> found;
        for (const auto& part : view ? view->subviews() : std::vector<std::shared_ptr<platform::View>>{}) {
            if (auto label = std::dynamic_pointer_cast<platform::Label>(part)) {
                found.push_back(label->text());
            }
        }
        return found;
    }
    std::shared_ptr<TRVNDidSelectClothersViewController> list;
};

TEST_F(ChosenGarments, eachCategoryListsEveryGarmentButCountsOnlyPositiveCounts) {
    show({{"id", "5021"},
          {"ganxitype",
           {{{"typename", "上衣类"},
             {"types",
              {{{"typename", "衬衫"}, {"num", "2"}},
               {{"typename", "T恤"}, {"num", "-1"}},
               {{"typename", "毛衣"}, {"num", "3"}}}}},
            {{"typename", "外套类"}, {"types", {{{"typename", "大衣"}, {"num", "0"}}}}}}}});
    auto& table = *list->tableViewLike();
    // The order is shown as given, with no request sent.
    EXPECT_EQ(transport->requests().size(), 0u) << "shown as the order came";
    // One row per category, all in section 0.
    ASSERT_EQ(table.numberOfRowsInSection(0), 2);
    struct Row {
        double height;
        const char* category;
        const char* count;
        std::vector<std::string> garments;
    };
    // Row heights are 30 per garment plus 30, so 3 garments give 120 and 1 gives 60; the garment
    // list is 30 shorter and the panel 0.5 taller. The counts 2, -1 and 3 total 5件, since -1 shows
    // as ×0 and is not added.
    const Row rows[] = {{120, "上衣类", "5件", {"衬衫", "×2", "T恤", "×0", "毛衣", "×3"}},
                        {60, "外套类", "0件", {"大衣", "×0"}}};
    for (int row = 0; row < 2; ++row) {
        const auto& expected = rows[row];
        EXPECT_EQ(table.rectForRowAtIndexPath({0, row}).height(), expected.height) << row;
        auto cell = table.cellForRowAtIndexPath({0, row});
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(text(cell, TRVNDidSelectClothersViewController::categoryTag), expected.category);
        EXPECT_EQ(text(cell, TRVNDidSelectClothersViewController::countTag), expected.count);
        auto garments = cell->viewWithTag(TRVNDidSelectClothersViewController::listTag);
        EXPECT_EQ(texts(garments), expected.garments) << row;
        EXPECT_EQ(garments->frame().height(), expected.height - 30);
        EXPECT_EQ(cell->viewWithTag(TRVNDidSelectClothersViewController::panelTag)->frame().height(),
                  expected.height + 0.5);
    }

    ASSERT_TRUE(sim->tap(table.cellForRowAtIndexPath({0, 0})));
    // Tapping a row leaves nothing selected.
    EXPECT_FALSE(table.indexPathForSelectedRow().has_value());
    ASSERT_TRUE(sim->tap(TRVNDidSelectClothersViewController::backTag));
    sim->advance(platform::ViewController::transitionDuration);
    // Back pops this screen, so it is no longer on top.
    EXPECT_NE(navigation->topViewController(), list);
}

TEST_F(ChosenGarments, countsNearTheLargestNumberAddUpWithoutWrapping) {
    // The largest count is given as a number, as a string, and as a string too large for long
    // long; each is bounded to GarmentCount::max, so the total is 3 × max without wrapping.
    const Value largest = std::numeric_limits<long long>::max();
    show({{"ganxitype",
           {{{"typename", "上衣类"},
             {"types",
              {{{"typename", "衬衫"}, {"num", largest}},
               {{"typename", "T恤"}, {"num", std::to_string(std::numeric_limits<long long>::max())}},
               {{"typename", "毛衣"}, {"num", "99999999999999999999999"}}}}}}}});
    auto cell = list->tableViewLike()->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(text(cell, TRVNDidSelectClothersViewController::countTag),
              std::to_string(3 * GarmentCount::max) + "件");
}

TEST_F(ChosenGarments, eachGarmentShowsItsBoundedCount) {
    // The smallest long long as a string and as a number both show ×0; the oversized string shows
    // ×max; the total is max + 4.
    const Value smallest = std::numeric_limits<long long>::min();
    show({{"ganxitype",
           {{{"typename", "上衣类"},
             {"types",
              {{{"typename", "衬衫"}, {"num", "-9223372036854775808"}},
               {{"typename", "T恤"}, {"num", smallest}},
               {{"typename", "毛衣"}, {"num", "99999999999999999999999"}},
               {{"typename", "大衣"}, {"num", "4"}}}}}}}});
    auto cell = list->tableViewLike()->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(texts(cell->viewWithTag(TRVNDidSelectClothersViewController::listTag)),
              (std::vector<std::string>{"衬衫", "×0", "T恤", "×0", "毛衣",
                                        "×" + std::to_string(GarmentCount::max), "大衣", "×4"}));
    EXPECT_EQ(text(cell, TRVNDidSelectClothersViewController::countTag),
              std::to_string(GarmentCount::max + 4) + "件");
}

TEST_F(ChosenGarments, anOrderWithoutGarmentsShowsNoRows) {
    // An order with no ganxitype, with a string in its place, or with an empty list shows no rows.
    for (const Value& order :
         {Value{{"id", "5021"}}, Value{{"ganxitype", "none"}}, Value{{"ganxitype", Value::array()}}}) {
        show(order);
        EXPECT_EQ(list->tableViewLike()->numberOfRowsInSection(0), 0) << order.dump();
        navigation->popViewController(false);
    }
}

// Texts are laid out left to right on a 120 × 30 row. floatIndex is the x where the next text
// starts, beginning at 0.
TEST(LabelAttribut, textsShareTheBottomLineAndTheLastIsCutAtTheRowsEdge) {
    auto row = LabelAttribut::make({0, 0, 120, 30});
    EXPECT_EQ(row->floatIndex(), 0);
    row->addText("上衣类", platform::Font::systemFont(17), platform::Color::black());
    // The last argument moves this text's bottom edge down by 2, from 30 to 32.
    row->addText("12", platform::Font::systemFont(13), platform::Color::rgb(255, 0, 0), 2);
    ASSERT_EQ(row->subviews().size(), 2u);
    const auto first = row->subviews()[0]->frame();
    const auto second = row->subviews()[1]->frame();
    EXPECT_EQ(first.x(), 0);
    EXPECT_GT(first.width(), 0);
    EXPECT_EQ(second.x(), first.maxX());
    EXPECT_EQ(first.maxY(), 30);
    EXPECT_EQ(second.maxY(), 32) << "the offset moves the bottom edge";
    EXPECT_LT(second.height(), first.height());

    // Text longer than the space left is cut at the row's right edge, 120, and floatIndex becomes
    // 120.
    row->addText("这一段文字比整行还要长得多", platform::Font::systemFont(17), platform::Color::black());
    const auto last = row->subviews()[2]->frame();
    EXPECT_EQ(last.x(), second.maxX());
    EXPECT_EQ(last.maxX(), 120);
    EXPECT_EQ(row->floatIndex(), 120);
    row->addText("个", platform::Font::systemFont(17), platform::Color::black());
    EXPECT_EQ(row->subviews()[3]->frame().width(), 0) << "a full row has no room left";

    // clear removes every text and resets floatIndex to 0, so the next text starts at x = 0 again.
    row->clear();
    EXPECT_TRUE(row->subviews().empty());
    EXPECT_EQ(row->floatIndex(), 0);
    row->addText("个", platform::Font::systemFont(17), platform::Color::black());
    EXPECT_EQ(row->subviews()[0]->frame().x(), 0);
}

} // namespace
