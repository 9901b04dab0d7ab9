/*
 * Loads the five numbered mascot frames, shows the first as the still picture and gives all five
 * to the view as its animation at the given cycle time; starting the animation is left to callers.
 */
#include "common/MascotImages.h"

#include "platform/ui/Image.h"

#include <string>
#include <vector>

void MascotImages::apply(platform::ImageView& view, double cycleSeconds) {
    std::vector<std::shared_ptr<platform::Image>> frames;
    for (int i = 1; i <= 5; ++i) {
        frames.push_back(platform::Image::named("RefreshMascot0" + std::to_string(i) + ".png"));
    }
    view.setImage(frames.front());
    view.setAnimationImages(std::move(frames));
    view.setAnimationDuration(cycleSeconds);
    view.setAnimationRepeatCount(0);
}
