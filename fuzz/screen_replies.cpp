#include "FuzzWorld.h"
#include "common/TRVNLoginViewController.h"
#include "common/TRVNNames.h"
#include "common/TRVNNavBarView.h"
#include "common/TRVNTool.h"
#include "common/UIButtonUserInfo.h"
#include "orders/CustomServiceViewController.h"
#include "orders/TRVNGrabOrderCell.h"
#include "orders/TRVNGrabSingleViewController.h"
#include "orders/TRVNLifeOrderViewController.h"
#include "orders/TRVNOrder.h"
#include "orders/TRVNOrderDetailViewController.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "settings/TRVNFeedbackViewController.h"
#include "settings/TRVNMessageReminderViewController.h"
#include "settings/TRVNPasswordUpdataViewController.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>

namespace {

using platform::Value;
using Reply = platform::testing::FakeHttpTransport::Reply;

// A harness step that cannot fail unless the harness is wrong.
void require(bool done) {
    if (!done)
        std::abort();
}

// The screens sit in a navigation controller over a plain root, as the tabs hold them; the
// worker is logged in, and every request but the fuzzed one gets the reply a server gives.
struct Phone {
    explicit Phone(FuzzWorld& world) : world(world) {
        TRVNTool::setSomeObject(Value{{"status", 0}, {"worker", {{"id", "17"}, {"account", "w01"}}}},
                                defaultsKey::loginInformation);
        TRVNUserData::saveLogin("w01", "secret1");
        TRVNUserData::sharedUserData().setData();
        TRVNTool::setSomeObject(Value{{"lat", "39.904211"}, {"long", "116.407394"}}, defaultsKey::location);
        navigation = platform::NavigationController::make(std::make_shared<platform::ViewController>());
        navigation->setNavigationBarHidden(true);
        world.sim->show(navigation);
        world.sim->runUntilIdle();
    }
    void push(const std::shared_ptr<platform::ViewController>& screen) {
        navigation->pushViewController(screen, false);
        world.sim->runUntilIdle();
    }
    void answer(const char* action, const Value& reply) {
        world.transport->enqueue(action, Reply::json(reply));
    }

    FuzzWorld& world;
    std::shared_ptr<platform::NavigationController> navigation;
};

// An order as the lists carry it, of a service type and in a state.
Value order(const char* types, const char* status) {
    Value made =
        platform::JsonReader::read(R"({"id": "501", "typename": "家电清洗", "price": "0.00", "tip": "5",
        "paytype": "1", "pid": "P20150723001", "createtime": "1437613500", "name": "王芳", "phone": "13800001111",
        "address": "朝阳区建国路88号", "field001": "1437613500", "field002": "空调"})");
    made["types"] = types;
    made["status"] = status;
    return made;
}
const Value ok = {{"status", 0}, {"msg", "ok"}};
const Value onDuty = {{"status", 0}, {"worker", {{"isopen", "1"}}}};
Value page(const Value& orders) {
    return {{"status", 0}, {"msg", "ok"}, {"volist", orders}};
}

std::shared_ptr<TRVNGrabSingleViewController> openGrab(Phone& phone) {
    auto grab = std::make_shared<TRVNGrabSingleViewController>();
    phone.navigation = platform::NavigationController::make(grab);
    phone.navigation->setNavigationBarHidden(true);
    phone.world.sim->show(phone.navigation);
    phone.world.sim->advance(1);
    return grab;
}
void tapFirstGrab(Phone& phone, TRVNGrabSingleViewController& grab) {
    auto cell = grab.orderTableView()->cellForRowAtIndexPath({0, 0});
    require(cell && phone.world.sim->tap(cell->viewWithTag(TRVNGrabOrderCell::grabTag)));
}
std::shared_ptr<TRVNOrderDetailViewController> openDetail(Phone& phone, const Value& fields) {
    auto detail = std::make_shared<TRVNOrderDetailViewController>();
    detail->setOrderModel(TRVNOrder::orderWithDict(fields));
    detail->setDictArray(fields);
    detail->setStrType("1");
    phone.push(detail);
    return detail;
}
// A page of the worker's orders from the reply, and the detail of its first order as the list
// hands it over; null when the page has none.
std::shared_ptr<TRVNOrderDetailViewController> openFirstOrder(Phone& phone, long tab) {
    auto list = std::make_shared<TRVNLifeOrderViewController>();
    list->setIntType(tab);
    phone.push(list);
    phone.world.sim->advance(1);
    if (list->orders().empty())
        return nullptr;
    list->didSelectRowAtIndexPath(*list->tableView(), {0, 0});
    phone.world.sim->runUntilIdle();
    return std::dynamic_pointer_cast<TRVNOrderDetailViewController>(phone.navigation->topViewController());
}
std::shared_ptr<TRVNPasswordUpdataViewController> openPassword(Phone& phone) {
    auto screen = std::make_shared<TRVNPasswordUpdataViewController>();
    phone.push(screen);
    screen->oldPasswordField()->setText("secret1");
    screen->newPasswordField()->setText("secret2");
    screen->newSurePasswordField()->setText("secret2");
    return screen;
}

// What a worker does in the picker once the price list is in; counts near the largest a
// number holds are where sums and steps would wrap.
void countEveryGarment(CustomServiceViewController& picker) {
    const auto sections = std::min<std::size_t>(picker.mutableArrayData().size(), 8);
    for (std::size_t section = 1; section < sections; ++section) {
        auto header = platform::Button::make();
        setStrUserInfo(*header, std::to_string(section));
        picker.btnAction(*header);
        const Value& garments = platform::objectForKey(picker.mutableArrayData()[section], "array");
        const auto rows = garments.is_array() ? std::min<std::size_t>(garments.size(), 8) : 0;
        for (std::size_t row = 0; row < rows; ++row) {
            for (int tag : {CustomServiceViewController::plusTag, CustomServiceViewController::minusTag,
                            CustomServiceViewController::plusTag}) {
                auto step = platform::Button::make();
                step->setTag(tag);
                setIndexPathUserInfo(*step, {static_cast<int>(section), static_cast<int>(row)});
                picker.clickJiaOrJian(*step);
            }
        }
    }
    auto done = platform::Button::make();
    done->setTag(CustomServiceViewController::doneTag);
    picker.btnClick(*done);
}

// One success path of a screen: the action whose reply is fuzzed, and how the screen comes to
// ask for it (with the replies to the other requests on the way).
struct Path {
    const char* action;
    std::function<void(Phone&)> ask;
};

const Path paths[] = {
    {api::workerLogin,
     [](Phone& phone) {
         auto login = std::make_shared<TRVNLoginViewController>();
         phone.push(login);
         login->accountField()->setText("w01");
         login->passwordField()->setText("secret1");
         login->loadData();
     }},
    {api::getWorkOpen,
     [](Phone& phone) {
         phone.answer(api::workerOrderList, page(Value::array({order("1", "0")})));
         openGrab(phone);
     }},
    {api::setWorkOpen,
     [](Phone& phone) {
         phone.answer(api::getWorkOpen, {{"status", 0}, {"worker", {{"isopen", "0"}}}});
         phone.answer(api::workerOrderList, page(Value::array({order("1", "0")})));
         auto grab = openGrab(phone);
         require(phone.world.sim->tap(grab->navBar()->btnLeft));
     }},
    {api::workerOrderList,
     [](Phone& phone) {
         phone.answer(api::getWorkOpen, onDuty);
         openGrab(phone);
     }},
    {api::checkOrder,
     [](Phone& phone) {
         phone.answer(api::getWorkOpen, onDuty);
         phone.answer(api::workerOrderList, page(Value::array({order("1", "0")})));
         auto grab = openGrab(phone);
         tapFirstGrab(phone, *grab);
     }},
    {api::getRushResult,
     [](Phone& phone) {
         phone.answer(api::getWorkOpen, onDuty);
         phone.answer(api::workerOrderList, page(Value::array({order("1", "0")})));
         phone.answer(api::checkOrder, ok);
         auto grab = openGrab(phone);
         tapFirstGrab(phone, *grab);
     }},
    // The worker's own orders, and the detail of the first one as the list hands it over.
    {api::workerOrderList, [](Phone& phone) { openFirstOrder(phone, 1); }},
    {api::setOrderPrice, [](Phone& phone) { openDetail(phone, order("3", "1"))->loadDataSurePrice("100"); }},
    {api::setOrderIsPay, [](Phone& phone) { openDetail(phone, order("3", "2"))->loadDataUserSurePay(); }},
    {api::setOrderPrice2, [](Phone& phone) { openDetail(phone, order("2", "1"))->loadDataOrderSure(); }},
    // The price list through the picker of an order's detail: every category opened, every
    // garment counted up and down, and "完成", whose amount becomes the order's price.
    {api::getGanxiType,
     [](Phone& phone) {
         openDetail(phone, order("2", "1"))->selectClother();
         phone.world.sim->runUntilIdle();
         auto picker =
             std::dynamic_pointer_cast<CustomServiceViewController>(phone.navigation->topViewController());
         require(picker != nullptr);
         countEveryGarment(*picker);
     }},
    {api::setWorkerPwd, [](Phone& phone) { openPassword(phone)->loadData(); }},
    {api::workerLogin,
     [](Phone& phone) {
         phone.answer(api::setWorkerPwd, ok);
         openPassword(phone)->loadData();
     }},
    {api::feedback,
     [](Phone& phone) {
         auto screen = TRVNFeedbackViewController::make();
         phone.push(screen);
         screen->textViewContent()->setText("很好用");
         screen->loadDataFeedBack();
     }},
    {api::updateMsg,
     [](Phone& phone) {
         auto screen = std::make_shared<TRVNMessageReminderViewController>();
         phone.push(screen);
         screen->loadData();
     }},
    // The garments an order carries, through the detail's total and the chosen-garment list.
    {api::workerOrderList,
     [](Phone& phone) {
         if (auto detail = openFirstOrder(phone, 3)) {
             detail->selectClother();
             phone.world.sim->runUntilIdle();
         }
     }},
};

} // namespace

// Every screen's handling of a server reply: the first byte picks the screen and action, the
// rest is the reply body as it comes off the wire. Whatever it holds, the screen takes it
// (as an answer or as a failure) and the app goes on; the sanitizers watch for the rest.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::ScopedLogSink quiet([](const std::string&) {});
    if (size == 0)
        return -1;
    const Path& path = paths[data[0] % std::size(paths)];
    FuzzWorld world;
    Phone phone(world);
    world.transport->enqueue(
        path.action,
        Reply{200, "application/json", std::string(reinterpret_cast<const char*>(data + 1), size - 1)});
    path.ask(phone);
    // The grab's outcome is asked for five seconds after the claim's reply.
    world.sim->advance(6);
    return 0;
}
