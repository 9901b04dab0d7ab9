#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <string>
#include <vector>

namespace platform {

// What alerts and action sheets share: a dimmed cover of the key window's top layer with a
// panel of buttons. A tap on a button reports its index and dismisses the popup.
class PopupView : public View {
public:
    // An animated dismissal fades it out over this long; it takes the touches aimed at it until
    // it has gone.
    static constexpr double leaveSeconds = 0.2;

    int numberOfButtons() const { return static_cast<int>(titles_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    // The on-screen button for an index; null when hidden or out of range.
    std::shared_ptr<Button> buttonAtIndex(int index) const;
    bool isVisible() const { return visible_; }
    // Dismisses as if the button had been tapped, without the click report.
    void dismissWithClickedButtonIndex(int index, bool animated);
    const std::shared_ptr<View>& panel() const { return panel_; }
    // Whether a popup that is up lies over `view` (one that holds it does not): the keys, as the
    // touches, are the popup's then.
    static bool covers(const View& view);

protected:
    PopupView();
    void setButtonTitles(std::vector<std::string> titles);
    int appendButtonTitle(std::string title);
    // Adds itself to the key window's top layer and lays out its panel.
    bool present();
    virtual void willPresent() {}
    virtual void didPresent() {}
    virtual void clicked(int index) { (void)index; }
    virtual void willDismiss(int index) { (void)index; }
    virtual void didDismiss(int index) { (void)index; }
    // Places the panel and the buttons (already built) within the window bounds.
    virtual void layoutPanel() = 0;
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }

private:
    void buildButtons();
    void buttonTapped(Button& button);
    void leave(bool animated);

    std::vector<std::string> titles_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<View> panel_;
    bool visible_ = false;
};

} // namespace platform
