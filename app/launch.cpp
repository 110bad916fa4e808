#include "app/launch.h"

#include <cstdlib>

#include "app/scenes.h"
#include "data/data_param.h"
#include "engine/ad_service.h"
#include "services/simulated_ad_network.h"
#include "services/stand_ins.h"

namespace wrapple {

std::string DefaultContentDir() {
  if (const char* env = std::getenv("WRAPPLE_CONTENT"); env && *env) return env;
  return WRAPPLE_CONTENT_DIR;
}

namespace {

void ApplyRemoteValues(const nlohmann::json& values) {
  const std::string me = "dataParam";
  Config::Read(values, me, "timeDelayShowAds", DataParam::timeDelayShowAds);
  Config::Read(values, me, "onBanner", DataParam::onBanner);
  Config::Read(values, me, "onMrect", DataParam::onMrect);
}

// The run's launch values as the remote keys they stand for (the positions of the configured
// defaults: the gap first, the medium rectangle sixth, the banner seventh), so that remote
// configuration applies them again instead of its own when its values arrive.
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
       {std::pair{"timeDelayShowAds", 0}, {"onMrect", 5}, {"onBanner", 6}}) {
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
  engineOptions.imageDecoder = options.imageDecoder;
  auto engine = std::make_unique<Engine>(std::move(engineOptions));
  engine->config().Merge(options.config);
  ApplyRemoteValues(options.dataParam);
  InstallAdNetwork(*engine, options);
  Application& app = engine->application();
  app.screenWidth = options.screenWidth;
  app.screenHeight = options.screenHeight;
  app.SetOnline(options.online);
  InstallStandIns(*engine, options.storePath, options.services,
                  PinnedRemoteValues(*engine, options.dataParam));
  Config::Read(engine->config().Get("Application"), "Application", "identifier", app.identifier);
  RegisterScenes(*engine);
  if (options.prepare) options.prepare(*engine);
  if (options.firstScene.empty() || options.firstScene == kStartupScene)
    engine->OpenFirstScene(kStartupScene);
  else
    OpenSceneDirectly(*engine, options.firstScene);
  return engine;
}

}  // namespace wrapple
