#include "ui/setting_popup.h"

#include "ui/popup_templates.h"

namespace wrapple {

void RegisterSettingTemplate(Engine& engine) {
  RegisterPlainPopup<SettingPopUp>(engine, "SettingPopUp_0", "settings");
}

}  // namespace wrapple
