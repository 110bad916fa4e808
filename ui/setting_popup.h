#pragma once

#include "ui/pop_up_properties.h"

namespace wrapple {

class Engine;

// The settings popup. Still a plain panel with a close control.
class SettingPopUp : public PopUpProperties {};

void RegisterSettingTemplate(Engine& engine);

}  // namespace wrapple
