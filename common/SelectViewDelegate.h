#pragma once

#include "platform/core/Value.h"

// Told of the picked texts: an array with one text per wheel in wheel order, or null when
// the sheet holds no data.
class SelectViewDelegate {
public:
    virtual ~SelectViewDelegate() = default;
    virtual void selectRowReturnArray(const platform::Value& texts) = 0;
};
