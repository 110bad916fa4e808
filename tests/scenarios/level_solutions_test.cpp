#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/tool/level_solver.h"
#include "app/tool/solver_answers.h"
#include "game/level_map.h"
#include "scenarios/tool_run.h"
#include "support/sim_run.h"

namespace wrapple {
namespace {

// Every level of the shipped catalogue, played through wrapple-sim: its recorded solution
// (tests/scenarios/levels/level<N>_win.json) and the solver's (level<N>_solver.json) must win
// it, a level needing one of the two at least, and dragging the hand straight at a goal and
// letting go must not.

const std::string kContent = std::string(WRAPPLE_TEST_DATA) + "/../content";

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct CatalogueEntry {
  int number = 0;  // as the player sees it: position in the catalogue + 1
  int prefab = 0;  // map AllLevel/level<prefab>.tmj
};

void PrintTo(const CatalogueEntry& entry, std::ostream* os) {
  *os << "level " << entry.number << " (map " << entry.prefab << ")";
}

std::vector<CatalogueEntry> ShippedCatalogue() {
  std::vector<CatalogueEntry> entries;
  auto json = nlohmann::json::parse(ReadText(kContent + "/TextAsset/Level.json"), nullptr, false);
  if (json.is_discarded() || !json.contains("info")) return entries;
  for (const auto& info : json["info"])
    entries.push_back({static_cast<int>(entries.size()) + 1, info.value("prefab", 0)});
  return entries;
}

// The first levels teach the drag itself: their straight drag is meant to win.
constexpr int kTutorialLevels = 3;

// Pressing on the hand's start, moving straight at `goal` at 6 units a second, letting go.
nlohmann::json StraightDrag(int number, Vector2 start, Vector2 goal) {
  constexpr double kStep = 0.05, kUnitsPerStep = 0.3;
  nlohmann::json steps = nlohmann::json::array();
  double t = 0.5;
  steps.push_back({{"at", t}, {"press", {start.x, start.y}}, {"space", "world"}});
  Vector2 d = goal - start;
  int moves = std::max(1, static_cast<int>(std::ceil(d.magnitude() / kUnitsPerStep)));
  for (int i = 1; i <= moves; ++i) {
    Vector2 p = start + d * (static_cast<float>(i) / moves);
    steps.push_back({{"at", t + kStep * i}, {"move", {p.x, p.y}}, {"space", "world"}});
  }
  t += kStep * moves + 0.3;
  steps.push_back({{"at", t}, {"release", true}});
  // Long enough for a won level's result popup to open, after a carried character too.
  steps.push_back({{"at", t + 6.0}, {"dump", "state"}});
  return {{"seed", 1},
          {"screen", {1080, 2340}},
          {"online", false},
          {"config", {{"Datacontroller", {{"debug", true}}}}},
          {"store", {{"savedata", LevelStartSave(number)}}},
          {"start", "Mode1"},
          {"steps", steps},
          {"until", t + 6.1}};
}

bool ResultPopupOpened(const testing::SimResult& run) {
  for (auto& r : run.OfType("popup"))
    if (r["name"] == "ResultPanel_0" && r["open"] == true) return true;
  return false;
}

// The hand answered the press: no popup covered the level and took the drag instead.
bool TheHandWasTaken(const testing::SimResult& run) {
  for (auto& r : run.OfType("sound"))
    if (r["clip"] == "hand_stretch") return true;
  return false;
}

int FinalLevelState(const testing::SimResult& run) {
  auto states = run.OfType("state");
  if (states.empty() || states.back()["level"].is_null()) return -1;
  return states.back()["level"]["stateLevel"].get<int>();
}

const std::string kLevels = std::string(WRAPPLE_TEST_DATA) + "/scenarios/levels";

class LevelSolutionTest : public ::testing::TestWithParam<CatalogueEntry> {
 protected:
  // The drag wins the level as a player would see it.
  static void ExpectWins(const CatalogueEntry& level, const nlohmann::json& scenario,
                         const std::string& file) {
    testing::TempDir dir;
    auto run = testing::RunSim(dir, scenario);
    ASSERT_EQ(run.exitCode, 0) << run.traceText;
    EXPECT_TRUE(ResultPopupOpened(run));
    EXPECT_EQ(FinalLevelState(run), 2) << "level " << level.number << " was not won by " << file;
    // Past the tutorials a level is a puzzle about the arm: the solution bends it round a
    // corner. The solution dumps the arm just before it lets go.
    if (level.number > kTutorialLevels) {
      auto ropes = run.OfType("rope");
      ASSERT_FALSE(ropes.empty()) << file << " dumps no rope before letting go";
      EXPECT_GE(ropes.back()["pieces"].get<int>(), 2) << "the arm runs straight to the goal";
    }
    std::string map = "level" + std::to_string(level.prefab) + ".tmj";
    for (auto& r : run.OfType("log")) {
      std::string text = r["text"];
      EXPECT_FALSE(r["level"] == "warning" && text.find(map) != std::string::npos) << text;
    }
  }

  static std::string RecordedFile(const CatalogueEntry& level) {
    return kLevels + "/level" + std::to_string(level.number) + "_win.json";
  }
};

TEST_P(LevelSolutionTest, ItsSolutionWinsIt) {
  const CatalogueEntry level = GetParam();
  std::string file = RecordedFile(level);
  if (!std::filesystem::exists(file))
    GTEST_SKIP() << "no recorded drag: the solver's has to win it";
  auto scenario = nlohmann::json::parse(ReadText(file), nullptr, false);
  ASSERT_FALSE(scenario.is_discarded()) << "no readable solution " << file;
  ExpectWins(level, scenario, file);
}

// The solver's answer is kept with the map's hash, so CI only solves a map that changed.
TEST_P(LevelSolutionTest, TheSolversDragWinsIt) {
  const CatalogueEntry level = GetParam();
  std::string map = "AllLevel/level" + std::to_string(level.prefab) + ".tmj";
  std::string hash = MapHash(ReadText(kContent + "/" + map));
  std::optional<SolverResult> answer = StoredAnswer(kLevels, level.number, map, hash);
  std::string file = AnswerPath(kLevels, level.number);
  testing::TempDir dir;
  if (!answer) {
    std::cout << "level " << level.number << ": " << map << " changed since " << file
              << " was solved; solving it again (scripts/level-table keeps the answers)\n";
    std::string fresh = (dir.path() / "solved.json").string();
    auto run = testing::RunTool(
        dir, "solve " + std::to_string(level.number) + " --proof --out '" + fresh + "'");
    std::cout << run.out;
    ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.out << run.err;
    answer = SolverResult{};
    answer->solved = run.exitCode == 0;
    answer->cause = run.out;
    if (answer->solved) {
      auto json = nlohmann::json::parse(testing::ReadAll(fresh), nullptr, false);
      ASSERT_FALSE(json.is_discarded()) << fresh;
      answer->scenario = json;
      file = "the solver's fresh drag";
    }
  }
  if (!answer->solved) {
    ASSERT_TRUE(std::filesystem::exists(RecordedFile(level)))
        << "level " << level.number
        << " has neither a recorded drag nor one the solver finds: " << answer->cause;
    GTEST_SKIP() << "the solver does not solve it (" << answer->cause
                 << "); its recorded drag stands";
  }
  SCOPED_TRACE("when the game changed under a kept answer, remove " +
               AnswerPath(kLevels, level.number) +
               " and run scripts/level-table to solve the level again");
  ExpectWins(level, nlohmann::json(answer->scenario), file);
}

TEST_P(LevelSolutionTest, AStraightDragAtAGoalDoesNotWin) {
  const CatalogueEntry level = GetParam();
  if (level.number <= kTutorialLevels)
    GTEST_SKIP() << "a tutorial: the straight drag is its lesson";
  std::string file = "level" + std::to_string(level.prefab) + ".tmj";
  auto parsed = ParseLevelMap(ReadText(kContent + "/AllLevel/" + file), file);
  ASSERT_TRUE(parsed.map) << parsed.error;
  const LevelMap& map = *parsed.map;
  std::optional<Vector2> start;
  std::vector<Vector2> goals;
  for (const MapLayer& layer : map.layers)
    for (const MapObject& o : layer.objects) {
      if (layer.name == "level" && (o.className == "pointStart" || o.name == "pointStart"))
        start = map.Place(o).position;
      if (layer.name == "boxWin") goals.push_back(map.Place(o).position);
    }
  ASSERT_TRUE(start) << file << " has no pointStart";
  ASSERT_FALSE(goals.empty()) << file << " has no goal";
  for (Vector2 goal : goals) {
    SCOPED_TRACE("straight at the goal at (" + std::to_string(goal.x) + ", " +
                 std::to_string(goal.y) + ")");
    testing::TempDir dir;
    auto run = testing::RunSim(dir, StraightDrag(level.number, *start, goal));
    ASSERT_EQ(run.exitCode, 0) << run.traceText;
    int state = FinalLevelState(run);
    EXPECT_NE(state, -1) << "no level to look at";
    EXPECT_TRUE(TheHandWasTaken(run))
        << "the straight drag never took the hand on level " << level.number;
    EXPECT_NE(state, 2) << "level " << level.number << " is won by a straight drag";
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedCatalogue, LevelSolutionTest,
                         ::testing::ValuesIn(ShippedCatalogue()),
                         [](const ::testing::TestParamInfo<CatalogueEntry>& info) {
                           return "Level" + std::to_string(info.param.number);
                         });

// An empty catalogue would make the suite above vanish without a failure.
TEST(LevelSolutionCatalogueTest, TheShippedCatalogueHasLevels) {
  EXPECT_FALSE(ShippedCatalogue().empty());
}

}  // namespace
}  // namespace wrapple
