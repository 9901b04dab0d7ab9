#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

// Told of every page the tab view selects. The delegate must be a view controller: the tab
// view makes it the parent of the pages.
class ChangeViewDelegate {
public:
    virtual ~ChangeViewDelegate() = default;
    // The page controller is null when the tab view holds none.
    virtual void viewDidEndDecelerating(int index,
                                        const std::shared_ptr<platform::ViewController>& viewController) = 0;
};
