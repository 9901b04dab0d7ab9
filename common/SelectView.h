#pragma once

#include "common/SelectViewDelegate.h"
#include "platform/core/PassKey.h"
#include "platform/core/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// A bottom sheet with wheels of texts, a title, "取消" and "确定", over a dimmed full-screen
// background. Data is a flat array of texts (one wheel) or an array of arrays (one wheel
// each); the delegate hears the selected texts, one per wheel.
class SelectView : public platform::View,
                   public platform::PickerViewDataSource,
                   public platform::PickerViewDelegate {
public:
    static constexpr int cancelTag = 123;
    static constexpr double sheetHeight = 256;
    static constexpr double barHeight = 40;
    static constexpr double slideSeconds = 0.2;

    static std::shared_ptr<SelectView> make(platform::Rect frame = {});
    SelectView(platform::PassKey<SelectView>, platform::Rect frame);

    // The delegate is also the screen whose view height places the sheet; held weakly.
    void setDelegate(std::weak_ptr<SelectViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // True: no report when a wheel settles.
    bool isUseSelectRow = false;
    // True: "确定" reports the selection.
    bool isUseBtn = false;
    std::string strTitle;

    // `hour` is the row of wheel 0, `minute` that of every other wheel; a row past the end of
    // its wheel selects the wheel's last row.
    void setDataWithArray(const platform::Value& data, int hour, int minute);
    void setTitle(const std::string& title);
    void show();
    void hidden();
    void btnClick(platform::Button& sender);
    void tapGesture(platform::GestureRecognizer& recognizer);

    const platform::Value& selection() const { return arrSelect_; }
    const std::shared_ptr<platform::PickerView>& picker() const { return pickerView_; }
    const std::shared_ptr<platform::View>& sheet() const { return viewSelect_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return labelTitle_; }

    int numberOfComponentsInPickerView(platform::PickerView& picker) override;
    int numberOfRowsInComponent(platform::PickerView& picker, int component) override;
    double rowHeightForComponent(platform::PickerView& picker, int component) override;
    std::string titleForRow(platform::PickerView& picker, int row, int component) override;
    void didSelectRow(platform::PickerView& picker, int row, int component) override;

private:
    void build();
    bool isNested() const;
    const platform::Value& wheel(int component) const;
    static std::string text(const platform::Value& wheel, int row);
    void report();
    double hiddenTop() const;

    std::weak_ptr<SelectViewDelegate> delegate_;
    // When the sheet began to rise (uptime): a tap on the dimmed screen meanwhile leaves it up.
    double risingSince_ = -1;
    platform::Value arrData_ = platform::Value::array();
    platform::Value arrSelect_;
    std::string strSelect_;
    std::shared_ptr<platform::PickerView> pickerView_;
    std::shared_ptr<platform::View> viewSelect_;
    std::shared_ptr<platform::Label> labelTitle_;
};
