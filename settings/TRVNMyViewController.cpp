/*
 * Builds the mine tab as a grouped table with two sections. Section 0 is a single profile row
 * filled from the shared user data, and section 1 lists menuRows, each of which opens its screen
 * when tapped. arraTitle_ has the same shape, an object for the profile and an array for the menu,
 * and every data-source method tells the sections apart by whether the entry is an array. A
 * notification observer reloads the profile row on a refresh notice and is removed in the
 * destructor. The footer's logout button raises a confirm alert on a tap and a host alert after a
 * long press, and clickedButtonAtIndex tells the two apart by the alert's tag.
 */
#include "settings/TRVNMyViewController.h"

#include "common/Palette.h"
#include "common/TRVNLoginViewController.h"
#include "common/TRVNNames.h"
#include "common/TRVNNavBarView.h"
#include "common/TRVNShowView.h"
#include "common/TRVNUserData.h"
#include "common/UIViewFrameQuick.h"
#include "common/WeakTarget.h"
#include "platform/core/Regex.h"
#include "platform/device/ImageViewLoading.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "settings/TRVNAboutWeViewController.h"
#include "settings/TRVNFeedbackViewController.h"
#include "settings/TRVNMessageReminderViewController.h"
#include "settings/TRVNPasswordUpdataViewController.h"

using platform::Color;
using platform::IndexPath;
using platform::Rect;
using platform::Value;

namespace {

constexpr const char* placeholderImage = "Default_Square@2x";
// Profile and menu cells use separate reuse identifiers because each kind builds a different set
// of subviews, and the tags overlap: 10 is the photo in one and the title in the other.
constexpr const char* profileIdentifier = "TRVNMyViewController1";
constexpr const char* menuIdentifier = "TRVNMyViewController2";

// Gives each menu row a plain function pointer that builds a new screen of its type on every call.
template <class Screen> std::shared_ptr<platform::ViewController> makeScreen() {
    return std::make_shared<Screen>();
}

// The menu, in row order: what each row shows and the screen it opens. The password change
// comes up modally in a stack of its own; the others are pushed on the root stack.
struct MenuRow {
    const char* name;
    const char* image;
    std::shared_ptr<platform::ViewController> (*make)();
    bool modal;
};
// didSelectRowAtIndexPath matches a tapped row to this table by its name, and menuCell compares
// against the first entry's name. Names must therefore stay unique, and the row that draws the top
// line must stay first.
const MenuRow menuRows[] = {
    {"修改密码", "MY_PasswordChange@2x", &makeScreen<TRVNPasswordUpdataViewController>, true},
    {"消息提醒", "MY_MessageWarm", &makeScreen<TRVNMessageReminderViewController>, false},
    {"意见反馈", "MY_Suggess", &makeScreen<TRVNFeedbackViewController>, false},
    {"关于我们", "MY_AbountOur", &makeScreen<TRVNAboutWeViewController>, false},
};

double scale() {
    return platform::Screen::layoutScale();
}

std::shared_ptr<platform::View> line(Rect frame, int tag) {
    auto view = platform::View::make(frame);
    view->setBackgroundColor(palette::greyText);
    view->setTag(tag);
    return view;
}

std::shared_ptr<platform::Label> clearLabel(Rect frame, int tag) {
    auto label = platform::Label::make(frame);
    label->setBackgroundColor(Color::clear());
    label->setTag(tag);
    return label;
}

} // namespace

// Removes the observer through the token that viewDidLoad stored; if viewDidLoad never ran, the
// token is still 0.
TRVNMyViewController::~TRVNMyViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(observer_);
}

void TRVNMyViewController::viewDidLoad() {
    TRVNBaseViewController::viewDidLoad();
    const Rect screen = platform::Screen::main().bounds();

    auto bar = TRVNNavBarView::make();
    bar->btnLeft->setHidden(true);
    bar->labelTitle->setText("我的");
    view()->addSubview(bar);

    Value menu = Value::array();
    for (const auto& row : menuRows) {
        menu.push_back(Value{{"image", row.image}, {"name", row.name}});
    }
    // Section 0 is an empty object that stands for the profile, and section 1 is the menu array.
    // Since a non-array entry counts as one row, the table shows 1 row and then 4.
    arraTitle_ = Value::array({Value::object(), menu});

    // The table starts under the bar and is 114 points shorter than the screen; on a 667-point
    // screen, for example, it is 553 tall.
    tableViewMy_ =
        platform::TableView::make(Rect(0, bar->frame().maxY(), screen.width(), screen.height() - 64 - 50),
                                  platform::TableViewStyle::Grouped);
    tableViewMy_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableViewMy_->setDataSource(sharedAs<platform::TableViewDataSource>());
    tableViewMy_->setDelegate(sharedAs<platform::TableViewDelegate>());
    tableViewMy_->setTableFooterView(creaFootView());
    view()->addSubview(tableViewMy_);

    // The observer captures only a weak reference, so it does not keep the controller alive, and a
    // notice that arrives after the controller is gone does nothing.
    std::weak_ptr<TRVNMyViewController> weak = sharedAs<TRVNMyViewController>();
    observer_ = platform::NotificationCenter::defaultCenter().addObserver(
        notice::my, [weak](const platform::Notification& notification) {
            if (auto self = weak.lock()) {
                self->refreshNotice(notification);
            }
        });
}

void TRVNMyViewController::refreshNotice(const platform::Notification& notification) {
    // Only a notice whose object carries the refresh type causes a reload, and only the profile
    // row at (0,0) is redrawn.
    if (platform::textForKey(notification.object, notice::typeKey) == notice::refresh) {
        tableViewMy_->reloadRowsAtIndexPaths({IndexPath{0, 0}});
    }
}

int TRVNMyViewController::numberOfSections(platform::TableView&) {
    return static_cast<int>(arraTitle_.size());
}

int TRVNMyViewController::numberOfRowsInSection(platform::TableView&, int section) {
    const Value& entry = arraTitle_.at(static_cast<std::size_t>(section));
    // This is how the object in section 0 becomes a single row.
    return entry.is_array() ? static_cast<int>(entry.size()) : 1;
}

std::shared_ptr<platform::TableViewCell>
TRVNMyViewController::cellForRowAtIndexPath(platform::TableView& tableView, IndexPath indexPath) {
    const Value& entry = arraTitle_.at(static_cast<std::size_t>(indexPath.section));
    if (!entry.is_array()) {
        return profileCell(tableView);
    }
    return menuCell(tableView, entry.at(static_cast<std::size_t>(indexPath.row)));
}

std::shared_ptr<platform::TableViewCell> TRVNMyViewController::profileCell(platform::TableView& tableView) {
    // Subviews are built only when no cell can be reused. Everything after the if runs on every
    // call, because a reused cell still shows its previous values.
    auto cell = tableView.dequeueReusableCellWithIdentifier(profileIdentifier);
    if (!cell) {
        cell = platform::TableViewCell::make(platform::TableViewCellStyle::Default, profileIdentifier);
        cell->setBorderWidth(0.5);
        cell->setBorderColor(palette::greyText);
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        const double s = scale();
        // The photo is drawn as a circle because its corner radius is half of its 60*s side. At
        // scale 1 it sits at (16,20), so the name label starts at x 92 (76 + 16) and y 30.
        auto photo = platform::ImageView::make(Rect(16, 20 * s, 60 * s, 60 * s));
        photo->setCornerRadius(30 * s);
        photo->setClipsToBounds(true);
        photo->setTag(10);
        const Rect p = photo->frame();
        auto name = clearLabel(Rect(p.maxX() + 16, p.minY() + 10, screenWidth() - p.maxX() - 20, 20), 11);
        name->setFont(platform::Font::systemFont(18));
        const Rect n = name->frame();
        // The phone label keeps the name's x and width and sits 10 below it, which is y 60 at
        // scale 1.
        auto phone = clearLabel(Rect(n.minX(), n.maxY() + 10, n.width(), 20), 12);
        phone->setFont(platform::Font::systemFont(15));
        for (const auto& part : std::initializer_list<std::shared_ptr<platform::View>>{photo, name, phone}) {
            cell->contentView()->addSubview(part);
        }
    }
    const auto& user = TRVNUserData::sharedUserData();
    // The views are found again by tag, and the casts rely on the cell having been built above
    // with these tags.
    auto photo = std::dynamic_pointer_cast<platform::ImageView>(cell->viewWithTag(10));
    auto placeholder = platform::Image::named(placeholderImage);
    // With no picture path the placeholder is set directly. Otherwise the placeholder shows until
    // the image at the URL, built from the image host and the path, has loaded.
    if (user.strWorkPicurl.empty()) {
        photo->setImage(placeholder);
    } else {
        platform::setImageWithURL(
            photo,
            TRVNLoginViewController::photoURL(TRVNLoginViewController::imageHost(), user.strWorkPicurl),
            placeholder);
    }
    std::dynamic_pointer_cast<platform::Label>(cell->viewWithTag(11))->setText(user.strWorkName);
    std::dynamic_pointer_cast<platform::Label>(cell->viewWithTag(12))->setText(user.strWorkTelphone);
    return cell;
}

std::shared_ptr<platform::TableViewCell> TRVNMyViewController::menuCell(platform::TableView& tableView,
                                                                        const Value& entry) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(menuIdentifier);
    // The row height is worked out before the if so that the layout matches
    // heightForRowAtIndexPath. At scale 1 the row is 50 tall, the icon sits at y 14 ((50 - 22) /
    // 2) and the bottom line at y 49.5.
    const double rowHeight = 50 * scale();
    if (!cell) {
        cell = platform::TableViewCell::make(platform::TableViewCellStyle::Default, menuIdentifier);
        cell->setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
        const double width = screenWidth();
        auto icon = platform::ImageView::make(Rect(10, (rowHeight - 22) / 2, 22, 22));
        icon->setContentMode(platform::ContentMode::ScaleAspectFit);
        icon->setTag(12);
        auto title = clearLabel(Rect(icon->frame().maxX() + 10, 0, width - 20, rowHeight), 10);
        for (const auto& part : std::initializer_list<std::shared_ptr<platform::View>>{
                 line(Rect(0, 0, width, 0.5), 21), icon, title,
                 line(Rect(0, rowHeight - 0.5, width, 0.5), 11)}) {
            cell->contentView()->addSubview(part);
        }
    }
    const std::string name = platform::textForKey(entry, "name");
    std::dynamic_pointer_cast<platform::ImageView>(cell->viewWithTag(12))
        ->setImage(platform::Image::named(platform::textForKey(entry, "image")));
    std::dynamic_pointer_cast<platform::Label>(cell->viewWithTag(10))->setText(name);
    // Only the first row draws the line along the top; each row draws its own bottom one.
    cell->viewWithTag(21)->setHidden(name != menuRows[0].name);
    return cell;
}

double TRVNMyViewController::heightForHeaderInSection(platform::TableView&, int) {
    return 10;
}

double TRVNMyViewController::heightForFooterInSection(platform::TableView&, int section) {
    // Only section 0 gets a visible 10-point gap below it; the menu's 0.01 leaves next to no gap.
    return section == 0 ? 10 : 0.01;
}

double TRVNMyViewController::heightForRowAtIndexPath(platform::TableView&, IndexPath indexPath) {
    // Rows are 100 for the profile and 50 for the menu, both scaled; the 50 has to match
    // menuCell's rowHeight.
    return (indexPath.section == 0 ? 100 : 50) * scale();
}

void TRVNMyViewController::didSelectRowAtIndexPath(platform::TableView& tableView, IndexPath indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    const Value& entry = arraTitle_.at(static_cast<std::size_t>(indexPath.section));
    // Tapping the profile row only deselects it.
    if (!entry.is_array()) {
        return;
    }
    const std::string name = platform::textForKey(entry.at(static_cast<std::size_t>(indexPath.row)), "name");
    for (const auto& row : menuRows) {
        // Rows are matched by name, so an entry with no match in menuRows opens nothing, and a row
        // with a null make is skipped.
        if (name != row.name || !row.make) {
            continue;
        }
        auto screen = row.make();
        // A modal screen is wrapped in its own navigation controller with the bar hidden and then
        // presented. A pushed screen needs this controller to be inside a navigation stack;
        // without one, the tap does nothing.
        if (row.modal) {
            auto navigation = platform::NavigationController::make(screen);
            navigation->setNavigationBarHidden(true);
            presentViewController(navigation, true);
        } else if (auto navigation = navigationController()) {
            navigation->pushViewController(screen, true);
        }
        return;
    }
}

std::shared_ptr<platform::View> TRVNMyViewController::creaFootView() {
    const double width = screenWidth();
    // The footer is 70 tall and the button sits at y 20 with a height of 50, so the button's
    // bottom meets the footer's bottom.
    auto foot = platform::View::make(Rect(0, 10, width, 70));
    auto button = platform::Button::make(platform::ButtonType::Custom, Rect(10, 20, width - 20, 50));
    button->setBackgroundColor(palette::themeRed);
    button->setCornerRadius(5);
    button->setClipsToBounds(true);
    button->setTitle("注销登录");
    button->setTag(logoutTag);
    addWeakTarget(*button, sharedAs<TRVNMyViewController>(), &TRVNMyViewController::btnClick);

    std::weak_ptr<TRVNMyViewController> weak = sharedAs<TRVNMyViewController>();
    // The long press also goes through a weak reference, and the recogniser fires only after the
    // button has been held for hostPressSeconds.
    auto press =
        std::make_shared<platform::LongPressGestureRecognizer>([weak](platform::GestureRecognizer& r) {
            if (auto self = weak.lock()) {
                self->clickLong(r);
            }
        });
    press->setMinimumPressDuration(hostPressSeconds);
    button->addGestureRecognizer(press);
    foot->addSubview(button);
    return foot;
}

void TRVNMyViewController::btnClick(platform::Button& sender) {
    if (sender.tag() != logoutTag) {
        return;
    }
    // Cancel is index 0 and the confirm button is index 1, which is the only index
    // clickedButtonAtIndex acts on. This code gives the alert no tag, so clickedButtonAtIndex
    // sends it to logout.
    platform::AlertView::make("温馨提示", "注销后您将不能接收到接单消息，确定注销吗",
                              sharedAs<platform::AlertViewDelegate>(), "取消", {"确定"})
        ->show();
}

void TRVNMyViewController::clickLong(platform::GestureRecognizer& recognizer) {
    // The recogniser reports again as the finger lifts; one dialog per press.
    if (recognizer.state() != platform::GestureState::Began) {
        return;
    }
    auto alert = platform::AlertView::make("修改 HOST", "格式：192.168.1.120",
                                           sharedAs<platform::AlertViewDelegate>(), "取消", {"修改"});
    alert->setAlertViewStyle(platform::AlertViewStyle::PlainTextInput);
    // The tag is how clickedButtonAtIndex tells the host alert apart from the logout alert.
    alert->setTag(hostAlertTag);
    alert->show();
}

void TRVNMyViewController::clickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex) {
    if (buttonIndex != 1) {
        return;
    }
    if (alertView.tag() == hostAlertTag) {
        auto field = alertView.textFieldAtIndex(0);
        // A missing text field is passed on as empty text, which changeHost ignores.
        changeHost(field ? field->text() : "");
        return;
    }
    logout();
}

void TRVNMyViewController::logout() {
    auto login = platform::NavigationController::make(std::make_shared<TRVNLoginViewController>());
    login->setNavigationBarHidden(true);
    // The login information is cleared first; setData runs only after the account and password
    // have been kept for the login form.
    TRVNUserData::setLoginInformation(Value());
    auto& user = TRVNUserData::sharedUserData();
    // The login form comes back filled with the last worker; the password stays in the
    // credential store, never in the defaults. One this run could not read stays as stored.
    if (!user.savedPasswordUnread()) {
        TRVNUserData::keepLogin(user.strWorkAccount, user.strWorkPassword);
    }
    user.setData();
    TRVNUserData::addPushTag();
    // The logout notice is posted in the completion, so it goes out only after the login screen
    // has been presented.
    presentViewController(login, true, [] {
        platform::NotificationCenter::defaultCenter().post(notice::viewControllerWillChange,
                                                           Value{{notice::nameKey, notice::logout}});
    });
}

void TRVNMyViewController::changeHost(const std::string& text) {
    // Input that is all blanks is dropped without a message; any other input that hostFromText
    // refuses shows the toast.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        return;
    }
    const auto host = hostFromText(text);
    if (!host) {
        TRVNShowView::showView(view(), std::string(hostRefusedToast));
        return;
    }
    auto& user = TRVNUserData::sharedUserData();
    user.upDateHOST(*host);
    user.refresh();
}

std::optional<std::string> TRVNMyViewController::hostFromText(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    const std::string host(text.substr(first, last - first + 1));
    // A name or IPv4 address, or an IPv6 address in brackets; then an optional port.
    if (!platform::matchesWhole(R"((?:[A-Za-z0-9.\-]+|\[[0-9A-Fa-f:.]+\])(?::[0-9]{1,5})?)", host)) {
        return std::nullopt;
    }
    // For a bracketed IPv6 host, the search for the port colon starts at the ']', which skips the
    // colons inside the address. "[::1]:80" finds the colon at index 5, while "[::1]" finds none.
    const auto portColon = host.find(':', host.front() == '[' ? host.find(']') : 0);
    if (portColon != std::string::npos) {
        // The pattern allows at most five port digits, so stoi cannot overflow here. "host:0" and
        // "host:70000" match the pattern but are refused by this range check.
        const int port = std::stoi(host.substr(portColon + 1));
        if (port < 1 || port > 65535) {
            return std::nullopt;
        }
    }
    return host;
}
