#pragma once

class IMTWebView;

// Hears how many of the resources a page started have ended; optional.
class IMTWebViewProgressDelegate {
public:
    virtual ~IMTWebViewProgressDelegate() = default;
    virtual void didReceiveResourceNumber(IMTWebView&, int resourceNumber, int totalResources) {
        (void)resourceNumber;
        (void)totalResources;
    }
};
