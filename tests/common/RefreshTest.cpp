/*
 * Tests the pull-to-refresh header and the load-more footer on a 320 by 568 phone. ListOwner plays
 * the list screen: it is the scroll view's delegate, logs every vertical offset it sees and
 * forwards scroll and end-drag events to the header, which is the only way the header learns of
 * movement. attach() builds a 2000-point-tall list under a 64-point bar and gives it to the header
 * with a reload callback that counts calls. LoadMore sets up the footer in the same way. The tests
 * move the header through Resting, Pulling, Armed, Opening and Loading by setting offsets, by
 * simulated drags or by the programmatic pull, and check that each side gives back exactly the
 * inset it took.
 */
#include "CommonFixture.h"
#include "common/RefreshView.h"
#include "common/TRVNMoreDataView.h"

#include <vector>

namespace {

// A list screen's part: it is the scroll view's delegate and forwards to the header.
struct ListOwner : platform::ScrollViewDelegate {
    std::shared_ptr<RefreshView> header = RefreshView::make();
    std::vector<double> offsets;
    // The offset is logged before the call is forwarded, so the log holds one entry per delegate
    // call in order; the programmatic-pull test compares the whole sequence.
    void scrollViewDidScroll(platform::ScrollView& view) override {
        offsets.push_back(view.contentOffset().y);
        header->scrollViewDidScroll();
    }
    // The decelerate flag is dropped; the header decides from its own state whether letting go
    // arms a reload.
    void scrollViewDidEndDragging(platform::ScrollView&, bool) override {
        header->scrollViewDidEndDragging();
    }
};

class Refresh : public CommonFixture {
protected:
    void SetUp() override {
        CommonFixture::SetUp();
        startPhone({320, 568});
        // A fresh owner means a fresh header in each test.
        owner = std::make_shared<ListOwner>();
    }
    // A list of the given tag with the header attached; the owner counts the reloads.
    void attach(int tag = 0) {
        // 504 = 568 − 64, so the list fills the screen below the bar.
        scroll = platform::ScrollView::make({0, 64, 320, 504});
        scroll->setTag(tag);
        scroll->setContentSize({320, 2000});
        // The delegate is set before the header is attached, so every event the header gets passes
        // through the owner.
        scroll->setDelegate(owner);
        screenView()->addSubview(scroll);
        // With the default tag 0 the header replaces the tag with RefreshView::scrollViewTag,
        // while a nonzero tag is kept, as the tag test shows.
        owner->header->addWithScrollView(scroll, [this] { ++reloads; });
    }
    std::string status() const { return owner->header->statusLabel()->text(); }

    std::shared_ptr<ListOwner> owner;
    std::shared_ptr<platform::ScrollView> scroll;
    int reloads = 0;
};

// The header arms at an offset of −80 or beyond and stays armed on the way back until −60, so −61
// is still Armed. The state, the status text and the mascot's animation change together.
TEST_F(Refresh, theHeaderArmsAtEightyAndDisarmsOnlyBackAtSixty) {
    attach();
    EXPECT_EQ(scroll->tag(), RefreshView::scrollViewTag);
    // 60 tall and placed above the content at y −60, so it shows only when the list is pulled
    // down.
    EXPECT_EQ(owner->header->frame(), platform::Rect(0, -60, 320, 60));
    EXPECT_EQ(owner->header->superview(), scroll);
    // A 0.5-point line along the header's bottom edge: 59.5 + 0.5 = 60.
    EXPECT_EQ(owner->header->subviews().at(0)->frame(), platform::Rect(0, 59.5, 320, 0.5));
    EXPECT_EQ(owner->header->mascot()->frame(), platform::Rect(85, 5, 50, 50));
    EXPECT_EQ(owner->header->mascot()->animationImages().size(), 5u);
    EXPECT_DOUBLE_EQ(owner->header->mascot()->animationDuration(), 0.3);
    // The label starts 10 points right of the mascot: 85 + 50 + 10 = 145.
    EXPECT_EQ(owner->header->statusLabel()->frame(), platform::Rect(145, 5, 100, 50));
    struct Step {
        double offset;
        int state;
        const char* text;
        bool animating;
    };
    const Step steps[] = {
        {-79, RefreshView::Pulling, "下拉刷新...", false}, {-80, RefreshView::Armed, "释放刷新...", true},
        {-61, RefreshView::Armed, "释放刷新...", true},    {-60, RefreshView::Pulling, "下拉刷新...", false},
        {-100, RefreshView::Armed, "释放刷新...", true},
    };
    for (const auto& step : steps) {
        scroll->setContentOffset({0, step.offset});
        EXPECT_EQ(owner->header->state(), step.state) << step.offset;
        EXPECT_EQ(status(), step.text) << step.offset;
        EXPECT_EQ(owner->header->mascot()->isAnimating(), step.animating) << step.offset;
    }
}

TEST_F(Refresh, lettingGoArmedOpensTheInsetAndReloadsOnceUntilEndRefresh) {
    attach();
    ASSERT_TRUE(sim->drag(scroll, {0, 60}, {.hold = true}));
    ASSERT_GT(scroll->contentOffset().y, -80);
    sim->release();
    sim->advance(1);
    EXPECT_EQ(reloads, 0) << "let go short of the mark: only the spring-back";

    ASSERT_TRUE(sim->drag(scroll, {0, 400}, {.hold = true}));
    ASSERT_LE(scroll->contentOffset().y, -80);
    EXPECT_EQ(status(), "释放刷新...");
    sim->release();
    EXPECT_EQ(owner->header->state(), RefreshView::Opening);
    EXPECT_EQ(status(), "努力加载中...");
    EXPECT_EQ(scroll->contentInset().top, 60);
    sim->advance(0.19);
    EXPECT_EQ(reloads, 0);
    sim->advance(0.02);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(owner->header->state(), RefreshView::Loading);

    // While Loading, a full pull neither arms the header nor reloads again.
    ASSERT_TRUE(sim->drag(scroll, {0, 400}));
    sim->advance(1);
    EXPECT_EQ(reloads, 1) << "a pull while loading runs nothing";

    owner->header->endRefresh();
    EXPECT_EQ(status(), "下拉刷新...");
    EXPECT_FALSE(owner->header->mascot()->isAnimating());
    sim->advance(0.25);
    EXPECT_EQ(owner->header->state(), RefreshView::Resting);
    EXPECT_EQ(scroll->contentInset().top, 0);
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

// A reload that comes back at once closes the header while the list still springs back to it: the
// list comes to rest at the top of the content, not over the room the header gave back.
TEST_F(Refresh, aReloadEndedWhileTheListSpringsBackLeavesItAtTheTop) {
    attach();
    ASSERT_TRUE(sim->drag(scroll, {0, 400}));
    // By now the reload has fired, so endRefresh lands while the list is still springing back.
    sim->advance(0.2);
    ASSERT_EQ(reloads, 1);
    owner->header->endRefresh();
    sim->advance(1);
    EXPECT_EQ(scroll->contentInset().top, 0);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
}

// The pull moves the offset by −5 every 0.02 s, twelve ticks to −60, which never reaches −80, so
// the header stays Pulling. The thirteenth tick opens it, with the mascot at 0.15 s per cycle. The
// reload then comes about 0.3 s later.
TEST_F(Refresh, theProgrammaticPullStepsToSixtyThenReloads) {
    attach();
    owner->header->loadDataRefresh();
    // If this second call were not ignored, each tick would be logged twice and the offset list
    // would not match.
    owner->header->loadDataRefresh(); // ignored while the first pull runs
    // 12 × 0.02 = 0.24 s, exactly the twelve steps.
    sim->advance(12 * 0.02);
    std::vector<double> expected;
    for (int i = 1; i <= 12; ++i) {
        expected.push_back(-5.0 * i);
    }
    EXPECT_EQ(owner->offsets, expected);
    EXPECT_EQ(owner->header->state(), RefreshView::Pulling) << "the pull never arms the header";

    sim->advance(0.02);
    EXPECT_EQ(owner->header->state(), RefreshView::Opening);
    EXPECT_EQ(status(), "努力加载中...");
    EXPECT_DOUBLE_EQ(owner->header->mascot()->animationDuration(), 0.15);
    sim->advance(0.29);
    EXPECT_EQ(reloads, 0);
    sim->advance(0.02);
    EXPECT_EQ(reloads, 1);

    // In the loading state a new pull starts again and ends in another reload.
    owner->header->endRefresh();
    // 0.25 s lets the header close back to Resting before the next pull.
    sim->advance(0.25);
    owner->header->loadDataRefresh();
    sim->advance(1);
    EXPECT_EQ(reloads, 2);
}

TEST_F(Refresh, endRefreshRightAfterAPullStillLetsThePullReload) {
    attach();
    owner->header->loadDataRefresh();
    owner->header->endRefresh();
    EXPECT_EQ(status(), "下拉刷新...");
    sim->advance(0.3);
    EXPECT_EQ(status(), "努力加载中...");
    sim->advance(0.3);
    EXPECT_EQ(reloads, 1);
}

TEST_F(Refresh, theTagDecidesWhetherDraggingArms) {
    struct Case {
        int tag;
        int armedState;
    };
    // Tag 100 leaves the header Resting at −100, while 250001 arms it; both tags are kept
    // unchanged on the list.
    for (const Case c : {Case{100, RefreshView::Resting}, Case{250001, RefreshView::Armed}}) {
        // Each case needs its own header and list, because the previous header is still tied to
        // the previous list.
        owner = std::make_shared<ListOwner>();
        reloads = 0;
        attach(c.tag);
        EXPECT_EQ(scroll->tag(), c.tag);
        scroll->setContentOffset({0, -100});
        EXPECT_EQ(owner->header->state(), c.armedState) << c.tag;
        scroll->setContentOffset({0, 0});
        // The programmatic pull and its end work whatever the tag.
        owner->header->endRefresh();
        sim->advance(0.25);
        owner->header->loadDataRefresh();
        sim->advance(0.6);
        EXPECT_EQ(reloads, 1) << c.tag;
        // Removes this case's list so that the next case's list is the only one on screen.
        scroll->removeFromSuperview();
    }
}

// With the list and the owner both dropped in the middle of a programmatic pull, the header is
// freed too. The test reads a negative nextTimeout as an empty timer queue, so no tick keeps
// running and no reload arrives.
TEST_F(Refresh, aClosedScreenReleasesItsHeaderAndThePullStops) {
    attach();
    std::weak_ptr<RefreshView> header = owner->header;
    std::weak_ptr<platform::ScrollView> list = scroll;
    owner->header->loadDataRefresh();
    sim->advance(0.1);

    scroll->removeFromSuperview();
    scroll.reset();
    owner.reset();
    EXPECT_TRUE(list.expired());
    EXPECT_TRUE(header.expired());
    EXPECT_LT(platform::RunLoop::main().nextTimeout(), 0) << "the pull's timer went with the header";
    sim->advance(1);
    EXPECT_EQ(reloads, 0);
    EXPECT_LT(platform::RunLoop::main().nextTimeout(), 0) << "no timer left ticking";
}

class LoadMore : public CommonFixture {
protected:
    void SetUp() override {
        CommonFixture::SetUp();
        startPhone({320, 568});
        scroll = platform::ScrollView::make({0, 64, 320, 504});
        scroll->setContentSize({320, 1000});
        screenView()->addSubview(scroll);
        more->addMoreDataView(scroll, [this] { ++requests; });
        // Starts at the end of the 1000-point content, so an upward drag pulls past it.
        scroll->setContentOffset(scroll->maximumOffset());
    }
    std::string footerText() const { return more->footer()->label()->text(); }

    std::shared_ptr<platform::ScrollView> scroll;
    std::shared_ptr<TRVNMoreDataView> more = TRVNMoreDataView::make();
    int requests = 0;
};

// A 60-point drag moves the list less than 50 points past the end because of the pull's
// resistance, so letting go asks nothing. A 300-point drag arms the footer and asks once on
// release. Loading blocks further asks until requestEnd, which removes the bottom inset at once.
TEST_F(LoadMore, pulledFiftyPastTheEndAndLetGoItAsksOnceUntilTheRequestEnds) {
    ASSERT_TRUE(sim->drag(scroll, {0, -60}, {.hold = true}));
    EXPECT_GT(scroll->contentOffset().y, scroll->maximumOffset().y);
    EXPECT_EQ(footerText(), platform::LoadMoreFooter::pullingText);
    sim->release();
    EXPECT_EQ(requests, 0) << "short of 50 points";

    ASSERT_TRUE(sim->drag(scroll, {0, -300}, {.hold = true}));
    EXPECT_EQ(footerText(), platform::LoadMoreFooter::armedText);
    sim->release();
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(more->footer()->isLoading());
    EXPECT_EQ(footerText(), "Pelorin正在帮你加载数据...");
    EXPECT_TRUE(sim->isVisible(*more->footer()));

    sim->advance(1);
    ASSERT_TRUE(sim->drag(scroll, {0, -300}));
    EXPECT_EQ(requests, 1) << "no second ask while loading";

    more->requestEnd();
    EXPECT_FALSE(more->footer()->isLoading());
    EXPECT_EQ(scroll->contentInset().bottom, 0);
    sim->advance(1);
    ASSERT_TRUE(sim->drag(scroll, {0, -300}));
    EXPECT_EQ(requests, 2);
}

// A page that comes back at once (an empty one) ends the load while the list still moves to show
// the footer: it comes to rest at the end of the content, not in the room the footer gave back.
TEST_F(LoadMore, aLoadEndedWhileTheListMovesToTheFooterLeavesItAtTheEndOfTheContent) {
    ASSERT_TRUE(sim->drag(scroll, {0, -300}));
    ASSERT_TRUE(more->footer()->isLoading());
    more->requestEnd();
    sim->advance(1);
    EXPECT_EQ(scroll->contentInset().bottom, 0);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, scroll->maximumOffset().y);
}

// The footer holds its owner only weakly: once the owner is gone, a full drag asks nothing.
TEST_F(LoadMore, theFooterDoesNotKeepItsOwnerAlive) {
    std::weak_ptr<TRVNMoreDataView> holder = more;
    more.reset();
    EXPECT_TRUE(holder.expired());
    ASSERT_TRUE(sim->drag(scroll, {0, -300}));
    EXPECT_EQ(requests, 0);
}

// The header and the load-more footer on one list, started and ended in every order: each
// changes only its own edge of the inset and gives back what it took.
struct EdgeOrder {
    // Used as the parameter's printed name and as the instance's test-name suffix.
    const char* name;
    bool headerOpensFirst;
    bool footerEndsFirst;
};
// Lets googletest print a parameter by its name instead of its raw bytes.
void PrintTo(const EdgeOrder& order, std::ostream* out) {
    *out << order.name;
}
// Reuses Refresh's list, owner and header, and adds its own footer on the same list.
class HeaderAndFooter : public Refresh, public ::testing::WithParamInterface<EdgeOrder> {
protected:
    void pullHeader() {
        // Starts from the top edge, so that the 400-point drag pulls the header open even after
        // the footer has moved the list.
        scroll->setContentOffset(scroll->minimumOffset());
        ASSERT_TRUE(sim->drag(scroll, {0, 400}));
        // 0.2 s covers the open delay, so the header is Loading before the next step.
        sim->advance(0.2);
        ASSERT_EQ(owner->header->state(), RefreshView::Loading);
    }
    // A drag past the end of the content.
    void pullFooter() {
        scroll->setContentOffset(scroll->maximumOffset());
        ASSERT_TRUE(sim->drag(scroll, {0, -300}));
        ASSERT_TRUE(more->footer()->isLoading());
    }

    std::shared_ptr<TRVNMoreDataView> more = TRVNMoreDataView::make();
};

// With both open, the insets are the header's height on top and the footer's height at the bottom.
// Whichever ends first, after 0.25 s both edges are back to 0 and the furthest offset is 2000 −
// 504 = 1496.
TEST_P(HeaderAndFooter, eachGivesBackItsOwnEdgeSoTheEndOfTheContentStaysReachable) {
    const auto& order = GetParam();
    attach();
    more->addMoreDataView(scroll, [] {});
    if (order.headerOpensFirst) {
        pullHeader();
        pullFooter();
    } else {
        pullFooter();
        pullHeader();
    }
    EXPECT_EQ(scroll->contentInset().top, RefreshView::height);
    EXPECT_EQ(scroll->contentInset().bottom, platform::LoadMoreFooter::height);

    if (order.footerEndsFirst) {
        more->requestEnd();
        owner->header->endRefresh();
    } else {
        owner->header->endRefresh();
        more->requestEnd();
    }
    sim->advance(0.25);
    EXPECT_EQ(scroll->contentInset().top, 0);
    EXPECT_EQ(scroll->contentInset().bottom, 0);
    EXPECT_DOUBLE_EQ(scroll->maximumOffset().y, 2000 - 504)
        << "the last point of the content comes into sight";
}

// A load ends while the list, scrolled away from the open header or footer, is on its way back to
// it: once there, the list moves on to the edge of its content, not resting in the room given back.
TEST_F(HeaderAndFooter, aLoadEndedWhileTheListHeadsBackForItsHeaderOrFooterLeavesNoGap) {
    // The list is animated back toward the open header from 300 and is still below 0 after 0.05 s
    // when the load ends; it must come to rest at 0, not at −60. The footer is then checked in the
    // same way, ending at 1496 rather than in the room the footer gave back.
    attach();
    more->addMoreDataView(scroll, [] {});
    pullHeader();
    scroll->setContentOffset({0, 300});
    scroll->setContentOffset({0, -RefreshView::height}, true);
    sim->advance(0.05);
    ASSERT_GT(scroll->contentOffset().y, 0);
    owner->header->endRefresh();
    sim->advance(1);
    EXPECT_EQ(scroll->contentInset().top, 0);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);

    pullFooter();
    const double footerEnd = scroll->maximumOffset().y;
    scroll->setContentOffset({0, footerEnd - 300});
    scroll->setContentOffset({0, footerEnd}, true);
    sim->advance(0.05);
    ASSERT_LT(scroll->contentOffset().y, footerEnd - platform::LoadMoreFooter::height);
    more->requestEnd();
    sim->advance(1);
    EXPECT_EQ(scroll->contentInset().bottom, 0);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 2000 - 504);
}

// Four cases cover both opening orders with both ending orders, named by the lambda from each
// case's name.
INSTANTIATE_TEST_SUITE_P(EveryOrder, HeaderAndFooter,
                         ::testing::Values(EdgeOrder{"headerOpensFirstAndEndsFirst", true, false},
                                           EdgeOrder{"headerOpensFirstFooterEndsFirst", true, true},
                                           EdgeOrder{"footerOpensFirstHeaderEndsFirst", false, false},
                                           EdgeOrder{"footerOpensFirstAndEndsFirst", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
