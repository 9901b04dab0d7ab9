#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <string>

namespace platform {

enum class TableViewCellStyle { Default, Value1, Subtitle };
enum class TableViewCellSelectionStyle { None, Default, Gray };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, Checkmark };

// One row of a table. Screens put their views in the content view; cells with a reuse
// identifier go back to the table's pool when they scroll out of sight.
class TableViewCell : public View {
public:
    static std::shared_ptr<TableViewCell> make(TableViewCellStyle style, std::string reuseIdentifier);
    TableViewCell(TableViewCellStyle style, std::string reuseIdentifier);

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    TableViewCellStyle style() const { return style_; }
    // Screens add their subviews here; it leaves room for the accessory.
    const std::shared_ptr<View>& contentView();
    // The built-in texts and image, created on first use.
    const std::shared_ptr<Label>& textLabel();
    const std::shared_ptr<Label>& detailTextLabel();
    const std::shared_ptr<ImageView>& imageView();

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style);
    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    // Whether a painter shows the selection colour now.
    bool showsSelection() const;

    // Called when the table hands the cell out again from its pool.
    virtual void prepareForReuse() {}

    void layoutSubviews() override;
    static constexpr double accessoryWidth = 33;

private:
    void attachContent();

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> accessoryView_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    bool selected_ = false;
    bool highlighted_ = false;
};

} // namespace platform
