#include "engine/physics/layer_mask.h"

#include <array>

namespace wrapple {

namespace {

// The layer table is project setup, like the tag list; the game's levels refer to these
// names and numbers.
constexpr std::array<std::string_view, LayerMask::kLayerCount> kNames = [] {
  std::array<std::string_view, LayerMask::kLayerCount> names{};
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[4] = "Water";
  names[5] = "UI";
  names[LayerMask::kRope] = "Rope";
  names[LayerMask::kLaser] = "Laser";
  names[LayerMask::kLaserOn] = "LaserOn";
  return names;
}();

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (kNames[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return std::string(kNames[layer]);
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view name : names) mask |= Bit(NameToLayer(name));
  return mask;
}

}  // namespace wrapple
