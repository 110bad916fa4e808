#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "game/create_level.h"

namespace wrapple {

// Process-wide values: they start from these values at every launch and are never saved.
class DataParam {
 public:
  static constexpr const char* SAVEDATA = "savedata";
  static constexpr const char* SAVESHOP = "saveshop";
  static constexpr const char* SAVEMOREGAME = "savemoregame";

  // The level catalogue in force and how it was chosen.
  static CreateLevel createLevel;
  static std::optional<std::string> wwwLevel;
  static std::optional<nlohmann::json> json;
  static bool jsonError;
  static std::optional<std::string> path;
  static std::optional<std::string> textAsset;
  static bool loadDoneLevel;

  // The first loading screen of the run has started.
  static bool opengamebegin;

  // Interstitial pacing clock, wall-clock seconds.
  static double lastShowInter;
  static double beginShowInter;

  // Chooses the catalogue for the run: the remote text when it arrived and reads as a
  // catalogue, otherwise the shipped one.
  static void LoadInfoLevel();
  static void ReadFromLocal();

  // Back to the launch values (a new run of the process).
  static void ResetForLaunch();
};

}  // namespace wrapple
