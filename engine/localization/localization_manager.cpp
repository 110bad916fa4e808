/*
 * Chooses the language in use and turns terms into text in that language. Construction reads the
 * offered languages first, then takes the remembered one, else one matching the device's locales,
 * else the configured default. Texts are loaded per language on first lookup and kept. A change of
 * language is stored before the listeners are told, and a lookup that finds nothing falls back to
 * kFallbackLanguage and finally to the term itself.
 */
#include "engine/localization/localization_manager.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/check.h"
#include "engine/engine.h"
#include "engine/localization/terms.h"

namespace wrapple {

namespace {

std::string Trimmed(const std::string& s) {
  auto first = s.find_first_not_of(" \t");
  // A blank string has no first character to keep, and substr would throw if given npos as its
  // start.
  if (first == std::string::npos) return "";
  auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// The configured names, each a string; anything else is reported and skipped.
std::vector<std::string> NameList(Logger& log, const nlohmann::json& values, const char* member) {
  std::vector<std::string> out;
  auto it = values.find(member);
  // A missing member is a plain empty list and is not reported, unlike one of the wrong type.
  if (it == values.end()) return out;
  if (!it->is_array()) {
    log.Write(LogLevel::Error, std::string("Languages.") + member + " is not a list of names");
    return out;
  }
  for (const auto& entry : *it) {
    if (entry.is_string() && !Trimmed(entry.get<std::string>()).empty())
      out.push_back(Trimmed(entry.get<std::string>()));
    else
      log.Write(LogLevel::Error, std::string("Languages.") + member + " has an entry " +
                                     entry.dump() + " that is not a language name; skipped");
  }
  return out;
}

// "es-ES", "es_ES.UTF-8", "ES" -> "es": the language part of a locale, in lower case.
std::string LocaleLanguageCode(const std::string& locale) {
  // Without a separator find_first_of gives npos, so the whole locale is taken.
  std::string code = Trimmed(locale.substr(0, locale.find_first_of("-_.@")));
  std::transform(code.begin(), code.end(), code.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return code;
}

}  // namespace

// ReadConfiguration must run first: it leaves languages_ with at least one name, which makes
// languages_[0] valid below. The language chosen here is not written to the store, so until
// SetLanguage is called the choice is made again at each construction.
LocalizationManager::LocalizationManager(Engine& engine) : engine_(engine) {
  ReadConfiguration();
  std::string fallback = kFallbackLanguage;
  Config::Read(engine_.config().Get("Languages"), "Languages", "default", fallback);
  if (!HasLanguage(fallback)) fallback = languages_[0];
  const std::string stored = engine_.store().GetString(kStoreKey);
  current_ = FindLanguage(stored);
  if (current_.empty()) {
    current_ = LanguageForLocales(engine_.application().preferredLocales);
    if (current_.empty()) current_ = FindLanguage(fallback);
    // An empty stored value means nothing was remembered, so there is nothing to warn about.
    if (!stored.empty())
      engine_.logger().Write(LogLevel::Warning, "The remembered language '" + stored +
                                                    "' is not offered; using " + current_);
  }
}

void LocalizationManager::ReadConfiguration() {
  const nlohmann::json& values = engine_.config().Get("Languages");
  std::vector<std::string> offered = NameList(engine_.logger(), values, "languages");
  std::vector<std::string> disabled = NameList(engine_.logger(), values, "disabled");
  // Names are compared exactly, region included, and keep their configured order. Offering A, B, A
  // with B disabled leaves just A.
  for (const std::string& name : offered)
    if (std::find(disabled.begin(), disabled.end(), name) == disabled.end() &&
        std::find(languages_.begin(), languages_.end(), name) == languages_.end())
      languages_.push_back(name);
  // Also reached when every configured name is disabled.
  if (languages_.empty()) {
    engine_.logger().Write(
        LogLevel::Warning,
        std::string("No languages are configured; offering ") + kFallbackLanguage + " only");
    languages_.push_back(kFallbackLanguage);
  }
  if (auto codes = values.find("locales"); codes != values.end()) {
    if (!codes->is_object()) {
      engine_.logger().Write(LogLevel::Error,
                             "Languages.locales is not an object of language to code; unused");
      return;
    }
    for (auto& [language, code] : codes->items()) {
      if (!code.is_string() || code.get<std::string>().empty()) {
        engine_.logger().Write(LogLevel::Error, "Languages.locales has no code for " + language +
                                                    " (" + code.dump() + "); skipped");
        continue;
      }
      // Only offered languages get a code, so a locale cannot select a disabled one. Codes are cut
      // to their language part: "es-ES" and "es-MX" both become "es", and emplace does not replace
      // the entry already there.
      if (std::string offered = FindLanguage(language); !offered.empty())
        codes_.emplace(LocaleLanguageCode(code.get<std::string>()), offered);
    }
  }
}

// The order of `locales` decides: with {"fr-CA", "es-MX"} and a code for "es" only, the first
// finds nothing and the second gives the language.
std::string LocalizationManager::LanguageForLocales(const std::vector<std::string>& locales) const {
  for (const std::string& locale : locales)
    if (auto it = codes_.find(LocaleLanguageCode(locale)); it != codes_.end()) return it->second;
  return "";
}

// "Spanish (Mexico)" gives "Spanish"; a name without a parenthesis is only trimmed.
std::string LocalizationManager::WithoutRegion(const std::string& name) {
  return Trimmed(name.substr(0, name.find('(')));
}

// Returns the name as spelled in languages_, or "" if there is no match. The whole list is
// searched for an exact name before regions are ignored, so with "Spanish (Spain)" and "Spanish
// (Mexico)" offered, the latter finds itself, while "Spanish (Peru)" gets "Spanish (Spain)", the
// first with that base.
std::string LocalizationManager::FindLanguage(const std::string& name, bool ignoreRegion) const {
  const std::string wanted = Trimmed(name);
  if (wanted.empty()) return "";
  for (const std::string& l : languages_)
    if (l == wanted) return l;
  if (!ignoreRegion) return "";
  const std::string base = WithoutRegion(wanted);
  for (const std::string& l : languages_)
    if (WithoutRegion(l) == base) return l;
  return "";
}

bool LocalizationManager::HasLanguage(const std::string& name, bool ignoreRegion) const {
  return !FindLanguage(name, ignoreRegion).empty();
}

bool LocalizationManager::SetLanguage(const std::string& name) {
  std::string found = FindLanguage(name);
  if (found.empty()) {
    engine_.logger().Write(LogLevel::Warning,
                           "The language '" + name + "' is not offered; it stays " + current_);
    return false;
  }
  // Set before the listeners run, so a translation they ask for is already in the new language.
  // Choosing the current language again still stores it and calls them.
  current_ = found;
  engine_.store().SetString(kStoreKey, current_);
  // Listeners may come and go while they are told.
  std::vector<std::uint64_t> ids;
  for (auto& [id, listener] : listeners_) ids.push_back(id);
  // Each id is looked up again because an earlier listener may have removed it; one added during
  // the loop is not called.
  for (std::uint64_t id : ids) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [id](const auto& entry) { return entry.first == id; });
    if (it == listeners_.end()) continue;
    // Called through a copy, since a listener that removes itself would otherwise destroy the
    // function while it runs.
    Listener call = it->second;
    call();
  }
  return true;
}

const Terms& LocalizationManager::TermsOf(const std::string& language) {
  if (auto it = terms_.find(language); it != terms_.end()) return it->second;
  // The entry exists before the load, so a language without texts is found empty next time and is
  // not loaded again.
  Terms& terms = terms_[language];
  auto text = engine_.resources().LoadText("i18n/" + language);
  WRAPPLE_BAD_DATA_IF(
      !text, Error,
      "There are no texts for " + language + " (i18n/" + language + ".json is missing)", terms);
  std::vector<std::string> problems;
  terms = ReadTerms(*text, language, problems);
  for (const std::string& line : problems) engine_.logger().Write(LogLevel::Error, line);
  return terms;
}

std::string LocalizationManager::GetTranslation(const std::string& term) {
  if (term.empty()) return "";
  const Terms& own = TermsOf(current_);
  if (auto it = own.find(term); it != own.end()) return it->second;
  // The set holds pairs of language and term, and emplace succeeds only for a new pair. A term
  // looked up again and again is logged once per language.
  if (reportedMissing_.emplace(current_, term).second)
    engine_.logger().Write(LogLevel::Warning, "The term '" + term + "' has no text in " + current_);
  // This is the built-in fallback, not the configured default, and it need not be among the
  // offered languages.
  if (current_ != kFallbackLanguage) {
    const Terms& fallback = TermsOf(kFallbackLanguage);
    if (auto it = fallback.find(term); it != fallback.end()) return it->second;
  }
  return term;
}

std::uint64_t LocalizationManager::AddListener(Listener listener) {
  std::uint64_t id = nextListener_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

// An unknown id removes nothing, and a listener may call this while SetLanguage is telling the
// others.
void LocalizationManager::RemoveListener(std::uint64_t id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace wrapple
