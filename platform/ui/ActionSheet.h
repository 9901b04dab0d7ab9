#pragma once

#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupView.h"

#include <string>
#include <vector>

namespace platform {

// Buttons rising from the bottom of the screen: the destructive one (index 0 when given),
// the others next, the cancel button last.
class ActionSheet : public PopupView {
public:
    static std::shared_ptr<ActionSheet> make(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                                             std::string cancelButtonTitle,
                                             std::string destructiveButtonTitle,
                                             std::vector<std::string> otherButtonTitles = {});
    ActionSheet() = default;

    const std::string& title() const { return title_; }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    int cancelButtonIndex() const { return cancelIndex_; }
    int destructiveButtonIndex() const { return destructiveIndex_; }

    // The view only says which screen asked; the sheet sits in the window's top layer.
    void showInView(const std::shared_ptr<View>& view);
    std::string displayedText() const override { return title_; }

protected:
    void willPresent() override;
    void clicked(int index) override;
    void didDismiss(int index) override;
    void layoutPanel() override;

private:
    std::string title_;
    std::weak_ptr<ActionSheetDelegate> delegate_;
    std::shared_ptr<View> titleLabel_;
    int cancelIndex_ = -1;
    int destructiveIndex_ = -1;
};

} // namespace platform
