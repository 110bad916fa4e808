#include "app/launch.h"

#include <cstdlib>

#include "app/scenes.h"

namespace wrapple {

std::string DefaultContentDir() {
  if (const char* env = std::getenv("WRAPPLE_CONTENT"); env && *env) return env;
  return WRAPPLE_CONTENT_DIR;
}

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
  Application& app = engine->application();
  app.screenWidth = options.screenWidth;
  app.screenHeight = options.screenHeight;
  app.SetOnline(options.online);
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
