#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class Timer;

// Shows an image, or cycles through animation images on the main run loop's clock.
class ImageView : public View {
public:
    static std::shared_ptr<ImageView> make(Rect frame = {});
    static std::shared_ptr<ImageView> make(std::shared_ptr<Image> image);
    explicit ImageView(Rect frame = {});
    ~ImageView() override;

    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    // Counts the images set, so that a picture that arrives late can tell whether the view was
    // given another one since it was asked for.
    std::uint64_t imageChanges() const { return imageChanges_; }

    const std::vector<std::shared_ptr<Image>>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<std::shared_ptr<Image>> images);
    // Seconds for one cycle through all images; 0 means 1/30 s per image.
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
    // Cycles to run; 0 repeats without end.
    int animationRepeatCount() const { return animationRepeatCount_; }
    void setAnimationRepeatCount(int count) { animationRepeatCount_ = count; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;

    // What a painter shows now: the current animation frame while animating, else the image.
    std::shared_ptr<Image> displayedImage() const;
    int currentFrameIndex() const;
    Size sizeThatFits(Size size) const override;
    std::string debugDescription() const override;

private:
    double cycleDuration() const;
    void stopTimer();

    std::shared_ptr<Image> image_;
    std::uint64_t imageChanges_ = 0;
    std::vector<std::shared_ptr<Image>> animationImages_;
    double animationDuration_ = 0;
    int animationRepeatCount_ = 0;
    bool animating_ = false;
    double animationStart_ = 0;
    std::shared_ptr<Timer> frameTimer_;
};

} // namespace platform
