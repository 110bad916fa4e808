/*
 * Runs the tool's check-levels command and compares its exit code and printed summary with the
 * level list. The first test takes the shipped content; the second builds a content folder of its
 * own, checks it with only a warning in it, then adds a broken level to the same folder and checks
 * again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "scenarios/tool_run.h"

namespace wrapple {
namespace {

// The shipped list must pass the designer's check, whatever levels it holds today.
TEST(ToolCheckLevelsTest, TheShippedLevelsHaveNoErrors) {
  testing::TempDir dir;
  auto run = testing::RunTool(dir, "check-levels");
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  auto list = nlohmann::json::parse(
      testing::ReadAll(std::filesystem::path(WRAPPLE_CONTENT_DIR) / "TextAsset/Level.json"));
  // The expected count is read from the list itself, so adding levels does not break the test.
  std::size_t count = list["info"].size();
  // The leading newline lets the first line match a pattern that starts with one. The two spaces
  // after the number keep level 1 from matching level 10.
  std::string lines = "\n" + run.out;
  for (std::size_t n = 1; n <= count; ++n)
    EXPECT_NE(lines.find("\nlevel " + std::to_string(n) + "  AllLevel/level"), std::string::npos)
        << "no summary of level " << n << " in\n"
        << run.out;
  EXPECT_NE(run.out.find(std::to_string(count) + " levels: 0 with errors"), std::string::npos)
      << run.out;
}

TEST(ToolCheckLevelsTest, ALevelWithAnErrorFailsTheRunAndWarningsDoNot) {
  testing::TempDir dir;
  std::string content = testing::ContentWithOwnLevels(dir);
  std::string good =
      testing::ReadAll(std::filesystem::path(WRAPPLE_CONTENT_DIR) / "AllLevel/level1.tmj");
  dir.Write("content/AllLevel/level1.tmj", good);
  dir.Write("content/AllLevel/level3.tmj", good);  // in no entry: a warning
  dir.Write("content/TextAsset/Level.json", R"({"info":[{"prefab":1}]})");
  auto clean = testing::RunTool(dir, "check-levels --content '" + content + "'");
  EXPECT_EQ(clean.exitCode, 0) << clean.out;
  EXPECT_NE(clean.out.find("warning: AllLevel/level3.tmj: no entry"), std::string::npos)
      << clean.out;

  // The closing brace is left out, so the map fails to parse.
  dir.Write("content/AllLevel/level2.tmj", "{\"orientation\": \"orthogonal\"");
  // The list must name level 2 as well; an unlisted map would only be a warning. The unlisted
  // level3 is still there and does not count: 2 levels, 1 with errors.
  dir.Write("content/TextAsset/Level.json", R"({"info":[{"prefab":1},{"prefab":2}]})");
  auto broken = testing::RunTool(dir, "check-levels --content '" + content + "'");
  EXPECT_EQ(broken.exitCode, 1) << broken.out;
  EXPECT_NE(broken.out.find("level 2  AllLevel/level2.tmj  REFUSED, 1 error"), std::string::npos)
      << broken.out;
  EXPECT_NE(broken.out.find("  error: AllLevel/level2.tmj: not valid JSON"), std::string::npos)
      << broken.out;
  EXPECT_NE(broken.out.find("2 levels: 1 with errors"), std::string::npos) << broken.out;
}

}  // namespace
}  // namespace wrapple
