/*
 * Walks a worker through the sandbox's actions as the app calls them: logging in, switching duty,
 * paging and filtering order lists, quoting and taking payment, pricing dry-cleaning orders from
 * the garment list, and changing the password. Each check reads the state back through the same
 * actions, mostly via the fixture's call, orders and ownOrder helpers. The expected values depend
 * on the seeded orders and workers.
 */
#include "SandboxTest.h"

#include <set>

using platform::Value;

// Logins, payments and password changes below send the password as this digest.
TEST(SandboxDigest, IsTheStandardMd5InLowerCaseHex) {
    EXPECT_EQ(sandbox::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(sandbox::md5Hex("pelorin123"), "dd641768f71dddb49dfd4590ceee4a46");
}

TEST_F(SandboxTest, LoginAnswersTheWorkerRecordTheAppReads) {
    const Value reply =
        call(api::workerLogin, {{"account", kDemoAccount}, {"password", sandbox::md5Hex(kDemoPassword)}});
    ASSERT_EQ(reply["status"], 0);
    // Every field the app reads comes back as text, even id and isopen, and the password never
    // comes back.
    for (const char* key :
         {"account", "id", "shopid", "sex", "picurl", "phone", "name", "jianjie", "city", "eid", "isopen"}) {
        EXPECT_TRUE(reply["worker"][key].is_string()) << key;
    }
    EXPECT_EQ(reply["worker"]["id"], kDemoId);
    EXPECT_FALSE(reply["worker"].contains("password"));
}

TEST_F(SandboxTest, DutyStateFollowsTheSwitch) {
    // Switching off and then on again leaves the worker open, as it started.
    for (const char* open : {"0", "1"}) {
        ASSERT_EQ(call(api::setWorkOpen, {{"workerid", kDemoId}, {"isopen", open}})["status"], 0);
        EXPECT_EQ(call(api::getWorkOpen, {{"workerid", kDemoId}})["worker"]["isopen"], open);
    }
}

TEST_F(SandboxTest, ListsComeInPagesOfTenAndFilterByStatus) {
    const Value first = orders(kDemoId, kDemoPassword, "0", "0")["volist"];
    const Value second = orders(kDemoId, kDemoPassword, "0", "1")["volist"];
    // Ten orders make a full first page, the second page holds the rest, and a far page is empty
    // rather than an error.
    ASSERT_EQ(first.size(), 10u);
    ASSERT_GE(second.size(), 1u);
    EXPECT_TRUE(orders(kDemoId, kDemoPassword, "0", "9")["volist"].empty());
    // Newest first across pages: the last order on page 0 is no older than the first on page 1.
    EXPECT_GE(std::stoll(first.back()["createtime"].get<std::string>()),
              std::stoll(second.front()["createtime"].get<std::string>()));
    std::set<std::string> types;
    for (const Value* page : {&first, &second}) {
        for (const Value& order : *page) {
            EXPECT_EQ(order["status"], "0");
            types.insert(order["types"].get<std::string>());
            for (const char* key : {"id", "types", "typename", "pid", "address", "phone", "name", "price",
                                    "tip", "beizhu", "createtime", "paytype", "distance", "field001"}) {
                EXPECT_TRUE(order[key].is_string()) << key;
            }
        }
    }
    // The open orders on the first two pages cover seven order types.
    EXPECT_EQ(types.size(), 7u);
    for (const char* status : {"1", "2", "3", "4"}) {
        // The fifth argument filters the worker's own list (list "1") by status, and every status
        // 1 to 4 has at least one seeded order.
        const Value mine = orders(kDemoId, kDemoPassword, "1", "0", status)["volist"];
        EXPECT_FALSE(mine.empty()) << status;
        for (const Value& order : mine) {
            EXPECT_EQ(order["status"], status);
        }
    }
}

TEST_F(SandboxTest, QuoteAddsTheTipAndAwaitsPaymentThenCashCompletes) {
    ASSERT_EQ(
        call(api::setOrderPrice, {{"workerid", kDemoId}, {"orderid", "5017"}, {"price", "120.5"}})["status"],
        0);
    Value order = ownOrder("5017");
    EXPECT_EQ(order["status"], "2");
    // The quote plus the order's tip, with two decimals: 120.5 + 10 = 130.50.
    EXPECT_EQ(order["price"], "130.50"); // tip 10
    // Once the order has been quoted and awaits payment, a second quote is refused.
    EXPECT_NE(
        call(api::setOrderPrice, {{"workerid", kDemoId}, {"orderid", "5017"}, {"price", "99"}})["status"], 0);
    const Fields pay = {
        {"workerid", kDemoId}, {"password", sandbox::md5Hex(kDemoPassword)}, {"orderid", "5017"}};
    ASSERT_EQ(call(api::setOrderIsPay, pay)["status"], 0);
    EXPECT_EQ(ownOrder("5017")["status"], "3");
    // Paying a second time is refused once the order is complete.
    EXPECT_NE(call(api::setOrderIsPay, pay)["status"], 0);
}

TEST_F(SandboxTest, GarmentsPriceADryCleaningOrderAndTravelWithIt) {
    const Value categories = call(api::getGanxiType, {{"city", "北京市"}})["volist"];
    ASSERT_FALSE(categories.empty());
    for (const Value& category : categories) {
        EXPECT_TRUE(category["typename"].is_string());
        EXPECT_TRUE(category["picurl"].is_string());
        for (const Value& garment : category["detail"]) {
            // Garments are listed with a count of "0", which the order form fills in.
            EXPECT_EQ(garment["num"], "0");
            EXPECT_TRUE(garment["id"].is_string() && garment["price"].is_string() &&
                        garment["typename"].is_string());
        }
    }
    const Fields send = {{"workerid", kDemoId},
                         {"typelist", R"([{"typeid":"101","num":"2"},{"typeid":"133","num":"1"}])"},
                         {"orderid", "5015"},
                         {"yifubeizhu", ""}};
    ASSERT_EQ(call(api::setOrderPrice2, send)["status"], 0);
    const Value order = ownOrder("5015");
    EXPECT_EQ(order["status"], "2");
    EXPECT_EQ(order["price"], "41.50"); // 2 × 12.00 + 12.50 + tip 5
    // Garments 101 and 133 come from two categories, so the order carries two groups, and the
    // first group holds garment 101 with its count of 2.
    ASSERT_EQ(order["ganxitype"].size(), 2u);
    EXPECT_EQ(order["ganxitype"][0]["types"][0]["num"], "2");
}

TEST_F(SandboxTest, AnOrdersGarmentsFollowThePriceListsCategoryOrder) {
    // Coats (third in the list) are sent before trousers (second); their names sort the other way.
    const Fields send = {{"workerid", kDemoId},
                         {"typelist", R"([{"typeid":"121","num":"1"},{"typeid":"111","num":"3"},)"
                                      R"({"typeid":"122","num":"2"}])"},
                         {"orderid", "5015"},
                         {"yifubeizhu", ""}};
    ASSERT_EQ(call(kLive + "setorderprice2", send)["status"], 0);
    const Value order = ownOrder("5015");
    ASSERT_EQ(order["ganxitype"].size(), 2u);
    EXPECT_EQ(order["ganxitype"][0]["typename"], "裤装类");
    EXPECT_EQ(order["ganxitype"][1]["typename"], "外套类");
    // Within a category, garments keep the order in which they were sent, 121 before 122.
    EXPECT_EQ(order["ganxitype"][1]["types"],
              (Value{{{"typename", "西装"}, {"num", "1"}}, {{"typename", "大衣"}, {"num", "2"}}}));
}

TEST_F(SandboxTest, ChangedPasswordLogsInAndTheOldOneNoLonger) {
    // The change form carries the digests in upper case while the logins send lower case, so the
    // new password has to match across case.
    const Fields change = {{"workerid", kOtherId},
                           {"oldpassword", upper(sandbox::md5Hex(kOtherPassword))},
                           {"password", upper(sandbox::md5Hex("fresh2026"))}};
    ASSERT_EQ(call(api::setWorkerPwd, change)["status"], 0);
    EXPECT_EQ(call(api::workerLogin,
                   {{"account", kOtherAccount}, {"password", sandbox::md5Hex("fresh2026")}})["status"],
              0);
    EXPECT_NE(call(api::workerLogin,
                   {{"account", kOtherAccount}, {"password", sandbox::md5Hex(kOtherPassword)}})["status"],
              0);
}
