#pragma once

#include "ui/pop_up_properties.h"

namespace wrapple {

// The no-internet warning.
class WarningInterNetPanel : public PopUpProperties {
 public:
  void CloseMe() override;
};

}  // namespace wrapple
