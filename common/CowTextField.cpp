/*
 * Lays out a form row once, at creation. A centred title label starts at x 5, a 0.5-point line
 * follows 5 points after it, and a text field runs from 5 points after the line to 10 points short
 * of the right edge. All three take the row's full height. The title width and the shared font
 * size scale with Screen::layoutScale.
 */
#include "common/CowTextField.h"

#include "common/Palette.h"
#include "platform/ui/Screen.h"

using platform::Color;

std::shared_ptr<CowTextField> CowTextField::make(platform::Rect frame) {
    auto row = std::make_shared<CowTextField>(platform::PassKey<CowTextField>(), frame);
    row->build();
    return row;
}

CowTextField::CowTextField(platform::PassKey<CowTextField>, platform::Rect frame) : View(frame) {}

// The row height is taken once, here.
void CowTextField::build() {
    const platform::Rect frame = bounds();
    const double scale = platform::Screen::layoutScale();
    const double rowHeight = frame.size.height;
    const double rowWidth = frame.size.width;
    const auto font = platform::Font::systemFont(14 * scale);

    // Example: scale 1 and a 320-wide row give a title at 5 to 75, the line at 80 to 80.5, and the
    // field at 85.5 with width 224.5.
    labelTitle = platform::Label::make({5, 0, 70 * scale, rowHeight});
    labelTitle->setTextAlignment(platform::TextAlignment::Center);
    labelTitle->setBackgroundColor(Color::clear());
    labelTitle->setFont(font);

    labelLine = platform::Label::make({labelTitle->frame().maxX() + 5, 0, 0.5, rowHeight});
    labelLine->setBackgroundColor(palette::hairline);

    const double fieldLeft = labelLine->frame().maxX() + 5;
    // The field's top is taken from the title, which is 0.
    textFieldContent = platform::TextField::make(
        {fieldLeft, labelTitle->frame().minY(), rowWidth - fieldLeft - 10, rowHeight});
    textFieldContent->setBackgroundColor(Color::white());
    textFieldContent->setClearButtonMode(platform::TextFieldViewMode::WhileEditing);
    textFieldContent->setContentVerticalAlignment(platform::ContentVerticalAlignment::Center);
    textFieldContent->setFont(font);
    textFieldContent->setTextColor(Color::rgb(80, 76, 73));
    textFieldContent->setPlaceholderColor(Color::rgb(210, 210, 210));

    addSubview(labelTitle);
    addSubview(labelLine);
    addSubview(textFieldContent);
}
