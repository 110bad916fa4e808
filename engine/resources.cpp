/*
 * Finds content files under the configured roots, reads them as text, and builds objects from
 * registered templates. Text loading goes through the file search, so it shares its path rules.
 * Parsed results sit in a separate cache that is checked against the source text.
 */
#include "engine/resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace wrapple {

std::optional<std::string> Resources::FindFile(const std::string& path,
                                               const std::vector<std::string>& endings) const {
  // Content paths are relative and never climb out of the content folders.
  std::filesystem::path rel(path);
  if (rel.is_absolute()) return std::nullopt;
  // Whole path components are compared, so "a/../b" is refused while "a..b" passes.
  for (auto& part : rel)
    if (part == "..") return std::nullopt;
  // Roots form the outer loop: a .txt in the first root beats a .json in the second.
  for (const auto& root : roots_) {
    for (const auto& ending : endings) {
      std::filesystem::path candidate = std::filesystem::path(root) / (path + ending);
      // With an error code, a failed file check counts as no match instead of throwing.
      std::error_code ec;
      if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
    }
  }
  return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& path) const {
  auto file = FindFile(path, {".json", ".txt", ""});
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Resources::RegisterTemplate(const std::string& path, TemplateBuilder builder) {
  templates_[path] = std::move(builder);
}

GameObject* Resources::Instantiate(Engine& engine, const std::string& path,
                                   Transform* parent) const {
  // An exact path wins over the loaders, and its builder's result is returned even when null.
  // Loaders are then tried in the order they were added.
  if (auto it = templates_.find(path); it != templates_.end()) return it->second(engine, parent);
  for (auto& loader : loaders_)
    if (GameObject* o = loader(engine, path, parent)) return o;
  return nullptr;
}

std::shared_ptr<const void> Resources::Parsed(const std::string& key,
                                              const std::string& text) const {
  auto it = parsed_.find(key);
  return it != parsed_.end() && it->second.first == text ? it->second.second : nullptr;
}

void Resources::KeepParsed(const std::string& key, std::string text,
                           std::shared_ptr<const void> value) const {
  parsed_[key] = {std::move(text), std::move(value)};
}

}  // namespace wrapple
