#pragma once

#include "common/KeyBoardNew.h"
#include "common/TRVNBaseViewController.h"
#include "platform/core/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

// The password change: old, new and new again, checked here, sent to the server, and on
// success a fresh login with the new password so every later request carries it.
class TRVNPasswordUpdataViewController : public TRVNBaseViewController {
public:
    static constexpr int backTag = 5;
    static constexpr int confirmTag = 25;
    // When the server took the new password and this device could not store it.
    static constexpr const char* notKeptMessage = "新密码未能保存在本机，请退出登录后用新密码重新登录";

    void viewDidLoad() override;
    void btnClick(platform::Button& sender);
    void loadData();
    void loadDataLogin(const std::string& password);

    const std::shared_ptr<platform::TextField>& oldPasswordField() const { return textFieldOldPassword_; }
    const std::shared_ptr<platform::TextField>& newPasswordField() const { return textFieldNewPassword_; }
    const std::shared_ptr<platform::TextField>& newSurePasswordField() const {
        return textFieldNewSurePassword_;
    }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }

private:
    void check();
    void changed(const platform::Value& reply, const std::string& password);
    void loggedIn(const platform::Value& reply);
    void notKept();

    std::shared_ptr<platform::TextField> textFieldOldPassword_;
    std::shared_ptr<platform::TextField> textFieldNewPassword_;
    std::shared_ptr<platform::TextField> textFieldNewSurePassword_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<KeyBoardNew> keyborad;
};
