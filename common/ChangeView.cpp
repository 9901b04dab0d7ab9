/*
 * Builds a tab strip. build lays a hairline, a red underline and a paged scroll view under the
 * title row. setTitleWithArray makes one equal-width button per title, and
 * setViewControllerWithArray places one page per controller side by side in the scroll view. A
 * title tap goes through btnClick, and a settled swipe through scrollViewDidEndDecelerating; both
 * end in selectTitle, which recolours the buttons and tells the delegate. The underline's x is
 * recomputed from the scroll offset on every scroll event.
 */
#include "common/ChangeView.h"

#include "common/Palette.h"
#include "common/UIViewFrameQuick.h"
#include "common/WeakTarget.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <string>

using platform::Color;

namespace {
// Title colour of unselected buttons; the selected one is palette::themeRed.
const Color plainColor = Color::rgb(80, 80, 80);
// Height of the title row; the hairline and underline sit on its bottom edge, and the scroll view
// starts below them at stripHeight (40).
constexpr double titleHeight = 39;

} // namespace

std::shared_ptr<ChangeView> ChangeView::make(platform::Rect frame) {
    auto view = std::make_shared<ChangeView>(platform::PassKey<ChangeView>(), frame);
    view->build();
    return view;
}

ChangeView::ChangeView(platform::PassKey<ChangeView>, platform::Rect frame) : View(frame) {}

void ChangeView::build() {
    const double width = screenWidth();
    auto hairline = View::make({0, titleHeight, width, 1});
    hairline->setBackgroundColor(palette::hairline);
    addSubview(hairline);

    // Starts zero wide; setTitleWithArray widens it to one button's width.
    viewScrollLine_ = View::make({0, titleHeight, 0, 1});
    viewScrollLine_->setBackgroundColor(palette::themeRed);
    addSubview(viewScrollLine_);

    // Pages fill the view below the strip; with paging on, contentOffset.x settles on whole
    // multiples of the page width.
    scrollView = platform::ScrollView::make({0, stripHeight, width, bounds().size.height - stripHeight});
    scrollView->setPagingEnabled(true);
    scrollView->setBounces(false);
    // shared_from_this needs an existing shared_ptr, which is why make calls build after
    // construction rather than the constructor doing it.
    scrollView->setDelegate(std::static_pointer_cast<ChangeView>(shared_from_this()));
    addSubview(scrollView);
}

void ChangeView::setTitleWithArray(const std::vector<std::string>& titles) {
    arrTitle_ = titles;
    // Old buttons and separators leave the view first, so a second call replaces the strip; an
    // empty list leaves no buttons and the underline width unchanged.
    for (const auto& old : arrBtnTitle) {
        old->removeFromSuperview();
    }
    for (const auto& old : separators_) {
        old->removeFromSuperview();
    }
    arrBtnTitle.clear();
    separators_.clear();
    if (titles.empty()) {
        return;
    }
    // Example: a 375-point screen with 3 titles gives 125-point buttons at x 0, 125 and 250.
    floatBtnWidth_ = screenWidth() / static_cast<double>(titles.size());
    auto underlineFrame = viewScrollLine_->frame();
    underlineFrame.size.width = floatBtnWidth_;
    viewScrollLine_->setFrame(underlineFrame);

    auto self = std::static_pointer_cast<ChangeView>(shared_from_this());
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const double left = static_cast<double>(i) * floatBtnWidth_;
        auto button =
            platform::Button::make(platform::ButtonType::Custom, {left, 0, floatBtnWidth_, titleHeight});
        button->setTitle(titles[i]);
        button->setTag(static_cast<int>(i));
        button->titleLabel()->setFont(platform::Font::systemFont(16));
        // The first title starts red, matching btnSelect_ set after the loop.
        button->setTitleColor(i == 0 ? palette::themeRed : plainColor);
        addWeakTarget(*button, self, &ChangeView::btnClick);
        addSubview(button);
        arrBtnTitle.push_back(button);

        // Each separator straddles its button's left edge, so the first one lies at x -0.5.
        auto separator = View::make({left - 0.5, 7, 0.5, 25});
        separator->setBackgroundColor(palette::hairline);
        addSubview(separator);
        separators_.push_back(separator);
    }
    // The list is not empty here because of the early return above.
    btnSelect_ = arrBtnTitle.front();
}

void ChangeView::removePages() {
    // Each old page leaves both the scroll view and its parent controller before arrVC is
    // replaced.
    for (const auto& page : arrVC) {
        if (page->isViewLoaded()) {
            page->view()->removeFromSuperview();
        }
        page->removeFromParentViewController();
    }
}

void ChangeView::setViewControllerWithArray(
    const std::vector<std::shared_ptr<platform::ViewController>>& controllers) {
    removePages();
    arrVC = controllers;
    const double width = screenWidth();
    // Pages become child controllers only when the delegate is a view controller; otherwise they
    // are only added to the scroll view.
    auto parent = std::dynamic_pointer_cast<platform::ViewController>(delegate());
    for (std::size_t i = 0; i < arrVC.size(); ++i) {
        if (parent) {
            parent->addChildViewController(arrVC[i]);
        }
        auto page = arrVC[i]->view();
        auto frame = page->frame();
        // Only the x origin changes: page i goes to i times the screen width and keeps its own
        // size.
        frame.origin.x = static_cast<double>(i) * width;
        page->setFrame(frame);
        scrollView->addSubview(page);
    }
    // One screen width per page, e.g. 3 pages on a 375-point screen make 1125 points of content.
    scrollView->setContentSize({width * static_cast<double>(arrVC.size()), scrollView->bounds().size.height});
}

void ChangeView::ToPage(int page) {
    // Out-of-range pages are ignored; in-range ones go through btnClick, so the delegate is told
    // as for a tap.
    if (page < 0 || page >= static_cast<int>(arrBtnTitle.size())) {
        return;
    }
    btnClick(*arrBtnTitle[static_cast<std::size_t>(page)]);
}

void ChangeView::btnClick(platform::Button& sender) {
    const int page = sender.tag();
    // The tag holds the page index set in setTitleWithArray.
    scrollView->setContentOffset({scrollView->bounds().size.width * page, 0}, true);
    moveUnderline();
    selectTitle(page);
}

void ChangeView::moveUnderline() {
    const double pageWidth = scrollView->bounds().size.width;
    if (pageWidth <= 0) {
        return;
    }
    auto frame = viewScrollLine_->frame();
    // The offset in pages times the button width. Example: page width 375 and buttons 125 wide,
    // offset 750 gives x 250, under the third title; the guard above avoids dividing by zero.
    frame.origin.x = scrollView->contentOffset().x * floatBtnWidth_ / pageWidth;
    viewScrollLine_->setFrame(frame);
}

void ChangeView::selectTitle(int page) {
    if (page < 0 || page >= static_cast<int>(arrBtnTitle.size())) {
        return;
    }
    // Null before any titles have been set.
    if (btnSelect_) {
        btnSelect_->setTitleColor(plainColor);
    }
    btnSelect_ = arrBtnTitle[static_cast<std::size_t>(page)];
    btnSelect_->setTitleColor(palette::themeRed);
    if (auto listener = delegate()) {
        std::shared_ptr<platform::ViewController> controller;
        // With more titles than controllers, the delegate gets a null controller.
        if (page < static_cast<int>(arrVC.size())) {
            controller = arrVC[static_cast<std::size_t>(page)];
        }
        // Runs even when the page was already selected.
        listener->viewDidEndDecelerating(page, controller);
    }
}

void ChangeView::scrollViewDidScroll(platform::ScrollView&) {
    moveUnderline();
}

void ChangeView::scrollViewDidEndDecelerating(platform::ScrollView& view) {
    const int width = static_cast<int>(screenWidth());
    if (width <= 0) {
        return;
    }
    // The page comes from integer division, e.g. offset 760 on a 375-point screen gives page 2.
    selectTitle(static_cast<int>(view.contentOffset().x) / width);
}

std::shared_ptr<platform::Label> ChangeView::badge(const platform::Button& button, int count) const {
    const auto font = platform::Font::systemFont(16);
    const double textWidth = platform::TextMeasure::size(button.titleForState(platform::ControlStateNormal),
                                                         font, {500, 500}, platform::LineBreakMode::WordWrap)
                                 .width;
    // The badge sits at the right end of the title text, center x plus half the measured width.
    // Example: center 62.5 and text 40 wide give right 82.5 and a label at x 76.5.
    const double right = button.center().x + textWidth / 2;
    auto label = platform::Label::make({right - 6, 2, 16, 16});
    label->setBackgroundColor(Color::systemRed());
    label->setCornerRadius(8);
    label->setClipsToBounds(true);
    label->setTextColor(Color::white());
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setFont(platform::Font::systemFont(12));
    label->setText(std::to_string(std::min(count, 99)));
    // A count of 0 or less still gets a label, only hidden.
    label->setHidden(count < 1);
    return label;
}

void ChangeView::setTitleRedWithArray(const std::vector<int>& counts) {
    for (const auto& old : badges_) {
        old->removeFromSuperview();
    }
    badges_.clear();
    // Only the shorter of the two lists is badged; extra counts or titles get none, and old badges
    // are removed first.
    const std::size_t n = std::min(counts.size(), arrBtnTitle.size());
    for (std::size_t i = 0; i < n; ++i) {
        badges_.push_back(badge(*arrBtnTitle[i], counts[i]));
        addSubview(badges_.back());
    }
}
