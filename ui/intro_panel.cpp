#include "ui/intro_panel.h"

#include "ui/popup_templates.h"

namespace wrapple {

void RegisterIntroTemplates(Engine& engine) {
  for (const char* intro : {"IntroPanel_0", "IntroPanel_1", "IntroPanel_2"})
    RegisterPlainPopup<IntroPanel>(engine, intro, "intro");
}

}  // namespace wrapple
