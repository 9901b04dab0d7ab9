#include "settings/TRVNPasswordUpdataViewController.h"

#include "common/CowTextField.h"
#include "common/KXHttpRequest.h"
#include "common/LoadingView.h"
#include "common/NSStringVerification.h"
#include "common/Palette.h"
#include "common/TRVNLoginViewController.h"
#include "common/TRVNNames.h"
#include "common/TRVNNavBarView.h"
#include "common/TRVNShowView.h"
#include "common/TRVNUserData.h"
#include "common/WeakTarget.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Text.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using platform::Color;
using platform::Rect;
using platform::Value;

namespace {

struct Row {
    const char* title;
    const char* placeholder;
    // The first two rows narrow the title and start the field just past it.
    bool narrowTitle;
};
const Row rows[] = {
    {"旧密码:", "请输入旧密码", true},
    {"新密码:", "请输入6-20位的数字或字母", true},
    {"确认密码:", "请确认密码", false},
};

std::shared_ptr<CowTextField> formRow(double top, double width, const Row& row) {
    auto cow = CowTextField::make(Rect(0, top, width, 44));
    cow->labelLine->setHidden(true);
    cow->setBackgroundColor(Color::white());
    cow->setBorderWidth(0.5);
    cow->setBorderColor(palette::hairline);
    cow->labelTitle->setTextAlignment(platform::TextAlignment::Left);
    cow->labelTitle->setText(row.title);
    auto& field = cow->textFieldContent;
    field->setPlaceholder(row.placeholder);
    field->setSecureTextEntry(true);
    if (row.narrowTitle) {
        Rect title = cow->labelTitle->frame();
        title.size.width = 60 * platform::Screen::layoutScale();
        cow->labelTitle->setFrame(title);
        Rect frame = field->frame();
        frame.origin.x = title.maxX() + 10;
        frame.size.width = width - frame.origin.x - 10;
        field->setFrame(frame);
    }
    return cow;
}

} // namespace

void TRVNPasswordUpdataViewController::viewDidLoad() {
    TRVNBaseViewController::viewDidLoad();
    const Rect screen = platform::Screen::main().bounds();
    const double width = screen.width();

    auto bar = TRVNNavBarView::make();
    bar->labelTitle->setText("修改密码");
    bar->btnLeft->setTag(backTag);
    addWeakTarget(*bar->btnLeft, sharedAs<TRVNPasswordUpdataViewController>(),
                  &TRVNPasswordUpdataViewController::btnClick);
    view()->addSubview(bar);

    keyborad = KeyBoardNew::make();
    view()->addSubview(keyborad);

    scrollView_ = platform::ScrollView::make(Rect(0, bar->frame().maxY(), width, screen.height() - 64));
    view()->addSubview(scrollView_);

    std::shared_ptr<platform::TextField>* fields[] = {&textFieldOldPassword_, &textFieldNewPassword_,
                                                      &textFieldNewSurePassword_};
    for (int i = 0; i < 3; ++i) {
        auto row = formRow(10 + 43.5 * i, width, rows[i]);
        *fields[i] = row->textFieldContent;
        scrollView_->addSubview(row);
        keyborad->addTextFieldOrTextViewToArray(row);
    }
    keyborad->mainViewAnd(scrollView_);

    auto confirm = platform::Button::make(platform::ButtonType::Custom, Rect(10, 182, width - 20, 44));
    confirm->setBackgroundColor(palette::themeRed);
    confirm->setCornerRadius(5);
    confirm->setTitle("确认修改");
    confirm->setTag(confirmTag);
    addWeakTarget(*confirm, sharedAs<TRVNPasswordUpdataViewController>(),
                  &TRVNPasswordUpdataViewController::btnClick);
    scrollView_->addSubview(confirm);
    scrollView_->setContentSize({scrollView_->bounds().width(), confirm->frame().maxY() + 10});
}

void TRVNPasswordUpdataViewController::btnClick(platform::Button& sender) {
    keyborad->abdonResign();
    if (sender.tag() == backTag) {
        dismissViewController(true);
    } else if (sender.tag() == confirmTag) {
        check();
    }
}

// The first check that fails says why; nothing compares the new password with the old one.
void TRVNPasswordUpdataViewController::check() {
    const std::string old = textFieldOldPassword_->text();
    const std::string fresh = textFieldNewPassword_->text();
    const std::string again = textFieldNewSurePassword_->text();
    const std::pair<bool, const char*> checks[] = {
        {!old.empty(), "请填写旧密码"},         {isPassWord(old), "请输入正确格式的旧密码"},
        {!fresh.empty(), "请填写新密码"},       {isPassWord(fresh), "请输入正确格式的新密码"},
        {!again.empty(), "请再次填写新密码"},   {isPassWord(again), "请再次输入正确格式的新密码"},
        {fresh == again, "两次密码输入不一致"},
    };
    for (const auto& [passed, toast] : checks) {
        if (!passed) {
            TRVNShowView::showView(view(), std::string(toast));
            return;
        }
    }
    loadData();
}

void TRVNPasswordUpdataViewController::loadData() {
    const std::string password = textFieldNewPassword_->text();
    auto request = KXHttpRequest::initWithURLString(setHOST(api::setWorkerPwd));
    request->setPostValue(TRVNUserData::sharedUserData().strWorkId, "workerid");
    // The one exception to passwordDigest: this action takes its digests in upper case.
    request->setPostValue(md5(textFieldOldPassword_->text()), "oldpassword");
    request->setPostValue(md5(password), "password");
    LoadingView::showWithView(view());
    auto self = sharedAs<TRVNPasswordUpdataViewController>();
    // Answered under another login or host, the change is no one's: the new password is neither
    // saved nor used to log in (the login form keeps what its worker types).
    auto release = [self] { LoadingView::hideForView(self->view()); };
    request->startAsynchronous([self, password](const Value& reply) { self->changed(reply, password); },
                               release, release);
}

void TRVNPasswordUpdataViewController::changed(const Value& reply, const std::string& password) {
    auto& user = TRVNUserData::sharedUserData();
    if (!replySucceeded(reply)) {
        user.addAlertViewWithTitleMsg(platform::textForKey(reply, "msg"));
        LoadingView::hideForView(view());
        return;
    }
    const bool kept = TRVNUserData::saveLogin(user.strWorkAccount, password);
    user.setData();
    if (!kept) {
        notKept();
        return;
    }
    // The overlay stays up through the fresh login.
    loadDataLogin(password);
}

// The store keeps the old password with the account, as it was (saveLogin changed nothing on
// disk); this run goes on with the new one, which the server now takes.
void TRVNPasswordUpdataViewController::notKept() {
    LoadingView::hideForView(view());
    platform::AlertView::make("提示", notKeptMessage, {}, "确定")->show();
}

void TRVNPasswordUpdataViewController::loadDataLogin(const std::string& password) {
    auto request = KXHttpRequest::initWithURLString(setHOST(api::workerLogin));
    request->setPostValue(TRVNUserData::sharedUserData().strWorkAccount, "account");
    request->setPostValue(passwordDigest(password), "password");
    auto self = sharedAs<TRVNPasswordUpdataViewController>();
    auto release = [self] { LoadingView::hideForView(self->view()); };
    request->startAsynchronous(
        [self](const Value& reply) {
            self->loggedIn(reply);
            LoadingView::hideForView(self->view());
        },
        release, release);
}

void TRVNPasswordUpdataViewController::loggedIn(const Value& reply) {
    auto& user = TRVNUserData::sharedUserData();
    // The worker may have gone back while the request ran; the reply still counts, where the
    // worker is now.
    const bool inFront = appearance() == Appearance::Appeared;
    if (TRVNLoginViewController::logsInAWorker(reply)) {
        TRVNUserData::setLoginInformation(reply);
        user.setData();
        if (inFront) {
            dismissViewController(true, [] { TRVNUserData::sharedUserData().refresh(); });
        } else {
            user.refresh();
        }
        return;
    }
    // The server has the new password but will not let this worker in: log out, as the mine
    // tab's button does, and ask again.
    TRVNUserData::setLoginInformation(Value());
    user.setData();
    platform::NotificationCenter::defaultCenter().post(notice::viewControllerWillChange,
                                                       Value{{notice::nameKey, notice::logout}});
    auto navigation = navigationController();
    if (inFront && navigation) {
        navigation->pushViewController(std::make_shared<TRVNLoginViewController>(), true);
    } else {
        TRVNLoginViewController::presentOverFront();
    }
}
