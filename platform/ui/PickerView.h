#pragma once

#include "platform/core/Timer.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/View.h"

#include <vector>

namespace platform {

// Wheels of rows side by side; each shows its selected row in the middle band.
class PickerView : public View {
public:
    static constexpr double standardHeight = 216;

    static std::shared_ptr<PickerView> make(Rect frame = {});
    explicit PickerView(Rect frame = {});
    ~PickerView() override;

    void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
    void setDelegate(std::weak_ptr<PickerViewDelegate> delegate);
    bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
    void setShowsSelectionIndicator(bool shows);

    void reloadAllComponents();
    void reloadComponent(int component);
    int numberOfComponents() const { return static_cast<int>(rows_.size()); }
    int numberOfRowsInComponent(int component) const;
    // The row height the wheel was last laid out with (32 points before a layout).
    double rowHeightForComponent(int component) const;
    // -1 when the wheel has no rows (or does not exist).
    int selectedRowInComponent(int component) const;
    // Moves a wheel without telling the delegate; rows out of range are logged and ignored.
    void selectRow(int row, int component, bool animated);
    // A user's spin: selects the row, then tells the delegate. False when out of range.
    bool spinTo(int row, int component);

    // A wheel coasting after a flick: it passes its rows until it settles.
    bool isSpinning() const { return coast_ != nullptr; }
    // Stops a coasting wheel on the row it shows and reports it there.
    void stopSpinning();

    void layoutSubviews() override;
    std::string debugDescription() const override;
    // One row a notch on the wheel under the pointer: down goes to later rows.
    bool scrollWheel(double notches, Point location) override;

private:
    // A tap on a row above or below the middle band spins that wheel to it; a tap on the band
    // does nothing, and neither reaches a tap recogniser around the picker.
    void tapped(GestureRecognizer& tap);
    // A drag turns the wheel it began on by rows with the finger; a flick coasts on for a
    // few rows, as a table view does, and the wheel reports only once it has settled.
    void panned(GestureRecognizer& pan);
    void coast(int target);
    void settle();
    int componentAt(Point location) const;
    bool inRange(int row, int component) const;
    void readRows(int component);

    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    bool showsSelectionIndicator_ = false;
    std::vector<double> rowHeights_;
    std::vector<int> rows_;
    std::vector<int> selected_;
    std::vector<std::shared_ptr<Label>> labels_;
    struct Turn {
        int component = -1;
        int fromRow = -1; // where the wheel stood before the finger took it
        int grabbedRow = -1;
    };
    Turn turn_;
    std::shared_ptr<Timer> coast_;
};

} // namespace platform
