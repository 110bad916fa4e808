/*
 * Feeds finger, mouse and wheel input to a PointerRouter and checks the single stream of pointer
 * events that comes out. The router hands each event to a callback that appends it to a list, so a
 * test can compare both the kinds and the converted positions. Between a press and its release the
 * router remembers which pointer it follows, so the order of calls in each test is part of what it
 * checks.
 */
#include "desktop/pointer_router.h"

#include <gtest/gtest.h>

#include <vector>

namespace wrapple {
namespace {

using Kind = PointerEvent::Kind;

class PointerRouterTest : public ::testing::Test {
 protected:
  // The game starts 100 pixels from the left, so x = 50 is border, and output (x, y) becomes (x -
  // 100, 975 - y).
  PointerRouterTest() { router.SetArea({100, 0, 450, 975}); }
  std::vector<Kind> Kinds() const {
    std::vector<Kind> kinds;
    for (const PointerEvent& e : events) kinds.push_back(e.kind);
    return kinds;
  }
  std::vector<PointerEvent> events;
  // The callback writes to events, which is declared first and so exists before the router and
  // outlives it.
  PointerRouter router{[this](PointerEvent e) { events.push_back(e); }};
};

// The last argument marks a copy made from the other kind of input. Such copies are dropped, so
// six calls give three events, and the move to (220, 480) arrives as (120, 495).
TEST_F(PointerRouterTest, ATouchAndTheMouseEventsMadeFromItArriveOnce) {
  router.Finger(Kind::Down, 7, {200, 500}, false);
  router.Mouse(Kind::Down, {200, 500}, true);
  router.Finger(Kind::Move, 7, {220, 480}, false);
  router.Mouse(Kind::Move, {220, 480}, true);
  router.Finger(Kind::Up, 7, {220, 480}, false);
  router.Mouse(Kind::Up, {220, 480}, true);
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Down, Kind::Move, Kind::Up}));
  EXPECT_EQ(events[1].screen, (Vector2{120, 495}));
}

TEST_F(PointerRouterTest, AQuickTapIsOneTapWhateverOrderItsCopiesComeIn) {
  // The made-up copies may trail the real release: they must not make a second tap.
  router.Finger(Kind::Down, 3, {200, 500}, false);
  router.Finger(Kind::Up, 3, {200, 500}, false);
  router.Mouse(Kind::Down, {200, 500}, true);
  router.Mouse(Kind::Up, {200, 500}, true);
  // A real mouse click after the touch is a second tap of its own, and this time the finger copies
  // are the ones to drop.
  router.Mouse(Kind::Down, {200, 500}, false);
  router.Mouse(Kind::Up, {200, 500}, false);
  router.Finger(Kind::Down, 0, {200, 500}, true);
  router.Finger(Kind::Up, 0, {200, 500}, true);
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Down, Kind::Up, Kind::Down, Kind::Up}));
}

TEST_F(PointerRouterTest, OnlyTheFirstFingerSteers) {
  router.Finger(Kind::Down, 1, {200, 500}, false);
  router.Finger(Kind::Down, 2, {300, 500}, false);
  router.Finger(Kind::Move, 2, {310, 500}, false);
  router.Mouse(Kind::Down, {300, 300}, false);
  // The release of a finger that is not being followed must not end the press of finger 1.
  router.Finger(Kind::Up, 2, {310, 500}, false);
  EXPECT_TRUE(router.held());
  router.Finger(Kind::Up, 1, {200, 500}, false);
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Down, Kind::Up}));
  EXPECT_FALSE(router.held());
}

TEST_F(PointerRouterTest, PressesStartInsideTheGameButDragsMayLeaveIt) {
  // A press that starts outside is ignored up to its release, even when it moves into the game.
  // One that starts inside is followed anywhere: (20, 990) becomes (-80, -15), not clamped to the
  // edge.
  router.Mouse(Kind::Down, {50, 500}, false);  // on the border
  router.Mouse(Kind::Move, {200, 500}, false);
  router.Mouse(Kind::Up, {200, 500}, false);
  EXPECT_TRUE(events.empty());

  router.Mouse(Kind::Move, {200, 500}, false);  // hovering is not a press
  router.Mouse(Kind::Down, {200, 500}, false);
  router.Mouse(Kind::Move, {20, 990}, false);
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Down, Kind::Move}));
  EXPECT_EQ(events.back().screen, (Vector2{-80, -15}));
}

// The wheel goes to the game where the mouse hovers over it, pressed or not, in game points.
TEST_F(PointerRouterTest, AWheelOverTheGameScrollsWhereTheMouseIs) {
  // The place is converted to (100, 475), but the scroll amount passes through unchanged. A wheel
  // over the border or with no movement sends nothing.
  router.Wheel({200, 500}, {0, -1.5f});
  router.Wheel({50, 500}, {0, 1});  // on the border beside the game
  router.Wheel({200, 500}, {0, 0});
  ASSERT_EQ(Kinds(), std::vector<Kind>{Kind::Scroll});
  EXPECT_EQ(events[0].screen, (Vector2{100, 475}));
  EXPECT_EQ(events[0].scroll, (Vector2{0, -1.5f}));
}

TEST_F(PointerRouterTest, LosingTheWindowReleasesWhereThePointerWas) {
  router.Mouse(Kind::Down, {200, 500}, false);
  router.Mouse(Kind::Move, {250, 400}, false);
  // Cancel is given no position, so the release uses the last move, (250, 400), which is (150,
  // 575) in game points. The second call finds nothing held and sends nothing.
  router.Cancel();
  router.Cancel();
  router.Mouse(Kind::Up, {250, 400}, false);  // the late release changes nothing
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Down, Kind::Move, Kind::Up}));
  EXPECT_EQ(events.back().screen, (Vector2{150, 575}));
}

}  // namespace
}  // namespace wrapple
