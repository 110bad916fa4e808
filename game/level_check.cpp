/*
 * Turns level maps into reports of errors, warnings and a summary for the level designer.
 * CheckCatalogue reads the level list and passes each map's text to CheckLevelText, which parses
 * it and hands the result to CheckLevel. That runs the game's own CheckLevelMap first and then
 * Checker, which judges the hint line and whether the arm can reach the goals. Problems are
 * collected as text lines in the report, so one bad map does not stop the rest. A report is marked
 * refused when the map is missing, unparsable or turned down by CheckLevelMap; errors found by
 * Checker alone leave that flag off.
 */
#include "game/level_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "data/create_level.h"
#include "engine/engine.h"
#include "engine/json_input.h"
#include "game/level_map_check.h"
#include "game/level_reach.h"
#include "game/level_schema.h"
#include "hand/hand_control.h"
#include "hand/rope.h"

namespace wrapple {

namespace {

constexpr float kSlack = 1.0f;           // how far the hint's ends and pointStart may stray
// The warning in CheckGoals spells this number out in its text, so change both together.
constexpr float kSafeHalfHeight = 6.2f;  // in sight on short screens too

// Two decimals, so 1.257 reads "1.26". snprintf cuts an enormous value to fit the buffer instead
// of writing past it.
std::string Fixed(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
  return text;
}

// Only exactly 1 is singular: "0 crates", "1 crate", "2 crates". The word must form its plural
// with a plain s.
std::string Plural(int n, const std::string& word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// ---------------------------------------------------------------- what the map holds

// The kind of a deadly object; one the game refuses counts as Normal.
int KindOf(const MapObject& o) {
  // Read uses the result as an index into kDeadlyKinds, so a number outside 0 to kKindCount - 1
  // must not get through.
  int kind = TypeObjOf(o);
  return kind >= 0 && kind < kKindCount ? kind : kKindNormal;
}

// The objects that matter for play, and what the summary line counts.
struct Contents {
  LevelLayout layout;
  LevelSummary summary;
};

// Gathers the layout for the reach checks and, in a separate walk over all layers, the counts for
// the summary line. mostBends and parBends stay -1 here; CheckGoals fills them in.
Contents Read(const LevelMap& map) {
  Contents c{ReadLayout(map), {}};
  c.summary.width = map.width;
  c.summary.height = map.height;
  for (const MapLayer& layer : map.layers)
    for (const MapObject& o : layer.objects) {
      Classified k = Classify(layer.name, o);
      // An object whose shape does not fit its role is left out of the counts.
      if (!ShapeProblem(k.role, o).empty()) continue;
      if (k.role == Role::Crate) ++c.summary.crates;
      if (k.role == Role::Deadly) ++c.summary.deadly[kDeadlyKinds[KindOf(o)].name];
      if (k.role == Role::Shooter) ++c.summary.shooters;
      if (k.role == Role::Goal) ++c.summary.goals[k.kind];
    }
  // A hint drawn as anything but a polyline leaves hintPoints at 0, and CheckHint reports it.
  if (auto it = c.layout.parts.find("hint");
      it != c.layout.parts.end() && it->second->shape == MapShape::Polyline)
    c.summary.hintPoints = static_cast<int>(it->second->points.size());
  return c;
}

// Lives for one Run on one map. It keeps references to the map, options and report, so all three
// must outlive it; CheckLevel uses it as a temporary.
class Checker {
 public:
  Checker(const LevelMap& map, const LevelCheckOptions& options, LevelReport& report)
      : map_(map), options_(options), report_(report), contents_(Read(map)) {}

  void Run() {
    // Copied before the checks because CheckGoals writes its bend counts straight into the
    // report's summary; copying afterwards would reset them to -1.
    report_.summary = contents_.summary;
    CheckHint();
    if (options_.wantsPointer && !contents_.layout.parts.count("tut"))
      Warn("no tut pointer; the first three levels of the list show one with the hint line");
    CheckGoals();
  }

 private:
  void Warn(const std::string& text) { report_.warnings.push_back(map_.file + ": " + text); }
  void Error(const std::string& text) { report_.errors.push_back(map_.file + ": " + text); }

  // World position of a named part, or a default Vector2 when the map lacks it. That can happen
  // here, since CheckLevel runs these checks even on a map that CheckLevelMap refused.
  Vector2 PartAt(const char* name) const {
    auto it = contents_.layout.parts.find(name);
    return it == contents_.layout.parts.end() ? Vector2{} : map_.Place(*it->second).position;
  }

  // A usable hint is a polyline of two or more points that begins within kSlack of pointStart and
  // ends on or near a goal. A missing line is an error, a stray end only a warning.
  void CheckHint() {
    auto it = contents_.layout.parts.find("hint");
    if (it == contents_.layout.parts.end() || it->second->shape != MapShape::Polyline ||
        it->second->points.size() < 2)
      return Error(
          "no hint line; draw a polyline of class 'hint' in the level layer from pointStart to "
          "the goal (the hint button would show nothing)");
    std::vector<Vector2> line = map_.WorldPoints(*it->second);
    float fromStart = (line.front() - PartAt("pointStart")).magnitude();
    if (fromStart > kSlack)
      Warn("the hint line starts " + Fixed(fromStart) + " units from pointStart; start it there");
    // Without goals the distance below would stay at the largest float and give a senseless
    // warning; CheckGoals reports the missing goals itself.
    if (contents_.layout.goals.empty()) return;
    float toGoal = std::numeric_limits<float>::max();
    // Takes the nearest goal. An end inside a goal's outline counts as distance 0, so the line may
    // stop at the edge of a large goal, far from its centre. Ends 0.4 and 3 units from two centres
    // give 0.4 and no warning.
    for (const ReachGoal& g : contents_.layout.goals)
      toGoal = std::min(
          toGoal, Inside(g.outline, line.back()) ? 0.0f : (line.back() - g.centre).magnitude());
    if (toGoal > kSlack)
      Warn("the hint line ends " + Fixed(toGoal) + " units from the nearest goal; end it on one");
  }

  // The arm runs from the character's shoulder to the hand, which rests beside the character.
  void CheckGoals() {
    // With the default offset, a character at (-2, -4) puts the start at (-1.22, -2.95). Every
    // reach test below begins there and not at pointStart.
    Vector2 start = PartAt("character") + options_.arm.handOffset;
    float fromRest = (PartAt("pointStart") - start).magnitude();
    if (fromRest > kSlack)
      Warn("pointStart is " + Fixed(fromRest) + " units from where the hand rests (" +
           Fixed(options_.arm.handOffset.x) + " right of and " + Fixed(options_.arm.handOffset.y) +
           " above the character); the hand comes back to it");
    if (contents_.layout.goals.empty())
      return Error("the boxWin layer has no goals: the hand has nothing to catch and bring back");
    // Two reach maps answer two questions. This one has only crates in the way and decides the
    // errors; byAll adds the deadly objects that stand still and decides just a warning and the
    // par.
    ReachMap byCrates(start, contents_.layout.crates, contents_.layout.crates);
    if (byCrates.Blocked(start)) return Error("the hand starts inside a crate");
    std::vector<Shape> all = contents_.layout.crates;
    all.insert(all.end(), contents_.layout.stillDeadly.begin(), contents_.layout.stillDeadly.end());
    ReachMap byAll(start, contents_.layout.crates, all);
    // Half the map's size in world units, measured from a centre at the origin. A tile is one unit
    // wide, so 7 tiles give 3.5; the height is scaled by tileHeight, so 15 tiles give 7.5 only
    // when tileHeight equals pixelsPerUnit.
    float halfW = static_cast<float>(map_.width) * 0.5f;
    float halfH = static_cast<float>(map_.height) * map_.tileHeight / map_.pixelsPerUnit() * 0.5f;
    int par = 0;  // the hardest goal's, while every goal has one (-1 once one has none)
    // The tests run from the plainest fault to the subtlest, and the first error that rules a goal
    // out skips the rest, so the designer gets one cause per goal and not its consequences as
    // well.
    for (const ReachGoal& g : contents_.layout.goals) {
      std::string what = "goal " + DescribeMapObject(*g.object);
      Vector2 c = g.centre;
      if (std::fabs(c.x) > halfW || std::fabs(c.y) > halfH) {
        Error(what + " lies outside the map, at (" + Fixed(c.x) + ", " + Fixed(c.y) + ")");
        continue;
      }
      if (!g.object->visible) {
        Error(what + " is hidden (its Visible box is off), so the hand can never catch it");
        continue;
      }
      if (std::fabs(c.y) > kSafeHalfHeight)
        Warn(what + " at y = " + Fixed(c.y) + " is out of sight on shorter screens; keep goals " +
             "within y = -6.2 ... 6.2");
      std::vector<Vector2> touch = TouchPoints(g);
      // One free touch point is enough to go on: a goal that is partly covered by a crate may
      // still be caught from its open side.
      if (std::all_of(touch.begin(), touch.end(), [&](Vector2 p) { return byCrates.Blocked(p); })) {
        Error(what + " lies inside a crate");
        continue;
      }
      // Empty means no way at all. A straight reach is 0 bends, which is still a value, so the
      // test below does not mistake it for a failure.
      std::optional<int> bends = byCrates.FewestBends(g);
      if (!bends) {
        Error(what + " cannot be reached: crates wall it off from the hand");
        continue;
      }
      // The summary starts at -1, so even a goal reached with 0 bends raises it and marks the
      // figure as known.
      report_.summary.mostBends = std::max(report_.summary.mostBends, *bends);
      // An arm with n bends has n + 1 pieces. At a limit of 150, 148 bends make 149 pieces and
      // pass, while 149 bends make 150 and are an error. The deadly-object warning is given only
      // when this error is not.
      if (*bends + 1 >= options_.arm.pieceLimit)
        Error(what + " needs at least " + Plural(*bends, "bend") + " of the arm (" +
              Plural(*bends + 1, "piece") + "); the arm resets at " +
              std::to_string(options_.arm.pieceLimit) + " pieces");
      else if (!byAll.FewestBends(g))
        Warn(what + ": every way from the hand touches a deadly object that stands still");
      std::optional<int> clear = byAll.FewestBends(g);
      // Once -1, par stays -1, because the par >= 0 test fails for every later goal. Goals needing
      // 2 and then 4 bends give 4; with a goal that has no clear way between them the result is
      // -1.
      par = clear && par >= 0 ? std::max(par, *clear) : -1;
    }
    report_.summary.parBends = par;
  }

  const LevelMap& map_;
  const LevelCheckOptions& options_;
  LevelReport& report_;
  Contents contents_;
};

// ---------------------------------------------------------------- the catalogue

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps the bytes as they are on every platform. A file that cannot be opened gives
  // nullopt, while an empty one gives an empty string, so callers can tell them apart.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The prefab numbers of the catalogue's entries, in play order; empty with an error on failure.
std::vector<int> ReadCatalogue(const std::string& text, const std::string& file,
                               std::vector<std::string>& errors) {
  std::string why;
  JsonInputLimits limits;
  limits.maxBytes = kMaxCatalogueBytes;
  auto parsed = ParseJsonInput(text, limits, why);
  // A failed parse becomes a JSON null, which fails the is_object test, so broken syntax and a
  // wrong layout end in the same error line.
  nlohmann::json root = parsed ? std::move(*parsed) : nlohmann::json();
  if (!root.is_object() || !root.contains("info") || !root["info"].is_array()) {
    errors.push_back(file + ": not a level list; expected {\"version\": ..., \"info\": [...]}");
    return {};
  }
  // Holds one number for each entry, bad ones included as 0, because the position gives the level
  // number: entry 4 is level 5. Dropping a bad entry would renumber all the levels after it.
  std::vector<int> prefabs;
  for (std::size_t i = 0; i < root["info"].size(); ++i) {
    const auto& entry = root["info"][i];
    std::string where =
        file + ": entry " + std::to_string(i) + " (level " + std::to_string(i + 1) + ")";
    if (!entry.is_object() || !entry.contains("prefab") || !entry["prefab"].is_number_integer()) {
      errors.push_back(where + " has no whole-number prefab");
      prefabs.push_back(0);
      continue;
    }
    // Read in a wider type than int, so that 3000000000 is reported as out of range and not cut
    // down to some other number.
    long long prefab = entry["prefab"].get<long long>();
    if (prefab <= 0 || prefab > std::numeric_limits<int>::max()) {
      errors.push_back(where + " has prefab " + std::to_string(prefab) + "; use 1 or more");
      prefab = 0;
    }
    prefabs.push_back(static_cast<int>(prefab));
  }
  if (prefabs.empty()) errors.push_back(file + ": the list has no levels");
  return prefabs;
}

// Writes counts in the map's alphabetical order and leaves out a count of 1: A twice and B once
// give "A x2,B".
std::string Counted(const std::map<std::string, int>& counts) {
  std::string out;
  for (const auto& [name, n] : counts)
    out += (out.empty() ? "" : ",") + name + (n > 1 ? " x" + std::to_string(n) : "");
  return out.empty() ? "none" : out;
}

}  // namespace

// The floor wins over smaller settings: 60 gives 150, and 200 gives 200.
int ArmPieceLimit(int maxPiece) {
  return std::max(kArmPieceFloor, maxPiece);
}

// Builds a throwaway character just to read its values. The facts are plain copies, so they stay
// valid after it is destroyed.
ArmFacts ReadArm(Engine& engine) {
  ArmFacts facts;
  GameObject* character = engine.Instantiate("Character", nullptr);
  if (!character) return facts;
  // Looks at direct children only. The rope and the hand control may sit on different children, so
  // both are tested on each.
  for (Transform* t : character->transform().children()) {
    if (auto* arm = t->gameObject().GetComponent<Rope>())
      facts.pieceLimit = ArmPieceLimit(arm->MaxPieceCount);
    if (t->gameObject().GetComponent<HandControl>())
      facts.handOffset = {t->localPosition().x, t->localPosition().y};
  }
  engine.DestroyImmediate(character);
  return facts;
}

// Goes on to Checker even when CheckLevelMap refuses the map, so that the designer sees the
// problems together in one run.
LevelReport CheckLevel(const LevelMap& map, const LevelCheckOptions& options) {
  LevelReport report;
  report.file = map.file;
  report.parsed = true;
  LevelCheck built = CheckLevelMap(map);
  if (!built.error.empty()) {
    report.refused = true;
    report.errors.push_back(built.error);
  }
  // This assignment replaces the whole list, so it has to come before Checker adds its own
  // warnings.
  report.warnings = built.warnings;
  Checker(map, options, report).Run();
  return report;
}

LevelReport CheckLevelText(const std::string& text, const std::string& fileName,
                           const LevelCheckOptions& options) {
  LevelMapResult parsed = ParseLevelMap(text, fileName);
  // Without a map, parsed stays false, and SummaryLine then leaves out the size and contents.
  if (!parsed.map) {
    LevelReport report;
    report.file = fileName;
    report.refused = true;
    report.errors.push_back(parsed.error);
    return report;
  }
  return CheckLevel(*parsed.map, options);
}

bool CatalogueReport::HasErrors() const {
  return !errors.empty() || std::any_of(levels.begin(), levels.end(), [](const CatalogueLevel& l) {
    return !l.report.errors.empty();
  });
}

int CatalogueReport::WarningCount() const {
  int n = static_cast<int>(warnings.size());
  for (const CatalogueLevel& l : levels) n += static_cast<int>(l.report.warnings.size());
  return n;
}

// Without a readable list the report holds just that error. Otherwise the levels come out in play
// order, one for each entry, even when an entry is bad or its map is missing.
CatalogueReport CheckCatalogue(const std::string& contentDir, const ArmFacts& arm) {
  namespace fs = std::filesystem;
  CatalogueReport out;
  const std::string listFile = "TextAsset/Level.json";
  auto text = ReadFile(fs::path(contentDir) / listFile);
  if (!text) {
    out.errors.push_back(listFile + ": could not be read in " + contentDir);
    return out;
  }
  std::vector<int> prefabs = ReadCatalogue(*text, listFile, out.errors);
  std::set<int> played;
  for (std::size_t i = 0; i < prefabs.size(); ++i) {
    CatalogueLevel level;
    level.number = static_cast<int>(i) + 1;
    level.prefab = prefabs[i];
    // A set, since several entries may play the same map; it serves the search for unplayed maps
    // below.
    played.insert(level.prefab);
    std::string file = "AllLevel/level" + std::to_string(level.prefab) + ".tmj";
    LevelCheckOptions options;
    options.arm = arm;
    // Goes by the place in the list and not by the map's number, so reordering the list changes
    // which maps need a pointer.
    options.wantsPointer = level.number <= 3;
    level.report.refused = level.prefab <= 0;
    if (level.prefab <= 0) {
      level.report.file = listFile;
      level.report.errors.push_back(listFile + ": level " + std::to_string(level.number) +
                                    " names no map");
    } else if (auto map = ReadFile(fs::path(contentDir) / file)) {
      level.report = CheckLevelText(*map, file, options);
    } else {
      level.report.file = file;
      level.report.refused = true;
      level.report.errors.push_back(file + ": no such map; the game skips level " +
                                    std::to_string(level.number));
    }
    out.levels.push_back(std::move(level));
  }
  // With an error code, a folder that cannot be opened gives an empty loop instead of an
  // exception.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::path(contentDir) / "AllLevel", ec)) {
    std::string name = entry.path().filename().string();
    int n = 0;
    char tail = 0;
    // Rebuilding the name from the number rejects look-alikes that sscanf accepts: "level03.tmj"
    // yields 3 but differs from "level3.tmj", and "level3.tmj.bak" has text left over.
    if (std::sscanf(name.c_str(), "level%d.tm%c", &n, &tail) == 2 && tail == 'j' &&
        name == "level" + std::to_string(n) + ".tmj" && !played.count(n))
      out.warnings.push_back("AllLevel/" + name + ": no entry of " + listFile + " plays it");
  }
  // Directory order is unspecified, so sorting keeps the output the same from run to run.
  std::sort(out.warnings.begin(), out.warnings.end());
  return out;
}

std::string SummaryLine(const CatalogueLevel& level) {
  const LevelReport& r = level.report;
  const LevelSummary& s = r.summary;
  std::string line = "level " + std::to_string(level.number) + "  " + r.file;
  if (r.parsed) {
    line += "  " + std::to_string(s.width) + "x" + std::to_string(s.height) + "  " +
            Plural(s.crates, "crate") + "  deadly: " + Counted(s.deadly);
    if (s.shooters) line += "  " + Plural(s.shooters, "shooter");
    line += "  goals: " + Counted(s.goals) + "  hint " + Plural(s.hintPoints, "point");
    // -1 means no goal's bends could be worked out, and the figure is left out; 0 is printed as "0
    // bends".
    if (s.mostBends >= 0) line += "  " + Plural(s.mostBends, "bend");
  }
  // Errors take the place of the closing "ok", and the number of warnings is then not shown.
  if (!r.errors.empty())
    line += std::string(r.refused ? "  REFUSED, " : "  ") +
            Plural(static_cast<int>(r.errors.size()), "error");
  else
    line += r.warnings.empty() ? "  ok"
                               : "  ok, " + Plural(static_cast<int>(r.warnings.size()), "warning");
  return line;
}

}  // namespace wrapple
