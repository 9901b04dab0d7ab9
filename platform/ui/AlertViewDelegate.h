#pragma once

namespace platform {

class AlertView;

// What a screen hears from its alert; every callback is optional.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView&, int buttonIndex) { (void)buttonIndex; }
    virtual void willPresentAlertView(AlertView&) {}
    virtual void didPresentAlertView(AlertView&) {}
    virtual void willDismissWithButtonIndex(AlertView&, int buttonIndex) { (void)buttonIndex; }
    virtual void didDismissWithButtonIndex(AlertView&, int buttonIndex) { (void)buttonIndex; }
};

} // namespace platform
