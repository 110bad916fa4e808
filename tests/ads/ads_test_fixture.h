#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ads/ads_controller.h"
#include "ads/app_open_ad_manager.h"
#include "ads/event_controller.h"
#include "engine/ad_service.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "game/game_fixture.h"
#include "services/simulated_ad_network.h"
#include "ui/music_controller.h"

namespace wrapple::testing {

// The game scene on a small catalogue with the simulated ad network behind the ad controller,
// and every analytics and attribution call site heard as "NAME(value)".
class AdsTest : public GameSceneTest {
 protected:
  void SetUp() override {
    wallClockStart = 1767225600;  // a wall clock that moves only with the game's frames
    EventController::onCall = [this](const std::string& name, const std::string& value) {
      calls.push_back(name + "(" + value + ")");
    };
  }
  void TearDown() override { EventController::onCall = nullptr; }

  // Level 2 of 4, past the tutorial, with `formats` filling; the first loads have finished.
  void Start(nlohmann::json formats, const std::string& savedata = R"({"tut":3,"currentLevel":1,
                                                                      "hightestLevel":1})") {
    ads = std::move(formats);
    Launch(4, savedata);
    Seconds(1);
    trace.records.clear();
    calls.clear();
  }

  void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }

  SimulatedAdNetwork& network() {
    return static_cast<SimulatedAdNetwork&>(*engine->GetSystem<AdMediation>().service());
  }
  // The player presses the close button of the full-screen card; false when there is none.
  bool TapAdClose() {
    Button* close = FindButton(*engine, "AdClose");
    if (!close) return false;
    close->onClick.Invoke();
    return true;
  }
  double TimeScale() const { return engine->time().timeScale; }
  bool MusicMuted() const { return MusicController::instance->music->mute; }
  bool SoundMuted() const { return MusicController::instance->soundOther->mute; }

  // How often the network was asked for or told `op:format` since the records were cleared.
  int NetworkCount(const std::string& opFormat) const {
    auto ops = trace.NetworkOps();
    return static_cast<int>(std::count(ops.begin(), ops.end(), opFormat));
  }
  // The values the named call site was called with, in order.
  std::vector<std::string> CallsOf(const std::string& name) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.rfind(name + "(", 0) == 0)
        out.push_back(c.substr(name.size() + 1, c.size() - name.size() - 2));
    return out;
  }
  // The last controller record of `op`.
  nlohmann::ordered_json LastAd(const std::string& op) const {
    nlohmann::ordered_json found;
    for (auto& r : trace.OfType("ad"))
      if (r["op"] == op && !r.contains("format")) found = r;
    return found;
  }
  bool OnScreen(const std::string& name) const {
    GameObject* o = engine->Find(name);
    return o && o->activeInHierarchy();
  }

  std::vector<std::string> calls;
};

}  // namespace wrapple::testing
