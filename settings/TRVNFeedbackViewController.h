#pragma once

#include "common/TRVNBaseViewController.h"
#include "common/keyBoardDelegateNew.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

#include <memory>

// The worker's free-text opinion to the platform: one text box and "提交". The screen closes
// once the server takes the text; a refusal leaves the text for another try.
class TRVNFeedbackViewController : public TRVNBaseViewController, public keyBoardDelegateNew {
public:
    static constexpr int backTag = 5;
    static constexpr int submitTag = 25;
    static constexpr const char* placeholder = "请填写您的意见或建议";
    static constexpr const char* emptyMessage = "请填写反馈内容";

    static std::shared_ptr<TRVNFeedbackViewController> make();

    void viewDidLoad() override;
    void btnClick(platform::Button& sender);
    void loadDataFeedBack();

    void beginEditTV(platform::TextView& view) override;
    void changeTV(platform::TextView& view) override;
    void endEditTV(platform::TextView& view) override;

    const std::shared_ptr<platform::TextView>& textViewContent() const { return textViewContent_; }
    const std::shared_ptr<platform::Label>& labelPlacholder() const { return labelPlacholder_; }

private:
    void buildLayout();
    void showPlaceholderIfEmpty();
    void answered(const platform::Value& reply);

    std::shared_ptr<platform::TextView> textViewContent_;
    std::shared_ptr<platform::Label> labelPlacholder_;
};
