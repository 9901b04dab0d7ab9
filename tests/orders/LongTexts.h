#pragma once

#include "platform/testing/ShownText.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>

// Texts as long as the platform's server really sends them, and what a screen must do with them:
// show a text whole, or cut what it shows with "…" so the worker sees that more is there.
namespace longText {

// The first `count` characters of `piece` repeated.
inline std::string characters(const std::string& piece, int count) {
    std::string made;
    for (std::size_t i = 0;; i = (i + 1) % piece.size()) {
        // A character begins at each byte that does not continue one.
        if ((static_cast<unsigned char>(piece[i]) & 0xC0) != 0x80 && count-- == 0)
            return made;
        made += piece[i];
    }
}

inline const std::string name = "欧阳诸葛司马上官慕容东方南宫皇甫令狐长孙"; // 20 characters
// A joined emoji (woman, zero-width joiner, girl), a face, and CJK characters outside the common set.
inline const std::string emojiName = "王👩‍👧😀芳";
inline const std::string rareName = "龘靐䶮𠮷";
// What draws those names rather than boxes: fonts that scripts/deps installs, not the system's.
inline const char* const fontsNeeded =
    "the names need fonts-noto-cjk and fonts-noto-color-emoji, which scripts/deps installs";
inline const std::string phone = "13800001111";
inline const std::string address =
    characters("浙江省杭州市西湖区文三路100号华星科技大厦二十三层二三零一室东侧，", 120);
inline const std::string service = characters("高端家政保洁深度清洗服务套餐（含油烟机）", 30);
inline const std::string field30 = characters("双开门冰箱和滚筒洗衣机以及壁挂式空调", 30);
inline const std::string field60 = characters("压缩机启动后有异响，制冷效果差，冷藏室结霜严重；", 60);
inline const std::string liveIn = "住家（每周休息一天，节假日另计）";
inline const std::string orderNumber = "P2015072300012345678901234567"; // 29 characters
inline const std::string remark =
    characters("请师傅带好鞋套和工具，\n到小区门口先打电话，\n家里有老人和小孩，请轻声。\n", 500);

inline bool endsWithEllipsis(const std::string& text) {
    const std::string ellipsis = "…";
    return text.size() >= ellipsis.size() &&
           text.compare(text.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0;
}

// Each label under `root` that is not hidden, with what it paints.
inline void forEachShownLabel(platform::View& root,
                              const std::function<void(const platform::Label&, const std::string&)>& check) {
    for (const auto& label : root.findAll<platform::Label>()) {
        bool hidden = false;
        for (const platform::View* v = label.get(); v && !hidden; v = v->superview().get()) {
            hidden = v->isHidden() || v->alpha() < 0.01;
            if (v == &root)
                break;
        }
        if (!hidden && !label->text().empty())
            check(*label, platform::testing::shownText(*label));
    }
}

// Every label under `root` shows its text whole or ends what it shows with "…"; those holding one
// of `whole` (numbers, amounts, tips) show it whole.
inline void expectWholeOrCut(platform::View& root, const std::set<std::string>& whole = {}) {
    forEachShownLabel(root, [&](const platform::Label& label, const std::string& shown) {
        if (whole.count(label.text()))
            EXPECT_EQ(shown, label.text()) << "shows whole";
        else
            EXPECT_TRUE(shown == label.text() || endsWithEllipsis(shown))
                << "\"" << label.text() << "\" in " << label.bounds().width() << " x "
                << label.bounds().height() << " shows \"" << shown << "\"";
    });
}

} // namespace longText
