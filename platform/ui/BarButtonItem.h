#pragma once

#include "platform/ui/EdgeInsets.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

enum class BarButtonSystemItem { FixedSpace, FlexibleSpace, Refresh, Stop, Done, Cancel };
enum class BarButtonItemStyle { Plain, Bordered, Done };

// One item of a toolbar: a space, a system item, an image, a title or a custom view.
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    using Action = std::function<void(BarButtonItem&)>;

    static std::shared_ptr<BarButtonItem> system(BarButtonSystemItem item, Action action = {});
    static std::shared_ptr<BarButtonItem> image(std::shared_ptr<Image> image, BarButtonItemStyle style,
                                                Action action = {});
    static std::shared_ptr<BarButtonItem> title(std::string title, BarButtonItemStyle style,
                                                Action action = {});
    static std::shared_ptr<BarButtonItem> customView(std::shared_ptr<View> view);

    enum class Kind { System, Image, Title, Custom };
    Kind kind() const { return kind_; }
    BarButtonSystemItem systemItem() const { return systemItem_; }
    bool isSpace() const;
    const std::shared_ptr<Image>& itemImage() const { return image_; }
    const std::string& itemTitle() const { return title_; }
    const std::shared_ptr<View>& view() const { return customView_; }

    // 0: the item's natural width.
    double width() const { return width_; }
    void setWidth(double width) { width_ = width; }
    const EdgeInsets& imageInsets() const { return imageInsets_; }
    void setImageInsets(const EdgeInsets& insets) { imageInsets_ = insets; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    void setAction(Action action) { action_ = std::move(action); }
    // What a tap on the item does.
    void perform();

    // Set by the toolbar that shows the item, so enabling it updates its button.
    std::function<void()> changed;

private:
    Kind kind_ = Kind::System;
    BarButtonSystemItem systemItem_ = BarButtonSystemItem::FixedSpace;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    std::shared_ptr<Image> image_;
    std::string title_;
    std::shared_ptr<View> customView_;
    double width_ = 0;
    EdgeInsets imageInsets_;
    bool enabled_ = true;
    int tag_ = 0;
    Action action_;
};

} // namespace platform
