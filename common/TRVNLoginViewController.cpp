/*
 * Builds the login screen, then fills its photo and fields from the stored user data. The login
 * button checks both fields, posts the account and a digest of the password, and the reply goes
 * either to succeeded or to refused. Both outcomes read the text fields again when the reply
 * arrives, so they store whatever the fields hold at that moment. The static helpers choose the
 * image host, join it with a picture path, and put a login stack over the front-most screen.
 */
#include "common/TRVNLoginViewController.h"

#include "common/CowTextField.h"
#include "common/KXHttpRequest.h"
#include "common/LoadingView.h"
#include "common/NSStringVerification.h"
#include "common/Palette.h"
#include "common/TRVNNames.h"
#include "common/TRVNNavBarView.h"
#include "common/TRVNShowView.h"
#include "common/TRVNUserData.h"
#include "common/WeakTarget.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Text.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/ImageViewLoading.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cctype>

using platform::Color;
using platform::Value;

namespace {
constexpr const char* placeholderImage = "Default_Square@2x";

std::shared_ptr<CowTextField> formRow(platform::Rect frame, const char* title, const char* placeholder) {
    auto row = CowTextField::make(frame);
    row->setBackgroundColor(Color::white());
    row->setBorderWidth(0.5);
    row->setBorderColor(palette::hairline);
    row->labelTitle->setText(title);
    row->textFieldContent->setPlaceholder(placeholder);
    return row;
}

std::shared_ptr<platform::View> circle(double width, double bandHeight, double side, const Color& color) {
    auto view = platform::View::make({(width - side) / 2, (bandHeight - side) / 2, side, side});
    view->setBackgroundColor(color);
    view->setCornerRadius(side / 2);
    view->setClipsToBounds(true);
    return view;
}
} // namespace

// Both tests must pass. For example, a reply that replySucceeded accepts but whose "worker" object
// has no "id", or an empty one, returns false.
bool TRVNLoginViewController::logsInAWorker(const Value& reply) {
    return replySucceeded(reply) &&
           !platform::textForKey(platform::objectForKey(reply, "worker"), "id").empty();
}

// This walks the chain of presented controllers from the key window's root down to the last one.
// The login stack is presented over that controller.
void TRVNLoginViewController::presentOverFront() {
    auto window = platform::Window::keyWindow();
    auto front = window ? window->rootViewController() : nullptr;
    while (front && front->presentedViewController()) {
        front = front->presentedViewController();
    }
    if (!front || front->appearance() == platform::ViewController::Appearance::Disappearing) {
        return;
    }
    // The duplicate test only looks at navigation stacks. A login screen that was presented some
    // other way is not detected.
    if (auto stack = std::dynamic_pointer_cast<platform::NavigationController>(front)) {
        if (std::dynamic_pointer_cast<TRVNLoginViewController>(stack->topViewController())) {
            return;
        }
    }
    auto login = platform::NavigationController::make(std::make_shared<TRVNLoginViewController>());
    login->setNavigationBarHidden(true);
    front->presentViewController(login, true);
}

std::string TRVNLoginViewController::imageHost() {
    // Only a non-empty string counts. A missing key, an empty string or a value of another type
    // all fall back to the build-time host.
    Value named = platform::UserDefaults::standard().objectForKey(defaultsKey::imageHost);
    if (named.is_string() && !named.get<std::string>().empty()) {
        return named.get<std::string>();
    }
    return PELORIN_IMAGE_HOST;
}

// Strips every trailing "/" from the host and every leading "/" from the path, then joins them
// with one slash. For example, "h//" and "/p.png" give "h/p.png", and two empty inputs give "/".
std::string TRVNLoginViewController::photoURL(std::string_view host, std::string_view path) {
    while (!host.empty() && host.back() == '/') {
        host.remove_suffix(1);
    }
    while (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    return std::string(host) + "/" + std::string(path);
}

void TRVNLoginViewController::viewDidLoad() {
    // The layout has to come first, because fill writes into the photo view and the text fields
    // that buildLayout creates.
    TRVNBaseViewController::viewDidLoad();
    buildLayout();
    fill();
}

// At scale 1 and a width of 320, the band is 110 high. The white ring is at (125, 20, 70, 70) and
// the photo is at (127, 22, 66, 66), which leaves a 2-point white rim. A corner radius of 33 makes
// the photo round.
std::shared_ptr<platform::View> TRVNLoginViewController::buildBand(double width) {
    const double scale = platform::Screen::layoutScale();
    const double bandHeight = 110 * scale;
    auto band = platform::View::make({0, 0, width, bandHeight});
    band->setBackgroundColor(palette::themeRed);
    band->addSubview(circle(width, bandHeight, 70 * scale, Color::white()));
    photo_ = platform::ImageView::make();
    // The black circle is built only to borrow its centred frame and is never added to any view.
    photo_->setFrame(circle(width, bandHeight, 66 * scale, Color::black())->frame());
    photo_->setBackgroundColor(Color::black());
    photo_->setCornerRadius(33 * scale);
    photo_->setClipsToBounds(true);
    band->addSubview(photo_);
    return band;
}

// The scroll view starts at the bar's bottom. Inside it, the band, the two rows and the button are
// stacked with 10-point gaps, and the content height ends at the button's bottom.
void TRVNLoginViewController::buildLayout() {
    auto root = view();
    const double width = root->bounds().size.width;
    const double height = root->bounds().size.height;

    auto bar = TRVNNavBarView::make();
    bar->labelTitle->setText("登录");
    bar->btnLeft->setHidden(true);
    root->addSubview(bar);

    keyboard_ = KeyBoardNew::make();
    // This screen receives the keyboard helper's delegate calls.
    keyboard_->setBoardDelegate(sharedAs<keyBoardDelegateNew>());
    root->addSubview(keyboard_);

    const double barBottom = bar->frame().maxY();
    scrollView_ = platform::ScrollView::make({0, barBottom, width, height - 64});
    root->addSubview(scrollView_);

    auto band = buildBand(width);
    scrollView_->addSubview(band);

    const double rowWidth = scrollView_->bounds().size.width - 20;
    auto account = formRow({10, band->frame().maxY() + 10, rowWidth, 50}, "用户名", accountPrompt);
    auto password = formRow({10, account->frame().maxY() + 10, rowWidth, 50}, "密   码", passwordPrompt);
    password->textFieldContent->setSecureTextEntry(true);
    textFieldAccount_ = account->textFieldContent;
    textFieldPassword_ = password->textFieldContent;
    scrollView_->addSubview(account);
    scrollView_->addSubview(password);

    auto login = platform::Button::make(platform::ButtonType::Custom,
                                        {10, password->frame().maxY() + 10, width - 20, 50});
    login->setBackgroundColor(palette::themeRed);
    login->setCornerRadius(5);
    login->setTitle("登录");
    login->setTag(loginTag);
    // The target is held weakly, so the button never keeps the screen alive.
    addWeakTarget(*login, sharedAs<TRVNLoginViewController>(), &TRVNLoginViewController::btnClick);
    scrollView_->addSubview(login);
    scrollView_->setContentSize({width, login->frame().maxY()});

    // The helper is given both rows and the scroll view, which it moves when the keyboard comes
    // up.
    keyboard_->addTextFieldOrTextViewToArray(account);
    keyboard_->addTextFieldOrTextViewToArray(password);
    keyboard_->mainViewAnd(scrollView_);
}

// With no stored picture path, the placeholder is set and nothing is loaded. Otherwise the
// placeholder shows while the image at the composed address loads. Both fields are prefilled from
// the stored account and password.
void TRVNLoginViewController::fill() {
    const auto& user = TRVNUserData::sharedUserData();
    auto placeholder = platform::Image::named(placeholderImage);
    if (user.strWorkPicurl.empty()) {
        photo_->setImage(placeholder);
    } else {
        platform::setImageWithURL(photo_, photoURL(imageHost(), user.strWorkPicurl), placeholder);
    }
    textFieldAccount_->setText(user.strWorkAccount);
    textFieldPassword_->setText(user.strWorkPassword);
}

void TRVNLoginViewController::btnClick(platform::Button& sender) {
    // Any other tag does nothing.
    if (sender.tag() != loginTag) {
        return;
    }
    // The account goes as typed: neither trimmed nor tested further.
    if (textFieldAccount_->text().empty()) {
        TRVNShowView::showView(view(), std::string(accountPrompt));
        return;
    }
    // The password prompt also serves as the message shown when isPassWord rejects the text.
    if (!isPassWord(textFieldPassword_->text())) {
        TRVNShowView::showView(view(), std::string(passwordPrompt));
        return;
    }
    loadData();
}

// Only a weak reference to the request is kept, so this screen does not own it.
void TRVNLoginViewController::loadData() {
    auto request = KXHttpRequest::initWithURLString(setHOST(loginPath));
    request->setPostValue(textFieldAccount_->text(), "account");
    request->setPostValue(passwordDigest(textFieldPassword_->text()), "password");
    request_ = request;
    LoadingView::showWithView(view());

    // The reply may keep the screen alive until it arrives.
    auto self = sharedAs<TRVNLoginViewController>();
    // This lambda is given for both remaining callbacks, so whichever of them the request runs
    // instead of the reply still takes the loading view down.
    auto release = [self] { LoadingView::hideForView(self->view()); };
    request->startAsynchronous(
        [self](const Value& reply) {
            // The outcome is handled first and the loading view is hidden after it.
            if (logsInAWorker(reply)) {
                self->succeeded(reply);
            } else {
                self->refused(reply);
            }
            LoadingView::hideForView(self->view());
        },
        release, release);
}

// On refusal, the login information is cleared but the typed account and password are still kept
// and saved. The reply's "msg" text is then shown as a toast.
void TRVNLoginViewController::refused(const Value& reply) {
    TRVNUserData::setLoginInformation(Value());
    TRVNUserData::keepLogin(textFieldAccount_->text(), textFieldPassword_->text());
    TRVNUserData::sharedUserData().setData();
    TRVNShowView::showView(view(), platform::textForKey(reply, "msg"));
}

void TRVNLoginViewController::succeeded(const Value& reply) {
    // Not kept, the worker is told and still goes on with this login for the run.
    TRVNUserData::keepLogin(reply, textFieldAccount_->text(), textFieldPassword_->text());
    // The data is saved before the dismissal. The refresh and the grabSingle notice with type
    // refreshState run only once the dismissal has finished.
    TRVNUserData::sharedUserData().setData();
    dismissViewController(true, [] {
        TRVNUserData::sharedUserData().refresh();
        platform::NotificationCenter::defaultCenter().post(notice::grabSingle,
                                                           Value{{notice::typeKey, notice::refreshState}});
    });
}
