/*
 * Builds one table row as a view: a content view that fills the row left of any accessory, plus a
 * title label, a detail label and an image view, each made on first request and added to the
 * content view. make() must be used to get a working cell, because the content view can only be
 * attached once the cell has a shared owner; attachContent() retries that on every contentView()
 * and layout call. Setters only store state and ask for layout or redraw, and layoutSubviews()
 * places the accessory first, then the content view, then the image and labels inside it.
 */
#include "platform/ui/TableViewCell.h"

#include <algorithm>

namespace platform {

std::shared_ptr<TableViewCell> TableViewCell::make(TableViewCellStyle style, std::string reuseIdentifier) {
    auto cell = std::make_shared<TableViewCell>(style, std::move(reuseIdentifier));
    // Attaches the content view now that the cell has a shared owner, so screens can add subviews
    // to it right away.
    cell->contentView();
    return cell;
}

// Cell and content view both start 320 by 44; layoutSubviews() later sets the content view's frame
// from the cell's bounds.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 44}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(View::make(Rect{0, 0, 320, 44})) {
    setBackgroundColor(Color::white());
}

void TableViewCell::attachContent() {
    // Subviews need a shared owner, which a constructor does not have yet.
    if (!contentView_->superview() && !weak_from_this().expired()) {
        // The superview check keeps repeated calls from inserting it twice; index 0 keeps it ahead
        // of an accessory view added later with addSubview().
        insertSubview(contentView_, 0);
    }
}

const std::shared_ptr<View>& TableViewCell::contentView() {
    attachContent();
    return contentView_;
}

const std::shared_ptr<Label>& TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = Label::make();
        contentView()->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

const std::shared_ptr<Label>& TableViewCell::detailTextLabel() {
    if (!detailTextLabel_) {
        detailTextLabel_ = Label::make();
        // Subtitle puts a 12-point detail line under the title. Value1 right-aligns the detail so
        // it sits at the far end of the same full-height line as the title.
        detailTextLabel_->setFont(Font::systemFont(style_ == TableViewCellStyle::Subtitle ? 12 : 17));
        detailTextLabel_->setTextColor(Color::gray());
        detailTextLabel_->setTextAlignment(style_ == TableViewCellStyle::Value1 ? TextAlignment::Right
                                                                                : TextAlignment::Left);
        contentView()->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

const std::shared_ptr<ImageView>& TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = ImageView::make();
        contentView()->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_;
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    selectionStyle_ = style;
    setNeedsDisplay();
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    accessoryType_ = type;
    setNeedsLayout();
    setNeedsDisplay();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    // The old accessory view leaves the cell before it is replaced; passing null only removes it.
    if (accessoryView_) {
        accessoryView_->removeFromSuperview();
    }
    accessoryView_ = std::move(view);
    if (accessoryView_) {
        addSubview(accessoryView_);
    }
    setNeedsLayout();
}

// The animated flag is ignored here: only the state is stored and a redraw requested.
void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    setNeedsDisplay();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    setNeedsDisplay();
}

// A highlighted cell with selection style None reports false.
bool TableViewCell::showsSelection() const {
    return (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
}

void TableViewCell::layoutSubviews() {
    attachContent();
    Rect area = bounds();
    double accessory = 0;
    if (accessoryView_) {
        Size size = accessoryView_->frame().size;
        // Reserves the view's own width plus a 15-point gap. For example, a 24-wide view in a
        // 320-wide cell gives 39, placing the view at x 281, vertically centred, with 15 points to
        // its right.
        accessory = size.width + 15;
        accessoryView_->setFrame(
            {area.width() - accessory, (area.height() - size.height) / 2, size.width, size.height});
    } else if (accessoryType_ != TableViewCellAccessoryType::None) {
        // Without a view but with an accessory type, a fixed 33 points stays free for the painted
        // indicator.
        accessory = accessoryWidth;
    }
    contentView_->setFrame({0, 0, area.width() - accessory, area.height()});
    double left = 15;
    // Read back from the content view after its frame is set, e.g. 320 - 33 = 287 with a
    // checkmark.
    double width = contentView_->bounds().width();
    // The image view is only placed once it holds an image, at its natural size and 15 points in;
    // the text then starts 15 points after it.
    if (imageView_ && imageView_->image()) {
        Size size = imageView_->image()->size();
        imageView_->setFrame({left, (area.height() - size.height) / 2, size.width, size.height});
        left += size.width + 15;
    }
    // The text keeps a 15-point right margin, and its width never goes below 0 when an image
    // leaves no room.
    double textWidth = std::max(width - left - 15, 0.0);
    bool subtitle = style_ == TableViewCellStyle::Subtitle && detailTextLabel_;
    if (textLabel_) {
        // In a 44-high subtitle cell the title spans 0 to 26 and the detail spans 22 to 40,
        // overlapping by 4 points.
        textLabel_->setFrame({left, 0, textWidth, subtitle ? area.height() / 2 + 4 : area.height()});
    }
    if (detailTextLabel_) {
        Rect detail = subtitle ? Rect{left, area.height() / 2, textWidth, area.height() / 2 - 4}
                               : Rect{left, 0, textWidth, area.height()};
        detailTextLabel_->setFrame(detail);
    }
}

} // namespace platform
