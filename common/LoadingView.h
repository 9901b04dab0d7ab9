#pragma once

#include "common/TRVNNames.h"
#include "platform/core/PassKey.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <memory>

// The loading overlay: dims a screen below its navigation bar, runs the mascot and swallows
// touches while a request runs. Screens show and hide it through the class calls only.
class LoadingView : public platform::View {
public:
    static constexpr const char* requestSuccessKey = defaultsKey::requestSuccess;
    static constexpr double mascotSize = 70;

    // Adds one more overlay on top of the view; an absent view gets none.
    static void showWithView(const std::shared_ptr<platform::View>& view);
    // Removes every overlay that is a direct subview; fine on a view without one.
    static void hideForView(const std::shared_ptr<platform::View>& view);
    // Whether an overlay was shown since the last hide, anywhere in the app.
    static bool isRequestFinish();

    // An overlay sized for the view; a covered scroll view stops scrolling until the hide.
    static std::shared_ptr<LoadingView> initWithView(const std::shared_ptr<platform::View>& view);
    LoadingView(platform::PassKey<LoadingView>, platform::Rect bounds);

    const std::shared_ptr<platform::ImageView>& mascot() const { return imgAnimation_; }

    void touchesBegan(const platform::Touches& touches) override;
    void touchesMoved(const platform::Touches& touches) override;
    void touchesEnded(const platform::Touches& touches) override;
    void touchesCancelled(const platform::Touches& touches) override;

private:
    static void storeRequestFlag(bool shown);
    void build(platform::Rect bounds);

    std::shared_ptr<platform::ImageView> imgAnimation_;
};
