/*
 * Plays a scenario against the launched game and writes a trace of it. RunScenario chooses the
 * trace sink and the store file, writes the scenario's stored keys, launches the game and then
 * loops over frames of fixed length. In each frame SimRun::Step first carries out the steps that
 * are due, then SimRun::Frame hands the pointer events to the engine and advances it. Gestures
 * wait in a PointerScript, so one step can last many frames. A dump or screenshot therefore shows
 * the game before the frame's own input and update.
 */
#include "app/sim/sim_runner.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/launch.h"
#include "app/sim/headless_desktop.h"
#include "app/sim/pointer_script.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tree.h"
#include "game/level_manager.h"
#include "hand/rope.h"
#include "hand/rope_piece.h"
#include "ui/pop_up_properties.h"
#include "ui/small_components.h"

namespace wrapple {

namespace {

// The game advances by this much per frame, however long the frame takes to compute.
constexpr double kFrameSeconds = 1.0 / 60.0;
// 2026-01-01 00:00:00 UTC: the wall clock of every simulated run starts here.
constexpr double kSimulatedEpoch = 1767225600.0;

class JsonLinesSink : public TraceSink {
 public:
  explicit JsonLinesSink(std::ostream& out) : out_(out) {}
  // Texts from outside (log lines, stored and downloaded bodies) need not be UTF-8; such bytes
  // are written as U+FFFD rather than ending the run.
  void Write(const nlohmann::ordered_json& record) override {
    out_ << record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  }

 private:
  // Not owned, so the stream must outlive the sink. RunScenario declares its file stream before
  // the sink, and it is thus destroyed after it.
  std::ostream& out_;
};

nlohmann::ordered_json OpenPopups(Engine& engine) {
  // Created as an array so that no open popup gives [] and not null.
  nlohmann::ordered_json names = nlohmann::ordered_json::array();
  for (auto& object : engine.objects())
    if (object->activeInHierarchy() && object->GetComponent<PopUpProperties>())
      names.push_back(object->name);
  return names;
}

// What the translated labels on screen read, by object name.
nlohmann::ordered_json ShownLabels(Engine& engine) {
  nlohmann::ordered_json labels = nlohmann::ordered_json::object();
  for (auto& object : engine.objects()) {
    auto* label = object->activeInHierarchy() ? object->GetComponent<TextNeedTranslate>() : nullptr;
    // Objects that share a name share one entry, and the last one in the engine's order is what
    // remains.
    if (label && label->text) labels[object->name] = label->text->text;
  }
  return labels;
}

// What the game does not have at the moment (save data, camera, level) is written as null, so the
// same top-level members are found in each state record whatever the scene.
nlohmann::ordered_json DumpState(Engine& engine) {
  nlohmann::ordered_json state;
  Datacontroller* data = Datacontroller::instance.get();
  state["save"] = data ? ToJson(data->saveData) : nullptr;
  state["progress"] = data ? ToJson(data->saveProgress) : nullptr;
  nlohmann::ordered_json param;
  param["createLevel"] = ToJson(DataParam::createLevel);
  param["loadDoneLevel"] = DataParam::loadDoneLevel;
  param["jsonError"] = DataParam::jsonError;
  // The explicit JSON type makes both arms of ?: a JSON value, so an unset level is written as
  // null.
  param["wwwLevel"] = DataParam::wwwLevel ? nlohmann::ordered_json(*DataParam::wwwLevel) : nullptr;
  param["opengamebegin"] = DataParam::opengamebegin;
  param["countHint"] = DataParam::countHint;
  param["levelHintOrSkip"] = DataParam::levelHintOrSkip;
  param["countShowInter"] = DataParam::countShowInter;
  param["countShowVideo"] = DataParam::countShowVideo;
  param["timeDelayShowAds"] = DataParam::timeDelayShowAds;
  param["onBanner"] = DataParam::onBanner;
  param["onMrect"] = DataParam::onMrect;
  state["dataParam"] = param;
  state["timeScale"] = engine.time().timeScale;
  state["scene"] = engine.activeSceneName();
  if (Camera* camera = Camera::Main(engine)) {
    Vector3 p = camera->transform().position();
    state["camera"] = {{"orthographicSize", camera->orthographicSize},
                       {"position", {p.x, p.y, p.z}}};
  } else {
    state["camera"] = nullptr;
  }
  if (LevelManager* level = LevelManager::instance.get()) {
    // The enum goes out as its number, so reordering its values changes what traces say.
    state["level"] = {{"stateLevel", static_cast<int>(level->_stateLevel)},
                      {"lstPiece", level->GetLstPiece()},
                      {"hint", level->hint && level->hint->gameObject().activeInHierarchy()},
                      {"par", level->parBends},
                      {"bendsAtLetGo", level->bendsAtLetGo},
                      {"stars", level->starsEarned}};
  } else {
    state["level"] = nullptr;
  }
  state["popups"] = OpenPopups(engine);
  state["labels"] = ShownLabels(engine);
  return state;
}

// The arm: its band points from the shoulder to the hand, and its piece count.
nlohmann::ordered_json DumpRope(Engine& engine) {
  nlohmann::ordered_json rope;
  RopeBase* arm = engine.FindObjectOfType<RopeBase>();
  // Without an arm the record still has both members, with 0 pieces and no points.
  if (!arm) {
    rope["pieces"] = 0;
    rope["points"] = nlohmann::ordered_json::array();
    return rope;
  }
  nlohmann::ordered_json points = nlohmann::ordered_json::array();
  auto add = [&](const std::shared_ptr<WrapPoint>& p) {
    if (p) points.push_back({p->PositionInWorldSpace.x, p->PositionInWorldSpace.y});
  };
  Piece* piece = arm->_frontPiece.get();
  // The front piece gives its front point and every piece then its back point, so a joint between
  // two pieces is written once: three pieces give four points. A missing point is skipped, which
  // can leave fewer.
  if (piece) add(piece->FrontBandPoint);
  // The guard ends the walk after 10000 pieces, so a chain linked into a ring cannot hang the run.
  for (int guard = 0; piece && guard < 10000; ++guard, piece = piece->BackPiece.get())
    add(piece->BackBandPoint);
  rope["pieces"] = arm->GetPiecesCount();
  rope["points"] = points;
  return rope;
}

// Every object of the given names as the player would see it: where it is, whether it shows,
// what it hangs on; for UI objects their place on screen and text.
nlohmann::ordered_json DumpObjects(Engine& engine, const nlohmann::json& names) {
  nlohmann::ordered_json found = nlohmann::ordered_json::array();
  // A dump step without "names" arrives here as null and gets an empty list.
  if (!names.is_array()) return found;
  // Goes through the objects and not the names: several objects of one name are all listed, in the
  // engine's order, and a name that matches nothing leaves no entry.
  for (auto& object : engine.objects()) {
    if (object->destroyed() || std::find(names.begin(), names.end(), object->name) == names.end())
      continue;
    Transform& t = object->transform();
    Vector3 p = t.position();
    Quaternion q = t.rotation();
    nlohmann::ordered_json o;
    o["name"] = object->name;
    o["active"] = object->activeInHierarchy();
    o["tag"] = object->tag;
    o["position"] = {p.x, p.y};
    // A turn by angle a about z is stored as z = sin(a/2), w = cos(a/2), hence the doubling: z = w
    // = 0.707 gives 45 degrees, written as 90. The result is not brought into -180..180, so the
    // same pose can read as 270 or -90.
    o["rotation"] = 2 * std::atan2(q.z, q.w) / kDegToRad;
    o["parent"] = t.parent() ? nlohmann::ordered_json(t.parent()->gameObject().name) : nullptr;
    // "drawn", "screen" and "text" appear only on objects that have the component behind them, so
    // a reader must allow for their absence.
    if (auto* look = object->GetComponent<Renderer>())
      o["drawn"] = object->activeInHierarchy() && look->enabled();
    if (auto* rect = object->GetComponent<RectTransform>()) {
      UiRect s = rect->screenRect();
      o["screen"] = {s.x, s.y, s.width, s.height};
    }
    if (auto* text = object->GetComponent<Text>()) o["text"] = text->text;
    found.push_back(o);
  }
  return found;
}

// Writes the scenario's stored keys before the game starts, as an earlier run would have.
bool PrepareStore(const std::string& path, KeyValueStore::Durability durability,
                  const Scenario& scenario, std::ostream& errors) {
  // With nothing to write the file is not even opened here, and the game is the first to do so.
  if (scenario.store.empty()) return true;
  KeyValueStore store;
  // Set before Open, so a time the store asks for is the simulated start and not the machine's
  // clock.
  store.SetClock([] { return kSimulatedEpoch; });
  if (!store.Open(path, durability)) {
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

// One scenario run: the game, the pointer and the steps due each frame.
class SimRun {
 public:
  SimRun(const Scenario& scenario, const SimOptions& options, Engine& engine, std::ostream& errors)
      : scenario_(scenario), options_(options), engine_(engine), errors_(errors) {}

  // Runs the steps due at `frame`; false when the run must stop (quit, or a step failed).
  bool Step(std::int64_t frame, const nlohmann::json& action) {
    // The members of a step are carried out in the order of this code, not of the file. A dump
    // sees the focus, pause, online and clock changes of its own step, but not its gestures, which
    // are only queued here and reach the engine in Frame.
    if (action.contains("focus")) engine_.SetFocus(action["focus"].get<bool>());
    // Sent to the background (true) and back to the foreground (false), as switching apps does.
    if (action.contains("pause")) engine_.SetPause(action["pause"].get<bool>());
    if (action.contains("online")) engine_.application().SetOnline(action["online"].get<bool>());
    if (action.contains("clock")) engine_.wallClock().Advance(action["clock"].get<double>());
    if (action.contains("dump")) {
      if (action["dump"] == "rope")
        engine_.Trace("rope", DumpRope(engine_));
      else if (action["dump"] == "objects")
        engine_.Trace("objects",
                      {{"objects", DumpObjects(engine_, action.value("names", nlohmann::json()))}});
      else
        engine_.Trace("state", DumpState(engine_));
    }
    // value() supplies the default for a missing member and throws on a wrong type; ParseScenario
    // has ruled the latter out.
    bool world = action.value("space", "screen") == "world";
    if (action.contains("press")) pointer_.Press(frame, Point(action["press"], world));
    if (action.contains("move")) pointer_.Move(frame, Point(action["move"], world));
    if (action.contains("release")) pointer_.Release(frame);
    if (action.contains("drag")) {
      std::vector<Vector2> path;
      for (const auto& p : action["drag"]) path.push_back(Point(p, world));
      double seconds = action.value("seconds", 0.5);
      // Rounded to whole frames, as the division may land just beside one: 0.5 seconds become 30
      // frames. Zero seconds become 0, which Drag raises to 1.
      pointer_.Drag(frame, path, static_cast<std::int64_t>(std::lround(seconds / kFrameSeconds)));
    }
    // Relies on the "engineKey" that ParseScenario adds to each step with a "key"; a Scenario put
    // together in code has to supply it too. Unlike a gesture, it goes to the engine at once.
    if (action.contains("key")) engine_.PressKey(action["engineKey"].get<std::string>());
    // Without "by" the wheel turns one notch towards the user.
    if (action.contains("scroll"))
      pointer_.Scroll(frame, Point(action["scroll"], world), action.value("by", -1.0f));
    // A failure returns at once, so the members handled further down are not carried out.
    if (action.contains("tap") && !Tap(frame, action)) return false;
    if (action.contains("type_text") && !TypeText(action["type_text"].get<std::string>()))
      return false;
    if (action.contains("screenshot")) Screenshot(action["screenshot"].get<std::string>());
    if (action.contains("quit")) {
      // As closing the window: the game loses focus, then the run ends.
      engine_.SetFocus(false);
      return false;
    }
    return true;
  }

  void Frame(std::int64_t frame) {
    // The events must be queued before the engine's frame runs, or the game would see them a frame
    // late.
    for (const PointerEvent& e : pointer_.Take(frame)) engine_.QueuePointer(e);
    engine_.Frame(kFrameSeconds);
  }

 private:
  // World points are taken on the plane z = 0 and converted once, when the step runs, so a drag
  // does not follow a camera that moves meanwhile. Without a camera the numbers are used as screen
  // pixels and the run goes on after the message.
  Vector2 Point(const nlohmann::json& j, bool world) const {
    Vector2 p{j.at(0).get<float>(), j.at(1).get<float>()};
    if (!world) return p;
    Camera* camera = Camera::Main(engine_);
    if (!camera) {
      errors_ << "wrapple-sim: a world-space point needs a camera in the scene\n";
      return p;
    }
    Vector3 s = camera->WorldToScreenPoint({p.x, p.y, 0});
    return {s.x, s.y};
  }

  // Presses and releases at the centre of the named button, so hit testing takes part.
  bool Tap(std::int64_t frame, const nlohmann::json& action) {
    std::string name = action["tap"].get<std::string>();
    std::string arg = action.value("arg", "");
    auto centre = FindButtonCentre(engine_, name, arg);
    // Text fields are tried only after no button matched, and only without "arg", which is passed
    // to the button search alone.
    if (!centre && arg.empty()) centre = FindFieldCentre(name);
    if (!centre) {
      engine_.Trace("tap", {{"name", name}, {"found", false}});
      errors_ << "wrapple-sim: no button '" << name
              << "' to tap at t=" << engine_.time().unscaledTime << '\n';
      return false;
    }
    pointer_.Tap(frame, *centre);
    return true;
  }

  // A text field by its object name: a tap on it selects it, and typing goes in.
  std::optional<Vector2> FindFieldCentre(const std::string& name) {
    // The walk does not stop at the first match, so of several fields with the same name the last
    // one visited is used.
    std::optional<Vector2> centre;
    WalkUi(engine_, [&](const UiNode& node) {
      if (node.rect && node.object.name == name && node.object.GetComponent<InputField>())
        centre = node.screen.center();
    });
    return centre;
  }

  // Types into the text field that holds the selection, as a keyboard would.
  bool TypeText(const std::string& text) {
    // A tap queued by the same step has not reached the engine yet, so the field must have been
    // selected by an earlier one.
    GameObject* selected = engine_.GetSystem<EventSystem>().currentSelected();
    auto* field = selected ? selected->GetComponent<InputField>() : nullptr;
    if (!field || !field->isFocused()) {
      engine_.Trace("type_text", {{"text", text}, {"found", false}});
      errors_ << "wrapple-sim: no text field holds the selection to type into at t="
              << engine_.time().unscaledTime << '\n';
      return false;
    }
    engine_.TypeText(text);
    return true;
  }

  void Screenshot(const std::string& name) {
    // Nothing is traced either in this case, so the trace has "screenshot" records only when a
    // folder was given.
    if (options_.screenshotDir.empty()) return;  // pictures only when asked for
    std::filesystem::path file = std::filesystem::path(options_.screenshotDir) / name;
    std::error_code ec;
    // The name may contain folders of its own, hence parent_path(). A failure here is not reported
    // by itself but shows as "written": false, and a picture that fails does not stop the run.
    std::filesystem::create_directories(file.parent_path(), ec);
    bool ok =
        options_.desktop && options_.desktop->RenderToPng(engine_, scenario_.screenWidth,
                                                          scenario_.screenHeight, file.string());
    engine_.Trace("screenshot", {{"file", name}, {"written", ok}});
  }

  // The scenario, options, engine and error stream belong to the caller and must outlive this
  // object.
  const Scenario& scenario_;
  const SimOptions& options_;
  Engine& engine_;
  std::ostream& errors_;
  // Kept across steps, so a drag goes on while later steps run, and a "release" step knows the
  // point of the last press, move or release.
  PointerScript pointer_;
};

}  // namespace

// Returns 0 for a run that came to its end, 2 when the trace file or the stored keys cannot be
// written, and 3 when a step failed.
int RunScenario(const Scenario& scenario, const SimOptions& options, std::ostream& errors) {
  std::ofstream traceFile;
  // A sink given by the caller takes precedence, and the file at tracePath is then neither created
  // nor emptied.
  if (!options.sink && !options.tracePath.empty()) {
    traceFile.open(options.tracePath, std::ios::trunc);
    if (!traceFile) {
      errors << "wrapple-sim: cannot write trace " << options.tracePath << '\n';
      return 2;
    }
  }
  JsonLinesSink lines(options.tracePath.empty() ? std::cout : traceFile);
  TraceSink& sink = options.sink ? *options.sink : lines;

  std::filesystem::path tempDir;
  std::string storePath = options.storePath;
  if (storePath.empty()) {
    // The process id keeps runs of different processes apart, and the scenario's address those
    // within one process that play different Scenario objects at the same time.
    tempDir = std::filesystem::temp_directory_path() /
              ("wrapple-sim-" + std::to_string(::getpid()) + "-" +
               std::to_string(reinterpret_cast<std::uintptr_t>(&scenario)));
    std::filesystem::create_directories(tempDir);
    storePath = (tempDir / "store.sqlite3").string();
  }
  // Removes the temporary folder on every return below. The engine is declared later and so
  // destroyed earlier, which means its store is gone before the folder is. For a store named by
  // the caller `dir` is empty and nothing is removed. The error_code form reports failure without
  // throwing, as a destructor must not throw.
  struct TempCleanup {
    std::filesystem::path dir;
    ~TempCleanup() {
      std::error_code ec;
      if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
  } cleanup{tempDir};
  // A store of our own goes with the run: its saves need not wait for the disk.
  const auto durability = options.storePath.empty() ? KeyValueStore::Durability::Throwaway
                                                    : KeyValueStore::Durability::Full;
  if (!PrepareStore(storePath, durability, scenario, errors)) return 2;

  LaunchOptions launch;
  // The overlays go in first and the shipped content last, so that an overlay's file comes before
  // the shipped one of the same name.
  launch.contentRoots = options.contentOverlays;
  launch.contentRoots.push_back(options.contentDir);
  launch.storePath = storePath;
  launch.storeDurability = durability;
  launch.config = scenario.config;
  launch.http.simulated = true;
  launch.http.delays = scenario.netDelay;
  launch.seed = scenario.seed;
  launch.wallClockStart = kSimulatedEpoch;
  launch.trace = &sink;
  launch.firstScene = scenario.start;
  launch.newThingCards = scenario.cards;
  launch.ads = scenario.ads;
  launch.dataParam = scenario.dataParam;
  launch.screenWidth = scenario.screenWidth;
  launch.screenHeight = scenario.screenHeight;
  launch.online = scenario.online;
  launch.prepare = options.prepare;
  launch.locales = scenario.locales;
  launch.services = scenario.services;
  if (options.desktop) launch.imageDecoder = options.desktop->MakeImageDecoder();
  auto launchStart = std::chrono::steady_clock::now();
  auto engine = LaunchGame(launch);
  auto loopStart = std::chrono::steady_clock::now();
  // The game is told that its link was opened, while nothing is started on the machine.
  engine->application().SetUrlOpener([](const std::string&) { return true; });

  SimRun run(scenario, options, *engine, errors);
  std::size_t next = 0;
  int exitCode = 0;
  bool going = true;
  for (std::int64_t frame = 0; going; ++frame) {
    // Computed from the frame number and not summed up, so rounding errors do not build up over a
    // long run.
    double now = frame * kFrameSeconds;
    // The small allowance lets a step on a frame boundary run in that frame even if the product
    // comes out a hair below it: 0.1 is due in frame 6. A time between frames waits for the next,
    // so 0.01 also runs in frame 1.
    while (going && next < scenario.steps.size() && scenario.steps[next].at <= now + 1e-9) {
      const auto& action = scenario.steps[next++].action;
      going = run.Step(frame, action);
      // Step returns false for a quit as well, which is a normal end and keeps the code 0.
      if (!going && !action.contains("quit")) exitCode = 3;
    }
    // Looked at before the next frame, so a quit requested during the previous one ends the run
    // without a further update.
    if (engine->application().quitRequested()) {
      engine->SetFocus(false);  // the game closed itself: it saves as the window does then
      break;
    }
    // Steps due exactly at `until` have been carried out by now, but no frame follows them. With
    // 30 seconds, frames 0 to 1799 are run and frame 1800 stops here.
    if (!going || now >= scenario.until - 1e-9) break;
    run.Frame(frame);
    if (options.stats) ++options.stats->frames;
    // Asked after each frame, so the caller sees the game with that frame's update done.
    if (options.stopWhen && options.stopWhen(*engine)) break;
  }
  if (options.stats) {
    auto loopEnd = std::chrono::steady_clock::now();
    // Added and not assigned, so one stats object can collect the times and frames of several
    // runs.
    options.stats->launchSeconds += std::chrono::duration<double>(loopStart - launchStart).count();
    options.stats->loopSeconds += std::chrono::duration<double>(loopEnd - loopStart).count();
  }

  // Read while the engine still lives and after any loss of focus above, so what the game stores
  // on that occasion is included. The record is written after a failed step too.
  nlohmann::ordered_json store = nlohmann::ordered_json::object();
  for (auto& [key, value] : engine->store().All()) store[key] = value;
  engine->Trace("end", {{"store", store}});
  return exitCode;
}

}  // namespace wrapple
