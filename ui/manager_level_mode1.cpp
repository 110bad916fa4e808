#include "ui/manager_level_mode1.h"

#include "ui/popup_templates.h"

namespace wrapple {

void RegisterSelectLevelTemplate(Engine& engine) {
  RegisterPlainPopup<ManagerLevelMode1>(engine, "SelectLevel_0", "selectlevel");
}

}  // namespace wrapple
