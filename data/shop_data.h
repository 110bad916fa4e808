#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "engine/json_record.h"

namespace wrapple {

// How a hand skin becomes usable: VIDEO items need one rewarded video, others are free.
enum TYPESHOP { VIDEO = 0, FREE = 1 };

// The hand-skin catalogue, authored in content/config/ShopData.json.
struct ShopData {
  struct info {
    int typeShop = VIDEO;
    int countVideo = 1;
    std::string sp;  // the skin's sprite
  };
  std::vector<info> shopInfo;
};

template <>
struct RecordFields<ShopData::info> {
  static constexpr auto fields = std::make_tuple(Field("typeShop", &ShopData::info::typeShop),
                                                 Field("countVideo", &ShopData::info::countVideo),
                                                 Field("sp", &ShopData::info::sp));
};

template <>
struct RecordFields<ShopData> {
  static constexpr auto fields = std::make_tuple(Field("shopInfo", &ShopData::shopInfo));
};

}  // namespace wrapple
