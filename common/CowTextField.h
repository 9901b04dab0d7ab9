#pragma once

#include "platform/core/PassKey.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <memory>

// A form row: a title on the left, a thin vertical separator and a text field filling the
// rest. The parts are exposed so screens can restyle them.
class CowTextField : public platform::View {
public:
    static std::shared_ptr<CowTextField> make(platform::Rect frame);
    CowTextField(platform::PassKey<CowTextField>, platform::Rect frame);

    std::shared_ptr<platform::Label> labelTitle;
    std::shared_ptr<platform::TextField> textFieldContent;
    std::shared_ptr<platform::Label> labelLine;

private:
    void build();
};
