#include "app/sim/sim_runner.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/launch.h"
#include "app/sim/pointer_script.h"
#include "data/datacontroller.h"
#include "game/data_param.h"

namespace wrapple {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// 2026-01-01 00:00:00 UTC: the wall clock of every simulated run starts here.
constexpr double kSimulatedEpoch = 1767225600.0;

class JsonLinesSink : public TraceSink {
 public:
  explicit JsonLinesSink(std::ostream& out) : out_(out) {}
  void Write(const nlohmann::ordered_json& record) override { out_ << record.dump() << '\n'; }

 private:
  std::ostream& out_;
};

nlohmann::ordered_json DumpState(Engine& engine) {
  nlohmann::ordered_json state;
  if (Datacontroller* data = Datacontroller::instance.get())
    state["save"] = ToJson(data->saveData);
  else
    state["save"] = nullptr;
  nlohmann::ordered_json param;
  param["createLevel"] = ToJson(DataParam::createLevel);
  param["loadDoneLevel"] = DataParam::loadDoneLevel;
  param["jsonError"] = DataParam::jsonError;
  param["wwwLevel"] = DataParam::wwwLevel ? nlohmann::ordered_json(*DataParam::wwwLevel) : nullptr;
  param["opengamebegin"] = DataParam::opengamebegin;
  state["dataParam"] = param;
  state["scene"] = engine.activeSceneName();
  state["popups"] = nlohmann::ordered_json::array();
  return state;
}

// Writes the scenario's stored keys before the game starts, as an earlier run would have.
bool PrepareStore(const std::string& path, const Scenario& scenario, std::ostream& errors) {
  if (scenario.store.empty()) return true;
  KeyValueStore store;
  if (!store.Open(path)) {
    errors << "wrapple-sim: cannot open store " << path << ": " << store.LastError() << '\n';
    return false;
  }
  for (auto& [key, value] : scenario.store) store.SetString(key, value);
  if (!store.Save()) {
    errors << "wrapple-sim: cannot write store " << path << ": " << store.LastError() << '\n';
    return false;
  }
  return true;
}

Vector2 ReadPoint(const nlohmann::json& j) {
  return {j.at(0).get<float>(), j.at(1).get<float>()};
}

// Screen pixels as given, origin bottom-left.
Vector2 ToScreen(const nlohmann::json& point) {
  return ReadPoint(point);
}

void ScriptPointer(PointerScript& pointer, std::int64_t frame, const nlohmann::json& action) {
  if (action.contains("press")) pointer.Press(frame, ToScreen(action["press"]));
  if (action.contains("move")) pointer.Move(frame, ToScreen(action["move"]));
  if (action.contains("release")) pointer.Release(frame);
  if (action.contains("drag")) {
    std::vector<Vector2> path;
    for (const auto& p : action["drag"]) path.push_back(ToScreen(p));
    double seconds = action.value("seconds", 0.5);
    pointer.Drag(frame, path, static_cast<std::int64_t>(std::lround(seconds / kFrameSeconds)));
  }
}

}  // namespace

int RunScenario(const Scenario& scenario, const SimOptions& options, std::ostream& errors) {
  std::ofstream traceFile;
  if (!options.tracePath.empty()) {
    traceFile.open(options.tracePath, std::ios::trunc);
    if (!traceFile) {
      errors << "wrapple-sim: cannot write trace " << options.tracePath << '\n';
      return 2;
    }
  }
  JsonLinesSink sink(options.tracePath.empty() ? std::cout : traceFile);

  std::filesystem::path tempDir;
  std::string storePath = options.storePath;
  if (storePath.empty()) {
    tempDir = std::filesystem::temp_directory_path() /
              ("wrapple-sim-" + std::to_string(::getpid()) + "-" +
               std::to_string(reinterpret_cast<std::uintptr_t>(&scenario)));
    std::filesystem::create_directories(tempDir);
    storePath = (tempDir / "store.sqlite3").string();
  }
  struct TempCleanup {
    std::filesystem::path dir;
    ~TempCleanup() {
      std::error_code ec;
      if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
  } cleanup{tempDir};
  if (!PrepareStore(storePath, scenario, errors)) return 2;

  LaunchOptions launch;
  launch.contentRoots = options.contentOverlays;
  launch.contentRoots.push_back(options.contentDir);
  launch.storePath = storePath;
  launch.config = scenario.config;
  launch.http.simulated = true;
  launch.http.delays = scenario.netDelay;
  launch.seed = scenario.seed;
  launch.wallClockStart = kSimulatedEpoch;
  launch.trace = &sink;
  launch.firstScene = scenario.start;

  auto engine = LaunchGame(launch);
  Application& app = engine->application();
  app.screenWidth = scenario.screenWidth;
  app.screenHeight = scenario.screenHeight;
  app.SetOnline(scenario.online);
  app.SetUrlOpener([](const std::string&) { return true; });

  PointerScript pointer;
  std::size_t next = 0;
  bool quit = false;
  for (std::int64_t frame = 0; !quit; ++frame) {
    double now = frame * kFrameSeconds;
    while (next < scenario.steps.size() && scenario.steps[next].at <= now + 1e-9) {
      const auto& action = scenario.steps[next++].action;
      if (action.contains("focus")) engine->SetFocus(action["focus"].get<bool>());
      if (action.contains("online")) app.SetOnline(action["online"].get<bool>());
      if (action.contains("clock")) engine->wallClock().Advance(action["clock"].get<double>());
      if (action.contains("dump")) engine->Trace("state", DumpState(*engine));
      ScriptPointer(pointer, frame, action);
      if (action.contains("quit")) {
        // As closing the window: the game loses focus, then the run ends.
        engine->SetFocus(false);
        quit = true;
        break;
      }
    }
    if (quit || now >= scenario.until - 1e-9 || app.quitRequested()) break;
    for (const PointerEvent& e : pointer.Take(frame)) engine->QueuePointer(e);
    engine->Frame(kFrameSeconds);
  }

  nlohmann::ordered_json store = nlohmann::ordered_json::object();
  for (auto& [key, value] : engine->store().All()) store[key] = value;
  engine->Trace("end", {{"store", store}});
  return 0;
}

}  // namespace wrapple
