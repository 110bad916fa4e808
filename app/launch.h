#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace wrapple {

// How a run of the game is set up; the window and the headless runner differ only in these.
struct LaunchOptions {
  std::vector<std::string> contentRoots;  // overlays first, the shipped content last
  std::string storePath;
  nlohmann::json config = nlohmann::json::object();  // overrides by component name
  HttpDeliveryPolicy http;
  std::uint64_t seed = 1;
  double wallClockStart = -1;
  TraceSink* trace = nullptr;
  std::vector<Logger::Sink> logSinks;  // attached before start-up logs anything
  // The backend's decoder for downloaded pictures (none: they never decode).
  std::shared_ptr<const ImageDecoder> imageDecoder;
  std::string firstScene;  // empty: the start-up scene
  // First-meeting cards in levels; unset: shown unless the run starts straight in a scene.
  std::optional<bool> newThingCards;
  // The simulated ad network. Null: it fills every format as content/config says (the window).
  // An object: only the formats it names fill, each with its members over the configured
  // ones, so that a test or a scenario sees no ad it did not ask for.
  nlohmann::json ads = nlohmann::json::object();
  // Values set at launch as remote configuration would set them: "timeDelayShowAds",
  // "onBanner", "onMrect", "onAppOpen".
  nlohmann::json dataParam = nlohmann::json::object();
  // The device as the first scene finds it.
  int screenWidth = 1080;
  int screenHeight = 2340;
  bool online = true;
  // The player's preferred locales, most wanted first ("es-ES", "en"); the language of a
  // first run is picked from them. The window asks the system; the runner never does.
  std::vector<std::string> locales;
  // What the run says of the outside services' stand-ins (see services/stand_ins.h). Without
  // "consent" the device needs no consent form; the window says it does.
  nlohmann::json services = nlohmann::json::object();
  // Runs once the scenes are registered, before the first one opens (tests add templates).
  std::function<void(Engine&)> prepare;
};

// The shipped content folder: $WRAPPLE_CONTENT when set; else the configured install place
// (WRAPPLE_CONTENT_DIR) or the installed tree around the program, whichever holds content;
// else the source tree this build came from.
std::string DefaultContentDir();

// A fresh run of the process: launch values reset, the engine built, the first scene shown.
std::unique_ptr<Engine> LaunchGame(const LaunchOptions& options);

}  // namespace wrapple
