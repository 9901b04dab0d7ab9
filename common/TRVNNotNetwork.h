#pragma once

#include "platform/core/PassKey.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// The network-error placeholder: a picture, two lines and a "重新加载" button that only
// closes it. Shown and hidden through the class calls.
class TRVNNotNetwork : public platform::View {
public:
    static constexpr int reloadTag = 123;

    // The placeholder stays until its button or hideView takes it away; the view holds it.
    static void showView(const std::shared_ptr<platform::View>& view, platform::Rect frame);
    static void hideView(const std::shared_ptr<platform::View>& view);

    static std::shared_ptr<TRVNNotNetwork> make(platform::Rect frame);
    TRVNNotNetwork(platform::PassKey<TRVNNotNetwork>, platform::Rect frame);

    void btnClick(platform::Button& sender);

    std::string strId;

private:
    void build();
};
