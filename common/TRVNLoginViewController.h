#pragma once

#include "common/KeyBoardNew.h"
#include "common/TRVNBaseViewController.h"
#include "common/TRVNNames.h"
#include "common/keyBoardDelegateNew.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>
#include <string_view>

class KXHttpRequest;

// The login screen: account and password, checked, posted, stored; on success it closes
// and tells the tabs to reload.
class TRVNLoginViewController : public TRVNBaseViewController, public keyBoardDelegateNew {
public:
    static constexpr int loginTag = 234;
    static constexpr const char* loginPath = api::workerLogin;
    static constexpr const char* accountPrompt = "请输入用户名";
    static constexpr const char* passwordPrompt = "请输入6-20位的数字或者字母";

    void viewDidLoad() override;
    void btnClick(platform::Button& sender);
    void loadData();

    // The photo address: the image host and the picture path with exactly one "/" between.
    static std::string photoURL(std::string_view host, std::string_view path);
    // The image host: "IMAGE_HOST" of the user defaults (a run sets it with -IMAGE_HOST ADDRESS,
    // as -HOST_SET sets the API host), else the one set at build time.
    static std::string imageHost();
    // A yes that names no worker would log in nobody, under the id "": it counts as a refusal.
    static bool logsInAWorker(const platform::Value& reply);
    // For a worker logged out while some other screen is in front: this screen comes up over
    // the front-most one, in a stack without a bar. Nothing when a login screen is in front
    // already, or when the front one is on its way out (the root container asks for the login
    // when it comes back without one).
    static void presentOverFront();

    const std::shared_ptr<platform::TextField>& accountField() const { return textFieldAccount_; }
    const std::shared_ptr<platform::TextField>& passwordField() const { return textFieldPassword_; }
    const std::shared_ptr<platform::ImageView>& photo() const { return photo_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }

private:
    void buildLayout();
    std::shared_ptr<platform::View> buildBand(double width);
    void fill();
    void succeeded(const platform::Value& reply);
    void refused(const platform::Value& reply);

    std::shared_ptr<platform::TextField> textFieldAccount_;
    std::shared_ptr<platform::TextField> textFieldPassword_;
    std::shared_ptr<platform::ImageView> photo_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<KeyBoardNew> keyboard_;
    std::weak_ptr<KXHttpRequest> request_;
};
