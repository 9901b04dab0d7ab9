#pragma once

#include "platform/core/PassKey.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// A footer under a scroll view's content that asks for more: pulled up past the end of the
// content it shows what letting go will do, and let go 50 points or more past the end it
// enters its loading look and runs the trigger, until endLoading.
class LoadMoreFooter : public View {
public:
    enum class State { Idle, Pulling, Armed, Loading };

    static constexpr double height = 50;
    static constexpr double triggerDistance = 50;
    static constexpr const char* pullingText = "上拉可以加载更多数据";
    static constexpr const char* armedText = "松开立即加载更多数据";
    static constexpr const char* loadingText = "Pelorin正在帮你加载数据...";

    // Adds the footer to the scroll view, which holds it; the footer watches the drags.
    static std::shared_ptr<LoadMoreFooter> attach(const std::shared_ptr<ScrollView>& scrollView,
                                                  std::function<void()> trigger);
    explicit LoadMoreFooter(PassKey<LoadMoreFooter>);

    void beginLoading();
    void endLoading();
    State state() const { return state_; }
    bool isLoading() const { return state_ == State::Loading; }
    const std::shared_ptr<Label>& label() const { return label_; }

private:
    void build();
    void watch(GestureRecognizer& pan);
    // Points the content is pulled up past its end (0 when not).
    double pulledPastEnd() const;
    void setState(State state);
    void placeUnderContent();

    std::weak_ptr<ScrollView> scrollView_;
    std::function<void()> trigger_;
    State state_ = State::Idle;
    double insetAdded_ = 0;
    std::shared_ptr<Label> label_;
    std::shared_ptr<ActivityIndicatorView> spinner_;
};

} // namespace platform
