#pragma once

#include "orders/TRVNOrder.h"

#include <array>

// What the six generic fields of an order ("field001" to "field006") hold, by service type.
// Every screen that shows an order reads the fields through this table.
enum class OrderDetail {
    none,
    appointmentTime, // seconds since 1970
    bookedHours,     // a number, shown as "%@小时"
    applianceType,
    faultDescription,
    interviewTime, // seconds since 1970
    houseArea,
    cookingTaste,
    expectedPrice,
    pets,
    liveIn,
    babyInfo1, // the baby's information comes in two parts, shown as "%@,%@"
    babyInfo2,
    dueDate, // seconds since 1970, shown as a date
};

struct TRVNServiceType {
    int type;
    const char* service;
    std::array<OrderDetail, 6> fields; // field001 first

    // The row of a type; null outside 1 to 7.
    static const TRVNServiceType* find(long long type);
    // The row whose layout a card of this type takes: its own, and the maternity matron's for a
    // type outside 1 to 7, so that such a card still shows every row its height allows for.
    static const TRVNServiceType& layoutOf(long long type);
    // The order's field that holds a detail for its own service type; absent when it has none.
    static TRVNOrder::Text detail(const TRVNOrder& order, OrderDetail detail);
    // The order's field that holds a detail under this row's type.
    TRVNOrder::Text detailOf(const TRVNOrder& order, OrderDetail detail) const;
    // Types 1 to 4 carry a tip; 5 to 7 are hiring orders with an interview and an expected price.
    static bool carriesTip(long long type) { return type >= 1 && type <= 4; }
    static bool isHiring(long long type) { return type >= 5 && type <= 7; }
};
