#include "app/tool/level_shot.h"

#include <nlohmann/json.hpp>
#include <ostream>

#include "app/launch.h"
#include "app/scenes.h"
#include "app/tool/check_levels.h"
#include "desktop/screenshot.h"
#include "engine/render/line_renderer.h"
#include "game/level_check.h"
#include "game/level_manager.h"

namespace wrapple {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// The level starts and its arm forms in the first frame; movers are still at their start.
constexpr int kSettleFrames = 2;
constexpr double kEpoch = 1767225600.0;  // a fixed wall clock: the same picture every run

// A player on this level for the first time, past every intro and the rating popup.
std::string SaveFor(int number) {
  nlohmann::json save = {{"currentLevel", number - 1},
                         {"hightestLevel", number - 1},
                         {"showIntro", true},
                         {"showIntro2", true},
                         {"showIntro3", true},
                         {"rated", true},
                         {"session", 2}};
  return save.dump();
}

}  // namespace

bool RenderLevelShot(int number, const std::string& pngPath, const LevelShotOptions& options,
                     std::ostream& errors) {
  // The game skips a refused level and plays the next one; refuse it here instead.
  CatalogueReport catalogue = CheckCatalogue(options.contentDir, ContentArm(options.contentDir));
  for (const std::string& e : catalogue.errors) errors << "error: " << e << '\n';
  if (number < 1 || number > static_cast<int>(catalogue.levels.size())) {
    errors << "level " << number << ": the list has " << catalogue.levels.size() << " levels\n";
    return false;
  }
  return RenderLevelShot(catalogue.levels[static_cast<std::size_t>(number - 1)], pngPath, options,
                         errors);
}

bool RenderLevelShot(const CatalogueLevel& level, const std::string& pngPath,
                     const LevelShotOptions& options, std::ostream& errors) {
  int number = level.number;
  // A level the game builds is worth a picture even when it cannot be won.
  for (const std::string& e : level.report.errors) errors << "error: " << e << '\n';
  if (level.report.refused) return false;

  LaunchOptions launch;
  launch.contentRoots = {options.contentDir};
  launch.http.simulated = true;
  launch.wallClockStart = kEpoch;
  launch.firstScene = kGameScene;
  launch.screenWidth = options.width;
  launch.screenHeight = options.height;
  launch.prepare = [number](Engine& engine) {
    engine.store().SetString("savedata", SaveFor(number));
  };
  auto engine = LaunchGame(launch);
  for (int i = 0; i < kSettleFrames; ++i) engine->Frame(kFrameSeconds);

  LevelManager* playing = LevelManager::instance.get();
  std::string expected = "level" + std::to_string(level.prefab);
  if (!playing || playing->gameObject().name != expected) {
    errors << "level " << number << ": the game scene did not start " << level.report.file << '\n';
    return false;
  }
  if (playing->hint) playing->hint->gameObject().SetActive(true);
  if (!RenderToPng(*engine, options.width, options.height, pngPath)) {
    errors << pngPath << ": the picture could not be written\n";
    return false;
  }
  return true;
}

}  // namespace wrapple
