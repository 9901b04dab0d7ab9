/*
 * Gives every screen built on this class its grey palette background when the view loads and
 * clears the delegate of the navigation stack's edge-swipe back gesture.
 */
#include "common/TRVNBaseViewController.h"

#include "common/Palette.h"
#include "platform/ui/NavigationController.h"

platform::Color TRVNBaseViewController::backgroundColor() {
    return palette::background;
}

void TRVNBaseViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    view()->setBackgroundColor(backgroundColor());
    // Screens outside any navigation stack skip this and keep only the background.
    if (auto navigation = navigationController()) {
        navigation->interactivePopGestureRecognizer()->setDelegate({});
    }
}

void TRVNBaseViewController::didReceiveMemoryWarning() {
    platform::ViewController::didReceiveMemoryWarning();
}
