#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

// The placeholder over an empty order list: a picture and two centred lines of text.
class TRVNNoOrder : public platform::View {
public:
    static std::shared_ptr<TRVNNoOrder> make(platform::Rect frame);
    explicit TRVNNoOrder(platform::Rect frame);

    // Lines 1 and 2 from elements 0 and 1; with fewer than two elements nothing changes.
    void setArrayContent(const std::vector<std::string>& arrayContent);
    void hideView();

    const std::shared_ptr<platform::Label>& labelPrompt1() const { return labelPrompt1_; }
    const std::shared_ptr<platform::Label>& labelPrompt2() const { return labelPrompt2_; }

private:
    void build();

    std::shared_ptr<platform::Label> labelPrompt1_;
    std::shared_ptr<platform::Label> labelPrompt2_;
};
