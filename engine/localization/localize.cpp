/*
 * Fills a Text with the translation of a term and keeps it current while enabled. OnEnable
 * subscribes OnLocalize to the manager's language changes and OnDisable ends that; OnLocalize also
 * records the language and term it showed, which OnEnable compares to decide whether to write
 * again.
 */
#include "engine/localization/localize.h"

#include "engine/engine.h"
#include "engine/localization/localization_manager.h"
#include "engine/ui/text.h"

namespace wrapple {

void Localize::SetTerm(const std::string& newTerm) {
  term = newTerm;
  OnLocalize();
}

void Localize::OnLocalize() {
  if (term.empty()) return;
  Text* label = gameObject().GetComponent<Text>();
  if (!label) {
    // Warned once per component, since every language change comes back here.
    if (!reportedNoText_)
      engine().logger().Write(LogLevel::Warning,
                              "'" + gameObject().name + "' has a term to translate but no text");
    reportedNoText_ = true;
    return;
  }
  auto& manager = engine().GetSystem<LocalizationManager>();
  label->text = manager.GetTranslation(term);
  shownLanguage_ = manager.CurrentLanguage();
  shownTerm_ = term;
}

void Localize::OnEnable() {
  auto& manager = engine().GetSystem<LocalizationManager>();
  Ref<Localize> self = MakeRef(this);
  // The listener holds a Ref, not `this`, and does nothing when that Ref gives null.
  listener_ = manager.AddListener([self] {
    if (Localize* l = self.get()) l->OnLocalize();
  });
  // What was shown still holds unless the language or the term moved on while switched off.
  if (shownLanguage_ != manager.CurrentLanguage() || shownTerm_ != term) OnLocalize();
}

void Localize::OnDisable() {
  engine().GetSystem<LocalizationManager>().RemoveListener(listener_);
  listener_ = 0;
}

}  // namespace wrapple
