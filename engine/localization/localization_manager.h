#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine_system.h"
#include "engine/localization/terms.h"

namespace wrapple {

class Engine;

// The interface's words in the player's language. The languages offered come from the
// configuration "Languages" ({"languages": [...], "disabled": [...], "default": "...",
// "locales": {"Spanish": "es", ...}}), the terms of each from i18n/<language> (a flat object,
// term to text), and the player's choice is staged in the store so that the game's next save
// keeps it. Until the player chooses, the language is the first offered one among the
// application's preferred locales, else the default.
class LocalizationManager : public EngineSystem {
 public:
  static constexpr const char* kStoreKey = "language";
  static constexpr const char* kFallbackLanguage = "English";

  explicit LocalizationManager(Engine& engine);

  // Offered and not disabled, in the configured order.
  const std::vector<std::string>& Languages() const { return languages_; }
  const std::string& CurrentLanguage() const { return current_; }

  // Whether `name` is offered. `ignoreRegion` also accepts a name that differs only in its
  // region: "English (United States)" and "English" match each other.
  bool HasLanguage(const std::string& name, bool ignoreRegion = true) const;
  // The offered name that `name` stands for, matched as HasLanguage does; empty when none.
  std::string FindLanguage(const std::string& name, bool ignoreRegion = true) const;
  // Makes the language current, remembers it and tells every listener. False (nothing
  // changes) when it is not offered.
  bool SetLanguage(const std::string& name);

  // The text of `term` in the current language, else in English, else the term itself.
  std::string GetTranslation(const std::string& term);

  // Called after every language change.
  using Listener = std::function<void()>;
  std::uint64_t AddListener(Listener listener);
  void RemoveListener(std::uint64_t id);

  // "Spanish (Mexico)" -> "Spanish".
  static std::string WithoutRegion(const std::string& name);
  // The offered language of the first locale ("es-ES", "pt_BR.UTF-8", "vi") whose language
  // code one of them has; empty when none has.
  std::string LanguageForLocales(const std::vector<std::string>& locales) const;

 private:
  void ReadConfiguration();
  const Terms& TermsOf(const std::string& language);

  Engine& engine_;
  std::vector<std::string> languages_;
  std::map<std::string, std::string> codes_;  // language code ("es") to offered language
  std::string current_;
  std::map<std::string, Terms> terms_;  // by language, read on first use
  std::set<std::pair<std::string, std::string>> reportedMissing_;
  std::vector<std::pair<std::uint64_t, Listener>> listeners_;
  std::uint64_t nextListener_ = 1;
};

}  // namespace wrapple
