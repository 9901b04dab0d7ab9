#pragma once

#include "orders/TRVNGrabView.h"
#include "platform/ui/TextMeasure.h"

#include <gtest/gtest.h>
#include <string>

// A long address on the three screens: its row's width and the height of its lines when
// the address has the whole row past the name.
struct AddressRowCase {
    platform::Size screen;
    double rowWidth;
    double height;
};
inline const std::string longAddress = "北京市朝阳区示例路1号院3号楼3单元201室";
inline const AddressRowCase addressRowCases[] = {
    {{320, 568}, 280, 38}, {{375, 667}, 335, 45}, {{414, 736}, 374, 49}};

// The address row of a card shows its blank remark and the address across the whole row.
inline void expectAddressAcrossRow(const TRVNGrabView& row, const AddressRowCase& c) {
    ASSERT_TRUE(row.labelRemarks->text().empty());
    const auto& content = *row.labelContent;
    EXPECT_DOUBLE_EQ(row.frame().width(), c.rowWidth);
    EXPECT_DOUBLE_EQ(content.frame().maxX(), c.rowWidth) << "the content reaches the row's right margin";
    EXPECT_DOUBLE_EQ(row.frame().height(), c.height);
    EXPECT_DOUBLE_EQ(content.frame().height(), c.height);
    EXPECT_TRUE(platform::TextMeasure::fits(longAddress, content.textStyle(), content.bounds().size));
}
