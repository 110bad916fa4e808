#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "data/create_level.h"

namespace wrapple {

// Process-wide values: they start from these values at every launch and are never saved.
class DataParam {
 public:
  static constexpr const char* SAVEDATA = "savedata";
  static constexpr const char* SAVESHOP = "saveshop";
  static constexpr const char* SAVEMOREGAME = "savemoregame";
  static constexpr const char* SAVEPROGRESS = "saveprogress";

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

  // The level's stretch has ended or the level is lost: obstacles stand still.
  static bool isDrag;
  // Which kind of goal the hand holds.
  static int isDone;
  // The screen's aspect class.
  static int typeScreen;
  // Hints granted this run, and the level (shown number) of the last hint or skip.
  static int countHint;
  static int levelHintOrSkip;
  // First-meeting cards open in levels. A run started straight in a level (recorded drags,
  // scenario suites) goes without them unless it asks for them.
  static bool newThingCards;
  // The menu has asked for the app-open ad in this run.
  static bool ShowAppOpenFirstTimeOpenGame;

  // Remote switch: the no-network warning opens by itself while the device is offline.
  static bool warningInternetRunTime;
  // Remote switches of the banner and the medium rectangle; off until remote values arrive.
  static bool onBanner;
  static bool onMrect;
  // Remote values that nothing in the game reads, kept as remote configuration sets them.
  static bool displayBtnShop;
  static std::optional<std::string> test_native_ads;
  // Remote switch of the app-open ads.
  static bool onAppOpen;

  // Interstitial pacing clock, wall-clock seconds: the latest ad break, and the start of the
  // current gap (the last interstitial's close, or the launch).
  static double lastShowInter;
  static double beginShowInter;
  // The gap an interstitial waits for, in seconds; from remote configuration, 0 until then.
  static float timeDelayShowAds;
  // Interstitials displayed and rewarded videos watched to the reward in this run.
  static int countShowInter;
  static int countShowVideo;

  // Chooses the catalogue for the run: the remote text when it arrived and reads as a
  // catalogue, otherwise the shipped one.
  static void LoadInfoLevel();
  static void ReadFromLocal();
  // Whether the level template of this number can be built; set by the game's composition. A
  // remote catalogue none of whose templates can be built is not used.
  static std::function<bool(int prefab)> levelLoadable;

  // Back to the launch values (a new run of the process).
  static void ResetForLaunch();
};

}  // namespace wrapple
