#pragma once

#include "ui/intro_panel.h"
#include "ui/manager_level_mode1.h"
#include "ui/pop_up_properties.h"
#include "ui/rating_manager.h"
#include "ui/remove_ads_pop_up.h"
#include "ui/setting_popup.h"
#include "ui/shop_panel.h"

namespace wrapple {

// The cross-promotion list inside the result popup; not filled in yet.
class MoreGamePanel : public Component {
 public:
  void Open() {}
  void Close() {}
};
}  // namespace wrapple
