/*
 * Builds sample open orders as JSON for the admin endpoint, with every value but the type derived
 * from `serial`. The service type is read from a number or a one-digit text. Customer, remark,
 * distance, appointment and the type's own fields each rotate through short lists by serial modulo
 * the list's length. Appointment times are worked out in Beijing days from `now`, written as
 * seconds in text. typeList spells out the accepted types.
 */
#include "sandbox/NewOrder.h"

#include <cstdio>
#include <iterator>

namespace sandbox {

namespace {

using nlohmann::json;

// The service names as the platform writes them in "typename", by type 1 to 7.
const char* const kTypeNames[] = {"钟点工", "干洗", "家电清洗", "家电维修", "保姆", "育儿嫂", "月嫂"};

struct Customer {
    const char* name;
    const char* phone;
    const char* address;
};

const Customer kCustomers[] = {
    {"王女士", "13700002345", "朝阳区望京西园三区312号楼2单元1102室"},
    {"陈先生", "18600005678", "海淀区学院路20号院7号楼501"},
    {"李阿姨", "13900003456", "东城区东直门南大街甲3号院4单元602室"},
    {"黄老师", "15800006789", "丰台区方庄芳古园一区18号楼3门201"},
    {"林先生", "13500004567", "西城区金融街英蓝国际中心B座2305"},
};

const char* const kRemarks[] = {"请提前电话联系", "上午十点前到", "小区停车不便请坐地铁过来",
                                "家里有老人，请按门铃后耐心等候"};

// Beijing keeps UTC+8 all year.
constexpr long long kBeijing = 8 * 3600;
constexpr long long kDay = 24 * 3600;
// Appointment times of day, in minutes after midnight.
constexpr int kMinutes[] = {9 * 60, 10 * 60 + 30, 14 * 60, 16 * 60 + 30, 19 * 60};

// The choice rotates with serial: serial 7 over three choices picks the second (7 % 3 = 1).
template <std::size_t N> const char* pick(const char* const (&choices)[N], int serial) {
    return choices[static_cast<std::size_t>(serial) % N];
}

// The type as a request writes it, a text or a number; 0 when it is neither 1 to 7.
int typeOf(const json& type) {
    // 3 gives 3, while 0 or 8 gives 0.
    if (type.is_number_integer()) {
        const auto value = type.get<long long>();
        return value >= 1 && value <= 7 ? static_cast<int>(value) : 0;
    }
    if (type.is_string()) {
        const std::string text = type.get<std::string>();
        // Only a single digit is accepted: "3" gives 3, but "03" or "3.0" gives 0.
        return text.size() == 1 && text[0] >= '1' && text[0] <= '7' ? text[0] - '0' : 0;
    }
    return 0;
}

// The service's own fields ("field002" on); field001 is the appointment or interview.
void addDetails(json& order, int type, int serial, long long appointment) {
    switch (type) {
    case 1: {
        // Two to four hours at 40 each: serial 4 gives 3 hours and "120.00".
        const int hours = 2 + serial % 3;
        char price[32];
        std::snprintf(price, sizeof price, "%d.00", hours * 40);
        order["field002"] = std::to_string(hours);
        order["price"] = price;
        break;
    }
    case 3:
        order["field002"] = pick({"空调", "油烟机", "洗衣机"}, serial);
        break;
    case 4: {
        static const char* const appliances[] = {"冰箱", "热水器", "空调"};
        static const char* const faults[] = {"冷藏室不制冷", "打不着火，显示E1故障", "开机后不出冷风"};
        order["field002"] = pick(appliances, serial);
        order["field003"] = pick(faults, serial);
        break;
    }
    case 5:
        order["field002"] = pick({"90平米", "120平米", "140平米"}, serial);
        order["field003"] = pick({"北方家常菜", "偏辣", "清淡"}, serial);
        order["field004"] = pick({"5000-6000元/月", "6000-7000元/月"}, serial);
        order["field005"] = pick({"无", "有一只猫"}, serial);
        order["field006"] = pick({"住家", "不住家"}, serial);
        break;
    case 6:
        order["field002"] = pick({"男宝宝", "女宝宝"}, serial);
        order["field003"] = pick({"8个月", "1岁3个月", "2岁"}, serial);
        order["field004"] = pick({"6500元/月", "7000元/月"}, serial);
        order["field005"] = pick({"无", "有一只泰迪"}, serial);
        order["field006"] = pick({"不住家", "住家"}, serial);
        break;
    case 7:
        // The due date falls 45, 60 or 75 days after the appointment, in seconds written as text.
        order["field002"] = std::to_string(appointment + (45 + 15 * (serial % 3)) * kDay); // due date
        order["field003"] = pick({"住家", "不住家"}, serial);
        order["field004"] = pick({"12800元/26天", "15800元/26天"}, serial);
        order["field005"] = pick({"无", "有一只猫"}, serial);
        break;
    default: // dry cleaning is priced by its garments when the worker quotes
        break;
    }
}

} // namespace

std::optional<json> NewOrder::sample(const json& type, int serial, long long now) {
    const int service = typeOf(type);
    if (service == 0) {
        return std::nullopt;
    }
    const Customer& customer = kCustomers[static_cast<std::size_t>(serial) % std::size(kCustomers)];
    // Finds the latest Beijing midnight, as UTC seconds: now = 100000 gives (128800 / 86400) *
    // 86400 - 28800 = 57600.
    const long long today = (now + kBeijing) / kDay * kDay - kBeijing;
    // Serial 0 gives today plus one day plus 540 minutes, which is 09:00 Beijing time the next
    // day.
    const long long appointment = today + (1 + serial % 3) * kDay +
                                  kMinutes[static_cast<std::size_t>(serial) % std::size(kMinutes)] * 60LL;
    // Every value is a text; "price" stays "0.00" except for type 1, whose price addDetails
    // replaces, and only types 1 to 4 can get a tip other than "0".
    json order = {
        {"types", std::to_string(service)},
        {"typename", kTypeNames[service - 1]},
        {"eid", "3001"},
        {"mid", std::to_string(300 + serial)},
        {"name", customer.name},
        {"phone", customer.phone},
        {"address", customer.address},
        {"price", "0.00"},
        {"tip", service <= 4 ? pick({"0", "5", "10"}, serial) : "0"},
        {"beizhu", pick(kRemarks, serial)},
        {"paytype", "1"},
        {"distance", pick({"0.8", "1.6", "2.4", "3.5"}, serial)},
        {"field001", std::to_string(appointment)},
    };
    addDetails(order, service, serial, appointment);
    return order;
}

std::string NewOrder::typeList() {
    std::string list;
    for (std::size_t i = 0; i < std::size(kTypeNames); ++i) {
        // Joins the entries with ", ", numbered from 1 in the order of kTypeNames.
        list += (i ? ", " : "") + std::to_string(i + 1) + " " + kTypeNames[i];
    }
    return list;
}

} // namespace sandbox
