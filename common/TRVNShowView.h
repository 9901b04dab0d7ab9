#pragma once

#include "platform/core/PassKey.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

// The toast: a dark rounded box in the middle of the screen with one or two lines of white
// text. It removes itself one second after it was made; until then its pending timer keeps
// it alive, so a screen never holds a toast.
class TRVNShowView : public platform::View {
public:
    static constexpr const char* defaultTitle = "您的网络不太给力，\n请稍后再试";
    static constexpr double lifetime = 1.0;

    // An absent view shows nothing; an absent text shows the box without text.
    static void showView(const std::shared_ptr<platform::View>& view,
                         const std::optional<std::string>& title);
    static void showView(const std::shared_ptr<platform::View>& view);
    // Every toast that is a direct subview of the view; a scroll view scrolls again.
    static void hideView(const std::shared_ptr<platform::View>& view);

    static std::shared_ptr<TRVNShowView> make();
    explicit TRVNShowView(platform::PassKey<TRVNShowView>);

    void hidden();

    std::shared_ptr<platform::Label> labelTS;

private:
    void build();
};
