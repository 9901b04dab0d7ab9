#pragma once

#include "common/ChangeViewDelegate.h"
#include "platform/core/PassKey.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

// A strip of equal-width titles with a sliding red underline over a horizontally paged
// scroll view holding one page per child controller. A tap or a swipe selects a page and
// reports it to the delegate, also when it was already shown.
class ChangeView : public platform::View, public platform::ScrollViewDelegate {
public:
    static constexpr double stripHeight = 40;

    static std::shared_ptr<ChangeView> make(platform::Rect frame);
    ChangeView(platform::PassKey<ChangeView>, platform::Rect frame);

    // Held weakly: the owner holds the tab view and is its delegate.
    void setDelegate(std::weak_ptr<ChangeViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ChangeViewDelegate> delegate() const { return delegate_.lock(); }

    void setTitleWithArray(const std::vector<std::string>& titles);
    void
    setViewControllerWithArray(const std::vector<std::shared_ptr<platform::ViewController>>& controllers);
    // Selects page n as a tap on title n would.
    void ToPage(int page);
    void btnClick(platform::Button& sender);
    // A red count badge per title ("99" above 99, none below 1).
    void setTitleRedWithArray(const std::vector<int>& counts);
    void setViewWithArray(std::vector<std::shared_ptr<platform::View>> views) { arrView_ = std::move(views); }

    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;

    std::shared_ptr<platform::ScrollView> scrollView;
    std::vector<std::shared_ptr<platform::Button>> arrBtnTitle;
    std::vector<std::shared_ptr<platform::ViewController>> arrVC;

    const std::shared_ptr<platform::View>& underline() const { return viewScrollLine_; }
    const std::shared_ptr<platform::Button>& selectedButton() const { return btnSelect_; }
    double buttonWidth() const { return floatBtnWidth_; }

private:
    void build();
    void removePages();
    void moveUnderline();
    void selectTitle(int page);
    std::shared_ptr<platform::Label> badge(const platform::Button& button, int count) const;

    std::weak_ptr<ChangeViewDelegate> delegate_;
    std::vector<std::string> arrTitle_;
    std::vector<std::shared_ptr<platform::View>> separators_;
    std::vector<std::shared_ptr<platform::Label>> badges_;
    std::vector<std::shared_ptr<platform::View>> arrView_;
    double floatBtnWidth_ = 0;
    std::shared_ptr<platform::Button> btnSelect_;
    std::shared_ptr<platform::View> viewScrollLine_;
};
