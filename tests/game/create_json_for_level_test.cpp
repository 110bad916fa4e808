/*
 * Runs the level authoring component in a real Engine and compares the JSON it generates exactly,
 * so key order and spacing count too. Input comes from a level list under a temporary content
 * root, and maxCount has to be set before CreateLevel. The last test steps frames and counts log
 * lines instead.
 */
#include "game/create_json_for_level.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

const char* kThreeLevels =
    R"({"version":"0.3","info":[{"level":1,"prefab":1},{"level":2,"prefab":2},{"level":3,"prefab":1}]})";

TEST(CreateJsonForLevelTest, ExtendsTheShippedCatalogueToTheTemplateCount) {
  struct Case {
    int maxCount;
    const char* expected;
  };
  // With maxCount 5, levels 4 and 5 are appended with a prefab equal to their number, while level
  // 3 keeps prefab 1. A count of 2 leaves the three entries alone: the list is not cut.
  const Case cases[] = {
      {5, R"({"version":"0.3","info":[{"level":1,"prefab":1},{"level":2,"prefab":2},)"
          R"({"level":3,"prefab":1},{"level":4,"prefab":4},{"level":5,"prefab":5}]})"},
      {2, kThreeLevels},
      {3, kThreeLevels},
  };
  testing::TempDir content;
  content.Write("TextAsset/Level.json", kThreeLevels);
  for (const auto& c : cases) {
    testing::TraceCapture trace;
    EngineOptions options;
    options.contentRoots = {content.str()};
    options.trace = &trace;
    Engine engine(options);
    auto* authoring = engine.CreateGameObject("a")->AddComponent<CreateJsonForLevel>();
    authoring->levelData.maxCount = c.maxCount;
    authoring->CreateLevel();
    EXPECT_EQ(authoring->tempCreateLevel, c.expected) << c.maxCount;
    EXPECT_TRUE(trace.HasLogContaining(c.expected));
  }
}

TEST(CreateJsonForLevelTest, MissingOrEmptyShippedTextStartsFromNothing) {
  // The root exists but holds no Level.json, so the result carries version 0.1 rather than 0.3.
  testing::TempDir content;
  EngineOptions options;
  options.contentRoots = {content.str()};
  Engine engine(options);
  auto* authoring = engine.CreateGameObject("a")->AddComponent<CreateJsonForLevel>();
  authoring->levelData.maxCount = 2;
  authoring->CreateLevel();
  EXPECT_EQ(authoring->tempCreateLevel,
            R"({"version":"0.1","info":[{"level":1,"prefab":1},{"level":2,"prefab":2}]})");
  authoring->ClearLevel();
  EXPECT_TRUE(authoring->createLevel.info.empty());
}

TEST(CreateJsonForLevelTest, DemoRoutinePrintsEveryThreeSecondsUntilSpace) {
  testing::TraceCapture trace;
  EngineOptions options;
  options.trace = &trace;
  Engine engine(options);
  engine.CreateGameObject("a")->AddComponent<CreateJsonForLevel>();
  auto count = [&] {
    int n = 0;
    for (auto& text : trace.Logs()) n += text.rfind("WaitAndPrint ", 0) == 0;
    return n;
  };
  // 350 frames of 0.02 s make 7 s: prints fall at about 3 s and 6 s.
  for (int i = 0; i < 7 * 50; ++i) engine.Frame(0.02);
  EXPECT_EQ(count(), 2);
  EXPECT_TRUE(trace.HasLogContaining("Starting 0.00"));
  engine.PressKey("space");
  engine.Frame(0.02);
  EXPECT_TRUE(trace.HasLogContaining("Stopped "));
  // Five more seconds pass the 9 s mark, so an unchanged count shows that the routine stopped.
  for (int i = 0; i < 5 * 50; ++i) engine.Frame(0.02);
  EXPECT_EQ(count(), 2);
}

}  // namespace
}  // namespace wrapple
