#include "data/create_level.h"

#include "engine/json_input.h"

namespace wrapple {

bool IsEmptyCatalogueText(const std::string& text) {
  return text.empty() || text == "\"\"" || text == "[]";
}

std::optional<CreateLevel> ReadCatalogueText(std::string_view text, std::string& error,
                                             nlohmann::json* parsed) {
  JsonInputLimits limits;
  limits.maxBytes = kMaxCatalogueBytes;
  auto value = ParseJsonInput(text, limits, error);
  if (!value) {
    error = "it is " + error;
    return std::nullopt;
  }
  // The parsed value is kept for the caller whether or not it reads as a catalogue.
  nlohmann::json local;
  nlohmann::json& doc = parsed ? *parsed : local;
  doc = std::move(*value);
  // Counted before the entries are read, so a huge list is not copied first.
  const auto info = doc.is_object() ? doc.find("info") : doc.end();
  if (doc.is_object() && info != doc.end() && info->is_array() &&
      info->size() > kMaxCatalogueLevels) {
    error = "it lists " + std::to_string(info->size()) + " levels, more than " +
            std::to_string(kMaxCatalogueLevels);
    return std::nullopt;
  }
  CreateLevel catalogue;
  if (!FromJson(doc, catalogue, error)) return std::nullopt;
  if (catalogue.info.empty()) {
    error = "it lists no levels";
    return std::nullopt;
  }
  if (catalogue.version.size() > kMaxCatalogueVersionBytes) {
    error = "its version is longer than " + std::to_string(kMaxCatalogueVersionBytes) + " bytes";
    return std::nullopt;
  }
  return catalogue;
}

}  // namespace wrapple
