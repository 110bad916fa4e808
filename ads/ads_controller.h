#pragma once

#include "engine/object.h"

namespace wrapple {

// The ad controller. Only the calls the start-up flow makes exist so far; with no ad service
// connected they do nothing.
class AdsController : public Component {
 public:
  static Ref<AdsController> instance;

  // Hides the medium rectangle.
  static void HideNativeAds();
};

}  // namespace wrapple
