#pragma once

#include <memory>

namespace platform {
class View;
class Label;
class TableViewDataSource;
} // namespace platform

// The order screen of the benchmark built as a view tree of the platform, the way the app's
// screens build theirs, to be painted by the renderer.
class ViewTreeScreen {
public:
    ViewTreeScreen();

    platform::View& root() const { return *root_; }
    // The title of the third card, the label a benchmark changes.
    platform::Label& changingLabel() const { return *changing_; }

private:
    std::shared_ptr<platform::View> makeNavigationBar() const;
    std::shared_ptr<platform::View> makeBottomBar() const;

    std::shared_ptr<platform::TableViewDataSource> cards_;
    std::shared_ptr<platform::View> root_;
    std::shared_ptr<platform::Label> changing_;
};
