#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "scenarios/tool_run.h"
#include "support/map_json.h"
#include "support/sim_run.h"

namespace wrapple {
namespace {

using Json = nlohmann::json;
using testing::map::Layer;
using testing::map::Point;
using testing::map::Polyline;
using testing::map::Prop;
using testing::map::Rect;

// A spike bar lies across the way up, a crate at its right end: the arm must bend twice round
// the crate. With `laser`, a beam that blinks (on half a second, then off 1.5 s, on 0.75 s,
// ...) spans the map between the crate and the star, so the drag must cross it and let go
// while it is off.
Json RoundTheCrate(bool laser) {
  Json deadly = Json::array({Rect(1, "LoseObj", "spikes", 0.78f, 0, 2.0f, 0.35f)});
  if (laser) {
    deadly.push_back(Point(2, "waypoint", -3.5f, 2.2f));
    deadly.push_back(Point(3, "waypoint", 3.5f, 2.2f));
    deadly.push_back(Rect(4, "LoseObj", "beam", 0, 2.2f, 7.0f, 0.12f,
                          {Prop("typeObj", "int", 5), Prop("speed", "float", 1.5),
                           Prop("pointMoves0", "object", 2), Prop("pointMoves1", "object", 3)}));
  }
  return {
      {"type", "map"},
      {"orientation", "orthogonal"},
      {"width", 7},
      {"height", 15},
      {"tilewidth", 100},
      {"tileheight", 100},
      {"layers",
       {Layer("boxnormal", {Rect(10, "", "crate", 2.2f, 0, 0.8f, 0.8f)}), Layer("boxlose", deadly),
        Layer("boxWin", {Rect(11, "WinObj", "star", 0.78f, 3.2f, 0.8f, 0.8f)}),
        Layer("level",
              {Point(12, "character", 0, -4.6f), Point(13, "pointStart", 0.78f, -3.55f),
               Point(14, "centerWinZoom", 0, -4.6f), Point(15, "centerLoseZoom", 0, -4.6f),
               Point(16, "centerLoseZoom2", 0, -4.6f),
               Polyline(17, "hint",
                        {{0.78f, -3.55f}, {2.7f, -0.5f}, {2.7f, 0.5f}, {0.78f, 3.2f}})})}}};
}

// The star sits in a ring of spikes: no arm reaches it without touching them.
Json WalledIn() {
  Json map = RoundTheCrate(false);
  map["layers"][1]["objects"] = {Rect(1, "LoseObj", "left", -0.1f, 3.2f, 0.3f, 2.0f),
                                 Rect(2, "LoseObj", "right", 1.66f, 3.2f, 0.3f, 2.0f),
                                 Rect(3, "LoseObj", "top", 0.78f, 4.36f, 2.06f, 0.3f),
                                 Rect(5, "LoseObj", "bottom", 0.78f, 2.04f, 2.06f, 0.3f)};
  return map;
}

std::string Catalogue(int levels) {
  Json info = Json::array();
  for (int n = 1; n <= levels; ++n) info.push_back({{"level", n}, {"prefab", n}});
  return Json{{"version", "0.1"}, {"info", info}}.dump();
}

// The answer the solver writes is a scenario that wins the level in wrapple-sim; a level it
// cannot solve says why and fails the command.
TEST(ToolSolveTest, ASolvedLevelIsWonByReplayingItsAnswer) {
  testing::TempDir dir;
  std::string content = testing::ContentWithOwnLevels(dir);
  dir.Write("content/AllLevel/level1.tmj", RoundTheCrate(true).dump());
  dir.Write("content/AllLevel/level2.tmj", WalledIn().dump());
  dir.Write("content/TextAsset/Level.json", Catalogue(2));
  std::string out = (dir.path() / "answer.json").string();

  auto solved = testing::RunTool(dir, "solve 1 --content '" + content + "' --out '" + out + "'");
  ASSERT_EQ(solved.exitCode, 0) << solved.out << solved.err;
  EXPECT_TRUE(solved.out.starts_with("level 1: solved, bends 2, length ")) << solved.out;
  EXPECT_NE(solved.out.find(", window "), std::string::npos) << solved.out;
  Json answer = Json::parse(testing::ReadAll(out));
  EXPECT_EQ(answer["solver"]["map"], "AllLevel/level1.tmj");
  EXPECT_EQ(answer["solver"]["timed_passages"], 1) << "the beam is the one thing to time";
  auto run = testing::RunSim(dir, answer, "--content-overlay '" + content + "'");
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  auto states = run.OfType("state");
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.back()["level"]["stateLevel"], 2) << "the answer does not win in wrapple-sim";

  auto walled = testing::RunTool(dir, "solve 2 --content '" + content + "'");
  EXPECT_EQ(walled.exitCode, 1) << walled.out;
  EXPECT_EQ(walled.out,
            "level 2: not solved (no way through crate corners reaches a goal clear of what "
            "stands still)\n");
}

// The table takes the solver's figures from the answers kept for the maps as they are, and
// solves again only a level whose map changed.
TEST(ToolSolveTest, TheTableSolvesOnlyWhatChanged) {
  testing::TempDir dir;
  std::string content = testing::ContentWithOwnLevels(dir);
  dir.Write("content/AllLevel/level1.tmj", RoundTheCrate(false).dump());
  dir.Write("content/AllLevel/level2.tmj", WalledIn().dump());
  dir.Write("content/TextAsset/Level.json", Catalogue(2));
  std::string cache = (dir.path() / "answers").string();
  std::filesystem::create_directories(cache);
  std::string args = "check-levels --table --content '" + content + "' --cache '" + cache + "'";

  auto first = testing::RunTool(dir, args);
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  EXPECT_EQ(first.out.substr(0, first.out.find('\n')),
            "level\tmap\tbends\twindow\thazards_met\ttimed_passages\tstars_par");
  EXPECT_NE(first.out.find("\n1\tAllLevel/level1.tmj\t2\t1.00\t"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("\n2\tAllLevel/level2.tmj\t\t\t\t\t\n"), std::string::npos)
      << "an unsolved level leaves the solver's columns empty:\n"
      << first.out;
  EXPECT_NE(first.err.find("level 1: solved"), std::string::npos) << first.err;
  EXPECT_NE(first.err.find("level 2: not solved"), std::string::npos) << first.err;

  auto again = testing::RunTool(dir, args);
  EXPECT_EQ(again.out, first.out);
  EXPECT_EQ(again.err, "") << "answers for unchanged maps are read, not solved again";

  Json moved = WalledIn();
  moved["layers"][2]["objects"][0]["x"] = 200;  // the star leaves its ring, and can be had
  dir.Write("content/AllLevel/level2.tmj", moved.dump());
  auto changed = testing::RunTool(dir, args);
  EXPECT_EQ(changed.err.find("level 1:"), std::string::npos) << changed.err;
  EXPECT_NE(changed.err.find("level 2: solved"), std::string::npos) << changed.err;
}

}  // namespace
}  // namespace wrapple
