#pragma once

#include <string>

namespace platform {

class PickerView;

// Looks and reports of a picker; every method is optional.
class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual double rowHeightForComponent(PickerView&, int component) {
        (void)component;
        return 32;
    }
    virtual std::string titleForRow(PickerView&, int row, int component) {
        (void)row;
        (void)component;
        return {};
    }
    // A wheel settled on a row after the user spun it (not after selectRow).
    virtual void didSelectRow(PickerView&, int row, int component) {
        (void)row;
        (void)component;
    }
};

} // namespace platform
