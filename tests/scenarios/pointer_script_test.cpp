/*
 * Checks how scripted drags and taps turn into pointer events frame by frame. Gestures are queued
 * with the frame they should start on, then Take is called with rising frame numbers and its
 * events are compared by kind and position. A drag over n frames presses on its start frame, moves
 * on the following ones and releases on start + n.
 */
#include "app/sim/pointer_script.h"

#include <gtest/gtest.h>

namespace wrapple {
namespace {

using Kind = PointerEvent::Kind;

TEST(PointerScriptTest, DragMovesAtAnEvenPaceAlongThePath) {
  PointerScript script;
  // An L-shaped path of length 20: 10 right, then 10 up, over 4 frames.
  script.Drag(100, {{0, 0}, {10, 0}, {10, 10}}, 4);
  auto first = script.Take(100);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].kind, Kind::Down);
  // 20 units over 4 frames make 5 a frame, measured along the path, so the second move lands
  // exactly on the corner.
  const Vector2 expected[] = {{5, 0}, {10, 0}, {10, 5}, {10, 10}};
  for (int i = 0; i < 4; ++i) {
    auto events = script.Take(101 + i);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].kind, Kind::Move);
    EXPECT_NEAR(events[0].screen.x, expected[i].x, 1e-4);
    EXPECT_NEAR(events[0].screen.y, expected[i].y, 1e-4);
  }
  EXPECT_FALSE(script.Busy());
}

TEST(PointerScriptTest, ReleaseEndsTheDragOnItsLastFrame) {
  PointerScript script;
  script.Drag(0, {{0, 0}, {4, 0}}, 2);
  script.Take(0);
  script.Take(1);
  auto last = script.Take(2);
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[1].kind, Kind::Up);
  EXPECT_EQ(last[1].screen, (Vector2{4, 0}));
}

TEST(PointerScriptTest, TapPressesThenReleasesOnTheNextFrame) {
  PointerScript script;
  script.Tap(7, {3, 4});
  EXPECT_EQ(script.Take(6).size(), 0u);
  auto down = script.Take(7);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].kind, Kind::Down);
  auto up = script.Take(8);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].kind, Kind::Up);
}

TEST(PointerScriptTest, LaterGesturesWaitForTheOneStillPlaying) {
  PointerScript script;
  script.Drag(0, {{0, 0}, {1, 0}}, 10);
  script.Tap(2, {9, 9});  // asked for mid-drag
  int frameOfTap = -1;
  // The search stops at the first match; -1 survives if the tap never presses by frame 12.
  for (int f = 0; f <= 12 && frameOfTap < 0; ++f)
    for (auto& e : script.Take(f))
      if (e.kind == Kind::Down && e.screen == Vector2{9, 9}) frameOfTap = f;
  // The drag holds frames 0 to 10, and the waiting tap presses on the frame of its release, not
  // one later.
  EXPECT_EQ(frameOfTap, 10);
}

}  // namespace
}  // namespace wrapple
