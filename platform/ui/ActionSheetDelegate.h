#pragma once

namespace platform {

class ActionSheet;

// What a screen hears from its action sheet; every callback is optional.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(ActionSheet&, int buttonIndex) { (void)buttonIndex; }
    virtual void willPresentActionSheet(ActionSheet&) {}
    virtual void didDismissWithButtonIndex(ActionSheet&, int buttonIndex) { (void)buttonIndex; }
};

} // namespace platform
