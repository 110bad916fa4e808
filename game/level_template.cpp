#include "game/level_template.h"

#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "engine/engine.h"
#include "engine/render/line_renderer.h"
#include "game/level_builder.h"
#include "game/level_check.h"
#include "game/level_manager.h"
#include "game/level_schema.h"
#include "game/map_properties.h"
#include "game/obstacle_attach.h"

namespace wrapple {

namespace {

constexpr const char* kLevelFolder = "AllLevel/";

// The par of a level, as the designer's check and its table count it: the fewest bends that
// reach the hardest goal clear of every still deadly object; where a goal has no such way, the
// fewest round the crates alone. The arm's facts are the character's own.
int ParOf(const LevelMap& map) {
  LevelReport report = CheckLevel(map, LevelCheckOptions{});
  return report.summary.parBends >= 0 ? report.summary.parBends : report.summary.mostBends;
}

// Level maps read and checked once per run, by file.
class LevelTemplates : public EngineSystem {
 public:
  explicit LevelTemplates(Engine& /*engine*/) {}

  struct Entry {
    LevelMapResult parsed;
    LevelCheck check;
    int par = -1;  // the level's fewest bends, from the level check's reach search
  };
  std::map<std::string, std::shared_ptr<const Entry>> maps;
};

std::shared_ptr<const LevelTemplates::Entry> Load(Engine& engine, const std::string& path) {
  auto file = engine.resources().FindFile(path, {".tmj"});
  if (!file) return nullptr;
  auto& cache = engine.GetSystem<LevelTemplates>().maps;
  if (auto it = cache.find(*file); it != cache.end()) return it->second;

  auto entry = std::make_shared<LevelTemplates::Entry>();
  std::string name = path + ".tmj";
  std::ifstream in(*file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) {
    entry->parsed.error = name + ": could not be read";
  } else {
    entry->parsed = ParseLevelMap(text.str(), name);
  }
  if (entry->parsed.map) {
    entry->check = CheckLevelMap(*entry->parsed.map);
    for (const std::string& w : entry->check.warnings) engine.logger().Write(LogLevel::Warning, w);
    if (entry->check.error.empty()) entry->par = ParOf(*entry->parsed.map);
  }
  cache[*file] = entry;
  return entry;
}

}  // namespace

bool LevelTemplateBuilds(Engine& engine, const std::string& path) {
  if (engine.resources().HasTemplate(path)) return true;
  if (path.rfind(kLevelFolder, 0) != 0) return false;
  auto& cache = engine.GetSystem<LevelTemplates>().maps;
  auto file = engine.resources().FindFile(path, {".tmj"});
  if (!file) return false;
  if (auto it = cache.find(*file); it != cache.end())
    return it->second->parsed.map && it->second->check.error.empty();
  // Read without logging or keeping it: its lines belong to the moment the level is loaded.
  std::ifstream in(*file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) return false;
  LevelMapResult parsed = ParseLevelMap(text.str(), path + ".tmj");
  return parsed.map && CheckLevelMap(*parsed.map).error.empty();
}

void RegisterLevelTemplates(Engine& engine) {
  engine.GetSystem<LevelTemplates>();
  engine.resources().AddTemplateLoader(
      [](Engine& e, const std::string& path, Transform* parent) -> GameObject* {
        if (path.rfind(kLevelFolder, 0) != 0) return nullptr;
        auto entry = Load(e, path);
        if (!entry) return nullptr;
        std::string error = entry->parsed.map ? entry->check.error : entry->parsed.error;
        if (!error.empty()) {
          e.logger().Write(LogLevel::Error, error);
          return nullptr;
        }
        GameObject* level = BuildCheckedLevel(e, *entry->parsed.map, parent);
        if (auto* manager = level ? level->GetComponent<LevelManager>() : nullptr)
          manager->parBends = entry->par;
        return level;
      });
}

void AttachLevelManager(GameObject& root) {
  auto* level = root.AddComponent<LevelManager>();
  if (auto* tuning = root.GetComponent<MapProperties>()) {
    for (const TuningProperty& p : kMapProperties) {
      if (p.intField) level->*(p.intField) = tuning->GetInt(p.spec.name, level->*(p.intField));
      if (p.floatField)
        level->*(p.floatField) = tuning->GetFloat(p.spec.name, level->*(p.floatField));
    }
  }
  auto part = [&](const char* name) -> GameObject* {
    Transform* t = root.transform().Find(name);
    return t ? &t->gameObject() : nullptr;
  };
  auto transformOf = [&](const char* name) -> Transform* {
    GameObject* o = part(name);
    return o ? &o->transform() : nullptr;
  };
  level->boxlose = part(kLayerDeadly);
  level->boxnormal = part(kLayerCrates);
  level->boxWin = part(kLayerGoals);
  level->tut = part("tut");
  if (GameObject* hint = part("hint")) level->hint = hint->GetComponent<LineRenderer>();
  level->pointStart = transformOf("pointStart");
  level->centerWinZoom = transformOf("centerWinZoom");
  level->centerLoseZoom = transformOf("centerLoseZoom");
  level->centerLoseZoom2 = transformOf("centerLoseZoom2");
  level->LoadAllHint();
}

void RegisterLevels(Engine& engine) {
  RegisterLevelTemplates(engine);
  RegisterObstacles(engine);  // before the level manager, which collects them
  AddLevelBuildStep(engine, AttachLevelManager);
}

}  // namespace wrapple
