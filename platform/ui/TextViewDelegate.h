#pragma once

#include "platform/ui/TextRange.h"

#include <string>

namespace platform {

class TextView;

// A screen's say over a text view; every method is optional and permissive by default.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) {}
    virtual bool shouldChangeTextInRange(TextView&, TextRange range, const std::string& replacementText) {
        (void)range;
        (void)replacementText;
        return true;
    }
    virtual void textViewDidChange(TextView&) {}
};

} // namespace platform
