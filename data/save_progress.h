#pragma once

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "engine/json_record.h"

namespace wrapple {

// What the player has earned and met beyond the first record: the best stars of each level by
// catalogue index (0 none yet, 1 to 3), and the kinds of hazard and goal already introduced
// (their kind names, as the first-meeting cards know them).
struct SaveProgress {
  static constexpr int kMostStars = 3;

  std::vector<int> stars;
  std::vector<std::string> seen;

  int StarsOf(int index) const {
    return index >= 0 && index < static_cast<int>(stars.size()) ? stars[index] : 0;
  }
  // Keeps the better of the stored result and `earned`; true when it improved.
  bool Earn(int index, int earned) {
    if (index < 0) return false;
    earned = std::clamp(earned, 0, kMostStars);
    if (index >= static_cast<int>(stars.size())) stars.resize(index + 1, 0);
    if (earned <= stars[index]) return false;
    stars[index] = earned;
    return true;
  }
  bool Seen(const std::string& kind) const {
    return std::find(seen.begin(), seen.end(), kind) != seen.end();
  }
  void See(const std::string& kind) {
    if (!Seen(kind)) seen.push_back(kind);
  }
};

template <>
struct RecordFields<SaveProgress> {
  static constexpr auto fields =
      std::make_tuple(Field("stars", &SaveProgress::stars), Field("seen", &SaveProgress::seen));
};

}  // namespace wrapple
