#pragma once

#include "platform/ui/ImageView.h"

// The running mascot of the loading overlay and the refresh header.
class MascotImages {
public:
    MascotImages() = delete;
    // The still picture, the five frames in order and the seconds one cycle of them takes.
    static void apply(platform::ImageView& view, double cycleSeconds);
};
