#include "orders/TRVNOrder.h"

#include "platform/core/Number.h"

#include <cmath>

struct TRVNOrder::KeyField {
    const char* key;
    Text TRVNOrder::*field;
};

// "status" fills two fields; the rule visits every row, so both rows see it.
const TRVNOrder::KeyField TRVNOrder::keyFields[] = {
    {"id", &TRVNOrder::orderId_},
    {"eid", &TRVNOrder::orderEid_},
    {"mid", &TRVNOrder::orderMid_},
    {"types", &TRVNOrder::orderTypes_},
    {"typename", &TRVNOrder::orderTypename_},
    {"pid", &TRVNOrder::orderPid_},
    {"address", &TRVNOrder::orderAddress_},
    {"phone", &TRVNOrder::orderPhone_},
    {"name", &TRVNOrder::orderName_},
    {"price", &TRVNOrder::orderPrice_},
    {"tip", &TRVNOrder::orderTip_},
    {"beizhu", &TRVNOrder::orderBeizhu_},
    {"createtime", &TRVNOrder::orderCreatetime_},
    {"status", &TRVNOrder::orderStatus_},
    {"status", &TRVNOrder::orderStrTotal_},
    {"paytype", &TRVNOrder::orderPayType_},
    {"distance", &TRVNOrder::orderDistance_},
    {"field001", &TRVNOrder::orderField001_},
    {"field002", &TRVNOrder::orderField002_},
    {"field003", &TRVNOrder::orderField003_},
    {"field004", &TRVNOrder::orderField004_},
    {"field005", &TRVNOrder::orderField005_},
    {"field006", &TRVNOrder::orderField006_},
};

namespace {
constexpr const char* archivedKeys[] = {
    "id",    "mid", "types",  "typename",   "pid",    "address",  "paytype",  "phone",    "name",
    "price", "tip", "beizhu", "createtime", "status", "field001", "field002", "field003", "distance"};

// Screens read every field as text, so a number or a boolean from the server keeps its text
// form; null, and kinds no screen could show, leave the field absent.
TRVNOrder::Text textOf(const platform::Value& value) {
    if (value.is_string() || value.is_number() || value.is_boolean())
        return platform::describe(value);
    return std::nullopt;
}
} // namespace

std::shared_ptr<TRVNOrder> TRVNOrder::orderWithDict(const platform::Value& dict) {
    return std::make_shared<TRVNOrder>(dict);
}

TRVNOrder::TRVNOrder(const platform::Value& dict) {
    if (!dict.is_object())
        return;
    for (const auto& [key, value] : dict.items())
        setValue(value, key);
}

void TRVNOrder::setValue(const platform::Value& value, std::string_view forUndefinedKey) {
    if (forUndefinedKey == "ganxitype") {
        orderTestArray_ = value;
        return;
    }
    for (const auto& row : keyFields) {
        if (forUndefinedKey == row.key)
            this->*row.field = textOf(value);
    }
}

platform::Value TRVNOrder::encode() const {
    platform::Value archive = platform::Value::object();
    for (const char* key : archivedKeys) {
        for (const auto& row : keyFields) {
            if (std::string_view(key) == row.key && (this->*row.field).has_value()) {
                archive[key] = *(this->*row.field);
                break; // "status" is archived once, from the status field
            }
        }
    }
    return archive;
}

std::shared_ptr<TRVNOrder> TRVNOrder::initWithCoder(const platform::Value& archive) {
    auto order = std::make_shared<TRVNOrder>();
    for (const char* key : archivedKeys) {
        if (archive.is_object() && archive.contains(key))
            order->setValue(archive[key], key);
    }
    return order;
}

long long TRVNOrder::integerValue(const Text& field) {
    return field ? platform::integerValue(platform::Value(*field)) : 0;
}

double TRVNOrder::doubleValue(const Text& field) {
    return field ? platform::doubleValue(platform::Value(*field)) : 0;
}

std::string TRVNOrder::amountText(double amount) {
    return platform::Number::format("%.2f", amount);
}

bool TRVNOrder::isShowableAmount(double amount) {
    if (!std::isfinite(amount)) {
        return false;
    }
    // Counted on the text itself, so an amount that rounds up to a tenth digit is refused too.
    const std::string text = amountText(std::fabs(amount));
    return text.find('.') <= maxAmountDigits;
}
