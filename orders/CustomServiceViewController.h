#pragma once

#include "platform/core/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

// The garment picker of a dry-cleaning order: the city's price list in categories that open
// and close, counts up and down, and "完成", which keeps the selection for the order and hands
// the amount back. The selection lives in an archive file that names its order, so one order's
// garments never come back for another.
class CustomServiceViewController : public platform::ViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate {
public:
    using SelectBlock = std::function<void(const platform::Value& result)>;

    static constexpr const char* cellIdentifier = "CustomServiceViewController";
    static constexpr const char* nothingChosenMessage = "你没有选择衣物";
    // "完成" when the selection cannot be stored on the phone.
    static constexpr const char* notSavedMessage = "衣物保存失败，请检查手机存储空间";
    static constexpr int backTag = 10;
    static constexpr int doneTag = 11;
    static constexpr int headerButtonTag = 10;
    static constexpr int nameTag = 20;
    static constexpr int priceTag = 21;
    static constexpr int countTag = 100;
    static constexpr int minusTag = 200;
    static constexpr int plusTag = 201;
    static constexpr int tableTag = 250001;
    static constexpr double rowHeight = 40;
    static constexpr double categoryHeaderHeight = 60;

    // {"total": the amount as "%.2f", "array": the summary}, on "完成".
    SelectBlock selectBlock;
    std::string strType;
    // The order the selection belongs to; set before the push.
    std::string strOrderId;

    void viewDidLoad() override;
    void btnClick(platform::Button& sender);
    void btnAction(platform::Button& sender);
    void clickJiaOrJian(platform::Button& sender);
    void loadData();
    void dataCombination(const platform::Value& reply);
    // The garments counted, as "%ld": only positive counts add up.
    static std::string total(const platform::Value& garments, long section);
    void calMoney();

    // The summary header's height for `entries` categories with a count.
    static double summaryHeight(std::size_t entries);
    // The saved selection of the order ({"array1", "array2"}); null when the archive holds
    // nothing or another order's.
    static platform::Value readSelection(const std::string& orderId);
    static void clearSelection();
    // The garments with a count of at least 1 in the order's saved selection, as
    // [{"typeid", "num"}], in the price list's order.
    static platform::Value chosenGarments(const std::string& orderId);

    const platform::Value& mutableArrayData() const { return mutableArrayData_; }
    const platform::Value& mutableArrayDetail() const { return mutableArrayDetail_; }
    double totalPrice() const { return totalPrice_; }
    const std::shared_ptr<platform::TableView>& tableViewClothers() const { return tableViewClothers_; }

    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                   platform::IndexPath indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath) override { return rowHeight; }
    double heightForHeaderInSection(platform::TableView&, int section) override;
    double heightForFooterInSection(platform::TableView&, int) override { return 0.001; }
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;

private:
    // The bar's bottom edge.
    double buildNavigationBar();
    std::shared_ptr<platform::View> summaryHeader();
    std::shared_ptr<platform::View> categoryHeader(int section);
    std::shared_ptr<platform::TableViewCell> makeGarmentCell();
    void fillGarmentCell(platform::TableViewCell& cell, platform::IndexPath indexPath);
    platform::Value* category(long section);
    void rebuildSummary();
    void finish();

    platform::Value mutableArrayData_ = platform::Value::array();
    platform::Value mutableArrayDetail_ = platform::Value::array();
    double totalPrice_ = 0;
    std::shared_ptr<platform::TableView> tableViewClothers_;
};
