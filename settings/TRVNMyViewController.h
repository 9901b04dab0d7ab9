#pragma once

#include "common/TRVNBaseViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The mine tab: the worker's profile, the settings menu and the logout button, which held for
// ten seconds opens the hidden dialog that points the app at another API host.
class TRVNMyViewController : public TRVNBaseViewController,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate,
                             public platform::AlertViewDelegate {
public:
    static constexpr int logoutTag = 234;
    static constexpr int hostAlertTag = 100;
    static constexpr double hostPressSeconds = 10.0;
    static constexpr const char* hostRefusedToast = "请输入正确格式的HOST";

    ~TRVNMyViewController() override;

    void viewDidLoad() override;
    // The refresh notice's observer (the notice bears the class's own name).
    void refreshNotice(const platform::Notification& notification);

    int numberOfSections(platform::TableView& tableView) override;
    int numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   platform::IndexPath indexPath) override;
    double heightForHeaderInSection(platform::TableView& tableView, int section) override;
    double heightForFooterInSection(platform::TableView& tableView, int section) override;
    double heightForRowAtIndexPath(platform::TableView& tableView, platform::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView, platform::IndexPath indexPath) override;

    std::shared_ptr<platform::View> creaFootView();
    void btnClick(platform::Button& sender);
    void clickLong(platform::GestureRecognizer& recognizer);
    void clickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex) override;

    // The host as typed, blanks trimmed, when it is a host name or address with an optional
    // port; nothing otherwise. The text goes into every request's URL, so nothing else passes.
    static std::optional<std::string> hostFromText(std::string_view text);

    const std::shared_ptr<platform::TableView>& tableView() const { return tableViewMy_; }

private:
    void logout();
    void changeHost(const std::string& text);
    std::shared_ptr<platform::TableViewCell> profileCell(platform::TableView& tableView);
    std::shared_ptr<platform::TableViewCell> menuCell(platform::TableView& tableView,
                                                      const platform::Value& entry);

    platform::Value arraTitle_;
    std::shared_ptr<platform::TableView> tableViewMy_;
    platform::NotificationCenter::Token observer_ = 0;
};
