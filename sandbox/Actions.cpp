/*
 * Routes each action path to one member method through a static table, and each method answers a
 * reply envelope. Most methods first pass the shared checks (`needWorker`, `needOwnOrder`,
 * `needPassword`), which return a ready refusal or fill in the worker and order pointers. They
 * then read or change the records the `Store` holds. `perform` holds the store's lock for the
 * whole call, and `pushNewOrder`, reached without `perform`, takes it itself. Grabbing an order is
 * two calls: `checkOrder` records the claim and `rushResult` tells a claimant whether it won.
 */
#include "sandbox/Actions.h"

#include "platform/core/JsonReader.h"
#include "platform/core/Number.h"
#include "sandbox/Md5.h"
#include "sandbox/NewOrder.h"
#include "sandbox/Reply.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <regex>

namespace sandbox {

namespace {

using nlohmann::json;

// Page n covers list indices n*10 to n*10+9; page 2 shows orders 20 to 29, and a page past the end
// is an empty array.
constexpr size_t kPageSize = 10;
const std::string kLive = "index.php/Home/Livemanager/";
const std::string kLive52 = "index.php/Home/Livemanager5_2/";

json missingField(const std::string& name) {
    return reply(kBadRequest, "缺少参数: " + name);
}

std::string money(double amount) {
    return platform::Number::format("%.2f", amount);
}

// Up to eight whole digits and an optional one or two decimals: "12.5" passes, while ".5", "1.234"
// and "-3" fail.
bool isDecimal(const std::string& text) {
    static const std::regex pattern(R"([0-9]{1,8}(\.[0-9]{1,2})?)");
    return std::regex_match(text, pattern);
}

// A whole number within [low, high], written with digits only.
bool isNumberIn(const std::string& text, int low, int high) {
    // The four-digit cap keeps `std::stoi` from overflowing and throwing, so callers may pass
    // ranges up to 9999; "0042" reads as 42.
    if (text.empty() || text.size() > 4 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return false;
    }
    const int value = std::stoi(text);
    return value >= low && value <= high;
}

// A missing key reads as "0". A value that is not a string, or text `Number::parse` rejects,
// throws and also yields 0.
double amountOf(const json& record, const char* key) {
    try {
        return platform::Number::parse(record.value(key, "0"));
    } catch (const std::exception&) {
        return 0;
    }
}

// Strings are taken without quotes and anything else is dumped, so an id stored as 7 and one sent
// as "7" both compare as "7".
std::string textOf(const json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Copies each record so the store is untouched, adding an empty "ganxitype" array to type-2 orders
// that have none.
json page(const std::vector<const Order*>& orders, size_t number) {
    json list = json::array();
    for (size_t i = number * kPageSize; i < orders.size() && i < (number + 1) * kPageSize; ++i) {
        json record = orders[i]->record;
        if (orders[i]->type() == 2 && !record.contains("ganxitype")) {
            record["ganxitype"] = json::array();
        }
        list.push_back(std::move(record));
    }
    return list;
}

// Returns the first garment in any category's "detail" array whose id text matches, and sets
// `category` only then. The pointer points into `categories`, so it lives only as long as that
// JSON.
const json* findGarment(const json& categories, const std::string& id, std::string& category) {
    for (const json& entry : categories) {
        auto detail = entry.find("detail");
        if (detail == entry.end() || !detail->is_array()) {
            continue;
        }
        for (const json& garment : *detail) {
            if (garment.contains("id") && textOf(garment["id"]) == id) {
                category = entry.value("typename", "");
                return &garment;
            }
        }
    }
    return nullptr;
}

} // namespace

// Paths are relative to a controller prefix. "getworkopen/" keeps its trailing slash, so its full
// path ends in one too.
const std::vector<Actions::Entry>& Actions::table() {
    static const std::vector<Entry> entries = {
        {"workerlogin", &Actions::login},
        {"setworkerpwd", &Actions::changePassword},
        {"getworkopen/", &Actions::getWorkOpen},
        {"setworkopen", &Actions::setWorkOpen},
        {"5_2/workerorderlist", &Actions::orderList},
        {"5_2/checkorder", &Actions::checkOrder},
        {"getrushresult", &Actions::rushResult},
        {"setorderprice", &Actions::setPrice},
        {"setorderispay", &Actions::confirmPaid},
        {"getganxitype", &Actions::garmentTypes},
        {"setorderprice2", &Actions::setGarmentPrice},
        {"updatemsg", &Actions::updateSchedule},
        {"feedback", &Actions::feedback},
    };
    return entries;
}

// "5_2/x" stands for the newer controller's action x.
static std::string fullPath(const std::string& shortPath) {
    // `rfind` at position 0 tests for the prefix: "5_2/checkorder" becomes kLive52 + "checkorder",
    // and "feedback" becomes kLive + "feedback".
    return shortPath.rfind("5_2/", 0) == 0 ? kLive52 + shortPath.substr(4) : kLive + shortPath;
}

std::vector<std::string> Actions::paths() {
    std::vector<std::string> all;
    for (const Entry& entry : table()) {
        all.push_back(fullPath(entry.path));
    }
    return all;
}

// Rebuilds the full list on every call and searches it linearly.
bool Actions::knows(const std::string& path) {
    const auto all = paths();
    return std::find(all.begin(), all.end(), path) != all.end();
}

// The lock lives until the method returns, so each action sees and changes the store as one step.
json Actions::perform(const std::string& path, const Form& form) {
    for (const Entry& entry : table()) {
        if (fullPath(entry.path) == path) {
            auto held = store_.lock();
            return (this->*entry.method)(form);
        }
    }
    return reply(kNotFound, "没有这个接口");
}

// "workerid" is checked before the other fields, so a form missing several reports it first.
// `worker` is set whether or not the id is found, and the worker is looked up only once every
// field is present.
std::optional<json> Actions::needWorker(const Form& form, std::initializer_list<const char*> fields,
                                        Worker*& worker) {
    if (!form.has("workerid")) {
        return missingField("workerid");
    }
    if (auto missing = form.firstMissing(fields); !missing.empty()) {
        return missingField(missing);
    }
    worker = store_.worker(form.text("workerid"));
    if (worker == nullptr) {
        return reply(kUnknownWorker, "员工不存在，请重新登录");
    }
    return std::nullopt;
}

// The caller's fields must include "orderid". An order that does not exist and one assigned to
// someone else get the same not-found answer.
std::optional<json> Actions::needOwnOrder(const Form& form, std::initializer_list<const char*> fields,
                                          Worker*& worker, Order*& order) {
    if (auto refusal = needWorker(form, fields, worker)) {
        return refusal;
    }
    order = store_.order(form.text("orderid"));
    if (order == nullptr || order->assignee != form.text("workerid")) {
        return reply(kNotFound, "订单不存在");
    }
    return std::nullopt;
}

std::optional<json> Actions::needPassword(const Form& form, const Worker& worker) {
    // Compares the sent text with the stored digest exactly; only `changePassword` lowercases its
    // input first.
    if (form.text("password") != worker.digest) {
        return reply(kUnknownWorker, "密码错误，请重新登录");
    }
    return std::nullopt;
}

json Actions::login(const Form& form) {
    if (auto missing = form.firstMissing({"account", "password"}); !missing.empty()) {
        return missingField(missing);
    }
    const Worker* worker = store_.workerByAccount(form.text("account"));
    if (worker == nullptr || worker->digest != form.text("password")) {
        return reply(kRefused, "用户名或密码错误");
    }
    json answer = reply(kOk, "登录成功");
    answer["worker"] = worker->record;
    return answer;
}

json Actions::changePassword(const Form& form) {
    Worker* worker = nullptr;
    if (auto refusal = needWorker(form, {"oldpassword", "password"}, worker)) {
        return *refusal;
    }
    const std::string oldDigest = form.text("oldpassword");
    const std::string newDigest = form.text("password");
    // The stored digest is kept lowercase, so the old one is lowercased before comparing and the
    // new one before storing; uppercase hex therefore matches too.
    if (!isHexDigest(oldDigest, true) || !isHexDigest(newDigest, true)) {
        return reply(kBadRequest, "密码格式错误");
    }
    std::string lower = oldDigest;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    if (lower != worker->digest) {
        return reply(kRefused, "旧密码错误");
    }
    worker->digest = newDigest;
    std::transform(worker->digest.begin(), worker->digest.end(), worker->digest.begin(), ::tolower);
    return reply(kOk, "密码修改成功");
}

json Actions::getWorkOpen(const Form& form) {
    Worker* worker = nullptr;
    if (auto refusal = needWorker(form, {}, worker)) {
        return *refusal;
    }
    json answer = reply(kOk, "获取成功");
    answer["worker"] = worker->record;
    return answer;
}

json Actions::setWorkOpen(const Form& form) {
    Worker* worker = nullptr;
    if (auto refusal = needWorker(form, {"isopen"}, worker)) {
        return *refusal;
    }
    const std::string open = form.text("isopen");
    // Only "0" or "1" is stored, as a string.
    if (open != "0" && open != "1") {
        return reply(kBadRequest, "isopen 只能是 0 或 1");
    }
    worker->record["isopen"] = open;
    return reply(kOk, open == "1" ? "已开工" : "已收工");
}

json Actions::orderList(const Form& form) {
    Worker* worker = nullptr;
    if (auto refusal = needWorker(form, {"password", "type", "page"}, worker)) {
        return *refusal;
    }
    if (auto refusal = needPassword(form, *worker)) {
        return *refusal;
    }
    // Type "0" lists the open orders and ignores `status`. Type "1" lists the worker's own,
    // filtered by `status` when it is not empty.
    const std::string type = form.text("type");
    const std::string status = form.text("status");
    if (!isNumberIn(form.text("page"), 0, 9999)) {
        return reply(kBadRequest, "页码错误");
    }
    if ((type != "0" && type != "1") || (!status.empty() && !isNumberIn(status, 0, 4))) {
        return reply(kBadRequest, "列表类型错误");
    }
    const auto orders = type == "0" ? store_.openOrders() : store_.ordersOf(worker->record["id"], status);
    json answer = reply(kOk, "获取成功");
    // The page text was checked by `isNumberIn` above, so `stoi` cannot throw here.
    answer["volist"] = page(orders, static_cast<size_t>(std::stoi(form.text("page"))));
    return answer;
}

json Actions::checkOrder(const Form& form) {
    Worker* worker = nullptr;
    if (auto refusal = needWorker(form, {"orderid"}, worker)) {
        return *refusal;
    }
    Order* order = store_.order(form.text("orderid"));
    if (order == nullptr) {
        return reply(kNotFound, "订单不存在");
    }
    const std::string id = form.text("workerid");
    // The first claim on an unassigned order with status "0" wins and starts the rush window. For
    // example, A claims at t=0 and is assigned. B at t=3 joins the claimants and gets the same
    // success answer. C at t=6 is refused.
    const auto now = std::chrono::steady_clock::now();
    if (order->assignee.empty() && order->status() == "0") {
        order->assignee = id;
        order->claimants = {id};
        order->firstClaim = now;
        order->record["status"] = "1";
        return reply(kOk, "抢单请求已提交");
    }
    // Claims that arrive while the first one is being settled are taken, and lose.
    const bool rushing = !order->claimants.empty() && now - order->firstClaim < kRushWindow;
    if (!rushing) {
        return reply(kRefused, "此单已经被别人接了");
    }
    // A repeated claim by the same worker is not added twice.
    if (std::find(order->claimants.begin(), order->claimants.end(), id) == order->claimants.end()) {
        order->claimants.push_back(id);
    }
    return reply(kOk, "抢单请求已提交");
}

json Actions::rushResult(const Form& form) {
    Worker* worker = nullptr;
    if (auto refusal = needWorker(form, {"id"}, worker)) {
        return *refusal;
    }
    const Order* order = store_.order(form.text("id"));
    const std::string id = form.text("workerid");
    // Only claimants get an answer. Those who claimed but lost are told so.
    if (order == nullptr ||
        std::find(order->claimants.begin(), order->claimants.end(), id) == order->claimants.end()) {
        return reply(kNotFound, "没有您的抢单记录");
    }
    if (order->assignee != id) {
        return reply(kRefused, "下手太慢哦，此单已经被别人接了！");
    }
    return reply(kOk, "接单成功");
}

json Actions::setPrice(const Form& form) {
    Worker* worker = nullptr;
    Order* order = nullptr;
    if (auto refusal = needOwnOrder(form, {"orderid", "price"}, worker, order)) {
        return *refusal;
    }
    // Only orders of type 2 to 4 with status "1" can be priced, and pricing moves them to status
    // "2".
    if (order->type() < 2 || order->type() > 4 || order->status() != "1") {
        return reply(kRefused, "该订单当前不能报价");
    }
    const std::string price = form.text("price");
    if (!isDecimal(price) || platform::Number::parse(price) <= 0) {
        return reply(kBadRequest, "请输入正确的价格");
    }
    // The stored price includes the tip: an offer of "30" with tip "5" stores "35.00".
    order->record["price"] = money(platform::Number::parse(price) + amountOf(order->record, "tip"));
    order->record["status"] = "2";
    return reply(kOk, "报价成功");
}

json Actions::confirmPaid(const Form& form) {
    Worker* worker = nullptr;
    Order* order = nullptr;
    if (auto refusal = needOwnOrder(form, {"password", "orderid"}, worker, order)) {
        return *refusal;
    }
    if (auto refusal = needPassword(form, *worker)) {
        return *refusal;
    }
    // Orders of types 5 to 7 need status "1". All others need status "2" and a paytype of 3, where
    // non-numeric text reads as 0 through `atoi`. Both end in status "3".
    const bool hiring = order->type() >= 5 && order->type() <= 7;
    const bool cash = std::atoi(order->record.value("paytype", "").c_str()) == 3;
    if (hiring ? order->status() != "1" : (order->status() != "2" || !cash)) {
        return reply(kRefused, hiring ? "该订单当前不能确认录用" : "该订单不是待收现金的订单");
    }
    order->record["status"] = "3";
    return reply(kOk, hiring ? "已确认录用" : "已确认收款");
}

json Actions::garmentTypes(const Form& form) {
    if (!form.has("city")) {
        return missingField("city");
    }
    const json* categories = store_.garmentCategories(form.text("city"));
    if (categories == nullptr) {
        return reply(kRefused, "该城市暂未开通干洗服务");
    }
    json list = *categories;
    for (json& category : list) {
        for (json& garment : category["detail"]) {
            // `emplace` adds "num" only where the copy has none, and the store's own list stays
            // unchanged.
            garment.emplace("num", "0");
        }
    }
    json answer = reply(kOk, "获取成功");
    answer["volist"] = std::move(list);
    return answer;
}

json Actions::setGarmentPrice(const Form& form) {
    Worker* worker = nullptr;
    Order* order = nullptr;
    if (auto refusal = needOwnOrder(form, {"typelist", "orderid"}, worker, order)) {
        return *refusal;
    }
    if (order->type() != 2 || order->status() != "1") {
        return reply(kRefused, "该订单当前不能提交衣物");
    }
    // Each entry must name a garment in the price list of the worker's city and a count from 1 to
    // 999. Otherwise nothing is changed. When the city has no list, every entry fails here, so the
    // loop below never dereferences a null `categories`.
    const json chosen = platform::JsonReader::read(form.text("typelist"));
    if (!chosen.is_array() || chosen.empty()) {
        return reply(kBadRequest, "请选择衣物");
    }
    const json* categories = store_.garmentCategories(worker->record.value("city", ""));
    // The total starts from the tip: tip 5 plus 2 shirts at 15 gives "35.00".
    double total = amountOf(order->record, "tip");
    json byCategory = json::object();
    for (const json& entry : chosen) {
        std::string category;
        const json* garment =
            entry.is_object() && categories != nullptr
                ? findGarment(*categories, textOf(entry.value("typeid", json(""))), category)
                : nullptr;
        const std::string num = entry.is_object() ? textOf(entry.value("num", json(""))) : "";
        if (garment == nullptr || !isNumberIn(num, 1, 999)) {
            return reply(kBadRequest, "衣物清单有误");
        }
        total += std::stoi(num) * amountOf(*garment, "price");
        // Entries are grouped under their category's name; a repeated garment appears once per
        // entry.
        byCategory[category].push_back({{"typename", garment->value("typename", "")}, {"num", num}});
    }
    // In the price list's order, as the platform lists them; a JSON object would sort them by name.
    order->record["ganxitype"] = json::array();
    for (const json& entry : *categories) {
        const std::string name = entry.value("typename", "");
        if (byCategory.contains(name)) {
            order->record["ganxitype"].push_back({{"typename", name}, {"types", byCategory[name]}});
        }
    }
    order->record["price"] = money(total);
    order->record["status"] = "2";
    return reply(kOk, "提交成功");
}

json Actions::updateSchedule(const Form& form) {
    Worker* worker = nullptr;
    if (auto refusal = needWorker(form, {"issend", "shour", "smin", "ehour", "emin"}, worker)) {
        return *refusal;
    }
    const std::string send = form.text("issend");
    const bool valid = (send == "0" || send == "1") && isNumberIn(form.text("shour"), 0, 23) &&
                       isNumberIn(form.text("smin"), 0, 59) && isNumberIn(form.text("ehour"), 0, 23) &&
                       isNumberIn(form.text("emin"), 0, 59);
    if (!valid) {
        return reply(kBadRequest, "时间设置有误");
    }
    // All five values are stored as the strings sent, after every one has passed its check.
    for (const char* key : {"issend", "shour", "smin", "ehour", "emin"}) {
        worker->schedule[key] = form.text(key);
    }
    return reply(kOk, "设置成功");
}

json Actions::feedback(const Form& form) {
    Worker* worker = nullptr;
    if (auto refusal = needWorker(form, {"content"}, worker)) {
        return *refusal;
    }
    // A present but empty content field is refused too.
    if (form.text("content").empty()) {
        return reply(kBadRequest, "请填写反馈内容");
    }
    store_.addFeedback(form.text("workerid"), form.text("content"));
    return reply(kOk, "感谢您的反馈");
}

json Actions::pushNewOrder(const json& order) {
    // Not reached through `perform`, so it takes the store's lock itself.
    auto held = store_.lock();
    std::optional<json> whole = NewOrder::sample(order.value("types", json()), newOrders_,
                                                 static_cast<long long>(std::time(nullptr)));
    if (!whole) {
        return reply(kBadRequest, "types 须为 1 到 7: " + NewOrder::typeList());
    }
    // The counter advances only when a sample was made, so a refused type does not use up a turn.
    ++newOrders_;
    // `update` merges at the top level: a key the request sends replaces the sampled key whole.
    whole->update(order); // what the request names wins
    const Order& added = store_.addOpenOrder(*whole);
    // "pjson" goes out as a JSON string, not a nested object.
    const json pjson = {{"voice", 10}, {"orderid", added.record["id"]}};
    return {{"aps",
             {{"alert", "您有新的" + added.record.value("typename", "服务") + "订单"},
              {"sound", "NewServiceOrders.wav"},
              {"badge", 1}}},
            {"pjson", pjson.dump()}};
}

} // namespace sandbox
