#include "app/tool/level_solver.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

#include "app/sim/linked_desktop.h"
#include "app/sim/scenario.h"
#include "app/sim/sim_runner.h"
#include "app/tool/check_levels.h"
#include "data/data_param.h"
#include "engine/audio/clip_library.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "game/game_controller.h"
#include "game/level_check.h"
#include "game/level_manager.h"
#include "game/level_reach.h"
#include "game/level_schema.h"
#include "game/object_lose.h"
#include "hand/hand_control.h"
#include "hand/rope.h"
#include "hand/rope_piece.h"
#include "ui/clip_synth.h"

namespace wrapple {

namespace {

// ---------------------------------------------------------------- the drag

constexpr double kFrame = 1.0 / 60;
constexpr double kTick = 0.05;       // the finger moves every three frames, as recorded drags do
constexpr double kPressAt = 1.5;     // room before the press for the window
constexpr int kHoldTicks = 3;        // the finger rests on the goal before it lets go
constexpr double kSettle = 0.5;      // after letting go, time for the return to begin
constexpr double kReturnLimit = 12;  // seconds from letting go to the hand's homecoming
constexpr double kPopupMargin = 2;   // seconds from the result popup to the answer's end

// Where the hand passes a crate's corner, how far out: the first that keeps the hand clear.
constexpr float kHandOffsets[] = {0.35f, 0.5f, 0.25f, 0.15f};
// How far still deadly things keep from the arm, and from the middle of the hand.
constexpr float kArmMargins[] = {0.15f, 0.05f};
constexpr float kHandClearance = 0.35f;
constexpr float kHandHalfHeight = 0.2f;  // the hand's box is 0.5 by 0.4
// A deadly object this near the hand or the arm during the drag has been met.
constexpr float kMeetDistance = 0.6f;
// Finger speeds tried, in units per second: brisk first, the hand keeps up to 15.
constexpr double kPaces[] = {6, 9, 4};
// Extra waits tried at a corner when something caught the drag there.
constexpr double kWaits[] = {0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0};
constexpr std::size_t kWaysTried = 6;
// A win that may shift less than this either way is kept only until a wider one turns up.
constexpr double kWantedWindow = 0.15;

// A drag: the finger presses on the hand and leads it through `points`, holding still
// `waits[i]` seconds at point i (the last wait before letting go).
struct Drag {
  std::vector<Vector2> points;
  std::vector<double> waits;
  double press = kPressAt;
  double pace = 6;
};

struct Timeline {
  std::vector<Scenario::Step> steps;
  std::vector<double> arrive, leave;  // when the finger reaches and leaves each point
  double release = 0;
  float length = 0;
};

double Rounded(double t) {
  return std::round(t * 1000) / 1000;
}

nlohmann::json At(Vector2 p) {
  return nlohmann::json::array({std::round(static_cast<double>(p.x) * 1000) / 1000,
                                std::round(static_cast<double>(p.y) * 1000) / 1000});
}

Timeline Schedule(const Drag& d) {
  Timeline out;
  long tick = 0;
  auto time = [&] { return Rounded(d.press + static_cast<double>(tick) * kTick); };
  auto step = [&](nlohmann::json action) { out.steps.push_back({time(), std::move(action)}); };
  step({{"press", At(d.points[0])}, {"space", "world"}});
  for (std::size_t i = 0; i + 1 < d.points.size(); ++i) {
    out.arrive.push_back(time());
    tick += std::lround(d.waits[i] / kTick);
    out.leave.push_back(time());
    Vector2 from = d.points[i], to = d.points[i + 1];
    float length = (to - from).magnitude();
    out.length += length;
    long moves = std::max(1L, static_cast<long>(std::ceil(length / (d.pace * kTick) - 1e-6)));
    for (long m = 1; m <= moves; ++m) {
      ++tick;
      step(
          {{"move", At(from + (to - from) * (static_cast<float>(m) / moves))}, {"space", "world"}});
    }
  }
  out.arrive.push_back(time());
  tick += std::lround(d.waits.back() / kTick) + kHoldTicks;
  out.leave.push_back(time());
  step({{"dump", "rope"}});
  ++tick;
  out.release = time();
  step({{"release", true}});
  return out;
}

nlohmann::ordered_json ScenarioJson(int number, const Timeline& t, double dumpAt, double until) {
  nlohmann::ordered_json steps = nlohmann::ordered_json::array();
  for (const Scenario::Step& s : t.steps) {
    nlohmann::ordered_json step = {{"at", s.at}};
    for (auto& [key, value] : s.action.items()) step[key] = value;
    steps.push_back(step);
  }
  steps.push_back({{"at", Rounded(dumpAt)}, {"dump", "state"}});
  return {{"seed", 1},
          {"screen", {1080, 2340}},
          {"online", false},
          {"config", {{"Datacontroller", {{"debug", true}}}}},
          {"store", {{"savedata", LevelStartSave(number)}}},
          {"start", "Mode1"},
          {"steps", steps},
          {"until", Rounded(until)}};
}

// ---------------------------------------------------------------- one replay

struct Outcome {
  enum Kind { Won, Lost, TooFew, NoCatch, Undecided } kind = Undecided;
  double at = 0;       // when it was decided
  float progress = 0;  // how far along the drag the finger had come by then
  std::string cause;   // what ended it, for a loss
  bool still = false;  // what caught it stands still: no timing gets past it
  int piecesAtRelease = 0;
  double popupAt = 0;  // when the result popup opened (a full run only)
  std::set<const ObjectLose*> met;
  int timedMet = 0;
};

// Keeps the few trace records the solver reads.
class Watch : public TraceSink {
 public:
  void Write(const nlohmann::ordered_json& r) override {
    const std::string& type = r["type"].get_ref<const std::string&>();
    if (type == "rope") pieces = r["pieces"].get<int>();
    if (type == "popup" && r["name"] == "ResultPanel_0" && r["open"] == true && popupAt == 0)
      popupAt = r["t"].get<double>();
  }
  int pieces = 0;
  double popupAt = 0;
};

std::string KindNameOf(const ObjectLose& o) {
  int kind = static_cast<int>(o.typeObj);
  return kind >= 0 && kind < kKindCount ? kDeadlyKinds[kind].name : "?";
}

bool Timed(const ObjectLose& o) {
  switch (o.typeObj) {
    case TypeObj::Normal:
    case TypeObj::TrapDisplay:
      return false;
    case TypeObj::Laser:
      return !o.laserStatic;
    default:
      return true;
  }
}

// The arm's band points, shoulder to hand.
std::vector<Vector2> ArmPoints(Engine& engine) {
  std::vector<Vector2> out;
  RopeBase* arm = engine.FindObjectOfType<RopeBase>();
  Piece* piece = arm ? arm->_frontPiece.get() : nullptr;
  auto add = [&](const std::shared_ptr<WrapPoint>& p) {
    if (p) out.push_back({p->PositionInWorldSpace.x, p->PositionInWorldSpace.y});
  };
  if (piece) add(piece->FrontBandPoint);
  for (int guard = 0; piece && guard < 10000; ++guard, piece = piece->BackPiece.get())
    add(piece->BackBandPoint);
  return out;
}

std::vector<Collider*> CollidersOf(ObjectLose& o) {
  std::vector<Collider*> out;
  if (auto* c = o.gameObject().GetComponent<Collider>()) out.push_back(c);
  if (o.boxNormalScale) out.push_back(o.boxNormalScale);
  return out;
}

float DistanceToBounds(const Collider& c, Vector2 p) {
  Vector3 q = c.ClosestPointOnBounds({p.x, p.y, 0});
  return Vector2{q.x - p.x, q.y - p.y}.magnitude();
}

// The deadly objects within reach of the hand or the arm this frame.
void NoteMet(Engine& engine, Outcome& out) {
  LevelManager* level = LevelManager::instance.get();
  HandControl* hand = HandControl::instance.get();
  if (!level || !hand) return;
  Vector3 h = hand->transform().position();
  std::vector<Vector2> probes{{h.x, h.y}};
  std::vector<Vector2> arm = ArmPoints(engine);
  for (std::size_t i = 1; i < arm.size(); ++i) {
    Vector2 a = arm[i - 1], b = arm[i];
    int n = std::max(1, static_cast<int>((b - a).magnitude() / 0.25f));
    for (int k = 0; k <= n; ++k) probes.push_back(a + (b - a) * (static_cast<float>(k) / n));
  }
  for (ObjectLose* o : level->objectLose) {
    if (!o || out.met.count(o) || !o->gameObject().activeInHierarchy()) continue;
    for (Collider* c : CollidersOf(*o)) {
      // A blinking beam counts while it is off too: passing it then is the timing.
      if (!c->gameObject().activeInHierarchy()) continue;
      bool near = std::any_of(probes.begin(), probes.end(),
                              [&](Vector2 p) { return DistanceToBounds(*c, p) < kMeetDistance; });
      if (!near) continue;
      out.met.insert(o);
      if (Timed(*o)) ++out.timedMet;
      break;
    }
  }
}

// What caught the drag: the hand's own box, or the arm behind it.
std::string LossCause(bool& still) {
  GameController* game = GameController::instance.get();
  LevelManager* level = LevelManager::instance.get();
  HandControl* hand = HandControl::instance.get();
  if (!game || !level || !hand) return "the level ended";
  ObjectLose* culprit = nullptr;
  for (ObjectLose* o : level->objectLose)
    if (o == game->_loseObjectTemp) culprit = o;
  if (!culprit) {
    return "came back with " + std::to_string(hand->countCatch) + " of " +
           std::to_string(level->countObjectWin) + " goals";
  }
  still = !Timed(*culprit);
  Vector3 h = hand->transform().position();
  bool byHand = false;
  for (Collider* c : CollidersOf(*culprit))
    byHand = byHand || DistanceToBounds(*c, {h.x, h.y}) < 0.35f;
  return std::string(byHand ? "the hand" : "the arm") + " touched '" + culprit->gameObject().name +
         "' (" + KindNameOf(*culprit) + ")";
}

class Replayer {
 public:
  Replayer(int number, const std::string& contentDir, std::ostream* log)
      : number_(number), content_(contentDir), log_(log) {
    // A replay writes its store a few times; on a disk the syncs take longer than the replay,
    // so the store lives in memory where the system offers it.
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::is_directory("/dev/shm", ec)
                                    ? "/dev/shm"
                                    : std::filesystem::temp_directory_path();
    store_ = dir / ("wrapple-solver-" + std::to_string(::getpid()) + ".sqlite3");
  }
  ~Replayer() { FreshStore(); }
  Replayer(const Replayer&) = delete;
  Replayer& operator=(const Replayer&) = delete;

  int runs = 0;

  // Plays the drag until the level is decided. A full run goes on to the result popup and
  // notes what the drag met on the way.
  Outcome Play(const Drag& drag, bool full = false) {
    ++runs;
    Timeline t = Schedule(drag);
    double until = t.release + kReturnLimit;
    std::string error;
    auto scenario = ParseScenario(nlohmann::json(ScenarioJson(number_, t, until, until)), error);
    Outcome out;
    if (!scenario) {
      out.cause = error;
      return out;
    }
    Watch watch;
    SimOptions options;
    options.contentDir = content_;
    options.prepare = [this](Engine& engine) { ShareClips(engine); };
    options.sink = &watch;
    options.desktop = &LinkedDesktop();
    options.storePath = FreshStore();
    long frame = 0;
    bool decided = false;
    options.stopWhen = [&](Engine& engine) {
      double now = static_cast<double>(++frame) * kFrame;
      LevelManager* level = LevelManager::instance.get();
      if (full && !decided && now < t.release) NoteMet(engine, out);
      if (!decided && level && level->_stateLevel != Statelevel::begin) {
        decided = true;
        out.at = now;
        if (level->_stateLevel == Statelevel::win) {
          out.kind = Outcome::Won;
        } else {
          out.cause = LossCause(out.still);
          out.kind = out.cause.starts_with("came back") ? Outcome::TooFew : Outcome::Lost;
        }
      }
      if (!decided && now > t.release + kSettle && !DataParam::isDrag) {
        out.kind = Outcome::NoCatch;
        out.at = now;
        out.cause = "let go without touching a goal";
        return true;
      }
      // Let go holding the level's one goal: the obstacles have stopped and nothing touched
      // now counts, so the hand comes home to the win. A search need not wait for it; the
      // answer's own replay does.
      HandControl* hand = HandControl::instance.get();
      if (!full && !decided && now > t.release + kSettle && level && hand &&
          level->countObjectWin <= 1 && hand->countCatch >= level->countObjectWin &&
          hand->handGetBack) {
        decided = true;
        out.kind = Outcome::Won;
        out.at = now;
      }
      if (full) return watch.popupAt > 0 && now > watch.popupAt + 0.5;
      return decided;
    };
    std::ostringstream errors;
    RunScenario(*scenario, options, errors);
    if (!decided && out.kind == Outcome::Undecided) {
      out.at = until;
      out.cause = "the level was not decided";
    }
    out.piecesAtRelease = watch.pieces;
    out.popupAt = watch.popupAt;
    out.progress = Progress(drag, t, out.at);
    if (log_) Log(drag, out);
    return out;
  }

  nlohmann::ordered_json Final(const Drag& drag, const Outcome& full) const {
    Timeline t = Schedule(drag);
    // The state is read well after the popup opened, so that a result sequence that grows a
    // little longer does not outrun the answer.
    double dump = std::max(full.popupAt, full.at) + kPopupMargin;
    return ScenarioJson(number_, t, dump, dump + 0.1);
  }

 private:
  // Every replay starts from the store the scenario describes and nothing else.
  std::string FreshStore() const {
    std::error_code ec;
    for (const char* tail : {"", "-journal", "-wal", "-shm"})
      std::filesystem::remove(store_.string() + tail, ec);
    return store_.string();
  }

  void Log(const Drag& d, const Outcome& o) const {
    static constexpr const char* kKinds[] = {"won", "lost", "too few", "no catch", "undecided"};
    *log_ << "  replay " << runs << ": " << d.points.size() - 1 << " legs, pace " << d.pace
          << ", press " << d.press << ", waits";
    for (double w : d.waits) *log_ << ' ' << w;
    *log_ << ": " << kKinds[o.kind] << " at " << o.at << " s, " << o.progress << " units in";
    if (!o.cause.empty()) *log_ << " (" << o.cause << ")";
    *log_ << '\n';
  }

  // The game's sounds are built from code the same way every run; building them once for all
  // the replays saves most of a replay's start.
  void ShareClips(Engine& engine) {
    if (clips_.empty())
      for (const std::string& name : ClipSynth::Names())
        if (AudioClipPtr clip = ClipSynth::Build(name)) clips_.push_back(clip);
    ClipLibrary& library = engine.GetSystem<ClipLibrary>();
    for (const AudioClipPtr& clip : clips_) library.Add(clip);
  }

  // The finger's distance along the drag at time `at`, so that a drag caught further on
  // counts as better whatever its waits.
  static float Progress(const Drag& d, const Timeline& t, double at) {
    float done = 0;
    for (std::size_t i = 0; i + 1 < d.points.size(); ++i) {
      float length = (d.points[i + 1] - d.points[i]).magnitude();
      if (at <= t.leave[i]) return done;
      if (at < t.arrive[i + 1]) {
        double f = (at - t.leave[i]) / std::max(1e-6, t.arrive[i + 1] - t.leave[i]);
        return done + length * static_cast<float>(f);
      }
      done += length;
    }
    return done + (at >= t.release ? 1.0f : 0.0f);
  }

  int number_;
  std::string content_;
  std::ostream* log_;
  std::filesystem::path store_;
  std::vector<AudioClipPtr> clips_;
};

// ---------------------------------------------------------------- the ways

struct Way {
  std::vector<std::size_t> nodes;  // bend nodes of the reach map, in order
  Vector2 end;                     // where the hand lets go
  int bends = 0;
  float length = 0;
};

float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
  Vector2 d = b - a;
  float len2 = d.x * d.x + d.y * d.y;
  float t = len2 > 0 ? std::clamp(((p - a).x * d.x + (p - a).y * d.y) / len2, 0.0f, 1.0f) : 0;
  return (p - (a + d * t)).magnitude();
}

float HalfSize(const ReachGoal& g) {
  float r = std::numeric_limits<float>::max();
  for (Vector2 p : g.outline) r = std::min(r, (p - g.centre).magnitude());
  return r == std::numeric_limits<float>::max() ? 0.3f : r;
}

// Goals besides the last are taken as the hand winds back along the arm, so the arm must
// pass over each of them.
bool PassesOver(const std::vector<Vector2>& arm, const ReachGoal& g) {
  float reach = HalfSize(g) + kHandHalfHeight - 0.05f;
  for (std::size_t i = 1; i < arm.size(); ++i)
    if (DistanceToSegment(g.centre, arm[i - 1], arm[i]) < reach) return true;
  return false;
}

// Ways of few bends that end on `last` and pass over every other goal, shortest first.
std::vector<Way> WaysTo(const ReachMap& reach, const std::vector<ReachGoal>& goals,
                        std::size_t last) {
  std::vector<Way> found;
  std::vector<Vector2> targets = TouchPoints(goals[last]);
  std::optional<int> fewest = reach.FewestBends(goals[last]);
  if (!fewest) return found;
  int most = *fewest + (goals.size() > 1 ? 3 : 1);
  std::vector<std::size_t> path;
  std::vector<bool> used(reach.NodeCount(), false);
  long budget = 200000;
  std::function<void(std::size_t)> walk = [&](std::size_t at) {
    if (--budget < 0) return;
    for (Vector2 end : targets) {
      if (!reach.SeesPoint(at, end) || reach.Blocked(end)) continue;
      std::vector<Vector2> arm{reach.Node(0)};
      for (std::size_t n : path) arm.push_back(reach.Node(n));
      arm.push_back(end);
      bool all = true;
      for (std::size_t g = 0; g < goals.size() && all; ++g)
        if (g != last) all = PassesOver(arm, goals[g]);
      if (!all) continue;
      Way w{path, end, static_cast<int>(path.size()), 0};
      for (std::size_t i = 1; i < arm.size(); ++i) w.length += (arm[i] - arm[i - 1]).magnitude();
      found.push_back(w);
      break;  // the goal's middle first, its edges only when the middle is out of sight
    }
    if (static_cast<int>(path.size()) >= most) return;
    for (std::size_t next = 1; next < reach.NodeCount(); ++next) {
      if (used[next] || reach.FewestBendsTo(next) < 0 || !reach.Sees(at, next)) continue;
      used[next] = true;
      path.push_back(next);
      walk(next);
      path.pop_back();
      used[next] = false;
    }
  };
  walk(0);
  std::sort(found.begin(), found.end(), [](const Way& a, const Way& b) {
    return a.bends != b.bends ? a.bends < b.bends : a.length < b.length;
  });
  return found;
}

bool HandClear(const std::vector<Vector2>& points, const std::vector<Shape>& dangers) {
  for (std::size_t i = 1; i < points.size(); ++i)
    for (const Shape& s : dangers)
      if (SegmentHits(s, points[i - 1], points[i])) return false;
  return true;
}

// The hand's paths along a way: round each corner a little outside it, then onto the goal;
// those that keep the hand clear of what stands still first.
std::vector<std::vector<Vector2>> HandPaths(const ReachMap& reach, const Way& way,
                                            const std::vector<Shape>& crates,
                                            const std::vector<Shape>& handDangers) {
  std::vector<std::vector<Vector2>> clear, other;
  for (float offset : kHandOffsets) {
    std::vector<Vector2> points{reach.Node(0)};
    for (std::size_t n : way.nodes) {
      auto [crate, corner] = reach.CornerOf(n);
      points.push_back(GrowPolygon(crates[static_cast<std::size_t>(crate)],
                                   offset)[static_cast<std::size_t>(corner)]);
    }
    points.push_back(way.end);
    (HandClear(points, handDangers) ? clear : other).push_back(points);
  }
  clear.insert(clear.end(), other.begin(), other.end());
  return clear;
}

std::vector<Shape> Grown(const std::vector<Shape>& shapes, float margin) {
  std::vector<Shape> out;
  for (const Shape& s : shapes) out.push_back(GrowPolygon(s, margin));
  return out;
}

// ---------------------------------------------------------------- the search

// How far a winning drag may shift in time each way, in ticks, up to the cap.
std::pair<int, int> SafeShifts(Replayer& replay, const Drag& drag) {
  int cap = static_cast<int>(std::lround(kSolverWindowCap / kTick));
  auto wins = [&](int ticks) {
    Drag shifted = drag;
    shifted.press += ticks * kTick;
    return replay.Play(shifted).kind == Outcome::Won;
  };
  int later = 0, sooner = 0;
  while (later < cap && wins(later + 1)) ++later;
  while (sooner < cap && wins(-(sooner + 1))) ++sooner;
  return {later, sooner};
}

// A winning drag, moved to the middle of the span of start times that win.
struct Found {
  Drag drag;
  double window = 0;
};

class Search {
 public:
  Search(Replayer& replay, int maxRuns, bool measure)
      : replay_(replay), maxRuns_(maxRuns), measure_(measure) {}

  // Tries drags along these points at each pace, waiting at corners for what moves. Every win
  // is measured and the widest kept; true once one is wide enough to stop looking.
  bool Along(const std::vector<Vector2>& points) {
    for (double pace : kPaces) {
      if (OutOfRuns()) return false;
      Drag drag{points, std::vector<double>(points.size(), 0.0), kPressAt, pace};
      Outcome now = replay_.Play(drag);
      Note(now);
      while (!OutOfRuns()) {
        if (now.kind == Outcome::Won) {
          if (Won(drag)) return true;
          break;
        }
        // A way that fails for good (a catch missed, something still in the way) is left.
        if (now.kind != Outcome::Lost || now.still) break;
        std::optional<std::pair<Drag, Outcome>> better = WaitLonger(drag, now);
        if (!better) break;
        std::tie(drag, now) = *better;
      }
      if (now.kind == Outcome::Lost && now.still) return false;  // no pace mends it either
    }
    return false;
  }

  bool OutOfRuns() const { return replay_.runs >= maxRuns_; }
  const std::optional<Found>& found() const { return found_; }
  const std::optional<Outcome>& best() const { return best_; }

 private:
  void Note(const Outcome& o) {
    if (!best_ || o.progress > best_->progress) best_ = o;
  }

  bool Won(const Drag& drag) {
    if (!measure_) {
      found_ = Found{drag, -1};
      return true;
    }
    auto [later, sooner] = SafeShifts(replay_, drag);
    int centre = (later - sooner) / 2;
    double window = std::min(later - centre, sooner + centre) * kTick;
    if (!found_ || window > found_->window + 1e-9) {
      found_ = Found{drag, window};
      found_->drag.press += centre * kTick;
    }
    return window >= kWantedWindow - 1e-9;
  }

  // Something that moves caught the drag: hold back at the point it had reached, or at one
  // before it, until a drag gets further.
  std::optional<std::pair<Drag, Outcome>> WaitLonger(const Drag& drag, const Outcome& caught) {
    Timeline t = Schedule(drag);
    std::size_t at = 0;
    for (std::size_t i = 0; i < t.arrive.size(); ++i)
      if (t.arrive[i] <= caught.at) at = i;
    for (std::size_t back = 0; back <= std::min<std::size_t>(at, 2); ++back) {
      for (double wait : kWaits) {
        if (OutOfRuns()) return std::nullopt;
        Drag next = drag;
        next.waits[at - back] += wait;
        Outcome o = replay_.Play(next);
        Note(o);
        if (o.kind == Outcome::Won || o.progress > caught.progress + 0.2f)
          return std::make_pair(next, o);
      }
    }
    return std::nullopt;
  }

  Replayer& replay_;
  int maxRuns_;
  bool measure_;
  std::optional<Found> found_;
  std::optional<Outcome> best_;
};

}  // namespace

std::string LevelStartSave(int number) {
  // The rating and intro popups are taken, so that nothing covers the level (the second
  // intro opens on level 120, the third on level 250).
  return nlohmann::json{
      {"tut", 3},          {"currentLevel", number - 1}, {"hightestLevel", number - 1},
      {"rated", true},     {"showIntro", true},          {"showIntro2", true},
      {"showIntro3", true}}
      .dump();
}

SolverResult SolveLevel(int number, const SolverOptions& options) {
  auto started = std::chrono::steady_clock::now();
  SolverResult result;
  result.level = number;
  auto finish = [&](SolverResult r) {
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return r;
  };

  ArmFacts arm = ContentArm(options.contentDir);
  CatalogueReport catalogue = CheckCatalogue(options.contentDir, arm);
  if (number < 1 || number > static_cast<int>(catalogue.levels.size())) {
    result.cause = "the level list has " + std::to_string(catalogue.levels.size()) + " levels";
    return finish(result);
  }
  const CatalogueLevel& entry = catalogue.levels[static_cast<std::size_t>(number - 1)];
  result.map = entry.report.file;
  if (entry.report.refused) {
    result.cause = "the game refuses the map";
    return finish(result);
  }
  std::ifstream in(std::filesystem::path(options.contentDir) / entry.report.file);
  std::ostringstream text;
  text << in.rdbuf();
  LevelMapResult parsed = ParseLevelMap(text.str(), entry.report.file);
  if (!parsed.map) {
    result.cause = parsed.error;
    return finish(result);
  }
  LevelLayout layout = ReadLayout(*parsed.map);
  if (layout.goals.empty()) {
    result.cause = "the level has no goals";
    return finish(result);
  }
  Vector2 start{};
  if (auto it = layout.parts.find("character"); it != layout.parts.end())
    start = parsed.map->Place(*it->second).position;
  start = start + arm.handOffset;

  // The goal the hand lets go on: one that is not a plain WinObj when there is one, since
  // only plain ones are taken on the way back.
  std::vector<std::size_t> lasts;
  for (std::size_t g = 0; g < layout.goals.size(); ++g)
    if (layout.goals[g].object->className != kGoalClasses[0]) lasts.push_back(g);
  if (lasts.empty())
    for (std::size_t g = 0; g < layout.goals.size(); ++g) lasts.push_back(g);

  Replayer replay(number, options.contentDir, options.log);
  Search search(replay, options.maxRuns, options.measureWindow);
  std::vector<Shape> handDangers = Grown(layout.stillDeadly, kHandClearance);
  std::set<std::vector<std::pair<float, float>>> tried;
  bool done = false;
  for (float margin : kArmMargins) {
    std::vector<Shape> blockers = layout.crates;
    for (const Shape& s : Grown(layout.stillDeadly, margin)) blockers.push_back(s);
    ReachMap reach(start, layout.crates, blockers);
    std::vector<Way> ways;
    for (std::size_t last : lasts)
      for (Way& w : WaysTo(reach, layout.goals, last)) ways.push_back(std::move(w));
    std::stable_sort(ways.begin(), ways.end(), [](const Way& a, const Way& b) {
      return a.bends != b.bends ? a.bends < b.bends : a.length < b.length;
    });
    if (ways.size() > kWaysTried) ways.resize(kWaysTried);
    for (const Way& w : ways)
      for (const std::vector<Vector2>& points : HandPaths(reach, w, layout.crates, handDangers)) {
        if (done || search.OutOfRuns()) break;
        std::vector<std::pair<float, float>> key;
        for (Vector2 p : points) key.emplace_back(p.x, p.y);
        if (tried.insert(key).second) done = search.Along(points);
      }
    if (done || search.OutOfRuns()) break;
  }

  result.runs = replay.runs;
  if (!search.found()) {
    result.cause = search.best() ? search.best()->cause
                                 : "no way through crate corners reaches a goal clear of "
                                   "what stands still";
    return finish(result);
  }

  // The widest win, played once more to note what it meets on the way.
  const Found& found = *search.found();
  Outcome full = replay.Play(found.drag, true);
  result.runs = replay.runs;
  if (full.kind != Outcome::Won) {
    result.cause = "the centred drag did not win: " + full.cause;
    return finish(result);
  }
  result.solved = true;
  result.window = found.window;
  result.bends = std::max(0, full.piecesAtRelease - 1);
  result.length = Schedule(found.drag).length;
  result.hazardsMet = static_cast<int>(full.met.size());
  result.timedPassages = full.timedMet;
  result.scenario = replay.Final(found.drag, full);
  return finish(result);
}

std::string SolverLine(const SolverResult& r) {
  char text[160];
  if (r.solved && r.window < 0)
    std::snprintf(text, sizeof text, "level %d: solved, bends %d, length %.1f, window unmeasured",
                  r.level, r.bends, static_cast<double>(r.length));
  else if (r.solved)
    std::snprintf(text, sizeof text, "level %d: solved, bends %d, length %.1f, window %.2f s",
                  r.level, r.bends, static_cast<double>(r.length), r.window);
  else
    std::snprintf(text, sizeof text, "level %d: not solved (%s)", r.level, r.cause.c_str());
  return text;
}

}  // namespace wrapple
