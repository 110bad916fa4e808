/*
 * Turns one language's JSON text into a term map, collecting a line in `problems` for what it
 * cannot use.
 */
#include "engine/localization/terms.h"

#include "engine/json_input.h"

namespace wrapple {

Terms ReadTerms(std::string_view text, const std::string& language,
                std::vector<std::string>& problems) {
  Terms terms;
  std::string error;
  auto parsed = ParseJsonInput(text, {}, error);
  if (!parsed || !parsed->is_object()) {
    // `error` is quoted only when parsing failed; well-formed JSON of another kind, such as an
    // array, has no parser message to add.
    problems.push_back("The texts for " + language +
                       " are not a JSON object of terms; none are used" +
                       (parsed ? std::string() : " (" + error + ")"));
    return terms;
  }
  for (auto& [term, value] : parsed->items()) {
    if (value.is_string())
      terms.emplace(term, value.get<std::string>());
    else
      problems.push_back("The text of '" + term + "' for " + language +
                         " is not a string; skipped");
  }
  return terms;
}

}  // namespace wrapple
