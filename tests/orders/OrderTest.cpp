/*
 * Tests the order record built from a server reply dictionary, the helpers that turn its text
 * fields into numbers, its archive round trip, and how the service-type table picks each detail
 * from a numbered field. `fieldsOf` reads every text getter through a table of member pointers.
 * That gives each test one map to compare, with absent fields shown as "-". `allAbsentBut` builds
 * the expected map in the same shape, so each test only lists the fields it expects to be filled.
 */
#include "orders/TRVNOrder.h"
#include "orders/TRVNServiceType.h"

#include <gtest/gtest.h>

using platform::Value;
using Getter = const TRVNOrder::Text& (TRVNOrder::*)() const;

namespace {
// Pairs a field name with a pointer to its getter, so one loop can read every text field by name.
struct TextField {
    const char* name;
    Getter getter;
};

// A getter added to TRVNOrder but not listed here is never checked by any test below.
const TextField textFields[] = {
    {"orderId", &TRVNOrder::orderId},
    {"orderEid", &TRVNOrder::orderEid},
    {"orderMid", &TRVNOrder::orderMid},
    {"orderTypes", &TRVNOrder::orderTypes},
    {"orderTypename", &TRVNOrder::orderTypename},
    {"orderPid", &TRVNOrder::orderPid},
    {"orderAddress", &TRVNOrder::orderAddress},
    {"orderPhone", &TRVNOrder::orderPhone},
    {"orderName", &TRVNOrder::orderName},
    {"orderPrice", &TRVNOrder::orderPrice},
    {"orderTip", &TRVNOrder::orderTip},
    {"orderBeizhu", &TRVNOrder::orderBeizhu},
    {"orderCreatetime", &TRVNOrder::orderCreatetime},
    {"orderStatus", &TRVNOrder::orderStatus},
    {"orderStrTotal", &TRVNOrder::orderStrTotal},
    {"orderPayType", &TRVNOrder::orderPayType},
    {"orderDistance", &TRVNOrder::orderDistance},
    {"orderField001", &TRVNOrder::orderField001},
    {"orderField002", &TRVNOrder::orderField002},
    {"orderField003", &TRVNOrder::orderField003},
    {"orderField004", &TRVNOrder::orderField004},
    {"orderField005", &TRVNOrder::orderField005},
    {"orderField006", &TRVNOrder::orderField006},
};

// Every text field by name, with "-" for an absent one.
std::map<std::string, std::string> fieldsOf(const TRVNOrder& order) {
    std::map<std::string, std::string> fields;
    for (const auto& field : textFields) {
        // Calls the getter through the member pointer; an empty Text converts to false.
        const auto& text = (order.*field.getter)();
        // "-" keeps an absent field apart from one present as "", which stays "".
        fields[field.name] = text ? *text : "-";
    }
    return fields;
}

// Every table name starts as "-" and the given names overwrite it; a name not in the table adds an
// extra key, so the comparison would fail.
std::map<std::string, std::string> allAbsentBut(std::map<std::string, std::string> present) {
    std::map<std::string, std::string> fields;
    for (const auto& field : textFields)
        fields[field.name] = "-";
    for (auto& [name, text] : present)
        fields[name] = text;
    return fields;
}
} // namespace

// All 22 server keys are set, and each lands in the field with the "order" prefix, except that
// "status" also fills orderStrTotal.
TEST(OrderRecord, EachServerKeyFillsItsFieldAndStatusFillsTwo) {
    Value reply = {{"id", "1"},
                   {"eid", "2"},
                   {"mid", "3"},
                   {"types", "4"},
                   {"typename", "家电维修"},
                   {"pid", "P9"},
                   {"address", "滨江路1号"},
                   {"phone", "138"},
                   {"name", "王女士"},
                   {"price", "20.5"},
                   {"tip", "3"},
                   {"beizhu", "带工具"},
                   {"createtime", "1400000000"},
                   {"status", "2"},
                   {"paytype", "03"},
                   {"distance", "1.2"},
                   {"field001", "a"},
                   {"field002", "b"},
                   {"field003", "c"},
                   {"field004", "d"},
                   {"field005", "e"},
                   {"field006", "f"}};
    auto order = TRVNOrder::orderWithDict(reply);
    EXPECT_EQ(fieldsOf(*order), (std::map<std::string, std::string>{{"orderId", "1"},
                                                                    {"orderEid", "2"},
                                                                    {"orderMid", "3"},
                                                                    {"orderTypes", "4"},
                                                                    {"orderTypename", "家电维修"},
                                                                    {"orderPid", "P9"},
                                                                    {"orderAddress", "滨江路1号"},
                                                                    {"orderPhone", "138"},
                                                                    {"orderName", "王女士"},
                                                                    {"orderPrice", "20.5"},
                                                                    {"orderTip", "3"},
                                                                    {"orderBeizhu", "带工具"},
                                                                    {"orderCreatetime", "1400000000"},
                                                                    {"orderStatus", "2"},
                                                                    {"orderStrTotal", "2"},
                                                                    {"orderPayType", "03"},
                                                                    {"orderDistance", "1.2"},
                                                                    {"orderField001", "a"},
                                                                    {"orderField002", "b"},
                                                                    {"orderField003", "c"},
                                                                    {"orderField004", "d"},
                                                                    {"orderField005", "e"},
                                                                    {"orderField006", "f"}}));
    // integerValue reads leading digits, so "03" and "3" give the same number.
    EXPECT_EQ(TRVNOrder::integerValue(order->orderPayType()), 3); // "03" is a cash order too
}

// "orderId", "colour" and "ID" match no server key exactly, so they leave every field untouched.
TEST(OrderRecord, AFewKeysLeaveEveryOtherFieldAbsentAndUnknownKeysChangeNothing) {
    auto order = TRVNOrder::orderWithDict(Value{
        {"id", "77"}, {"types", "5"}, {"status", "1"}, {"orderId", "x"}, {"colour", "red"}, {"ID", "9"}});
    EXPECT_EQ(
        fieldsOf(*order),
        allAbsentBut({{"orderId", "77"}, {"orderTypes", "5"}, {"orderStatus", "1"}, {"orderStrTotal", "1"}}));
    // With no "ganxitype" key, both array fields stay a null Value rather than an empty array.
    EXPECT_TRUE(order->orderTestArray().is_null());
    EXPECT_TRUE(order->orderArray().is_null());
}

// Numbers keep their shortest text (12 gives "12", 0.25 gives "0.25") and booleans become "1" or
// "0". Null, an array and an object all leave the field absent.
TEST(OrderRecord, NullLeavesAbsentAndNumbersOrBooleansUnderTextKeysBecomeText) {
    auto order = TRVNOrder::orderWithDict(Value{{"distance", 3.5},
                                                {"price", 12},
                                                {"tip", 0.25},
                                                {"types", true},
                                                {"status", false},
                                                {"address", nullptr},
                                                {"name", Value::array({"a"})},
                                                {"phone", Value{{"n", 1}}}});
    EXPECT_EQ(fieldsOf(*order), allAbsentBut({{"orderDistance", "3.5"},
                                              {"orderPrice", "12"},
                                              {"orderTip", "0.25"},
                                              {"orderTypes", "1"},
                                              {"orderStatus", "0"},
                                              {"orderStrTotal", "0"}}));
    // Absent fields read as "" and 0 wherever a screen shows them.
    EXPECT_EQ(TRVNOrder::text(order->orderAddress()), "");
    // doubleValue of an absent field is 0, the same as for text with no digits.
    EXPECT_EQ(TRVNOrder::doubleValue(order->orderAddress()), 0);
}

// The nested array is kept whole as orderTestArray, not converted field by field.
TEST(OrderRecord, GarmentTypesAreKeptAsTheReplyGivesThem) {
    Value garments = Value::array({Value{{"types", Value::array({Value{{"num", "2"}}})}}});
    auto order = TRVNOrder::orderWithDict(Value{{"ganxitype", garments}});
    EXPECT_EQ(order->orderTestArray(), garments);
}

// A string, an array of dictionaries and a null reply each give a record with every field absent.
TEST(OrderRecord, AReplyThatIsNotADictionaryGivesAnEmptyRecord) {
    for (const Value& reply : {Value("77"), Value::array({Value{{"id", "1"}}}), Value()}) {
        // reply.dump() names the failing case.
        EXPECT_EQ(fieldsOf(*TRVNOrder::orderWithDict(reply)), allAbsentBut({})) << reply.dump();
    }
}

// Leading spaces are skipped and a sign is kept, so " -7x" gives -7. "12.75" gives 12 as an
// integer but 12.75 as a double, and absent or "" gives 0.
TEST(OrderRecord, NumbersAreReadFromTheLeadingDigits) {
    struct Case {
        TRVNOrder::Text text;
        long long integer;
        double decimal;
    };
    const Case cases[] = {{"5", 5, 5},          {"abc", 0, 0},        {" -7x", -7, -7}, {"03", 3, 3},
                          {"12.75", 12, 12.75}, {std::nullopt, 0, 0}, {"", 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(TRVNOrder::integerValue(c.text), c.integer) << c.text.value_or("(absent)");
        EXPECT_DOUBLE_EQ(TRVNOrder::doubleValue(c.text), c.decimal) << c.text.value_or("(absent)");
    }
}

// Of the 23 reply keys, encode writes 18 back under the server names; "eid", "field004" to
// "field006" and "ganxitype" are dropped.
TEST(OrderRecord, TheArchiveKeepsEighteenServerKeysAndReadsThemBack) {
    Value reply = {{"id", "1"},
                   {"eid", "2"},
                   {"mid", "3"},
                   {"types", "4"},
                   {"typename", "t"},
                   {"pid", "p"},
                   {"address", "a"},
                   {"phone", "ph"},
                   {"name", "n"},
                   {"price", "9"},
                   {"tip", "1"},
                   {"beizhu", "b"},
                   {"createtime", "100"},
                   {"status", "2"},
                   {"paytype", "3"},
                   {"distance", "4"},
                   {"field001", "f1"},
                   {"field002", "f2"},
                   {"field003", "f3"},
                   {"field004", "f4"},
                   {"field005", "f5"},
                   {"field006", "f6"},
                   {"ganxitype", Value::array()}};
    Value archive = TRVNOrder::orderWithDict(reply)->encode();
    Value expected = reply;
    for (const char* left : {"eid", "field004", "field005", "field006", "ganxitype"})
        expected.erase(left);
    EXPECT_EQ(archive, expected);
    // Decoding the archive must give the same fields as building directly from the reduced reply.
    EXPECT_EQ(fieldsOf(*TRVNOrder::initWithCoder(archive)), fieldsOf(*TRVNOrder::orderWithDict(expected)));
}

// The same detail can come from different fields by type: liveIn is field006 for types 5 and 6 but
// field003 for type 7. Type 2 has no applianceType field, and type 9, which is past the table,
// gives nothing.
TEST(ServiceTypes, EachDetailIsReadFromTheFieldItsServiceUses) {
    struct Case {
        const char* types;
        OrderDetail detail;
        TRVNOrder::Text expected;
    };
    const Case cases[] = {
        {"1", OrderDetail::bookedHours, "f2"},
        {"4", OrderDetail::faultDescription, "f3"},
        {"5", OrderDetail::liveIn, "f6"},
        {"6", OrderDetail::liveIn, "f6"},
        {"7", OrderDetail::liveIn, "f3"},
        {"7", OrderDetail::dueDate, "f2"},
        {"6", OrderDetail::babyInfo2, "f3"},
        {"2", OrderDetail::applianceType, std::nullopt},
        {"9", OrderDetail::interviewTime, std::nullopt},
        {"5", OrderDetail::none, std::nullopt},
    };
    for (const auto& c : cases) {
        auto order = TRVNOrder::orderWithDict(Value{{"types", c.types},
                                                    {"field001", "f1"},
                                                    {"field002", "f2"},
                                                    {"field003", "f3"},
                                                    {"field004", "f4"},
                                                    {"field005", "f5"},
                                                    {"field006", "f6"}});
        EXPECT_EQ(TRVNServiceType::detail(*order, c.detail), c.expected)
            << "type " << c.types << " detail " << static_cast<int>(c.detail);
    }
    // The table covers types 1 to 7, so 0 and 8 find nothing.
    EXPECT_EQ(TRVNServiceType::find(0), nullptr);
    EXPECT_EQ(TRVNServiceType::find(8), nullptr);
    ASSERT_NE(TRVNServiceType::find(7), nullptr);
    // An unknown type 0 still gets a layout, the one for type 7.
    EXPECT_EQ(TRVNServiceType::layoutOf(0).type, 7);
    EXPECT_EQ(TRVNServiceType::layoutOf(5).type, 5);
    EXPECT_TRUE(TRVNServiceType::carriesTip(4));
    EXPECT_FALSE(TRVNServiceType::carriesTip(5));
    EXPECT_TRUE(TRVNServiceType::isHiring(7));
    EXPECT_FALSE(TRVNServiceType::isHiring(8));
}
