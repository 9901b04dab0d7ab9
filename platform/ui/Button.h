#pragma once

#include "platform/core/Value.h"
#include "platform/ui/Control.h"
#include "platform/ui/EdgeInsets.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"

#include <map>

namespace platform {

enum class ButtonType { Custom, System };

// A control with a title, an image and a background image per state. A state without its
// own look falls back to the selected look (for selected combinations), then to normal.
class Button : public Control {
public:
    static std::shared_ptr<Button> make(ButtonType type = ButtonType::Custom, Rect frame = {});
    explicit Button(ButtonType type = ButtonType::Custom, Rect frame = {});

    ButtonType buttonType() const { return type_; }

    void setTitle(std::string title, ControlState state = ControlStateNormal);
    std::string titleForState(ControlState state) const;
    std::string currentTitle() const { return titleForState(state()); }
    void setTitleColor(const Color& color, ControlState state = ControlStateNormal);
    Color titleColorForState(ControlState state) const;
    Color currentTitleColor() const { return titleColorForState(state()); }
    void setImage(std::shared_ptr<Image> image, ControlState state = ControlStateNormal);
    std::shared_ptr<Image> imageForState(ControlState state) const;
    std::shared_ptr<Image> currentImage() const { return imageForState(state()); }
    void setBackgroundImage(std::shared_ptr<Image> image, ControlState state = ControlStateNormal);
    std::shared_ptr<Image> backgroundImageForState(ControlState state) const;
    std::shared_ptr<Image> currentBackgroundImage() const { return backgroundImageForState(state()); }

    // Moves the image within the button: the image is centred in the bounds less the insets
    // (toolbar image items nudge their icons this way).
    const EdgeInsets& imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& insets);

    // The views a painter paints; the button keeps them in step with its state.
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ImageView>& backgroundImageView() const { return backgroundView_; }

    // The screen's btnClick, told apart by tag.
    void addTarget(std::function<void(Button&)> action, ControlEvent event);

    // One slot: a text or an index path; setting either replaces the other.
    const Value& userInfo() const { return userInfo_; }
    void setUserInfo(Value value) { userInfo_ = std::move(value); }
    void setUserInfo(const IndexPath& path) { userInfo_ = path.toValue(); }

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    std::string displayedText() const override { return currentTitle(); }

protected:
    void stateDidChange() override;

private:
    template <class T> static T lookUp(const std::map<ControlState, T>& looks, ControlState state, T none);
    void refresh();
    void attachParts();

    ButtonType type_;
    std::map<ControlState, std::string> titles_;
    std::map<ControlState, Color> titleColors_;
    std::map<ControlState, std::shared_ptr<Image>> images_;
    std::map<ControlState, std::shared_ptr<Image>> backgrounds_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<ImageView> backgroundView_;
    Value userInfo_;
    EdgeInsets imageInsets_;
};

} // namespace platform
