#pragma once

#include "platform/ui/ViewController.h"

// The base of the app's screens: grey background, and the edge-swipe back gesture kept
// although every screen hides the system bar and draws its own.
class TRVNBaseViewController : public platform::ViewController {
public:
    static platform::Color backgroundColor();
    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;
};
