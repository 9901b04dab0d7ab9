/*
 * viewDidLoad lays out a nav bar, then a scroll view holding the measured description, the logo
 * and buildBlock's seven-row block, and sizes the scroll content to the block's bottom. The texts
 * come from build-time macros, except that a string stored under the provider-home user default
 * replaces the home page address and its shown text. btnClick tells the back button from the home
 * link by tag: the first pops the screen, the second pushes an advertView loaded with homePageURL.
 */
#include "settings/TRVNAboutWeViewController.h"

#include "common/TRVNNames.h"
#include "common/TRVNNavBarView.h"
#include "common/WeakTarget.h"
#include "platform/core/Bundle.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"
#include "settings/advertView.h"

#include <string_view>

using platform::Color;
using platform::Font;

namespace {

constexpr double rowHeight = 25;

std::shared_ptr<platform::Label> row(int index, double width, std::string text) {
    // Rows stack 25 points apart, so row 5 starts at y = 125.
    auto label = platform::Label::make({0, index * rowHeight, width, rowHeight});
    label->setFont(Font::systemFont(17));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setBackgroundColor(Color::clear());
    label->setText(std::move(text));
    return label;
}

// The build's provider lines are one text with "|" between them.
std::array<std::string, 4> splitLines(std::string_view all) {
    // Each of the four slots takes the text up to the next "|": "a|b" gives "a", "b", "", "", and
    // text after a fourth "|" is dropped.
    std::array<std::string, 4> lines;
    for (auto& line : lines) {
        const auto bar = all.find('|');
        line = std::string(all.substr(0, bar));
        all = bar == std::string_view::npos ? std::string_view() : all.substr(bar + 1);
    }
    return lines;
}

// The home page this run names in its defaults; "" for the build's.
std::string runsHomePage() {
    // Anything other than a string, such as a missing entry, counts as "" so the build's address
    // is used.
    const platform::Value named = platform::UserDefaults::standard().objectForKey(defaultsKey::providerHome);
    return named.is_string() ? named.get<std::string>() : std::string();
}

} // namespace

std::shared_ptr<TRVNAboutWeViewController> TRVNAboutWeViewController::make() {
    return std::make_shared<TRVNAboutWeViewController>();
}

std::string TRVNAboutWeViewController::description() {
    return PELORIN_ABOUT_TEXT;
}
std::array<std::string, 4> TRVNAboutWeViewController::providerLines() {
    return splitLines(PELORIN_PROVIDER_LINES);
}
std::string TRVNAboutWeViewController::contactLine() {
    return PELORIN_PROVIDER_CONTACT;
}
std::string TRVNAboutWeViewController::homePageURL() {
    const std::string named = runsHomePage();
    return named.empty() ? PELORIN_PROVIDER_HOME_URL : named;
}
std::string TRVNAboutWeViewController::homePageText() {
    const std::string home = runsHomePage();
    std::string_view named = home;
    if (named.empty()) {
        return PELORIN_PROVIDER_HOME_TEXT;
    }
    for (std::string_view scheme : {"http://", "https://"}) {
        if (named.substr(0, scheme.size()) == scheme) {
            named.remove_prefix(scheme.size());
        }
    }
    while (!named.empty() && named.back() == '/') {
        named.remove_suffix(1);
    }
    return std::string(named);
}

void TRVNAboutWeViewController::viewDidLoad() {
    TRVNBaseViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(Color::white());
    const double width = platform::Screen::main().bounds().width();
    const double height = platform::Screen::main().bounds().height();

    auto bar = TRVNNavBarView::make();
    addWeakTarget(*bar->btnLeft, sharedAs<TRVNAboutWeViewController>(), &TRVNAboutWeViewController::btnClick);
    bar->labelTitle->setText("关于Pelorin服务端");
    root->addSubview(bar);

    scrollView_ = platform::ScrollView::make({0, bar->frame().maxY(), width, height - 64});
    root->addSubview(scrollView_);

    const Font font = Font::systemFont(17);
    // Measured with the label's own font, width and wrapping, so the zero-line label below is tall
    // enough for the whole text.
    const double textHeight = platform::TextMeasure::size(description(), font, {width - 20, 10000},
                                                          platform::LineBreakMode::CharacterWrap)
                                  .height;
    description_ = platform::Label::make({10, 10, width - 20, textHeight});
    description_->setFont(font);
    description_->setNumberOfLines(0);
    description_->setLineBreakMode(platform::LineBreakMode::CharacterWrap);
    description_->setBackgroundColor(Color::clear());
    description_->setText(description());
    scrollView_->addSubview(description_);

    logo_ = platform::ImageView::make();
    logo_->setFrame({width / 2 - 50, description_->frame().maxY() + 20, 100, 100});
    logo_->setImage(platform::Image::named("serviceLogo@2x"));
    scrollView_->addSubview(logo_);

    buildBlock(width);
    // Content ends 20 below the block so its last row can be scrolled into view.
    scrollView_->setContentSize({scrollView_->frame().width(), block_->frame().maxY() + 20});
}

void TRVNAboutWeViewController::buildBlock(double width) {
    // Seven rows of 25 make it 175 tall, starting 10 below the logo.
    block_ = platform::View::make({0, logo_->frame().maxY() + 10, width, rowCount * rowHeight});
    scrollView_->addSubview(block_);

    const auto lines = providerLines();
    // Row 0 is the app version, rows 1 to 4 the provider lines, row 5 the home label and row 6 the
    // contact line; this order must match homeRow.
    const std::array<std::string, rowCount> texts = {
        platform::describe(platform::Bundle::main().infoValue("CFBundleShortVersionString")),
        lines[0],
        lines[1],
        lines[2],
        lines[3],
        "公司主页:",
        contactLine(),
    };
    for (int i = 0; i < rowCount; ++i) {
        block_->addSubview(row(i, width, texts[static_cast<std::size_t>(i)]));
    }

    // Index homeRow finds the home label only because the rows are the block's first subviews,
    // added in order just above.
    auto label = std::static_pointer_cast<platform::Label>(block_->subviews()[homeRow]);
    // Narrowed to 80 wide and left-aligned, the home label leaves room for the 170-wide link
    // placed at its right edge.
    label->setFrame({40 * platform::Screen::layoutScale(), homeRow * rowHeight, 80, rowHeight});
    label->setTextAlignment(platform::TextAlignment::Left);

    homeLink_ = platform::Button::make(platform::ButtonType::Custom,
                                       {label->frame().maxX(), label->frame().y(), 170, rowHeight});
    // The button shows the shortened text, while a click opens the full address.
    homeLink_->setTitle(homePageText());
    homeLink_->setTitleColor(Color::rgb(30, 118, 238));
    homeLink_->titleLabel()->setFont(Font::systemFont(16));
    homeLink_->setTag(homeLinkTag);
    addWeakTarget(*homeLink_, sharedAs<TRVNAboutWeViewController>(), &TRVNAboutWeViewController::btnClick);
    block_->addSubview(homeLink_);
}

void TRVNAboutWeViewController::btnClick(platform::Button& sender) {
    auto navigation = navigationController();
    if (!navigation) {
        return;
    }
    if (sender.tag() == backTag) {
        navigation->popViewController(true);
    } else if (sender.tag() == homeLinkTag) {
        // The address is read at each tap, not when the screen was built.
        auto page = advertView::make();
        page->url = homePageURL();
        navigation->pushViewController(page, true);
    }
}
