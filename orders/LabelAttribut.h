#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// Differently styled texts strung together on one line, sharing its bottom edge; a text that
// runs past the row's right edge is cut there.
class LabelAttribut : public platform::View {
public:
    static std::shared_ptr<LabelAttribut> make(platform::Rect frame = {});
    explicit LabelAttribut(platform::Rect frame = {});

    // `yMore` moves the text's bottom edge below the row's.
    void addText(const std::string& text, const platform::Font& textFont, const platform::Color& textColor,
                 double yMore);
    void addText(const std::string& text, const platform::Font& textFont, const platform::Color& textColor);
    void clear();

    // The right edge of the last text added; 0 when empty.
    double floatIndex() const { return floatIndex_; }

private:
    std::shared_ptr<platform::Label> labelLast_;
    double floatIndex_ = 0;
};
