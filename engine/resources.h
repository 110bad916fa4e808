#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wrapple {

class Engine;
class GameObject;
class Transform;

// Shipped content by path: text resources ("TextAsset/Level") and templates ("ResultPanel_0",
// "AllLevel/level12"). Content is looked up in a list of folders, the first match winning, so a
// test can lay its own files in front of the shipped ones.
class Resources {
 public:
  // Builds the template's object tree under `parent` (or at the root) and returns its top object.
  using TemplateBuilder = std::function<GameObject*(Engine&, Transform* parent)>;
  // Builds templates for a whole family of paths; returns nullptr when it has none for `path`.
  using TemplateLoader = std::function<GameObject*(Engine&, const std::string& path, Transform*)>;

  void SetRoots(std::vector<std::string> roots) { roots_ = std::move(roots); }
  const std::vector<std::string>& roots() const { return roots_; }

  // The file under the first root that has it, trying the usual text endings.
  std::optional<std::string> FindFile(const std::string& path,
                                      const std::vector<std::string>& endings) const;
  // A text resource: "TextAsset/Level" reads TextAsset/Level.json (or .txt); none when missing.
  std::optional<std::string> LoadText(const std::string& path) const;

  void RegisterTemplate(const std::string& path, TemplateBuilder builder);
  void AddTemplateLoader(TemplateLoader loader) { loaders_.push_back(std::move(loader)); }
  bool HasTemplate(const std::string& path) const { return templates_.count(path) > 0; }

  // nullptr when no template has this path.
  GameObject* Instantiate(Engine& engine, const std::string& path, Transform* parent) const;

  // What a reader made of a text resource, kept with the text it came from so that a changed
  // file is read anew; nullptr when nothing is kept for this key and text. Readers keep only
  // what they read without complaint, so that bad data is reported every time it is met.
  std::shared_ptr<const void> Parsed(const std::string& key, const std::string& text) const;
  void KeepParsed(const std::string& key, std::string text,
                  std::shared_ptr<const void> value) const;

 private:
  std::vector<std::string> roots_;
  std::map<std::string, TemplateBuilder> templates_;
  std::vector<TemplateLoader> loaders_;
  mutable std::map<std::string, std::pair<std::string, std::shared_ptr<const void>>> parsed_;
};

}  // namespace wrapple
