/*
 * Drives a ChangeView on a 320×568 phone and checks its layout and its delegate reports. A
 * ChangeView is a title strip over a paging scroll view. The fixture puts the view inside a
 * TabOwner screen that logs every viewDidEndDecelerating call, then gives it four titles and four
 * pages. Each test taps a title, swipes, calls ToPage or swaps the pages, then checks offsets, the
 * underline and the log.
 */
#include "common/ChangeView.h"

#include "CommonFixture.h"

#include <utility>
#include <vector>

namespace {

// The owner: a screen that is the tab view's delegate and the pages' parent.
struct TabOwner : platform::ViewController, ChangeViewDelegate {
    // Each delegate call in order, as the page index and the controller passed with it; the
    // controller is null when no pages are set.
    std::vector<std::pair<int, std::shared_ptr<platform::ViewController>>> reports;
    void viewDidEndDecelerating(int index, const std::shared_ptr<platform::ViewController>& page) override {
        reports.emplace_back(index, page);
    }
};

class PagedTabs : public CommonFixture {
protected:
    void SetUp() override {
        CommonFixture::SetUp();
        startPhone({320, 568});
        owner = std::make_shared<TabOwner>();
        sim->show(owner);
        tabs = ChangeView::make({0, 64, 320, 504});
        tabs->setDelegate(owner);
        owner->view()->addSubview(tabs);
        tabs->setTitleWithArray({"全部", "待报价", "待付款", "已完成"});
        // Four pages of the scroll view's 320-point width give the 1280-point content checked
        // below.
        tabs->setViewControllerWithArray(makePages(4));
    }
    static std::vector<std::shared_ptr<platform::ViewController>> makePages(int count) {
        std::vector<std::shared_ptr<platform::ViewController>> pages;
        for (int i = 0; i < count; ++i) {
            pages.push_back(std::make_shared<platform::ViewController>());
        }
        return pages;
    }
    // The underline's left edge follows the content offset at a quarter of its value: offset 640
    // gives 160, and offset 320 gives 80.
    double underlineX() const { return tabs->underline()->frame().minX(); }

    std::shared_ptr<TabOwner> owner;
    std::shared_ptr<ChangeView> tabs;
};

TEST_F(PagedTabs, fourTitlesShareTheWidthAndTheUnderlineFollowsTheTappedPage) {
    ASSERT_EQ(tabs->arrBtnTitle.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // 320 points split four ways gives 80 per title. The titles are 39 tall, which leaves the
        // fortieth point for the hairline and the underline.
        EXPECT_EQ(tabs->arrBtnTitle[i]->frame(), platform::Rect(80.0 * i, 0, 80, 39));
        EXPECT_EQ(tabs->arrBtnTitle[i]->tag(), i);
    }
    EXPECT_EQ(tabs->underline()->frame(), platform::Rect(0, 39, 80, 1));
    // The pages start below the 40-point strip: 504 − 40 = 464.
    EXPECT_EQ(tabs->scrollView->frame(), platform::Rect(0, 40, 320, 464));
    EXPECT_TRUE(tabs->scrollView->isPagingEnabled());
    // The hairline under the strip, the underline over it, then a separator left of each title.
    EXPECT_EQ(tabs->subviews().at(0)->frame(), platform::Rect(0, 39, 320, 1));
    EXPECT_EQ(tabs->subviews().at(1), tabs->underline());
    std::vector<platform::Rect> separators;
    for (const auto& subview : tabs->subviews()) {
        // Only the separators are half a point wide, so the width picks them out from the other
        // subviews.
        if (subview->frame().width() == 0.5) {
            separators.push_back(subview->frame());
        }
    }
    // Each separator sits half a point left of a title's edge, at 80 × i − 0.5, so the first one
    // lies just outside the strip.
    EXPECT_EQ(separators,
              (std::vector<platform::Rect>{
                  {-0.5, 7, 0.5, 25}, {79.5, 7, 0.5, 25}, {159.5, 7, 0.5, 25}, {239.5, 7, 0.5, 25}}));
    EXPECT_EQ(tabs->scrollView->contentSize(), (platform::Size{1280, 464}));
    EXPECT_EQ(tabs->arrVC[3]->view()->frame().minX(), 960);

    ASSERT_TRUE(sim->tap("待付款"));
    sim->advance(0.5);
    // Tapping the third title scrolls to page 2, which is 2 × 320 = 640, and moves the underline
    // to 160.
    EXPECT_EQ(tabs->scrollView->contentOffset().x, 640);
    EXPECT_NEAR(underlineX(), 160, 1e-9);
    EXPECT_EQ(tabs->selectedButton(), tabs->arrBtnTitle[2]);
    EXPECT_EQ(tabs->arrBtnTitle[2]->currentTitleColor(), platform::Color::rgb(252, 64, 77));
    EXPECT_EQ(tabs->arrBtnTitle[0]->currentTitleColor(), platform::Color::rgb(80, 80, 80));
    ASSERT_EQ(owner->reports.size(), 1u) << "an animated scroll ends without a second report";
    EXPECT_EQ(owner->reports[0], std::make_pair(2, tabs->arrVC[2]));

    ASSERT_TRUE(sim->tap("待付款"));
    sim->advance(0.5);
    EXPECT_EQ(owner->reports.size(), 2u);
    EXPECT_EQ(owner->reports[1].first, 2) << "the page already shown is reported again";
}

TEST_F(PagedTabs, aSwipeReportsTheNewPageOnce) {
    ASSERT_TRUE(sim->drag(tabs->scrollView, {-200, 0}, {.fling = true}));
    sim->advance(1);
    // A 200-point fling to the left moves exactly one page, to offset 320.
    EXPECT_EQ(tabs->scrollView->contentOffset().x, 320);
    EXPECT_NEAR(underlineX(), 80, 1e-9);
    ASSERT_EQ(owner->reports.size(), 1u);
    EXPECT_EQ(owner->reports[0], std::make_pair(1, tabs->arrVC[1]));
    EXPECT_EQ(tabs->selectedButton(), tabs->arrBtnTitle[1]);

    // ToPage reports like a tap and moves the underline to 3 × 80.
    tabs->ToPage(3);
    sim->advance(0.5);
    EXPECT_EQ(owner->reports.back().first, 3);
    EXPECT_NEAR(underlineX(), 240, 1e-9);
}

TEST_F(PagedTabs, aSecondSetOfPagesReplacesTheFirst) {
    auto old = tabs->arrVC;
    tabs->setViewControllerWithArray(makePages(2));
    // Replacing the pages detaches every old one from both the owner and the scroll view.
    for (const auto& page : old) {
        EXPECT_EQ(page->parentViewController(), nullptr);
        EXPECT_EQ(page->view()->superview(), nullptr);
    }
    EXPECT_EQ(owner->childViewControllers(), tabs->arrVC);
    EXPECT_EQ(tabs->arrVC[1]->view()->superview(), tabs->scrollView);
    EXPECT_EQ(tabs->scrollView->contentSize().width, 640);
}

TEST_F(PagedTabs, withoutPagesTheReportCarriesNoController) {
    // With no pages, ToPage still reports the index, paired with a null controller.
    tabs->setViewControllerWithArray({});
    tabs->ToPage(1);
    ASSERT_EQ(owner->reports.size(), 1u);
    EXPECT_EQ(owner->reports[0], std::make_pair(1, std::shared_ptr<platform::ViewController>()));
}

} // namespace
