#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// The lost-order card: the grab screen dimmed and a small white card "接单失败" with a red
// "确定" that closes it and asks the grab screen to reload its list.
class TRVNGrabSignShowView : public platform::View {
public:
    enum Tag { contentTag = 10, okTag = 123 };

    // A new card on top of the view, spanning the main screen from the view's top left corner.
    static std::shared_ptr<TRVNGrabSignShowView> showInView(const std::shared_ptr<platform::View>& view);
    // Removes every card that is a direct subview of the view.
    static void hideView(const std::shared_ptr<platform::View>& view);
    // Status 3 rewrites the last card's message to the slower "下手太慢哦" text.
    static void changeStatus(const std::string& status, const std::shared_ptr<platform::View>& view);

    // The frame passed in is ignored: the card always spans the main screen.
    explicit TRVNGrabSignShowView(platform::Rect frame = {});
    void btnClick(platform::Button& sender);

    // The card that the button removes. Held weakly: a closed card is freed with its superview.
    std::shared_ptr<TRVNGrabSignShowView> grabView() const { return grabView_.lock(); }
    void setGrabView(const std::shared_ptr<TRVNGrabSignShowView>& card) { grabView_ = card; }
    const std::shared_ptr<platform::View>& viewContent() const { return viewContent_; }

private:
    void build();
    void fillContent(const char* message, bool rounded);

    std::shared_ptr<platform::View> viewBackground_;
    std::shared_ptr<platform::View> viewContent_;
    std::weak_ptr<TRVNGrabSignShowView> grabView_;
};
