/*
 * Runs the tool's two picture commands and checks the PNG files they write by the size in their
 * header. Maps and lists come from the shipped content or from a small content folder built for
 * the test. A single level that cannot be shown fails its command, while the contact sheet reports
 * it and still succeeds.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "scenarios/tool_run.h"

namespace wrapple {
namespace {

TEST(ToolPicturesTest, RenderLevelWritesTheLevelAtTheAskedSize) {
  testing::TempDir dir;
  auto png = dir.path() / "level2.png";
  auto run = testing::RunTool(dir, "render-level 2 '" + png.string() + "' --size 270x585");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(testing::PngSize(png), std::make_pair(270, 585));
}

// Two refusals: level 1 is listed but its map does not parse, and level 2 lies past the end of a
// one-entry list.
TEST(ToolPicturesTest, RenderLevelRefusesWhatTheGameWouldSkip) {
  testing::TempDir dir;
  std::string content = testing::ContentWithOwnLevels(dir);
  dir.Write("content/AllLevel/level1.tmj", "not a map");
  dir.Write("content/TextAsset/Level.json", R"({"info":[{"prefab":1}]})");
  const std::pair<const char*, const char*> cases[] = {
      {"1", "AllLevel/level1.tmj: not valid JSON"},
      {"2", "level 2: the list has 1 levels"},
  };
  for (const auto& [number, reason] : cases) {
    SCOPED_TRACE(number);
    auto png = dir.path() / "out.png";
    auto run = testing::RunTool(dir, std::string("render-level ") + number + " '" + png.string() +
                                         "' --content '" + content + "'");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
    // Both cases use the same path, and neither may leave a picture behind.
    EXPECT_FALSE(std::filesystem::exists(png));
  }
}

// One tile per level, refused ones included, in a grid of the asked width.
TEST(ToolPicturesTest, ContactSheetLaysOutEveryLevel) {
  testing::TempDir dir;
  std::string content = testing::ContentWithOwnLevels(dir);
  dir.Write("content/AllLevel/level1.tmj",
            testing::ReadAll(std::filesystem::path(WRAPPLE_CONTENT_DIR) / "AllLevel/level1.tmj"));
  // Prefab 7 has no map in this folder, so its tile is a refused one. Three tiles in two columns
  // take two rows: 2 x 76 + 12 = 164 wide and 2 x 190 + 12 = 392 high. Were the refused level left
  // out, one row of 190 + 12 = 202 would do.
  dir.Write("content/TextAsset/Level.json", R"({"info":[{"prefab":1},{"prefab":7},{"prefab":1}]})");
  auto png = dir.path() / "sheet.png";
  auto run = testing::RunTool(dir, "contact-sheet '" + png.string() + "' --content '" + content +
                                       "' --columns 2 --thumb-width 64");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("AllLevel/level7.tmj: no such map"), std::string::npos) << run.err;
  // Two columns of 64 + 12 pixels, two rows of 138 + 40 + 12, and a 12-pixel margin.
  EXPECT_EQ(testing::PngSize(png), std::make_pair(164, 392));
}

}  // namespace
}  // namespace wrapple
