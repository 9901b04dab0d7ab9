#pragma once

#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// One order as the server describes it. A plain holder: the screens interpret its fields.
// Screens pass the same shared object along, so a change made by one is seen by the list
// that holds it. Every field is absent until a reply supplies it.
class TRVNOrder {
public:
    using Text = std::optional<std::string>;

    static std::shared_ptr<TRVNOrder> orderWithDict(const platform::Value& dict);
    TRVNOrder() = default;
    explicit TRVNOrder(const platform::Value& dict); // initWithDict

    // Applies one key of a reply to the record; keys of no field are ignored.
    void setValue(const platform::Value& value, std::string_view forUndefinedKey);

    // The keyed archive form, under the server keys (not every field is archived).
    platform::Value encode() const;
    static std::shared_ptr<TRVNOrder> initWithCoder(const platform::Value& archive);

    // How the screens read a field: "" when absent; the leading number, else 0.
    static std::string text(const Text& field) { return field.value_or(""); }
    static long long integerValue(const Text& field);
    // Amounts are read in double precision: through a float 200000.01 would show as 200000.02.
    static double doubleValue(const Text& field);
    // An amount as the screens show, store and send it: "%.2f", with a point whatever the locale.
    static std::string amountText(double amount);
    // Whether amountText shows the amount as it is: finite, at most 9 digits before the point.
    static bool isShowableAmount(double amount);
    static constexpr std::size_t maxAmountDigits = 9;

    const Text& orderId() const { return orderId_; }
    void setOrderId(Text value) { orderId_ = std::move(value); }
    const Text& orderEid() const { return orderEid_; }
    void setOrderEid(Text value) { orderEid_ = std::move(value); }
    const Text& orderMid() const { return orderMid_; }
    void setOrderMid(Text value) { orderMid_ = std::move(value); }
    const Text& orderTypes() const { return orderTypes_; }
    void setOrderTypes(Text value) { orderTypes_ = std::move(value); }
    const Text& orderTypename() const { return orderTypename_; }
    void setOrderTypename(Text value) { orderTypename_ = std::move(value); }
    const Text& orderPid() const { return orderPid_; }
    void setOrderPid(Text value) { orderPid_ = std::move(value); }
    const Text& orderAddress() const { return orderAddress_; }
    void setOrderAddress(Text value) { orderAddress_ = std::move(value); }
    const Text& orderPhone() const { return orderPhone_; }
    void setOrderPhone(Text value) { orderPhone_ = std::move(value); }
    const Text& orderName() const { return orderName_; }
    void setOrderName(Text value) { orderName_ = std::move(value); }
    const Text& orderPrice() const { return orderPrice_; }
    void setOrderPrice(Text value) { orderPrice_ = std::move(value); }
    const Text& orderTip() const { return orderTip_; }
    void setOrderTip(Text value) { orderTip_ = std::move(value); }
    const Text& orderBeizhu() const { return orderBeizhu_; }
    void setOrderBeizhu(Text value) { orderBeizhu_ = std::move(value); }
    const Text& orderCreatetime() const { return orderCreatetime_; }
    void setOrderCreatetime(Text value) { orderCreatetime_ = std::move(value); }
    const Text& orderStatus() const { return orderStatus_; }
    void setOrderStatus(Text value) { orderStatus_ = std::move(value); }
    const Text& orderStrTotal() const { return orderStrTotal_; }
    void setOrderStrTotal(Text value) { orderStrTotal_ = std::move(value); }
    const Text& orderPayType() const { return orderPayType_; }
    void setOrderPayType(Text value) { orderPayType_ = std::move(value); }
    const Text& orderDistance() const { return orderDistance_; }
    void setOrderDistance(Text value) { orderDistance_ = std::move(value); }
    const Text& orderField001() const { return orderField001_; }
    void setOrderField001(Text value) { orderField001_ = std::move(value); }
    const Text& orderField002() const { return orderField002_; }
    void setOrderField002(Text value) { orderField002_ = std::move(value); }
    const Text& orderField003() const { return orderField003_; }
    void setOrderField003(Text value) { orderField003_ = std::move(value); }
    const Text& orderField004() const { return orderField004_; }
    void setOrderField004(Text value) { orderField004_ = std::move(value); }
    const Text& orderField005() const { return orderField005_; }
    void setOrderField005(Text value) { orderField005_ = std::move(value); }
    const Text& orderField006() const { return orderField006_; }
    void setOrderField006(Text value) { orderField006_ = std::move(value); }
    // The two arrays: null while absent.
    const platform::Value& orderTestArray() const { return orderTestArray_; }
    void setOrderTestArray(platform::Value value) { orderTestArray_ = std::move(value); }
    const platform::Value& orderArray() const { return orderArray_; }
    void setOrderArray(platform::Value value) { orderArray_ = std::move(value); }

private:
    struct KeyField;
    static const KeyField keyFields[];

    Text orderId_, orderEid_, orderMid_, orderTypes_, orderTypename_, orderPid_, orderAddress_, orderPhone_,
        orderName_, orderPrice_, orderTip_, orderBeizhu_, orderCreatetime_, orderStatus_, orderStrTotal_,
        orderPayType_, orderDistance_, orderField001_, orderField002_, orderField003_, orderField004_,
        orderField005_, orderField006_;
    platform::Value orderTestArray_;
    platform::Value orderArray_;
};
