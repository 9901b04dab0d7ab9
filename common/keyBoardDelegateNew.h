#pragma once

#include "platform/ui/TextField.h"
#include "platform/ui/TextRange.h"
#include "platform/ui/TextView.h"

#include <string>

// What a form's screen may hear from its keyboard manager; every method is optional.
class keyBoardDelegateNew {
public:
    virtual ~keyBoardDelegateNew() = default;
    virtual void beginEditTF(platform::TextField&) {}
    virtual void endEditTF(platform::TextField&) {}
    virtual void beginEditTV(platform::TextView&) {}
    virtual void endEditTV(platform::TextView&) {}
    virtual void changeTV(platform::TextView&) {}
    // Told of a text view's coming change that is not emoji; the answer is not used.
    virtual bool TV(platform::TextView&, platform::TextRange range, const std::string& replacementText) {
        (void)range;
        (void)replacementText;
        return true;
    }
};
