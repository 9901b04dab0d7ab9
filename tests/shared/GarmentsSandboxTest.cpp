#include "SandboxFixture.h"
#include "common/TRVNNames.h"
#include "common/TRVNTool.h"
#include "orders/CustomServiceViewController.h"
#include "platform/ui/NavigationController.h"

namespace {

using platform::Value;

// The garment picker against the stand-in server, as the demo worker of Beijing.
class GarmentsAgainstSandbox : public SandboxFixture {
protected:
    void SetUp() override {
        SandboxFixture::SetUp();
        TRVNTool::setSomeObject(Value{{"status", 0}, {"worker", {{"id", "1001"}, {"city", "北京市"}}}},
                                defaultsKey::loginInformation);
        TRVNUserData::sharedUserData().setData();
        navigation = platform::NavigationController::make(std::make_shared<platform::ViewController>());
        sim->show(navigation);
    }
    void TearDown() override {
        picker.reset();
        navigation.reset();
        SandboxFixture::TearDown();
    }
    void tapInTable(const std::shared_ptr<platform::View>& container, int tag) {
        ASSERT_NE(container, nullptr);
        ASSERT_TRUE(sim->tap(container->viewWithTag(tag)));
    }

    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<CustomServiceViewController> picker = std::make_shared<CustomServiceViewController>();
};

TEST_F(GarmentsAgainstSandbox, theCitysPriceListIsCountedIntoAnAmount) {
    Value result;
    picker->strOrderId = "5015";
    picker->selectBlock = [&](const Value& chosen) { result = chosen; };
    navigation->pushViewController(picker, false);
    auto& table = *picker->tableViewClothers();
    // Until the reply is in and the table has laid out its headers.
    ASSERT_TRUE(
        platform::RunLoop::main().runUntil([&] { return table.headerViewForSection(1) != nullptr; }, 10));
    // Beijing's four categories after the summary: tops, trousers, coats, bedding.
    ASSERT_EQ(table.numberOfSections(), 5);

    tapInTable(table.headerViewForSection(1), CustomServiceViewController::headerButtonTag);
    tapInTable(table.headerViewForSection(4), CustomServiceViewController::headerButtonTag);
    for (int i = 0; i < 2; ++i) {
        tapInTable(table.cellForRowAtIndexPath({1, 0}), CustomServiceViewController::plusTag); // shirt, 12.00
    }
    tapInTable(table.cellForRowAtIndexPath({4, 2}), CustomServiceViewController::plusTag); // curtain, 12.50
    ASSERT_TRUE(sim->tap(CustomServiceViewController::doneTag));

    EXPECT_EQ(
        result,
        (Value{{"total", "36.50"},
               {"array", {{{"type", "上衣类"}, {"total", "2"}}, {{"type", "家纺类"}, {"total", "1"}}}}}));
    EXPECT_EQ(CustomServiceViewController::chosenGarments("5015"),
              (Value{{{"typeid", "101"}, {"num", "2"}}, {{"typeid", "133"}, {"num", "1"}}}));
}

} // namespace
