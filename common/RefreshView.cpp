/*
 * Drives a pull-to-refresh header through Resting, Pulling, Armed, Opening and Loading. The
 * forwarded did-scroll moves it between Pulling and Armed by the list's offset, and end-dragging
 * on Armed calls open; loadDataRefresh fakes a pull with a repeating timer that also ends in open.
 * open widens the top inset by the header's height, then marks Loading and calls the owner's
 * reload; endRefresh gives that inset back and returns to Resting. Timer and animation callbacks
 * hold the header weakly, so they never keep it alive.
 */
#include "common/RefreshView.h"

#include "common/MascotImages.h"
#include "common/Palette.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Timer.h"
#include "platform/ui/Screen.h"

using platform::Color;

namespace {
constexpr double restCycle = 0.3;
constexpr double loadingCycle = 0.15;
constexpr double releaseOpenSeconds = 0.2;
constexpr double pullOpenSeconds = 0.3;
constexpr double closeSeconds = 0.25;
constexpr double disarmDistance = 60;
constexpr const char* restText = "下拉刷新...";
constexpr const char* armedText = "释放刷新...";
constexpr const char* loadingText = "努力加载中...";
} // namespace

std::shared_ptr<RefreshView> RefreshView::make() {
    auto header = std::make_shared<RefreshView>(platform::PassKey<RefreshView>());
    header->build();
    return header;
}

// Placed at y = -60, so it sits just above the content's origin inside the scroll view, as wide as
// the screen.
RefreshView::RefreshView(platform::PassKey<RefreshView>) {
    const double width = platform::Screen::main().bounds().size.width;
    setFrame({0, -height, width, height});
    setBackgroundColor(Color::clear());
}

void RefreshView::build() {
    const double width = bounds().size.width;
    auto line = View::make({0, height - 0.5, width, 0.5});
    line->setBackgroundColor(palette::hairline);
    addSubview(line);

    // On a 320-point screen the mascot spans x 85 to 135 and the label 145 to 245. The mascot is
    // not started here, so at rest it shows its first frame.
    imgAnimation_ = platform::ImageView::make({(width - 150) / 2, 5, 50, 50});
    MascotImages::apply(*imgAnimation_, restCycle);
    addSubview(imgAnimation_);

    labelTitle_ = platform::Label::make({imgAnimation_->frame().maxX() + 10, 5, 100, 50});
    labelTitle_->setTextColor(Color::lightGrayText());
    labelTitle_->setBackgroundColor(Color::clear());
    labelTitle_->setText(restText);
    addSubview(labelTitle_);
}

// A closed screen takes its header with it: no pull ticks on after it.
RefreshView::~RefreshView() {
    stopTimer();
}

std::shared_ptr<RefreshView> RefreshView::self() {
    return std::static_pointer_cast<RefreshView>(shared_from_this());
}

void RefreshView::addWithScrollView(const std::shared_ptr<platform::ScrollView>& scrollView,
                                    std::function<void()> releasePull) {
    scrollView_ = scrollView;
    releasePull_ = std::move(releasePull);
    if (!scrollView) {
        return;
    }
    // An untagged scroll view gets scrollViewTag; one that already has a tag keeps it, and that
    // tag is honoured only if it is at least scrollViewTag.
    if (scrollView->tag() == 0) {
        scrollView->setTag(scrollViewTag);
    }
    scrollView->addSubview(shared_from_this());
}

void RefreshView::showRest() {
    imgAnimation_->stopAnimating();
    labelTitle_->setText(restText);
}

void RefreshView::showArmed() {
    imgAnimation_->startAnimating();
    labelTitle_->setText(armedText);
}

void RefreshView::showLoading() {
    imgAnimation_->setAnimationDuration(loadingCycle);
    imgAnimation_->startAnimating();
    labelTitle_->setText(loadingText);
}

void RefreshView::scrollViewDidScroll() {
    auto scrollView = scrollView_.lock();
    if (!scrollView || scrollView->tag() < scrollViewTag) {
        return;
    }
    const double y = scrollView->contentOffset().y;
    // While opening, the list settling at offset 0 puts the header back to rest; any other scroll
    // from rest starts a pull.
    if (state_ == Opening && y == 0) {
        showRest();
        state_ = Resting;
    } else {
        if (state_ == Resting) {
            state_ = Pulling;
        }
        // Example: a drag reaching y = -85 arms the header; springing back to -60 or above disarms
        // it (the check below), so the 20-point gap keeps the state from flickering.
        if (state_ == Pulling && y <= -armDistance) {
            state_ = Armed;
            showArmed();
        }
    }
    if (state_ == Armed && y >= -disarmDistance) {
        state_ = Pulling;
        showRest();
    }
}

void RefreshView::scrollViewDidEndDragging() {
    auto scrollView = scrollView_.lock();
    // Letting go opens only an armed header; a pull that never passed 80 points, or was pushed
    // back to 60, just springs back.
    if (!scrollView || scrollView->tag() < scrollViewTag || state_ != Armed) {
        return;
    }
    open(releaseOpenSeconds);
}

void RefreshView::open(double seconds) {
    auto scrollView = scrollView_.lock();
    if (!scrollView) {
        return;
    }
    state_ = Opening;
    showLoading();
    // Only the top edge is the header's: the footer may hold the bottom one meanwhile.
    auto inset = scrollView->contentInset();
    // insetTaken_ makes a repeated open add nothing: from a top inset of 0 the first open makes it
    // 60, and a second adds 60 - 60 = 0.
    inset.top += height - insetTaken_;
    insetTaken_ = height;
    std::weak_ptr<RefreshView> weakSelf = self();
    View::animate(
        seconds, [scrollView, inset] { scrollView->setContentInset(inset); },
        [weakSelf](bool) {
            auto header = weakSelf.lock();
            if (!header) {
                return;
            }
            header->state_ = Loading;
            if (header->releasePull_) {
                // The owner may end the header from inside; keep it alive through the call.
                auto action = header->releasePull_;
                action();
            }
        });
}

void RefreshView::loadDataRefresh() {
    // A running pull is not restarted unless the header has come back to rest.
    if (time_ && time_->isValid() && state_ != Resting) {
        return;
    }
    // At most one pull ticks: an earlier timer is stopped before a new one starts.
    stopTimer();
    std::weak_ptr<RefreshView> weakSelf = self();
    time_ = platform::RunLoop::main().scheduleTimer(pullInterval, true, [weakSelf](platform::Timer& timer) {
        if (auto header = weakSelf.lock()) {
            header->timeEnd();
        } else {
            timer.invalidate();
        }
    });
    state_ = Pulling;
    intOffSet_ = 0;
}

void RefreshView::timeEnd() {
    auto scrollView = scrollView_.lock();
    if (!scrollView) {
        stopTimer();
        return;
    }
    intOffSet_ += static_cast<int>(pullStep);
    // Each tick adds 5: offsets -5 through -60 take twelve ticks, and the thirteenth (65) opens
    // the header over 0.3 s and ends the timer.
    if (intOffSet_ <= static_cast<int>(height)) {
        scrollView->setContentOffset({0, -static_cast<double>(intOffSet_)});
        return;
    }
    open(pullOpenSeconds);
    stopTimer();
}

void RefreshView::stopTimer() {
    if (time_) {
        time_->invalidate();
        time_.reset();
    }
}

void RefreshView::endRefresh() {
    showRest();
    imgAnimation_->setAnimationDuration(restCycle);
    auto scrollView = scrollView_.lock();
    if (!scrollView) {
        state_ = Resting;
        return;
    }
    auto inset = scrollView->contentInset();
    // Gives back exactly what open took, so a second endRefresh changes nothing and the rest of
    // the top inset stays as it is.
    inset.top -= insetTaken_;
    insetTaken_ = 0;
    std::weak_ptr<RefreshView> weakSelf = self();
    View::animate(
        closeSeconds, [scrollView, inset] { scrollView->setContentInset(inset); },
        [weakSelf](bool) {
            if (auto header = weakSelf.lock()) {
                header->state_ = Resting;
            }
        });
    // A list still springing back to the open header would come to rest over the room just given
    // back; a programmatic pull under way moves the list itself.
    const double top = scrollView->minimumOffset().y;
    if (!time_ && !scrollView->isDragging() && scrollView->contentOffset().y < top) {
        scrollView->setContentOffset({scrollView->contentOffset().x, top}, true);
    }
}
