/*
 * Checks where UI rects land on screen for given anchors, pivots, sizes and offsets, and how the
 * canvas scales to different screens. Tests build small trees with the fixture's Rect and Stretch,
 * change layout fields directly and then read screenRect() with no frame in between, so they rely
 * on the layout being up to date whenever it is read. The parameterised suites hold their inputs
 * and expected rects in tables; the single tests cover offsets, screen changes, moves through the
 * transform and unusable screen sizes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui_fixture.h"

namespace wrapple {
namespace {

using testing::ExpectRectNear;
using testing::UiTest;

struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  UiRect expected;  // on screen, inside a 1000x800 parent whose lower-left is (40, 560)
};

// The parent is centred on (540, 960), so its lower-left corner is (540 - 500, 960 - 400) = (40,
// 560) and its upper-right is (1040, 1360). The expected rects in the table are measured from
// these corners.
class RectLayoutTest : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayoutTest, PlacesTheRectInsideItsParent) {
  const LayoutCase& c = GetParam();
  RectTransform& parent = Rect("Parent", {1000, 800});  // centred on the canvas
  RectTransform& child = Rect("Child", {}, {}, &parent.transform());
  child.anchorMin = c.anchorMin;
  child.anchorMax = c.anchorMax;
  child.pivot = c.pivot;
  child.sizeDelta = c.sizeDelta;
  // The position goes in last, once the anchors and the pivot it is measured between are in place.
  child.SetAnchoredPosition(c.anchoredPosition);
  ExpectRectNear(child.screenRect(), c.expected);
}

// With equal anchors sizeDelta is the size itself; with spread anchors it is added to the span.
// UpperRightCorner puts its pivot at (1040 - 10, 1360 - 10), so the 100x50 rect starts at (930,
// 1300). StretchWithInset is 1000 - 40 by 800 - 20, and the centred pivot splits the loss evenly,
// which gives (60, 570). HalfSpan covers a quarter to three quarters of 1000, so it is 500 wide
// from x = 290.
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectLayoutTest,
    ::testing::Values(
        LayoutCase{"Centred",
                   {.5f, .5f},
                   {.5f, .5f},
                   {.5f, .5f},
                   {200, 100},
                   {0, 0},
                   {440, 910, 200, 100}},
        LayoutCase{
            "LowerLeftCorner", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {50, 580, 100, 50}},
        LayoutCase{"UpperRightCorner",
                   {1, 1},
                   {1, 1},
                   {1, 1},
                   {100, 50},
                   {-10, -10},
                   {930, 1300, 100, 50}},
        LayoutCase{"StretchWithInset",
                   {0, 0},
                   {1, 1},
                   {.5f, .5f},
                   {-40, -20},
                   {0, 0},
                   {60, 570, 960, 780}},
        LayoutCase{
            "StretchOffCentre", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {15, -5}, {55, 555, 1000, 800}},
        LayoutCase{"TopBar", {0, 1}, {1, 1}, {.5f, 1}, {0, 150}, {0, 0}, {40, 1210, 1000, 150}},
        LayoutCase{"PivotTopLeft",
                   {.5f, .5f},
                   {.5f, .5f},
                   {0, 1},
                   {100, 100},
                   {0, 0},
                   {540, 860, 100, 100}},
        LayoutCase{
            "HalfSpan", {.25f, 0}, {.75f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {290, 560, 500, 400}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, OffsetsMoveOnlyTheirCorner) {
  RectTransform& parent = Rect("Parent", {1000, 800});
  RectTransform& child = Stretch("Child", &parent.transform());
  child.SetOffsetMin({20, 10});
  child.SetOffsetMax({-30, -40});
  EXPECT_EQ(child.offsetMin(), (Vector2{20, 10}));
  EXPECT_EQ(child.offsetMax(), (Vector2{-30, -40}));
  // The lower-left corner moves to (40 + 20, 560 + 10), and the size loses both insets: 1000 - 20
  // - 30 = 950 by 800 - 10 - 40 = 750.
  ExpectRectNear(child.screenRect(), {60, 570, 950, 750});
}

struct PopupTemplate {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, sizeDelta;
  Vector3 localPosition, localScale;
};

class SetRectTest : public UiTest, public ::testing::WithParamInterface<PopupTemplate> {};

// The popup base lays out every new popup this way; whatever the template had, the popup must
// end up over its whole parent, centred, 0.5 % larger on each axis.
TEST_P(SetRectTest, PopupCoversItsParent) {
  const PopupTemplate& t = GetParam();
  RectTransform& popups = Stretch("PopupParent");
  popups.SetOffsetMin({0, 100});  // a container shorter than the screen, still centre-pivoted
  popups.SetOffsetMax({0, -100});
  RectTransform& popup = Rect("Popup", t.sizeDelta, {}, &popups.transform());
  popup.anchorMin = t.anchorMin;
  popup.anchorMax = t.anchorMax;
  popup.pivot = t.pivot;
  popup.transform().SetLocalPosition(t.localPosition);
  popup.transform().SetLocalScale(t.localScale);
  RectTransform& panel = Stretch("Panel", &popup.transform());
  (void)popup.screenRect();  // the template has been shown as it was

  // These writes come in a fixed order. The offsets are zeroed while the template's anchors still
  // hold, which leaves sizeDelta at zero, so the later spread of the anchors gives exactly the
  // parent's size. The local position comes after the anchors and pivot, so that zero means the
  // parent's centre, whatever the template had.
  popup.transform().SetLocalScale({1.005f, 1.005f, 0});
  popup.SetOffsetMin({0, 0});
  popup.SetOffsetMax({0, 0});
  popup.anchorMax = {1, 1};
  popup.anchorMin = {0, 0};
  popup.pivot = {0.5f, 0.5f};
  popup.transform().SetLocalPosition({0, 0, 0});

  UiRect parent = popups.screenRect();
  ASSERT_EQ(parent.width, 1080);
  ASSERT_EQ(parent.height, 1720);
  // The scale works about the centred pivot, so the excess is shared by both sides: 1085.4 wide
  // from x = -2.7, and 1728.6 tall from y = 95.7. The panel inherits the popup's scale and must
  // fill the same rect.
  UiRect expected{540 - 1080 * 1.005f / 2, 960 - 1720 * 1.005f / 2, 1080 * 1.005f, 1720 * 1.005f};
  ExpectRectNear(popup.screenRect(), expected, 0.05f);
  ExpectRectNear(panel.screenRect(), expected, 0.05f);
  EXPECT_NEAR(popup.anchoredPosition().x, 0, 1e-3f);
  EXPECT_NEAR(popup.anchoredPosition().y, 0, 1e-3f);
  EXPECT_NEAR(popup.sizeDelta.x, 0, 1e-3f);
  EXPECT_NEAR(popup.sizeDelta.y, 0, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Templates, SetRectTest,
    ::testing::Values(
        PopupTemplate{
            "FixedCentred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {600, 900}, {}, {1, 1, 1}},
        PopupTemplate{"CornerAnchoredMoved",
                      {0, 0},
                      {0, 0},
                      {0, 1},
                      {300, 200},
                      {-120, 340, 5},
                      {0.5f, 2, 1}},
        PopupTemplate{"StretchedWithOffsets",
                      {0.1f, 0.2f},
                      {0.9f, 1},
                      {1, 0},
                      {-50, 80},
                      {33, -71, 0},
                      {1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ScreenCase {
  int width, height;
  float scale;
  Vector2 canvasSize;
};

class CanvasScaleTest : public UiTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CanvasScaleTest, KeepsTheReferenceAreaOnScreen) {
  const ScreenCase& c = GetParam();
  engine->application().screenWidth = c.width;
  engine->application().screenHeight = c.height;
  // The factor is the smaller of width / 1080 and height / 1920, so the whole reference area fits,
  // and the canvas grows on the other axis.
  EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
  EXPECT_NEAR(canvas->size().x, c.canvasSize.x, 0.05f);
  EXPECT_NEAR(canvas->size().y, c.canvasSize.y, 0.05f);
  RectTransform& full = Stretch("Full");
  ExpectRectNear(full.screenRect(), {0, 0, float(c.width), float(c.height)}, 0.05f);
  // A 100-unit square in the top-right corner stays there, at the canvas's scale.
  RectTransform& corner = Rect("Corner", {100, 100});
  corner.anchorMin = corner.anchorMax = corner.pivot = {1, 1};
  ExpectRectNear(corner.screenRect(),
                 {c.width - 100 * c.scale, c.height - 100 * c.scale, 100 * c.scale, 100 * c.scale},
                 0.05f);
}

// At 450x975 the width decides: 450 / 1080 is below 975 / 1920, and the canvas becomes 975 * 1080
// / 450 = 2340 units tall. At 1536x2048 the height decides, and the width becomes 1536 * 1920 /
// 2048 = 1440 units.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaleTest,
                         ::testing::Values(ScreenCase{1080, 1920, 1, {1080, 1920}},
                                           ScreenCase{1080, 2340, 1, {1080, 2340}},
                                           ScreenCase{450, 975, 450.0f / 1080, {1080, 2340}},
                                           ScreenCase{1536, 2048, 2048.0f / 1920, {1440, 1920}}));

TEST_F(UiTest, AnchoredRectsFollowTheScreenWhenItChanges) {
  RectTransform& corner = Rect("Corner", {100, 100}, {-20, -20});
  corner.anchorMin = corner.anchorMax = corner.pivot = {1, 1};
  // The pivot is 20 units in from the top-right corner, at (1060, 1900), and the rect extends 100
  // units left and down from it. Once the screen is 2340 tall the pivot is at y = 2320, so the
  // bottom edge moves to 2220 while the anchored position keeps its value.
  ExpectRectNear(corner.screenRect(), {960, 1800, 100, 100});
  engine->application().screenHeight = 2340;
  ExpectRectNear(corner.screenRect(), {960, 2220, 100, 100});
  EXPECT_EQ(corner.anchoredPosition(), (Vector2{-20, -20}));
}

TEST_F(UiTest, MovingTheTransformMovesTheRect) {
  RectTransform& parent = Rect("Parent", {1000, 800});
  RectTransform& rt = Rect("Moved", {100, 100}, {}, &parent.transform());
  rt.transform().SetPosition({300, 400, 0});  // screen pixels: the UI's world space
  ExpectRectNear(rt.screenRect(), {250, 350, 100, 100});
  // The anchors sit at the parent's centre, (540, 960), so the anchored position is (300 - 540,
  // 400 - 960).
  EXPECT_EQ(rt.anchoredPosition(), (Vector2{-240, -560}));
  // And back through the anchored position.
  rt.SetAnchoredPosition({0, 0});
  EXPECT_EQ(rt.transform().position(), (Vector3{540, 960, 0}));
}

// Zero and negative sizes would otherwise reach the scale factor and the divisions by it. The test
// asks only for finite numbers and a log line, not for a particular fallback size.
TEST_F(UiTest, UnusableScreenSizeIsLoggedAndDoesNotBreakLayout) {
  engine->application().screenWidth = 0;
  engine->application().screenHeight = -5;
  RectTransform& full = Stretch("Full");
  UiRect r = full.screenRect();
  EXPECT_TRUE(std::isfinite(r.width) && std::isfinite(r.height));
  EXPECT_TRUE(trace.HasLogContaining("not usable"));
}

}  // namespace
}  // namespace wrapple
