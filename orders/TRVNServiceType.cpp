/*
 * A fixed table maps each service type 1 to 7 to what each of an order's six generic fields holds.
 * Lookups scan the table by type. A detail is found by its position in the row's field array, and
 * that position picks the matching order getter. An unknown type yields no detail, while layoutOf
 * falls back to the table's last row.
 */
#include "orders/TRVNServiceType.h"

#include <iterator>

namespace {
using D = OrderDetail;
constexpr D no = D::none;

const TRVNServiceType serviceTypes[] = {
    {1, "part-time help by the hour", {D::appointmentTime, D::bookedHours, no, no, no, no}},
    {2, "dry cleaning", {D::appointmentTime, no, no, no, no, no}},
    {3, "appliance cleaning", {D::appointmentTime, D::applianceType, no, no, no, no}},
    {4, "appliance repair", {D::appointmentTime, D::applianceType, D::faultDescription, no, no, no}},
    {5, "nanny", {D::interviewTime, D::houseArea, D::cookingTaste, D::expectedPrice, D::pets, D::liveIn}},
    {6,
     "child-care nanny",
     {D::interviewTime, D::babyInfo1, D::babyInfo2, D::expectedPrice, D::pets, D::liveIn}},
    {7, "maternity matron", {D::interviewTime, D::dueDate, D::liveIn, D::expectedPrice, D::pets, no}},
};

// The index must be below 6. The getters are listed in field001 to field006 order, so a position
// in a row's fields is the position here.
const TRVNOrder::Text& field(const TRVNOrder& order, std::size_t index) {
    using Getter = const TRVNOrder::Text& (TRVNOrder::*)() const;
    static constexpr Getter getters[] = {&TRVNOrder::orderField001, &TRVNOrder::orderField002,
                                         &TRVNOrder::orderField003, &TRVNOrder::orderField004,
                                         &TRVNOrder::orderField005, &TRVNOrder::orderField006};
    return (order.*getters[index])();
}
} // namespace

const TRVNServiceType* TRVNServiceType::find(long long type) {
    for (const auto& row : serviceTypes) {
        if (row.type == type)
            return &row;
    }
    return nullptr;
}

const TRVNServiceType& TRVNServiceType::layoutOf(long long type) {
    const auto* row = find(type);
    // The last row is type 7, the maternity matron.
    return row ? *row : serviceTypes[std::size(serviceTypes) - 1];
}

TRVNOrder::Text TRVNServiceType::detail(const TRVNOrder& order, OrderDetail detail) {
    // The order's own type decides which row's mapping applies.
    const auto* row = find(TRVNOrder::integerValue(order.orderTypes()));
    return row ? row->detailOf(order, detail) : std::nullopt;
}

TRVNOrder::Text TRVNServiceType::detailOf(const TRVNOrder& order, OrderDetail detail) const {
    // Rows pad their unused slots with none, so without this guard asking for none would match a
    // padding slot; for type 2 it would return field002.
    if (detail == OrderDetail::none)
        return std::nullopt;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i] == detail)
            return field(order, i);
    }
    return std::nullopt;
}
