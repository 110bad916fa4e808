#include "app/launch.h"

#include <cstdlib>
#include <filesystem>

#include "app/scenes.h"
#include "data/data_param.h"
#include "engine/ad_service.h"
#include "engine/ui/keyboard_navigation.h"
#include "services/simulated_ad_network.h"
#include "services/stand_ins.h"
#include "ui/pop_up_properties.h"
#include "ui/ui_properties.h"

namespace wrapple {

namespace {

bool HoldsContent(const std::filesystem::path& folder) {
  std::error_code ec;
  return !folder.empty() && std::filesystem::is_directory(folder / "config", ec);
}

// The folder of the running program, from the kernel's view of it; empty when unknown.
std::filesystem::path ProgramFolder() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self.parent_path();
}

// Escape that no close control took: a popup without one keeps the key (the player answers
// it), otherwise the scene controller goes its own way back.
void SceneBack(Engine& engine) {
  for (auto& object : engine.objects())
    if (object->activeInHierarchy() && object->GetComponent<PopUpProperties>()) return;
  if (auto* scene = UIProperties::OfScene(engine)) scene->OnBackKey();
}

}  // namespace

std::string DefaultContentDir() {
  if (const char* env = std::getenv("WRAPPLE_CONTENT"); env && *env) return env;
  // A packager's fixed place first, then the installed tree around the program (which can be
  // moved anywhere whole), then the source tree this build came from.
  if (HoldsContent(WRAPPLE_CONFIGURED_CONTENT_DIR)) return WRAPPLE_CONFIGURED_CONTENT_DIR;
  if (std::filesystem::path program = ProgramFolder(); !program.empty()) {
    std::filesystem::path installed = program / WRAPPLE_CONTENT_FROM_PROGRAM;
    if (HoldsContent(installed)) return installed.lexically_normal().string();
  }
  return WRAPPLE_SOURCE_CONTENT_DIR;
}

namespace {

void ApplyRemoteValues(const nlohmann::json& values) {
  const std::string me = "dataParam";
  Config::Read(values, me, "timeDelayShowAds", DataParam::timeDelayShowAds);
  Config::Read(values, me, "onBanner", DataParam::onBanner);
  Config::Read(values, me, "onMrect", DataParam::onMrect);
  Config::Read(values, me, "onAppOpen", DataParam::onAppOpen);
}

// The run's launch values as the remote keys they stand for (the positions of the configured
// defaults: the gap first, the app-open switch fifth, the medium rectangle sixth, the banner
// seventh), so that remote configuration applies them again instead of its own when its values
// arrive.
std::map<std::string, std::string> PinnedRemoteValues(Engine& engine,
                                                      const nlohmann::json& values) {
  std::map<std::string, std::string> pinned;
  const nlohmann::json& defaults =
      engine.config().Get("EventController").value("remoteDefault", nlohmann::json::array());
  auto key = [&](std::size_t position) -> std::string {
    if (!defaults.is_array() || position >= defaults.size() || !defaults[position].is_object())
      return "";
    return defaults[position].value("key", "");
  };
  if (!values.is_object()) return pinned;
  for (auto [member, position] :
       {std::pair{"timeDelayShowAds", 0}, {"onAppOpen", 4}, {"onMrect", 5}, {"onBanner", 6}}) {
    auto it = values.find(member);
    if (it == values.end() || key(position).empty()) continue;
    if (it->is_boolean())
      pinned[key(position)] = it->get<bool>() ? "1" : "0";
    else if (it->is_number())
      pinned[key(position)] = it->dump();
  }
  return pinned;
}

void InstallAdNetwork(Engine& engine, const LaunchOptions& options) {
  const nlohmann::json& configured = engine.config().Get("SimulatedAdNetwork");
  SimulatedAdSettings settings = options.ads.is_null()
                                     ? SimulatedAdSettings::Read(configured)
                                     : SimulatedAdSettings::ReadForRun(configured, options.ads);
  // The app-open tiers are the game's three configured ad units, in order.
  const nlohmann::json& launcher = engine.config().Get("AppOpenAdLauncher");
  for (const char* tier : {"ID1_ANDROID", "ID2_ANDROID", "ID3_ANDROID"}) {
    std::string unit;
    Config::Read(launcher, "AppOpenAdLauncher", tier, unit);
    settings.appOpenUnits.push_back(unit);
  }
  engine.GetSystem<AdMediation>().Install(
      std::make_unique<SimulatedAdNetwork>(engine, std::move(settings), options.seed));
}

}  // namespace

std::unique_ptr<Engine> LaunchGame(const LaunchOptions& options) {
  ResetProcessStatics();
  EngineOptions engineOptions;
  engineOptions.contentRoots = options.contentRoots;
  engineOptions.storePath = options.storePath;
  engineOptions.http = options.http;
  engineOptions.seed = options.seed;
  engineOptions.wallClockStart = options.wallClockStart;
  engineOptions.trace = options.trace;
  engineOptions.logSinks = options.logSinks;
  engineOptions.imageDecoder = options.imageDecoder;
  auto engine = std::make_unique<Engine>(std::move(engineOptions));
  engine->config().Merge(options.config);
  ApplyRemoteValues(options.dataParam);
  bool direct = !options.firstScene.empty() && options.firstScene != kStartupScene;
  DataParam::newThingCards = options.newThingCards.value_or(!direct);
  InstallAdNetwork(*engine, options);
  Application& app = engine->application();
  app.screenWidth = options.screenWidth;
  app.screenHeight = options.screenHeight;
  app.SetOnline(options.online);
  InstallStandIns(*engine, options.storePath, options.services,
                  PinnedRemoteValues(*engine, options.dataParam));
  Config::Read(engine->config().Get("Application"), "Application", "identifier", app.identifier);
  app.preferredLocales = options.locales;
  engine->GetSystem<KeyboardNavigation>().onBack = [e = engine.get()] { SceneBack(*e); };
  RegisterScenes(*engine);
  if (options.prepare) options.prepare(*engine);
  if (options.firstScene.empty() || options.firstScene == kStartupScene)
    engine->OpenFirstScene(kStartupScene);
  else
    OpenSceneDirectly(*engine, options.firstScene);
  return engine;
}

}  // namespace wrapple
