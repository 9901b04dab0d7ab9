#pragma once

#include "platform/core/PassKey.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>

// The no-orders placeholder: a picture and "您还没有订单呢" with an empty line below.
class TRVNNotDataView : public platform::View {
public:
    static std::shared_ptr<TRVNNotDataView> make(platform::Rect frame);
    TRVNNotDataView(platform::PassKey<TRVNNotDataView>, platform::Rect frame);

    void showView(const std::shared_ptr<platform::View>& view);
    void hideView();

    const std::shared_ptr<platform::Label>& label() const { return lable; }

private:
    void build();

    std::shared_ptr<platform::Label> lable;
};
