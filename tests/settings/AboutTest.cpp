/*
 * Checks the about page's layout and navigation on the WebFixture stack. open starts a stack at a
 * screen size and pushes a new page, and row fetches one label of the information block by index.
 * The tests compare frames with values derived from the screen width and from the measured
 * description text. They tap the home link, which pushes an advertView whose URL is checked. The
 * last test sets the argument domain to override the home page, and clears it at the end so later
 * tests see the built value.
 */
#include "WebFixture.h"
#include "common/TRVNNavBarView.h"
#include "platform/core/Bundle.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"
#include "settings/TRVNAboutWeViewController.h"
#include "settings/advertView.h"

namespace {

using platform::Rect;

class About : public WebFixture {
protected:
    // Every call starts a new stack, so each case in a loop begins on a clean navigation.
    std::shared_ptr<TRVNAboutWeViewController> open(platform::Size screen = {375, 667}) {
        startStack(screen);
        auto page = TRVNAboutWeViewController::make();
        push(page);
        return page;
    }
    // Yields null when the subview at that index is not a Label, which the callers assert against.
    static std::shared_ptr<platform::Label> row(const TRVNAboutWeViewController& page, int index) {
        return std::dynamic_pointer_cast<platform::Label>(page.informationBlock()->subviews().at(index));
    }
};

TEST_F(About, theLogoTheHomeLabelAndTheLinkFollowTheScreenWidth) {
    struct Case {
        platform::Size screen;
        double logoX;
        double homeLabelX;
    };
    // The logo x values match (width − 100) / 2: 320 gives 110, 375 gives 137.5 and 414 gives 157.
    // The home label x is width × 0.125, so 375 gives 46.875.
    const Case cases[] = {{{320, 568}, 110, 40}, {{375, 667}, 137.5, 46.875}, {{414, 736}, 157, 51.75}};
    for (const auto& c : cases) {
        auto page = open(c.screen);
        // The scroll view begins under a 64-point bar and fills the rest of the screen.
        EXPECT_EQ(page->scrollView()->frame(), Rect(0, 64, c.screen.width, c.screen.height - 64));
        EXPECT_EQ(page->logo()->frame().x(), c.logoX) << c.screen.width;
        EXPECT_EQ(page->logo()->image(), platform::Image::named("serviceLogo@2x"));
        auto home = row(*page, TRVNAboutWeViewController::homeRow);
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->frame(), Rect(c.homeLabelX, 125, 80, 25)) << c.screen.width;
        EXPECT_EQ(home->text(), "公司主页:");
        EXPECT_EQ(home->textAlignment(), platform::TextAlignment::Left);
        // The link follows the 80-point label on the same row, at y 125, and lives in the
        // information block.
        EXPECT_EQ(page->homeLink()->frame(), Rect(c.homeLabelX + 80, 125, 170, 25)) << c.screen.width;
        EXPECT_EQ(page->homeLink()->superview(), page->informationBlock());
    }
}

TEST_F(About, theRowsShowTheBareVersionAndTheProviderCentred) {
    const struct {
        const char* version;
        const char* shown;
    } versions[] = {{"2.3.0", "2.3.0"}, {"10.12.1", "10.12.1"}};
    std::shared_ptr<TRVNAboutWeViewController> page;
    for (const auto& v : versions) {
        // The version is set before each open so that the new page reads it. The last value,
        // 10.12.1, stays in place for the checks after the loop.
        platform::Bundle::main().setInfoValue("CFBundleShortVersionString", v.version);
        page = open();
        ASSERT_EQ(page->informationBlock()->subviews().size(), 8u) << "seven rows and the link";
        EXPECT_EQ(row(*page, 0)->text(), v.shown);
    }
    const auto lines = TRVNAboutWeViewController::providerLines();
    const std::string texts[] = {"10.12.1",
                                 lines[0],
                                 lines[1],
                                 lines[2],
                                 lines[3],
                                 "公司主页:",
                                 TRVNAboutWeViewController::contactLine()};
    // Rows other than the home row are full-width 25-point strips stacked by index, so row 3 sits
    // at y 75.
    for (int i = 0; i < TRVNAboutWeViewController::rowCount; ++i) {
        auto label = row(*page, i);
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(label->text(), texts[i]) << i;
        EXPECT_FALSE(label->text().empty()) << i;
        if (i != TRVNAboutWeViewController::homeRow) {
            EXPECT_EQ(label->frame(), Rect(0, i * 25.0, 375, 25)) << i;
            EXPECT_EQ(label->textAlignment(), platform::TextAlignment::Center) << i;
        }
    }
    EXPECT_EQ(page->homeLink()->titleForState(platform::ControlStateNormal),
              TRVNAboutWeViewController::homePageText());
    EXPECT_EQ(page->homeLink()->tag(), TRVNAboutWeViewController::homeLinkTag);
    for (const auto& line : lines) {
        EXPECT_EQ(line.find('|'), std::string::npos) << line;
    }
}

TEST_F(About, theContentIsAsTallAsTheTextTheLogoAndTheBlockAndEndsTwentyPointsBelow) {
    for (platform::Size screen : {platform::Size{320, 568}, platform::Size{414, 736}}) {
        auto page = open(screen);
        // Measured the way the page must measure it: system font 17, width less 20, character wrap
        // and a 10000-point height limit.
        const double textHeight =
            platform::TextMeasure::size(TRVNAboutWeViewController::description(),
                                        platform::Font::systemFont(17), {screen.width - 20, 10000},
                                        platform::LineBreakMode::CharacterWrap)
                .height;
        EXPECT_GT(textHeight, 17 * 2) << "the paragraph wraps";
        EXPECT_EQ(page->descriptionLabel()->frame(), Rect(10, 10, screen.width - 20, textHeight));
        EXPECT_EQ(page->descriptionLabel()->text(), TRVNAboutWeViewController::description());
        // With text height h, the label ends at 10 + h. The logo starts 20 points lower, and the
        // block starts at 10 + h + 130 and is 175 tall. The content height of 10 + h + 325
        // therefore leaves 20 points under the block, because 130 + 175 + 20 = 325.
        EXPECT_EQ(page->logo()->frame().y(), 10 + textHeight + 20);
        EXPECT_EQ(page->informationBlock()->frame(), Rect(0, 10 + textHeight + 130, screen.width, 175));
        EXPECT_EQ(page->scrollView()->contentSize(), (platform::Size{screen.width, 10 + textHeight + 325}));
    }
}

TEST_F(About, theLinkOpensTheWebPageOnTheHomeAddressAndBackCloses) {
    auto page = open();
    // The tap pushes the web page. Advancing one transition makes it the top controller.
    ASSERT_TRUE(sim->tap(page->homeLink()));
    sim->advance(platform::ViewController::transitionDuration);
    auto web = std::dynamic_pointer_cast<advertView>(top());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->url, TRVNAboutWeViewController::homePageURL());
    EXPECT_EQ(web->url.rfind("http", 0), 0u);

    // The pop is unanimated and the stack runs until idle, so the about page is on top again
    // before its back button is tested.
    navigation->popViewController(false);
    sim->runUntilIdle();
    ASSERT_EQ(top(), page);
    // The page's nav bar is expected as the first subview of its view.
    auto bar = std::dynamic_pointer_cast<TRVNNavBarView>(page->view()->subviews().front());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->btnLeft->tag(), TRVNAboutWeViewController::backTag);
    ASSERT_TRUE(sim->tap(bar->btnLeft));
    sim->advance(platform::ViewController::transitionDuration);
    EXPECT_EQ(top(), root);
}

TEST_F(About, aSecondTapOnQuitWhileTheWebPageLeavesLeavesTheAboutPageStanding) {
    // Starts recording web notices into posted; exactly one must be posted by the end.
    record({notice::web});
    auto page = open();
    ASSERT_TRUE(sim->tap(page->homeLink()));
    sim->advance(platform::ViewController::transitionDuration);
    auto web = std::dynamic_pointer_cast<advertView>(top());
    ASSERT_NE(web, nullptr);
    sim->runUntilIdle();
    auto quit = web->toolBar()->viewForItem(*web->btnQuit());
    ASSERT_NE(quit, nullptr);
    // The quit button's centre in window coordinates, taken before the first tap, so the second
    // tap lands on the same spot while the web page is leaving.
    const platform::Point at = quit->convertRect(quit->bounds(), nullptr).center();

    ASSERT_TRUE(sim->tap(quit));
    // 0.1 seconds falls inside the transition, so the second tap arrives before the web page has
    // gone.
    sim->advance(0.1);
    ASSERT_TRUE(sim->tapAt(at));
    sim->advance(platform::ViewController::transitionDuration);
    EXPECT_EQ(top(), page);
    // Only the root and the about page remain, so the second tap did not pop the about page.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(posted.size(), 1u);
}

} // namespace

TEST_F(About, aHomePageNamedForTheRunIsWhatTheLinkShowsAndOpens) {
    // Nothing named yet: the build's.
    const std::string builtURL = TRVNAboutWeViewController::homePageURL();
    const std::string builtText = TRVNAboutWeViewController::homePageText();
    struct Case {
        std::vector<std::string> arguments;
        std::string url, text;
    };
    const Case cases[] = {
        {{"pelorin-worker", "-PROVIDER_HOME", "http://127.0.0.1:8123/"},
         "http://127.0.0.1:8123/",
         "127.0.0.1:8123"},
        {{"pelorin-worker", "-PROVIDER_HOME", "https://home.example"},
         "https://home.example",
         "home.example"},
        {{"pelorin-worker", "-PROVIDER_HOME", ""}, builtURL, builtText},
    };
    for (const auto& c : cases) {
        platform::UserDefaults::standard().setArgumentDomain(c.arguments);
        auto page = open();
        EXPECT_EQ(page->homeLink()->titleForState(platform::ControlStateNormal), c.text);
        ASSERT_TRUE(sim->tap(page->homeLink()));
        sim->advance(platform::ViewController::transitionDuration);
        auto web = std::dynamic_pointer_cast<advertView>(top());
        ASSERT_NE(web, nullptr);
        EXPECT_EQ(web->url, c.url);
    }
    // Clears the arguments so later tests get the built home page.
    platform::UserDefaults::standard().setArgumentDomain({});
}
