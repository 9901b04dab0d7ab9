#pragma once

#include "platform/core/PassKey.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace platform {
class Timer;
}

// The lists' pull-to-refresh header: a 60-point strip above the content. Pulling 80 points
// arms it, letting go holds it open with a top inset of 60 and runs the owner's reload;
// endRefresh closes it. The owner forwards the scroll view's did-scroll and end-dragging.
class RefreshView : public platform::View {
public:
    // A scroll view tagged below this never arms the header by dragging.
    static constexpr int scrollViewTag = 250000;
    static constexpr double height = 60;
    static constexpr double armDistance = 80;
    static constexpr double pullStep = 5;
    static constexpr double pullInterval = 0.02;

    enum State { Pulling = 0, Armed = 1, Opening = 2, Loading = 3, Resting = 4 };

    static std::shared_ptr<RefreshView> make();
    explicit RefreshView(platform::PassKey<RefreshView>);
    ~RefreshView() override;

    // The header hangs in the scroll view, which it does not keep alive.
    void addWithScrollView(const std::shared_ptr<platform::ScrollView>& scrollView,
                           std::function<void()> releasePull);
    void scrollViewDidScroll();
    void scrollViewDidEndDragging();
    // Pulls the list down 5 points every 0.02 s to 60, then lets go.
    void loadDataRefresh();
    // Closes the header; a programmatic pull under way still ends in the reload.
    void endRefresh();

    int state() const { return state_; }
    // Whether a programmatic pull is still stepping down (it may outlast an endRefresh).
    bool isPulling() const { return time_ != nullptr; }
    const std::shared_ptr<platform::ImageView>& mascot() const { return imgAnimation_; }
    const std::shared_ptr<platform::Label>& statusLabel() const { return labelTitle_; }

private:
    void build();
    void timeEnd();
    void stopTimer();
    // Opens the top inset over `seconds`, then loads.
    void open(double seconds);
    void showRest();
    void showArmed();
    void showLoading();
    std::shared_ptr<RefreshView> self();

    std::shared_ptr<platform::ImageView> imgAnimation_;
    std::shared_ptr<platform::Label> labelTitle_;
    std::weak_ptr<platform::ScrollView> scrollView_;
    std::function<void()> releasePull_;
    int state_ = Resting;
    int intOffSet_ = 0;
    // What the header added to the top inset, given back when it closes.
    double insetTaken_ = 0;
    std::shared_ptr<platform::Timer> time_;
};
