/*
 * Checks how a camera converts between screen pixels and world points, and which camera is picked
 * as the main one. The parameterised fixture gives an engine a screen size and a camera with a
 * known position and orthographic size; its test converts a handful of points there and back and
 * compares them with positions worked out by hand. The plain tests build their own engine, so no
 * state passes between them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"
#include "engine/render/camera.h"

namespace wrapple {
namespace {

// Compares one component at a time, so a failure names the axis that is off.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct ScreenCase {
  int width, height;
  float orthographicSize;
};

class CameraConversionTest : public ::testing::TestWithParam<ScreenCase> {
 protected:
  void SetUp() override {
    engine.application().screenWidth = GetParam().width;
    engine.application().screenHeight = GetParam().height;
    camera = engine.CreateGameObject("Main Camera")->AddComponent<Camera>();
    camera->orthographicSize = GetParam().orthographicSize;
    // The off-centre position makes a conversion fail if it ignores where the camera stands.
    camera->transform().SetLocalPosition({1.5f, -2, -10});
  }
  Engine engine{EngineOptions{}};
  Camera* camera = nullptr;
};

// Screen fractions (0..1 across, bottom to top) and where they land: the camera's position
// plus the fraction of the half extents, height = orthographicSize, width = that times aspect.
TEST_P(CameraConversionTest, ScreenPointsMapOntoTheVisibleRectangle) {
  const ScreenCase& s = GetParam();
  float halfH = s.orthographicSize;
  float halfW = s.orthographicSize * static_cast<float>(s.width) / static_cast<float>(s.height);
  struct Probe {
    float fx, fy;
  };
  for (Probe p : {Probe{0, 0}, Probe{1, 1}, Probe{0.5f, 0.5f}, Probe{0.25f, 0.75f}, Probe{1, 0}}) {
    SCOPED_TRACE(::testing::Message() << "fraction " << p.fx << "," << p.fy);
    // Depth 10 from a camera at z -10 lands on the plane z = 0.
    Vector3 screen{p.fx * s.width, p.fy * s.height, 10};
    // Maps fractions 0..1 to -1..1 half extents. On 1080x1920 with size 6.4, halfW is 3.6, so the
    // fraction (0.25, 0.75) lands at (1.5 - 1.8, -2 + 3.2) = (-0.3, 1.2).
    Vector3 world{1.5f + (2 * p.fx - 1) * halfW, -2 + (2 * p.fy - 1) * halfH, 0};
    ExpectNear(camera->ScreenToWorldPoint(screen), world);
    // The tolerance is looser here because it is in pixels, where values run into the thousands.
    ExpectNear(camera->WorldToScreenPoint(world), screen, 0.05f);
  }
  EXPECT_FLOAT_EQ(camera->aspect(), static_cast<float>(s.width) / static_cast<float>(s.height));
}

INSTANTIATE_TEST_SUITE_P(
    PhoneAndTabletScreens, CameraConversionTest,
    ::testing::Values(ScreenCase{1080, 1920, 6.4f}, ScreenCase{1080, 2340, 7.7f},
                      ScreenCase{1536, 2048, 6.4f}, ScreenCase{720, 1280, 6.4f}),
    [](const auto& info) {
      return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

TEST(CameraTest, KnownCornerOfATallPhone) {
  Engine engine{EngineOptions{}};
  engine.application().screenWidth = 1080;
  engine.application().screenHeight = 2340;
  auto* camera = engine.CreateGameObject("cam")->AddComponent<Camera>();
  camera->orthographicSize = 7.7f;
  camera->transform().SetLocalPosition({0, 0, -10});
  // 7.7 * 1080 / 2340 = 3.5538...
  ExpectNear(camera->ScreenToWorldPoint({1080, 2340, 0}), {3.5538f, 7.7f, -10});
  // Zooming out widens what one pixel covers.
  camera->orthographicSize = 15.4f;
  // Depth 10 gives z = 0, whereas depth 0 above gave the camera's own z of -10.
  ExpectNear(camera->ScreenToWorldPoint({1080, 2340, 10}), {7.1077f, 15.4f, 0});
}

TEST(CameraTest, MainPrefersTheTaggedCameraThatIsOn) {
  Engine engine{EngineOptions{}};
  EXPECT_EQ(Camera::Main(engine), nullptr);

  auto* first = engine.CreateGameObject("first")->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(engine), first);  // untagged, but the only one

  // Made before the tagged camera that is on, so a search stopping at the first matching tag would
  // return the wrong one.
  GameObject* taggedOff = engine.CreateGameObject("off");
  taggedOff->tag = "MainCamera";
  taggedOff->AddComponent<Camera>();
  taggedOff->SetActive(false);
  GameObject* tagged = engine.CreateGameObject("main");
  tagged->tag = "MainCamera";
  auto* main = tagged->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(engine), main);
  EXPECT_EQ(Camera::main(), main);

  // Switching off the component is enough for the fallback to the untagged camera; its object
  // stays active.
  main->SetEnabled(false);
  EXPECT_EQ(Camera::Main(engine), first);
}

}  // namespace
}  // namespace wrapple
