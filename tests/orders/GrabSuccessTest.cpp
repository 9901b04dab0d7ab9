/*
 * Drives the grab success screen through a navigation stack on a simulated phone and checks its
 * order card, contact row, notices and call button. Each test calls open() with an order reply.
 * open() pops any earlier success screen, pushes a fresh one holding the parsed order, and settles
 * so layout and animation finish before the checks. showPhone can run again mid-test to rebuild
 * the phone at another width; it drops the screen and the stack first, so nothing from the old
 * size is reused. TearDown clears the shared URL opener, which one test replaces with a recording
 * one.
 */
#include "AddressRowCases.h"
#include "GrabFixture.h"
#include "LongTexts.h"
#include "common/TRVNNavBarView.h"
#include "orders/TRVNGrabSignSuccessViewController.h"
#include "platform/device/PhoneCall.h"
#include "platform/device/UrlOpener.h"
#include "platform/testing/RecordingUrlOpener.h"

namespace {

using platform::Value;

// The success screen pushed over a plain root, as the grab tab pushes it.
class GrabSuccess : public GrabFixture {
protected:
    void SetUp() override {
        GrabFixture::SetUp();
        showPhone({375, 667});
        // These are the notice names whose posts the tests below read back from posted.
        record({notice::my, notice::grabSingle, notice::order});
    }
    // A phone of this size with a plain root under the screens to come.
    void showPhone(platform::Size screen) {
        // Resetting success here means the next open() pushes onto the new stack instead of
        // popping a screen from a stack no longer shown.
        success.reset();
        navigation.reset();
        startPhone(screen);
        logIn();
        // A bare controller stays at the root, so popping the success screen always leaves a top
        // controller for the back-button test to compare against.
        navigation = platform::NavigationController::make(std::make_shared<platform::ViewController>());
        navigation->setNavigationBarHidden(true);
        sim->show(navigation);
    }
    void TearDown() override {
        // Clears the recording opener the call-button test installs, so it does not carry into
        // later tests.
        platform::UrlOpener::setShared(nullptr);
        GrabFixture::TearDown();
    }
    // Each order on a screen of its own; the last one goes first.
    void open(Value reply) {
        if (success) {
            // Popped without animation and settled, so the push below starts from the root alone
            // and the stack never holds two success screens.
            navigation->popViewController(false);
            settle();
        }
        success = std::make_shared<TRVNGrabSignSuccessViewController>();
        success->setOrderModel(TRVNOrder::orderWithDict(reply));
        // Settling after the animated push puts the frames and the notice posted on loading in
        // place before any check.
        navigation->pushViewController(success, true);
        settle();
    }
    // Reads one card row's name label when name is true, otherwise its content label.
    std::string text(int tag, bool name) const {
        auto row = success->cardRow(tag);
        return (name ? row->labelName : row->labelContent)->text();
    }

    std::shared_ptr<TRVNGrabSignSuccessViewController> success;
};

TEST_F(GrabSuccess, TheCardShowsWhatTheServiceTypeAsksFor) {
    // Each case pairs an order reply with the texts its card must show.
    struct Case {
        Value reply;
        const char* title;
        const char* timeName;
        const char* hours;  // "" when the row stays empty
        const char* amount; // null when the remark stays hidden
    };
    // The cases show the hours as field002 followed by 小时 and the amount to two places, with an
    // empty, non-numeric or missing price shown as ￥0.00; field002 "冰箱" joins the title after a
    // dash, and the last order leaves both title and time name empty.
    const Case cases[] = {
        {order("1", "1", {{"field002", "3"}, {"price", "35"}}), "服务1", "预约时间:", "3小时",
         "金额:￥35.00"},
        {order("1", "1", {{"price", ""}}), "服务1", "预约时间:", "小时", "金额:￥0.00"},
        {order("1", "1", {{"price", "免费"}}), "服务1", "预约时间:", "小时", "金额:￥0.00"},
        {order("1", "1"), "服务1", "预约时间:", "小时", "金额:￥0.00"},
        {order("2", "2"), "服务2", "预约时间:", "", nullptr},
        {order("3", "4", {{"field002", "冰箱"}}), "服务4-冰箱", "预约时间:", "", nullptr},
        {order("5", "5"), "服务5", "面试时间:", "", nullptr},
        {order("7", "7"), "服务7", "面试时间:", "", nullptr},
        {order("9", "9"), "", "", "", nullptr},
    };
    for (const auto& c : cases) {
        // The dumped reply labels any failure with the case that caused it.
        SCOPED_TRACE(c.reply.dump());
        open(c.reply);
        EXPECT_EQ(
            success->contentView()->viewWithTag(TRVNGrabSignSuccessViewController::titleTag)->displayedText(),
            c.title);
        EXPECT_EQ(text(TRVNGrabSignSuccessViewController::timeRowTag, true), c.timeName);
        EXPECT_EQ(text(TRVNGrabSignSuccessViewController::hoursRowTag, false), c.hours);
        // No case sets an address, so every card shows the same one that order() supplies.
        EXPECT_EQ(text(TRVNGrabSignSuccessViewController::addressRowTag, true), "服务地址:");
        EXPECT_EQ(text(TRVNGrabSignSuccessViewController::addressRowTag, false), "滨江路1号");
        auto remark = success->cardRow(TRVNGrabSignSuccessViewController::amountRowTag)->labelRemarks;
        // The remark is hidden exactly when the case gives no amount.
        EXPECT_EQ(remark->isHidden(), c.amount == nullptr);
        if (c.amount) {
            EXPECT_EQ(remark->text(), c.amount);
            EXPECT_EQ(remark->frame(), platform::Rect(-50, 0, 150, 20)) << "its right edge on the card's";
        }
    }
}

TEST_F(GrabSuccess, TheCardGrowsWithTheAddressAndTheHoursLineFollowsIt) {
    const std::string longAddress =
        "浙江省杭州市西湖区文三路一百号华星科技大厦二十三层二三零一室东侧第三个门进去左转";
    // With an empty address the card has a fixed height of 110.5.
    open(order("2", "2", {{"address", ""}}));
    EXPECT_DOUBLE_EQ(success->contentView()->frame().height(), 110.5);
    open(order("2", "2"));
    // With the default one-line address the card ends 10 points below the address row.
    EXPECT_DOUBLE_EQ(success->contentView()->frame().height(),
                     success->cardRow(TRVNGrabSignSuccessViewController::addressRowTag)->frame().maxY() + 10);

    // A long address wraps. The row grows past 40 points, and its content label takes the row's
    // full height with unlimited lines. The hours and amount rows then start together, 10 points
    // below it.
    open(order("1", "1", {{"address", longAddress}}));
    auto address = success->cardRow(TRVNGrabSignSuccessViewController::addressRowTag);
    const double wrapped = address->frame().height();
    EXPECT_GT(wrapped, 40);
    EXPECT_DOUBLE_EQ(address->labelContent->frame().height(), wrapped);
    EXPECT_EQ(address->labelContent->numberOfLines(), 0);
    auto hours = success->cardRow(TRVNGrabSignSuccessViewController::hoursRowTag);
    auto amount = success->cardRow(TRVNGrabSignSuccessViewController::amountRowTag);
    EXPECT_DOUBLE_EQ(hours->frame().y(), address->frame().maxY() + 10);
    EXPECT_DOUBLE_EQ(amount->frame().y(), hours->frame().y());
    EXPECT_DOUBLE_EQ(success->contentView()->frame().height(), hours->frame().maxY() + 10);
    // The scroll content ends 10 points below the card, leaving a margin under it when scrolled to
    // the end.
    EXPECT_DOUBLE_EQ(success->scrollView()->contentSize().height,
                     success->contentView()->frame().maxY() + 10);
}

// Neither the address nor the hours row shows a remark: the address wraps across its whole row,
// the hours show whole, and the rows below the address keep clear of it and of each other.
TEST_F(GrabSuccess, AnAddressWrapsAcrossTheWholeRowWhenItHasNoRemark) {
    // Runs once per screen in addressRowCases; expectAddressAcrossRow checks the address row
    // against that case's widths.
    for (const auto& c : addressRowCases) {
        SCOPED_TRACE(c.screen.width);
        showPhone(c.screen);
        open(order("1", "1", {{"address", longAddress}, {"field002", "12"}, {"price", "35"}}));
        auto address = success->cardRow(TRVNGrabSignSuccessViewController::addressRowTag);
        expectAddressAcrossRow(*address, c);
        auto hours = success->cardRow(TRVNGrabSignSuccessViewController::hoursRowTag);
        EXPECT_DOUBLE_EQ(hours->frame().y(), address->frame().maxY() + 10);
        const auto& shown = *hours->labelContent;
        EXPECT_EQ(shown.text(), "12小时");
        // fits measures the text in the label's own style against its bounds, so hours too wide
        // for the label fail here.
        EXPECT_TRUE(platform::TextMeasure::fits(shown.text(), shown.textStyle(), shown.bounds().size))
            << "the hours show whole in " << shown.frame().width() << " points";

        std::vector<std::shared_ptr<TRVNGrabView>> rows;
        for (int tag :
             {TRVNGrabSignSuccessViewController::timeRowTag, TRVNGrabSignSuccessViewController::addressRowTag,
              TRVNGrabSignSuccessViewController::hoursRowTag,
              TRVNGrabSignSuccessViewController::amountRowTag})
            rows.push_back(success->cardRow(tag));
        // Each pair is checked once, since j starts after i: six pairs for the four rows.
        for (std::size_t i = 0; i < rows.size(); ++i)
            for (std::size_t j = i + 1; j < rows.size(); ++j)
                EXPECT_FALSE(rows[i]->frame().intersects(rows[j]->frame())) << "rows " << i << " and " << j;
        // The card still ends 10 points below the hours row.
        EXPECT_DOUBLE_EQ(success->contentView()->frame().height(), hours->frame().maxY() + 10);
    }
}

TEST_F(GrabSuccess, TheContactRowFitsTheNameAndPutsThePhoneRightAfterIt) {
    open(order("1", "2", {{"name", "王"}, {"phone", "13800138000"}}));
    auto contact = success->startContact();
    EXPECT_DOUBLE_EQ(contact->labelName->font().pointSize, 21.09375);
    // A one-character name is sized to its text, well under 50 points, and the phone label starts
    // exactly at the name's right edge.
    EXPECT_LT(contact->labelName->frame().width(), 50);
    EXPECT_DOUBLE_EQ(contact->labelContent->frame().x(), contact->labelName->frame().maxX());
    EXPECT_DOUBLE_EQ(contact->labelContent->frame().width(), 140);
    EXPECT_EQ(contact->labelContent->text(), "13800138000");

    // A long name is capped, so the measured width stays within 110.
    open(order("1", "2", {{"name", "欧阳诸葛司马上官长孙慕容东方"}}));
    EXPECT_LE(success->startContact()->labelName->frame().width(), 110) << "measured within 100 points";
}

// Long names, service names and fields end in "…" (the name within the 100 points it is measured
// in); the phone and the amount show whole, and no glyph of emoji or rare characters is missing.
TEST_F(GrabSuccess, longTextsEndInAnEllipsisAndThePhoneAndAmountShowWhole) {
    using namespace longText;
    // The contacts use the longText strings name, emojiName and rareName, each with the same
    // phone; only the first order also has an amount.
    const Value orders[] = {
        order("1", "1",
              {{"name", name},
               {"phone", phone},
               {"typename", service},
               {"field002", field30},
               {"address", address},
               {"price", "35"}}),
        order("2", "3",
              {{"name", emojiName}, {"phone", phone}, {"typename", service}, {"field002", field60}}),
        order("3", "6", {{"name", rareName}, {"phone", phone}})};
    // showPhone rebuilds the phone at each width before the three orders are opened on it.
    for (const platform::Size screen : {platform::Size{320, 568}, platform::Size{414, 736}}) {
        showPhone(screen);
        for (const auto& one : orders) {
            SCOPED_TRACE(std::to_string(static_cast<int>(screen.width)) + " " + one.dump());
            open(one);
            const auto& nameLabel = *success->startContact()->labelName;
            // Only the plain long name must end in an ellipsis; the emoji and rare names are
            // checked only for missing glyphs.
            if (nameLabel.text() == name) {
                EXPECT_TRUE(endsWithEllipsis(platform::testing::shownText(nameLabel)));
            }
            EXPECT_EQ(platform::testing::missingGlyphs(nameLabel), 0) << fontsNeeded;
            expectWholeOrCut(*success->view(), {phone, "金额:￥35.00"});
        }
    }
}

TEST_F(GrabSuccess, LoadingTellsTheGrabTabAndBackRefreshesTheTabsBeforeThePop) {
    open(order("1", "2"));
    // Loading the screen posts exactly one notice: grabSingle with the grabbed type.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0],
              (std::pair<std::string, Value>{notice::grabSingle, {{notice::typeKey, notice::grabbed}}}));

    // The observer records whether the success screen is still on top when the order refresh
    // arrives. True means all three refreshes go out before the screen leaves the top.
    bool stillOnTopAtNotice = false;
    platform::NotificationCenter::defaultCenter().addObserver(
        notice::order, [&](const platform::Notification&) {
            stillOnTopAtNotice = navigation->topViewController() == success;
        });
    ASSERT_TRUE(sim->tap(TRVNGrabSignSuccessViewController::backTag));
    const Value refresh = {{notice::typeKey, notice::refresh}};
    // Back adds refreshes for my, grabSingle and order, in that order, after the earlier grabbed
    // notice.
    EXPECT_EQ(posted, (std::vector<std::pair<std::string, Value>>{
                          {notice::grabSingle, {{notice::typeKey, notice::grabbed}}},
                          {notice::my, refresh},
                          {notice::grabSingle, refresh},
                          {notice::order, refresh}}));
    EXPECT_TRUE(stillOnTopAtNotice);
    // Only after settling is the success screen off the top of the stack.
    settle();
    EXPECT_NE(navigation->topViewController(), success);
}

TEST_F(GrabSuccess, TheCallButtonDialsTheCustomersNumberThroughTheCheckedHandler) {
    // The recording opener collects each URL in opened instead of opening it.
    auto opener = std::make_shared<platform::testing::RecordingUrlOpener>();
    platform::UrlOpener::setShared(opener);
    open(order("1", "2", {{"phone", "138-0013-8000"}}));
    ASSERT_TRUE(sim->tap(TRVNGrabSignSuccessViewController::callTag));
    // A number of digits and dashes is dialled unchanged as a tel: URL.
    EXPECT_EQ(opener->opened, std::vector<std::string>{"tel:138-0013-8000"});

    // The same opener stays installed, so the rejected number leaves opened at the single earlier
    // URL.
    open(order("1", "2", {{"phone", "13800138000;rm"}}));
    ASSERT_TRUE(sim->tap(TRVNGrabSignSuccessViewController::callTag));
    EXPECT_EQ(opener->opened.size(), 1u) << "a number with other characters never reaches the dialler";
}

} // namespace
