#pragma once

#include "ui/pop_up_properties.h"

namespace wrapple {

class Engine;

// The level grid. Still a plain panel with a close control.
class ManagerLevelMode1 : public PopUpProperties {};

void RegisterSelectLevelTemplate(Engine& engine);

}  // namespace wrapple
