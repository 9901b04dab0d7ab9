#include "common/TRVNBaseViewController.h"

#include "platform/ui/NavigationController.h"

platform::Color TRVNBaseViewController::backgroundColor() {
    return platform::Color::rgb(246, 246, 246);
}

void TRVNBaseViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    view()->setBackgroundColor(backgroundColor());
    if (auto navigation = navigationController()) {
        navigation->interactivePopGestureRecognizer()->setDelegate({});
    }
}

void TRVNBaseViewController::didReceiveMemoryWarning() {
    platform::ViewController::didReceiveMemoryWarning();
}
