/*
 * buildLayout lays out a nav bar, a keyboard manager, and a scroll view with a white box holding
 * the text view and its placeholder label, followed by the submit button. btnClick pops on back;
 * on submit it refuses an empty box or calls loadDataFeedBack, which posts the worker id and the
 * text and shows a loading view. The reply goes to answered, which closes the screen on success,
 * shows any message and hides the loading view. The three editing hooks keep the placeholder in
 * step with the text.
 */
#include "settings/TRVNFeedbackViewController.h"

#include "common/KXHttpRequest.h"
#include "common/KeyBoardNew.h"
#include "common/LoadingView.h"
#include "common/NSStringVerification.h"
#include "common/Palette.h"
#include "common/TRVNNames.h"
#include "common/TRVNNavBarView.h"
#include "common/TRVNUserData.h"
#include "common/WeakTarget.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

using platform::Color;
using platform::Value;

std::shared_ptr<TRVNFeedbackViewController> TRVNFeedbackViewController::make() {
    return std::make_shared<TRVNFeedbackViewController>();
}

void TRVNFeedbackViewController::viewDidLoad() {
    TRVNBaseViewController::viewDidLoad();
    buildLayout();
}

void TRVNFeedbackViewController::buildLayout() {
    auto root = view();
    const double width = platform::Screen::main().bounds().width();
    const double height = platform::Screen::main().bounds().height();
    const double scale = platform::Screen::layoutScale();
    auto self = sharedAs<TRVNFeedbackViewController>();

    auto bar = TRVNNavBarView::make();
    bar->btnLeft->setTag(backTag);
    addWeakTarget(*bar->btnLeft, self, &TRVNFeedbackViewController::btnClick);
    bar->labelTitle->setText("意见反馈");
    root->addSubview(bar);

    // The screen's view holds the manager; the screen keeps no reference of its own.
    auto keyboard = KeyBoardNew::make();
    // The screen is the manager's delegate; its base keyBoardDelegateNew declares the editing
    // hooks overridden at the end of this file.
    keyboard->setBoardDelegate(sharedAs<keyBoardDelegateNew>());
    root->addSubview(keyboard);

    auto scroll = platform::ScrollView::make({0, bar->frame().maxY(), width, height - 64});
    root->addSubview(scroll);

    // The box is 95 points times the layout scale tall, and the text view inside is inset 5 on
    // every side.
    auto box = platform::View::make({10, 10, width - 20, 95 * scale});
    box->setBackgroundColor(Color::white());
    scroll->addSubview(box);

    textViewContent_ =
        platform::TextView::make({5, 5, box->frame().width() - 10, box->frame().height() - 10});
    box->addSubview(textViewContent_);

    // Added after the text view, the placeholder sits over its top left corner within the same
    // box.
    labelPlacholder_ = platform::Label::make({10, 10, 200, 15 * scale});
    labelPlacholder_->setFont(platform::Font::systemFont(14 * scale));
    labelPlacholder_->setTextColor(palette::greyText);
    labelPlacholder_->setText(placeholder);
    box->addSubview(labelPlacholder_);

    auto submit =
        platform::Button::make(platform::ButtonType::Custom, {10, box->frame().maxY() + 10, width - 20, 44});
    submit->setBackgroundColor(palette::themeRed);
    submit->setCornerRadius(5);
    submit->setTitle("提交");
    submit->setTag(submitTag);
    addWeakTarget(*submit, self, &TRVNFeedbackViewController::btnClick);
    scroll->addSubview(submit);
    // Content ends 10 below the submit button.
    scroll->setContentSize({width, submit->frame().maxY() + 10});

    keyboard->addTextFieldOrTextViewToArray(box);
    keyboard->mainViewAnd(scroll);
}

void TRVNFeedbackViewController::btnClick(platform::Button& sender) {
    switch (sender.tag()) {
    case backTag:
        if (auto navigation = navigationController()) {
            navigation->popViewController(true);
        }
        break;
    case submitTag:
        // Only a box with nothing in it is refused; blanks go as typed.
        if (textViewContent_->text().empty()) {
            platform::AlertView::make("温馨提示", emptyMessage, {}, "确定")->show();
            return;
        }
        loadDataFeedBack();
        break;
    default:
        break;
    }
}

void TRVNFeedbackViewController::loadDataFeedBack() {
    auto request = KXHttpRequest::initWithURLString(setHOST(api::feedback));
    request->setPostValue(TRVNUserData::sharedUserData().strWorkId, "workerid");
    request->setPostValue(textViewContent_->text(), "content");
    LoadingView::showWithView(view());

    // The reply may keep the screen alive until it arrives.
    auto self = sharedAs<TRVNFeedbackViewController>();
    // Both remaining callbacks only hide the loading view; like the reply handler they hold the
    // screen, so its view is still there when they run.
    auto release = [self] { LoadingView::hideForView(self->view()); };
    request->startAsynchronous([self](const Value& reply) { self->answered(reply); }, release, release);
}

void TRVNFeedbackViewController::answered(const Value& reply) {
    // The pop comes first; the message, if any, is still shown afterwards, and the loading view is
    // hidden whether or not the server took the text.
    if (replySucceeded(reply)) {
        if (auto navigation = navigationController()) {
            navigation->popViewController(true);
        }
    }
    // A reply without a message has nothing to say, and the once-only alerts are keyed by it.
    const std::string message = platform::textForKey(reply, "msg");
    if (!message.empty()) {
        TRVNUserData::sharedUserData().addAlertViewWithTitleMsg(message);
    }
    LoadingView::hideForView(view());
}

// An empty box shows the placeholder text; any text clears and hides it, so typing the first
// character hides it and deleting the last brings it back.
void TRVNFeedbackViewController::showPlaceholderIfEmpty() {
    const bool empty = textViewContent_->text().empty();
    labelPlacholder_->setText(empty ? placeholder : "");
    labelPlacholder_->setHidden(!empty);
}

void TRVNFeedbackViewController::beginEditTV(platform::TextView&) {
    showPlaceholderIfEmpty();
}

void TRVNFeedbackViewController::changeTV(platform::TextView&) {
    showPlaceholderIfEmpty();
}

void TRVNFeedbackViewController::endEditTV(platform::TextView&) {
    showPlaceholderIfEmpty();
}
