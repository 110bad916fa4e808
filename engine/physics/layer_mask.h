#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace wrapple {

// The project's 32 object layers by name, and bit masks over them for ray casts.
class LayerMask {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;
  static constexpr int kRope = 8;      // the arm's pieces, which its own sweep leaves out
  static constexpr int kLaser = 9;     // a blinking laser's first and switched-off phases
  static constexpr int kLaserOn = 10;  // a blinking laser switched back on

  // The layer's number, or -1 when no layer has this name.
  static int NameToLayer(std::string_view name);
  // The layer's name; empty for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  // Mask of the named layers; names of no layer add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
  static constexpr int Bit(int layer) {
    return layer >= 0 && layer < kLayerCount ? static_cast<int>(1u << layer) : 0;
  }
  static constexpr bool Contains(int mask, int layer) { return (mask & Bit(layer)) != 0; }
};

}  // namespace wrapple
