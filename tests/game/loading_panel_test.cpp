/*
 * Drives the loading bar frame by frame and checks its label, its duration and the scene it leads
 * to. The fixture launches the game with simulated network access and a one-level catalogue in a
 * temporary folder, then finds the panel in the startup scene. The bar advances with physics steps
 * of 0.02 s while the tests count frames of 1/60 s, so the expected frame counts follow from the
 * ratio of the two. The tests read the panel just while the startup scene is still active.
 */
#include "game/loading_panel.h"

#include <gtest/gtest.h>

#include "app/launch.h"
#include "app/scenes.h"
#include "data/data_param.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

constexpr double kFrame = 1.0 / 60;

TEST(LoadingLabelTest, PercentRoundsHalvesToEven) {
  struct Case {
    float fill;
    const char* label;
  };
  // 0.125 and 0.375 are exact in binary, so they give true halves: 12.5 goes down to 12 and 37.5
  // up to 38, the even neighbour in both cases.
  const Case cases[] = {{0.0f, "0 %"},    {0.125f, "12 %"},  {0.375f, "38 %"}, {0.35f, "35 %"},
                        {0.994f, "99 %"}, {0.995f, "100 %"}, {1.0f, "100 %"},  {0.005f, "0 %"}};
  for (const auto& c : cases) EXPECT_EQ(LoadingPanel::ProgressLabel(c.fill), c.label) << c.fill;
}

class LoadingPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content.Write("TextAsset/Level.json", R"({"version":"v","info":[{"level":1,"prefab":1}]})");
    LaunchOptions options;
    options.contentRoots = {content.str()};
    options.http.simulated = true;
    options.trace = &trace;
    engine = LaunchGame(options);
    panel = engine->FindObjectOfType<LoadingPanel>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(kFrame);
  }
  // The trace and the folder are declared before the engine, so they are destroyed after it; the
  // engine is given the trace's address.
  testing::TempDir content;
  testing::TraceCapture trace;
  std::unique_ptr<Engine> engine;
  LoadingPanel* panel = nullptr;
};

TEST_F(LoadingPanelTest, FirstBarFillsInThreeAndAHalfSecondsThenChoosesTheCatalogue) {
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->txtProcess->text, "0 %");
  Frames(209);  // 3.483 s: the last physics step was the 174th
  EXPECT_LT(panel->fillImage->fillAmount(), 1.0f);
  EXPECT_FALSE(DataParam::loadDoneLevel);
  EXPECT_EQ(engine->activeSceneName(), kStartupScene);
  EXPECT_TRUE(DataParam::opengamebegin);
  Frames(1);  // 3.5 s: step 175 fills the bar
  EXPECT_TRUE(DataParam::loadDoneLevel);
  EXPECT_TRUE(LoadingPanel::showOpenAds);
  EXPECT_EQ(engine->activeSceneName(), kMenuScene);
}

TEST_F(LoadingPanelTest, LabelNeverPassesAHundred) {
  std::vector<std::string> labels;
  // Stops one frame before the bar fills, while the panel is still there to be read.
  for (int i = 0; i < 209; ++i) {
    Frames(1);
    labels.push_back(panel->txtProcess->text);
  }
  EXPECT_EQ(labels[2], "1 %");  // one physics step: 0.57 %
  for (auto& l : labels) EXPECT_LE(std::stoi(l), 100);
}

TEST_F(LoadingPanelTest, BarHaltsWhileGameTimeStandsStill) {
  Frames(60);
  float fill = panel->fillImage->fillAmount();
  Time::SetTimeScale(0);
  // Ten seconds of frames, well beyond the 3.5 s a full bar takes.
  Frames(600);
  EXPECT_EQ(panel->fillImage->fillAmount(), fill);
  EXPECT_EQ(engine->activeSceneName(), kStartupScene);
  // The time scale is static, so setting it back also matters to the tests that follow.
  Time::SetTimeScale(1);
  // 60 frames before the halt and 150 after it make the usual 210: the halted frames add nothing
  // and lose nothing.
  Frames(150);
  EXPECT_EQ(engine->activeSceneName(), kMenuScene);
}

TEST_F(LoadingPanelTest, LaterBarsTakeOnePointOneSeconds) {
  Frames(210);
  ASSERT_EQ(engine->activeSceneName(), kMenuScene);
  engine->RegisterScene("Next", [](Engine&) {});
  BuildLoadingPanel(*engine, nullptr, "Next");
  int frames = 0;
  // The cap ends the loop if the scene never comes; 400 frames are 6.7 s, which then fails the
  // check for 1.1 s.
  while (engine->activeSceneName() != "Next" && frames < 400) {
    Frames(1);
    ++frames;
  }
  // 55 physics steps of 0.02 s, at 60 frames per second.
  EXPECT_NEAR(frames * kFrame, 1.1, 2 * kFrame);
}

}  // namespace
}  // namespace wrapple
