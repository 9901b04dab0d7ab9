/*
 * Holds the fixed data the render benchmarks draw: the six cards listed, each with a title, two
 * row names, two row contents and a ribbon label. resource() builds a path under the source tree's
 * resources folder.
 */
#include "bench/render/OrderScreen.h"

#include "platform/core/BuildInfo.h"

namespace orderscreen {

// A function-local static, built on the first call and returned by reference afterwards.
const std::array<Card, kCards>& cards() {
    static const std::array<Card, kCards> list = {{
        {"钟点工",
         {"预约时间:", "地       址:"},
         {"2026-12-14 09:30", "朝阳区望京街道阜通东大街6号院"},
         "小费:5.00元"},
        {"家电维修-空调",
         {"预约时间:", "地       址:"},
         {"2026-12-14 14:00", "海淀区中关村大街27号"},
         "小费:10.00元"},
        {"月嫂", {"预产时间:", "服务地址:"}, {"2027-01-20", "西城区金融街15号"}, "住家"},
        {"育儿嫂", {"宝宝信息", "服务地址:"}, {"男,8个月", "东城区东直门南大街3号"}, "不住家"},
        {"保洁", {"房屋面积:", "地       址:"}, {"120平米", "丰台区南三环西路16号"}, "小费:2.50元"},
        {"干洗", {"预约时间:", "取衣地址:"}, {"2026-12-15 10:00", "石景山区鲁谷路74号"}, "加急"},
    }};
    return list;
}

std::string resource(const std::string& name) {
    return std::string(PELORIN_SOURCE_DIR) + "/resources/" + name;
}

} // namespace orderscreen
