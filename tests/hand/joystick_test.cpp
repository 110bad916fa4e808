#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/datacontroller.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/game_fixture.h"
#include "hand/drag_surface_builder.h"
#include "hand/fixed_joystick.h"
#include "hand/hand_control.h"
#include "support/trace_capture.h"
#include "ui/music_controller.h"
#include "ui/ui_builder.h"

namespace wrapple {
namespace {

void ExpectNear(Vector2 actual, Vector2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
}

Vector2 Xy(Vector3 v) {
  return {v.x, v.y};
}

// The drag surface as built for the game scene, on a 1080x1920 screen (one
// pixel per UI unit) seen by a camera of one world unit per pixel, with the
// world origin at the screen centre. The stick's ring is 300 units wide.
class StickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessStatics();
    EngineOptions options;
    options.trace = &trace;
    engine = std::make_unique<Engine>(options);
    engine->application().screenWidth = 1080;
    engine->application().screenHeight = 1920;
    Engine::BuildScope scope(*engine);
    engine->CreateGameObject("MusicController")
        ->AddComponent<MusicController>()
        ->Configure({{"soundHandStretch", "hand_stretch"}});
    GameObject* camera = engine->CreateGameObject("Main Camera");
    camera->tag = "MainCamera";
    camera->transform().SetLocalPosition({0, 0, -10});
    camera->AddComponent<Camera>()->orthographicSize = 960;
    hand = engine->CreateGameObject("Hand")->AddComponent<HandControl>();
    hand->transform().SetLocalPosition(kHandAt);
    stick = BuildDragSurface(*engine, ui::Canvas(*engine)->transform());
  }

  void Frame() { engine->Frame(1.0 / 60); }
  void Press(Vector2 at) { stick->OnPointerDown({at, at, {}}); }
  void DragTo(Vector2 at) { stick->OnDrag({at, {}, {}}); }
  void Release(Vector2 at) { stick->OnPointerUp({at, {}, {}}); }
  void Queue(PointerEvent::Kind kind, Vector2 at) { engine->QueuePointer({kind, at}); }

  int StretchSounds() const {
    int n = 0;
    for (auto& r : trace.OfType("sound"))
      if (r["clip"] == "hand_stretch") ++n;
    return n;
  }
  Vector2 RingCentre() { return stick->background->screenRect().center(); }
  Vector2 RestCentre() { return stick->rect->screenRect().center(); }

  static constexpr Vector3 kHandAt{2, -3, 0};
  const Vector2 pressAt{700, 1300};

  testing::TraceCapture trace;
  std::unique_ptr<Engine> engine;
  HandControl* hand = nullptr;
  FixedJoystick* stick = nullptr;
};

struct TravelCase {
  const char* name;
  Vector2 travel;  // world units (= pixels here)
  Vector2 input;
  Vector2 handle;
};

// Travel up to a tenth of the ring's width (30) scales the input; beyond it the
// input is a unit vector. The knob moves by input x ring width / 50.
TEST_F(StickTest, TravelGivesInputAndKnobOffsetInRingUnits) {
  const TravelCase cases[] = {
      {"20 right", {20, 0}, {20.0f / 30, 0}, {4, 0}},
      {"20 down", {0, -20}, {0, -20.0f / 30}, {0, -4}},
      {"20 diagonal", {12, 16}, {0.4f, 16.0f / 30}, {2.4f, 3.2f}},
      {"exactly the reach", {-30, 0}, {-1, 0}, {-6, 0}},
      {"45 right", {45, 0}, {1, 0}, {6, 0}},
      {"45 diagonal", {-27, 36}, {-0.6f, 0.8f}, {-3.6f, 4.8f}},
      {"no travel", {0, 0}, {0, 0}, {0, 0}},
  };
  for (const TravelCase& c : cases) {
    Press(pressAt);
    DragTo(pressAt + c.travel);
    ExpectNear(stick->direction, c.travel, c.name);
    ExpectNear(stick->distanceHand, Xy(kHandAt), c.name);
    ExpectNear(stick->inputVector, c.input, c.name);
    ExpectNear(stick->Direction(), c.input, c.name);
    ExpectNear(stick->handle->anchoredPosition(), c.handle, c.name);
    // Where the hand heads: its place at the press plus the finger's travel.
    ExpectNear(stick->direction + stick->distanceHand, Xy(kHandAt) + c.travel, c.name);
    Release(pressAt + c.travel);
  }
}

TEST_F(StickTest, ModeDropsAnAxisOfTheInputButNotOfTheKnob) {
  struct ModeCase {
    JoystickMode mode;
    Vector2 input;
  };
  const ModeCase cases[] = {{JoystickMode::AllAxis, {-0.6f, 0.8f}},
                            {JoystickMode::Horizontal, {-0.6f, 0}},
                            {JoystickMode::Vertical, {0, 0.8f}}};
  for (const ModeCase& c : cases) {
    std::string name = "mode " + std::to_string(static_cast<int>(c.mode));
    stick->joystickMode = c.mode;
    Press(pressAt);
    DragTo(pressAt + Vector2{-27, 36});
    ExpectNear(stick->inputVector, c.input, name);
    EXPECT_FLOAT_EQ(stick->Horizontal(), c.input.x) << name;
    EXPECT_FLOAT_EQ(stick->Vertical(), c.input.y) << name;
    ExpectNear(stick->handle->anchoredPosition(), {-3.6f, 4.8f}, name);
    // The travel itself is never clamped: the hand still follows the diagonal.
    ExpectNear(stick->direction, {-27, 36}, name);
    Release(pressAt);
  }
}

TEST_F(StickTest, PressJumpsTheStickToTheFingerAndPlaysTheStretchOnce) {
  Frame();
  Vector2 rest = RestCentre();
  ExpectNear(RingCentre(), rest, "ring at rest before any press");

  Press(pressAt);
  Frame();
  EXPECT_TRUE(stick->isUpMouse);
  ExpectNear(RingCentre(), pressAt, "ring under the finger");
  // A press without movement leaves the hand where it is.
  EXPECT_EQ(stick->inputVector, (Vector2{0, 0}));
  EXPECT_EQ(stick->direction, (Vector2{0, 0}));
  EXPECT_EQ(StretchSounds(), 1);

  DragTo(pressAt + Vector2{45, 0});
  Frame();
  EXPECT_EQ(StretchSounds(), 1) << "dragging plays nothing";

  Release(pressAt + Vector2{45, 0});
  Press({200, 400});
  Frame();
  EXPECT_EQ(StretchSounds(), 2) << "every press plays the stretch";
  ExpectNear(RingCentre(), {200, 400}, "ring under the second press");
}

TEST_F(StickTest, ReleaseReturnsTheStickAndKeepsTheLastTravel) {
  Frame();
  Vector2 rest = RestCentre();
  Press(pressAt);
  DragTo(pressAt + Vector2{-27, 36});
  hand->transform().SetLocalPosition({5, 5, 0});  // the hand moved meanwhile
  Release(pressAt + Vector2{-27, 36});
  Frame();
  EXPECT_FALSE(stick->isUpMouse);
  EXPECT_EQ(stick->inputVector, (Vector2{0, 0}));
  EXPECT_EQ(stick->handle->anchoredPosition(), (Vector2{0, 0}));
  ExpectNear(RingCentre(), rest, "ring back at rest");
  ExpectNear(stick->direction, {-27, 36}, "travel kept");
  ExpectNear(stick->distanceHand, Xy(kHandAt), "press position kept");

  // The next press starts from wherever the hand is now.
  Press(pressAt);
  ExpectNear(stick->distanceHand, {5, 5}, "hand position at the second press");
}

TEST_F(StickTest, SetUpPutsTheStickAtRestWithTheKnobCentred) {
  Frame();
  Press(pressAt);
  DragTo(pressAt + Vector2{20, 0});
  stick->SetUpJoystick();
  EXPECT_EQ(stick->inputVector, (Vector2{0, 0}));
  EXPECT_EQ(stick->handle->anchoredPosition(), (Vector2{0, 0}));
  ExpectNear(RingCentre(), RestCentre(), "ring at the rest place");
}

TEST_F(StickTest, EventSystemRoutesPressDragAndReleaseFromAnywhereOnScreen) {
  EXPECT_EQ(FixedJoystick::instance.get(), stick);
  Frame();
  Queue(PointerEvent::Kind::Down, pressAt);
  Frame();
  EXPECT_TRUE(stick->isUpMouse);
  EXPECT_EQ(StretchSounds(), 1);

  Queue(PointerEvent::Kind::Move, pressAt + Vector2{0, 20});
  Frame();
  ExpectNear(stick->inputVector, {0, 20.0f / 30}, "drag past the threshold");
  Queue(PointerEvent::Kind::Move, pressAt + Vector2{-45, 0});
  Frame();
  ExpectNear(stick->inputVector, {-1, 0}, "the drag follows the pointer");

  Queue(PointerEvent::Kind::Up, pressAt + Vector2{-45, 0});
  Frame();
  EXPECT_FALSE(stick->isUpMouse);
  EXPECT_EQ(stick->inputVector, (Vector2{0, 0}));

  // The touch area covers the screen's corners from the rest place...
  const Vector2 corners[] = {{1, 1}, {1079, 1}, {1, 1919}, {1079, 1919}};
  for (Vector2 corner : corners) {
    Queue(PointerEvent::Kind::Down, corner);
    Queue(PointerEvent::Kind::Up, corner);
  }
  Frame();
  EXPECT_EQ(StretchSounds(), 5);
  // ...and from a press in a corner, where the surface itself went.
  Queue(PointerEvent::Kind::Down, {1, 1});
  Frame();
  EXPECT_EQ(engine->GetSystem<EventSystem>().Raycast({1079, 1919})->gameObject().name,
            "FixedJoystick");
}

TEST_F(StickTest, DisabledSurfaceTakesNoMorePresses) {
  Frame();
  stick->SetEnabled(false);
  Queue(PointerEvent::Kind::Down, pressAt);
  Frame();
  EXPECT_FALSE(stick->isUpMouse);
  EXPECT_EQ(StretchSounds(), 0);
}

TEST_F(StickTest, PressWithoutAHandKeepsTheLastPositionAndSaysSo) {
  engine->DestroyImmediate(&hand->gameObject());
  Press(pressAt);
  DragTo(pressAt + Vector2{20, 0});
  EXPECT_EQ(stick->distanceHand, (Vector2{0, 0}));
  ExpectNear(stick->inputVector, {20.0f / 30, 0}, "steering values still come out");
  EXPECT_TRUE(trace.HasLogContaining("no hand"));
}

// The surface in the real game scene, built right after the canvas as the scene
// builds it.
class DragSurfaceSceneTest : public testing::GameSceneTest {
 protected:
  void LaunchWithSurface(int currentLevel, int tut) {
    Launch(6, R"({"currentLevel":)" + std::to_string(currentLevel) + R"(,"tut":)" +
                  std::to_string(tut) + "}");
    Transform& canvas = *engine->Find("UI_Gameplay")->transform().parent();
    stick = BuildDragSurface(*engine, canvas);
    // Everything else on the canvas sits in front of the surface.
    for (Transform* child : std::vector<Transform*>(canvas.children()))
      if (&child->gameObject() != &stick->gameObject() &&
          child->gameObject().name != "JoystickRest")
        child->SetAsLastSibling();
    GameObject* handObject = engine->CreateGameObject("Hand", &level().transform());
    handObject->AddComponent<HandControl>();
    tutorial = engine->CreateGameObject("tut", &level().transform());
    level().tut = tutorial;
    Frames(1);
  }
  void Tap(Vector2 at) {
    engine->QueuePointer({PointerEvent::Kind::Down, at});
    engine->QueuePointer({PointerEvent::Kind::Up, at});
    Frames(1);
  }
  bool HintShown() { return level().hint->gameObject().activeSelf(); }

  const Vector2 open{540, 1400};  // clear of every gameplay button
  FixedJoystick* stick = nullptr;
  GameObject* tutorial = nullptr;
};

// A new player's stray tap leaves them their guide; the first real drag puts it away.
TEST_F(DragSurfaceSceneTest, InTheTutorialATapKeepsTheHintAndADragHidesIt) {
  LaunchWithSurface(0, 0);
  ASSERT_TRUE(HintShown());
  ASSERT_TRUE(tutorial->activeSelf());
  Tap(open);
  Tap(open + Vector2{10, 0});
  EXPECT_TRUE(HintShown()) << "a tap is not a drag";
  EXPECT_TRUE(tutorial->activeSelf());
  engine->QueuePointer({PointerEvent::Kind::Down, open});
  Frames(1);
  engine->QueuePointer({PointerEvent::Kind::Move, open + Vector2{0, 20}});
  Frames(1);
  EXPECT_TRUE(HintShown()) << "a finger that barely moved";
  engine->QueuePointer({PointerEvent::Kind::Move, open + Vector2{0, 160}});
  Frames(1);
  EXPECT_FALSE(HintShown());
  EXPECT_FALSE(tutorial->activeSelf());
  engine->QueuePointer({PointerEvent::Kind::Up, open + Vector2{0, 160}});
  Frames(1);
}

TEST_F(DragSurfaceSceneTest, LaterPressHidesOnlyAHintBoughtWithTheButton) {
  struct Case {
    const char* name;
    bool boughtHint;
  };
  for (Case c : {Case{"hint bought", true}, Case{"no hint bought", false}}) {
    LaunchWithSurface(4, 3);  // a level with no popup opening over it
    if (c.boughtHint) {
      game().EventHint();  // what the rewarded video grants
      ASSERT_FALSE(game().btnHint->interactable) << c.name;
    } else {
      level().hint->gameObject().SetActive(true);
    }
    ASSERT_TRUE(HintShown()) << c.name;
    Tap(open);
    EXPECT_EQ(HintShown(), !c.boughtHint) << c.name;
    EXPECT_TRUE(tutorial->activeSelf()) << c.name << ": the tutorial object is left alone";
  }
}

// A mouse that drags the hand is held by the window while the press lasts, and comes back
// where the hand is; a press on a button asks for nothing.
TEST_F(DragSurfaceSceneTest, ADragOfTheHandHoldsThePointerAndReturnsItToTheHand) {
  LaunchWithSurface(4, 3);
  Application& app = engine->application();
  auto centre = FindButtonCentre(*engine, "BtnHint");
  ASSERT_TRUE(centre);
  engine->QueuePointer({PointerEvent::Kind::Down, *centre});
  Frames(1);
  EXPECT_FALSE(app.capturePointer) << "a button's press";
  engine->QueuePointer({PointerEvent::Kind::Up, *centre});
  Frames(1);

  engine->QueuePointer({PointerEvent::Kind::Down, open});
  Frames(1);
  EXPECT_TRUE(app.capturePointer);
  EXPECT_FALSE(app.cursorHome);
  HandControl::instance->transform().SetPosition({1.5f, 2.0f, 0});
  engine->QueuePointer({PointerEvent::Kind::Up, open});
  Frames(1);
  EXPECT_FALSE(app.capturePointer);
  ASSERT_TRUE(app.cursorHome);
  Vector3 hand = Camera::Main(*engine)->WorldToScreenPoint({1.5f, 2.0f, 0});
  EXPECT_NEAR(app.cursorHome->x, hand.x, 0.5f);
  EXPECT_NEAR(app.cursorHome->y, hand.y, 0.5f);
}

TEST_F(DragSurfaceSceneTest, GameplayButtonsSitInFrontOfTheSurface) {
  LaunchWithSurface(4, 3);  // a level with no popup opening over it
  EventSystem& events = engine->GetSystem<EventSystem>();
  auto centre = FindButtonCentre(*engine, "BtnHint");
  ASSERT_TRUE(centre);
  EXPECT_EQ(events.Raycast(*centre)->gameObject().name, "BtnHint");
  EXPECT_EQ(events.Raycast(open)->gameObject().name, "FixedJoystick");
  Tap(open);
  EXPECT_EQ(stick->gameController, &game());
  EXPECT_FALSE(stick->isUpMouse);
}

}  // namespace
}  // namespace wrapple
