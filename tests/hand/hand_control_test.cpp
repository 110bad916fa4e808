/*
 * Tests the hand that catches goals and brings them home: directly on a bare level, as pure
 * functions, and through the shipped first level. A catch runs in a fixed order: press, touch a
 * goal, release, then a physics step that starts the return, which ends in a win or a loss at the
 * start point. DataParam::isDone holds the kind of goal touched, 0 for none, and isDrag is set
 * once a return or a loss has begun. Both are static, so the bare-level fixture resets them around
 * each test.
 */
#include "hand/hand_control.h"

#include <gtest/gtest.h>

#include "app/launch.h"
#include "app/scenes.h"
#include "data/data_param.h"
#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/render/camera.h"
#include "game/game_controller.h"
#include "game/level_manager.h"
#include "game/obstacles.h"
#include "hand/fixed_joystick.h"
#include "hand/rope.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

// Two colours unlike the cyan and pure red that HandControl uses itself, so a check can tell which
// one was applied.
constexpr Color kNormal{0.9f, 0.8f, 0.6f, 1};
constexpr Color kWarning{1, 0.5f, 0, 1};
// One physics step in seconds. A speed of 10 units per second moves the hand 0.2 in one step.
constexpr float kStep = 0.02f;

// A bare level with a hand, its drag surface and a game controller that records losses. The
// hand is driven directly, as the character would drive it.
class HandTest : public ::testing::Test {
 protected:
  HandTest() {
    Engine::BuildScope scope(engine);
    game = engine.CreateGameObject("game")->AddComponent<GameController>();
    level = engine.CreateGameObject("level")->AddComponent<LevelManager>();
    level->_gamecontrol = game;
    game->_levelmanager = level;
    // One goal is enough to win unless a test raises this.
    level->countObjectWin = 1;
    start = engine.CreateGameObject("pointStart");
    // Home: a plain return ends with the hand here, at (0, -3).
    start->transform().SetLocalPosition({0, -3, 0});
    level->pointStart = &start->transform();
    stick = engine.CreateGameObject("stick")->AddComponent<FixedJoystick>();
    GameObject* handRoot = engine.CreateGameObject("Hand");
    handRoot->transform().SetLocalPosition({1, 1, 0});
    hand = handRoot->AddComponent<HandControl>();
    box = handRoot->AddComponent<BoxCollider>();
    hand->box = box;
    hand->_levelmanager = level;
    hand->colorHand = kNormal;
    hand->colorRed = kWarning;
    // The holding point is a child of the hand, so goals hung on it travel along.
    hand->posOriginal = engine.CreateGameObject("posOriginal", &handRoot->transform());
    hand->hero = engine.CreateGameObject("hero");
    hand->backEnd = engine.CreateGameObject("backEnd");
    hand->backEnd->transform().SetLocalPosition({2, 2, 0});
    hand->joystick = stick;
  }
  void SetUp() override {
    DataParam::isDrag = false;
    DataParam::isDone = 0;
    // Called by hand after the constructor has set the fields, so the hand starts with its
    // references in place. It stands at (1, 1) then, which ResetArm later goes back to.
    hand->OnAwake();
    hand->OnStart();
  }
  ~HandTest() override {
    DataParam::isDrag = false;
    DataParam::isDone = 0;
  }

  // Makes a tagged trigger. The tests pass it to the hand's callbacks themselves, so it needn't
  // overlap the hand and may stay at the origin.
  Collider* Object(const char* tag, Vector3 at = {}) {
    GameObject* o = engine.CreateGameObject(tag);
    o->tag = tag;
    o->transform().SetLocalPosition(at);
    auto* c = o->AddComponent<BoxCollider>();
    c->isTrigger = true;
    return c;
  }
  // In spite of its name, isUpMouse is true while the finger is down.
  void Press() { stick->isUpMouse = true; }
  void Release() { stick->isUpMouse = false; }
  // Physics steps and frames until the level is decided or the budget runs out.
  void RunReturn(int steps = 200) {
    // 200 steps are 4 s of play. The way from (1, 1) to (0, -3) is about 4.1 units, some 21 steps
    // at 10 units per second, so a return has ample time.
    for (int i = 0; i < steps && level->_stateLevel == Statelevel::begin; ++i) {
      hand->OnFixedUpdate(kStep);
      hand->OnUpdate(kStep);
    }
  }
  // An empty string means that no loss was recorded.
  std::string LoseAnim() const {
    return game->_loseObjectTemp ? game->_loseObjectTemp->loseAnimName : "";
  }

  // Declared before the engine, which gets its address while it is being built and has to be
  // destroyed first.
  testing::TraceCapture trace;
  Engine engine{[this] {
    EngineOptions o;
    o.trace = &trace;
    return o;
  }()};
  GameController* game = nullptr;
  LevelManager* level = nullptr;
  GameObject* start = nullptr;
  FixedJoystick* stick = nullptr;
  HandControl* hand = nullptr;
  BoxCollider* box = nullptr;
};

TEST_F(HandTest, CatchingEnoughGoalsWinsOtherwiseTheReturnLoses) {
  struct {
    const char* name;
    int goals;    // countObjectWin
    int touched;  // goals touched while pressing
    Statelevel result;
  } cases[] = {
      {"one of one", 1, 1, Statelevel::win},
      {"two of two", 2, 2, Statelevel::win},
      {"one of two", 2, 1, Statelevel::lose},
  };
  // All cases share one fixture, so what the previous return changed is put back by hand before
  // each one.
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    level->_stateLevel = Statelevel::begin;
    level->countObjectWin = c.goals;
    game->_loseObjectTemp = nullptr;
    hand->transform().SetPosition({1, 1, 0});
    hand->countCatch = 0;
    hand->handGetBack = false;
    hand->isMovePointStart = false;
    DataParam::isDrag = false;
    DataParam::isDone = 0;
    Press();
    Collider* first = Object("WinObj");
    // The first goal sets the kind to 1 and turns the arm cyan, the sign that something is held.
    hand->OnTriggerEnter(*first);
    EXPECT_TRUE(HandControl::SameColor(hand->ArmColor(), HandControl::kCyan));
    EXPECT_EQ(DataParam::isDone, 1);
    if (c.touched == 2) {
      Collider* second = Object("WinObj", {5, 5, 0});
      hand->OnTriggerEnter(*second);
      // Held goals hang at the holding point at once.
      EXPECT_EQ(second->transform().parent(), &hand->posOriginal->transform());
      EXPECT_FALSE(second->enabled());
    }
    EXPECT_EQ(hand->countCatch, c.touched);
    // A step with the finger still down must not start the return, though a goal is already held.
    hand->OnFixedUpdate(kStep);
    EXPECT_FALSE(hand->handGetBack) << "no return while the finger is down";
    Release();
    // The first step after the release starts the return: it locks steering, switches the joystick
    // off and makes the hand's box a trigger.
    hand->OnFixedUpdate(kStep);
    EXPECT_TRUE(hand->handGetBack);
    EXPECT_TRUE(DataParam::isDrag);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_FALSE(stick->enabled());
    // Every goal touched hangs at the holding point, the first one too.
    ASSERT_TRUE(hand->currentObj);
    EXPECT_EQ(hand->currentObj->transform().parent(), &hand->posOriginal->transform());
    EXPECT_FALSE(hand->currentObj->GetComponent<Collider>()->enabled());
    EXPECT_EQ(first->transform().parent(), &hand->posOriginal->transform());
    EXPECT_FALSE(first->enabled());
    RunReturn();
    EXPECT_EQ(level->_stateLevel, c.result);
    // Win or lose, the hand comes all the way home; the number of goals caught decides the result
    // there.
    Vector3 p = hand->transform().position();
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.y, -3, 1e-4f);
    EXPECT_TRUE(HandControl::SameColor(hand->ArmColor(), kNormal));
    if (c.result == Statelevel::lose) {
      EXPECT_EQ(LoseAnim(), "finishToLose1");
    }
    // The return switched the joystick off, and the next case needs it on.
    stick->SetEnabled(true);
  }
}

TEST_F(HandTest, LeavingAGoalWhilePressingUncountsIt) {
  Press();
  Collider* goal = Object("WinObj");
  hand->OnTriggerEnter(*goal);
  // Leaving before the release undoes the catch: kind, count, held object and colour all go back.
  hand->OnTriggerExit(*goal);
  EXPECT_EQ(DataParam::isDone, 0);
  EXPECT_EQ(hand->countCatch, 0);
  EXPECT_FALSE(hand->currentObj);
  EXPECT_TRUE(HandControl::SameColor(hand->ArmColor(), kNormal));
  Release();
  // With the kind back at 0, the release has nothing to bring home, so no return starts.
  hand->OnFixedUpdate(kStep);
  EXPECT_FALSE(hand->handGetBack);
  EXPECT_FALSE(DataParam::isDrag);
}

TEST_F(HandTest, ReleasingWithNothingTouchedLeavesTheHandWhereItIs) {
  Press();
  hand->OnFixedUpdate(kStep);
  Release();
  // Several steps, so that a return starting late would show as well.
  for (int i = 0; i < 10; ++i) hand->OnFixedUpdate(kStep);
  EXPECT_FALSE(DataParam::isDrag);
  EXPECT_TRUE(stick->enabled());
  Vector3 p = hand->transform().position();
  EXPECT_NEAR(p.x, 1, 1e-5f);
  EXPECT_NEAR(p.y, 1, 1e-5f);
}

TEST_F(HandTest, ACarryingGoalTakesTheCharacterBackOnTheBackEnd) {
  Press();
  Collider* gem = Object("WinObj2");
  hand->OnTriggerEnter(*gem);
  // WinObj2 sets the kind to 2, where the hand stays and the character is carried towards it.
  EXPECT_EQ(DataParam::isDone, 2);
  Release();
  hand->OnFixedUpdate(kStep);
  // The character becomes a child of the back end, so moving that end moves the character with it.
  EXPECT_EQ(hand->hero->transform().parent(), &hand->backEnd->transform());
  EXPECT_TRUE(hand->isMovePointStart) << "no bends: the carry starts at once";
  RunReturn();
  EXPECT_EQ(level->_stateLevel, Statelevel::win);
  Vector3 p = hand->backEnd->transform().position();
  EXPECT_NEAR(p.x, 0, 1e-4f);
  EXPECT_NEAR(p.y, -3, 1e-4f);
  // Then the hand follows with the gem, to rest where it began as seen from the shoulder.
  Vector3 h = hand->transform().position();
  // The hand began at (1, 1), which is (-1, -1) from the back end at (2, 2). With the back end now
  // at (0, -3), the same offset gives (-1, -4).
  EXPECT_NEAR(h.x, -1, 1e-4f);
  EXPECT_NEAR(h.y, -4, 1e-4f);
  EXPECT_EQ(gem->transform().parent(), &hand->posOriginal->transform());
}

TEST_F(HandTest, HomingWaitsForTheBendsOfItsEnd) {
  // The hand's end winds until no bend is left; the character's end keeps one.
  struct {
    int kind;
    int bends;
    // Kinds 1 and 3 need an empty bend list before homing starts; kind 2 starts with one bend
    // left, but not with two.
    bool homing;
  } cases[] = {{1, 0, true}, {1, 1, false}, {3, 0, true}, {2, 1, true}, {2, 2, false}};
  for (auto c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " bends " << c.bends);
    level->lstPiece.clear();
    for (int i = 0; i < c.bends; ++i)
      level->lstPiece.push_back(engine.CreateGameObject("bend")->ref());
    hand->isMovePointStart = false;
    // Set directly, so the test reaches the choice between winding and homing without a catch.
    hand->handGetBack = true;
    DataParam::isDone = c.kind;
    Release();
    hand->OnFixedUpdate(kStep);
    EXPECT_EQ(hand->isMovePointStart, c.homing);
  }
}

TEST_F(HandTest, TheReturnWindsTheArmFromTheEndThatTravels) {
  // A plain goal pulls the hand in; a carrying goal pulls the character's end.
  struct {
    const char* tag;
    float handX;
    float shoulderX;
  } cases[] = {{"WinObj", 1 - 10 * kStep, -3},
               {"WinObj3", 1 - 10 * kStep, -3},
               {"WinObj2", 1, -3 + 10 * kStep}};
  // The static instance is set for this test and cleared at its end. The checks in the loop don't
  // stop the test, so the clearing is reached.
  LevelManager::instance = MakeRef(level);
  for (auto c : cases) {
    SCOPED_TRACE(c.tag);
    GameObject* shoulder = engine.CreateGameObject("shoulder");
    shoulder->transform().SetLocalPosition({-3, 1, 0});
    hand->transform().SetPosition({1, 1, 0});
    {
      Engine::BuildScope scope(engine);
      Rope* arm = engine.CreateGameObject("arm")->AddComponent<Rope>();
      // The front end is the shoulder and the back end the hand, so the rope runs between the two
      // points that are measured below.
      arm->_frontEnd = shoulder->ref();
      arm->_backEnd = hand->gameObject().ref();
      arm->_ignoreLayer = "Rope";
      hand->_ropeEntity = arm;
    }
    hand->handGetBack = false;
    hand->isMovePointStart = false;
    hand->countCatch = 0;
    DataParam::isDrag = false;
    DataParam::isDone = 0;
    Press();
    hand->OnTriggerEnter(*Object(c.tag));
    Release();
    hand->OnFixedUpdate(kStep);
    EXPECT_NEAR(hand->transform().position().x, c.handX, 1e-4f);
    EXPECT_NEAR(shoulder->transform().position().x, c.shoulderX, 1e-4f);
    stick->SetEnabled(true);
  }
  LevelManager::instance = nullptr;
}

TEST_F(HandTest, ClearingTheArmDestroysItsBendsAndEmptiesTheList) {
  Ref<GameObject> bends[] = {engine.CreateGameObject("bend")->ref(),
                             engine.CreateGameObject("bend")->ref()};
  for (auto& b : bends) level->lstPiece.push_back(b);
  hand->ClearAllRope();
  // The list is empty at once, but the objects are destroyed later, which is why a frame runs
  // before their references are checked.
  EXPECT_EQ(level->GetLstPiece(), 0);
  engine.Frame(kStep);
  for (auto& b : bends) EXPECT_FALSE(b);
}

// The visible hand hangs on the hand's object, which is the arm's end: both jump home together.
TEST_F(HandTest, AnArmAtItsLimitStartsAgainFromTheHandsStart) {
  GameObject* skin = engine.CreateGameObject("skin", &hand->transform());
  hand->hand = skin;
  level->lstPiece.push_back(engine.CreateGameObject("bend")->ref());
  // Moves the hand away from where it started, so that the jump back can be seen.
  hand->transform().SetPosition({3, 4, 0});
  hand->ResetArm();
  EXPECT_EQ(level->GetLstPiece(), 0);
  EXPECT_EQ(hand->transform().position(), Vector3(1, 1, 0));
  EXPECT_EQ(skin->transform().position(), Vector3(1, 1, 0));
  // The skin's offset within the hand is still zero: it moved because its parent did, and wasn't
  // placed separately.
  EXPECT_EQ(skin->transform().localPosition(), Vector3(0, 0, 0));
}

TEST_F(HandTest, AHeldGoalIgnoresOtherGoalKinds) {
  Press();
  Collider* goal = Object("WinObj");
  hand->OnTriggerEnter(*goal);
  for (const char* tag : {"WinObj2", "WinObj3"}) {
    SCOPED_TRACE(tag);
    Collider* other = Object(tag);
    hand->OnTriggerEnter(*other);
    // The kind, the count and the held object still belong to the first goal, and the other goal's
    // collider stays on, so it wasn't taken.
    EXPECT_EQ(DataParam::isDone, 1);
    EXPECT_EQ(hand->countCatch, 1);
    EXPECT_EQ(hand->currentObj.get(), &goal->gameObject());
    EXPECT_TRUE(other->enabled());
  }
}

TEST_F(HandTest, ADeadlyTouchLosesOnceAtTheClosestBoundsPoint) {
  Press();
  GameObject* spikes = engine.CreateGameObject("spikes");
  spikes->tag = "LoseObj";
  spikes->transform().SetLocalPosition({4, 1, 0});
  auto* lose = spikes->AddComponent<ObjectLose>();
  lose->loseAnimName = "finishToLose2";
  auto* collider = spikes->AddComponent<BoxCollider>();
  // Two units wide around (4, 1), so the box spans x from 3 to 5 and its point nearest the hand is
  // (3, 1).
  collider->SetSize({2, 2, 1});
  collider->isTrigger = true;
  GameObject* effect = engine.CreateGameObject("effect");
  effect->SetActive(false);
  game->particle_Ex = effect;
  hand->OnTriggerEnter(*collider);
  EXPECT_EQ(level->_stateLevel, Statelevel::lose);
  // The hit effect shows at the obstacle's bounds point nearest the hand at (1, 1).
  EXPECT_TRUE(effect->activeSelf());
  EXPECT_NEAR(effect->transform().position().x, 3, 1e-5f);
  EXPECT_NEAR(effect->transform().position().y, 1, 1e-5f);
  EXPECT_EQ(game->_loseObjectTemp, lose);
  EXPECT_TRUE(DataParam::isDrag);
  // Later touches are ignored, and steering stops even with the finger down.
  game->_loseObjectTemp = nullptr;
  // The record was emptied just before, so it would be filled again if a second touch or a
  // collision still counted.
  hand->OnTriggerEnter(*collider);
  Collision hit;
  hit.gameObject = spikes;
  hit.contacts.push_back({{3, 1, 0}});
  hand->OnCollisionEnter(hit);
  EXPECT_EQ(game->_loseObjectTemp, nullptr);
  // These values would steer the hand from (1, 1) towards (6, 1); its x staying at 1 shows that
  // the loss blocks steering.
  stick->inputVector = {1, 0};
  stick->direction = {5, 0};
  stick->distanceHand = {1, 1};
  hand->OnFixedUpdate(kStep);
  Vector3 p = hand->transform().position();
  EXPECT_NEAR(p.x, 1, 1e-5f);
  // A release after the loss starts no return.
  DataParam::isDone = 1;
  // A goal kind is set as well, so the loss alone has to keep the release from starting a return.
  Release();
  hand->OnFixedUpdate(kStep);
  EXPECT_FALSE(hand->handGetBack);
}

TEST_F(HandTest, ADeadlyCollisionReportsItsFirstContact) {
  GameObject* saw = engine.CreateGameObject("saw");
  saw->tag = "LoseObj";
  auto* lose = saw->AddComponent<ObjectLose>();
  Collision hit;
  hit.gameObject = saw;
  hit.contacts.push_back({{3, 1, 0}});
  hit.contacts.push_back({{9, 9, 0}});
  // The collision callback leads to the same loss as the trigger callback, and it does so here
  // without a press beforehand.
  hand->OnCollisionEnter(hit);
  EXPECT_EQ(game->_loseObjectTemp, lose);
  EXPECT_TRUE(DataParam::isDrag);
}

TEST_F(HandTest, DragSteeringFollowsTheFingerAtBoundedSpeed) {
  stick->inputVector = {1, 0};
  stick->distanceHand = {1, 1};
  // The target is distanceHand plus direction: (1, 1) + (3, 0).
  stick->direction = {3, 0};  // target (4, 1)
  hand->OnFixedUpdate(kStep);
  Vector3 p = hand->transform().position();
  // At 15 units per second one step covers 0.3, so x goes from 1 to 1.3.
  EXPECT_NEAR(p.x, 1 + 15 * kStep, 1e-5f);
  EXPECT_NEAR(p.y, 1, 1e-5f);
  // The 3 units take 10 steps. The further steps show that the hand stops on the target instead of
  // passing it.
  for (int i = 0; i < 20; ++i) hand->OnFixedUpdate(kStep);
  p = hand->transform().position();
  EXPECT_NEAR(p.x, 4, 1e-5f);
  stick->inputVector = {};
  // The direction now points to the left, but with a zero input vector it has no effect.
  stick->direction = {-3, 0};
  hand->OnFixedUpdate(kStep);
  EXPECT_NEAR(hand->transform().position().x, 4, 1e-5f) << "no input, no travel";
}

TEST_F(HandTest, PointerSteeringTurnsThePivotTowardsTheFingerAndFollows) {
  GameObject* cameraObject = engine.CreateGameObject("camera");
  cameraObject->tag = "MainCamera";
  cameraObject->transform().SetLocalPosition({0, 0, -10});
  Camera* camera = cameraObject->AddComponent<Camera>();
  camera->orthographicSize = 5;
  hand->pivot = engine.CreateGameObject("pivot");
  hand->hand = engine.CreateGameObject("skin");
  // Added to the measured angle: a finger straight above is at 90 degrees, so the pivot ends up
  // unturned.
  hand->rotationOffset = -90;
  Vector3 s = camera->WorldToScreenPoint({0, 3, 0});  // straight above the pivot
  // Without a finger down nothing turns.
  hand->RotateHand(kStep);
  EXPECT_EQ(hand->pivot->transform().rotation(), Quaternion::identity());
  engine.QueuePointer({PointerEvent::Kind::Down, {s.x, s.y}});
  // A queued pointer event reaches the input state when a frame runs, so RotateHand sees the
  // finger after this.
  engine.Frame(kStep);
  hand->RotateHand(kStep);
  EXPECT_NEAR(hand->angle, 90, 1e-3f);
  Quaternion q = hand->pivot->transform().rotation();
  // The absolute value is needed because a quaternion and its negative stand for the same
  // rotation.
  EXPECT_NEAR(std::abs(q.w), 1, 1e-5f) << "90 degrees plus an offset of -90";
  Vector3 p = hand->pivot->transform().position();
  EXPECT_NEAR(p.x, 0, 1e-4f);
  EXPECT_NEAR(p.y, 10 * kStep, 1e-4f);
  // 3 units at 0.2 per step take about 15 steps, so 40 leave plenty of time to overshoot if it
  // could.
  for (int i = 0; i < 40; ++i) hand->RotateHand(kStep);
  // It stops once within reach of the finger, never past it.
  EXPECT_NEAR(hand->pivot->transform().position().y, 3, 0.201f);
  EXPECT_LE(hand->pivot->transform().position().y, 3.0001f);
}

TEST(HandArmTest, ColourBandsAndPieceLimit) {
  constexpr Color red = HandControl::kPureRed;
  constexpr Color cyan = HandControl::kCyan;
  // An empty colour means that the step keeps the current one, and reset says that the arm has
  // reached its limit.
  struct Case {
    const char* name;
    int pieces;
    int maxPiece;
    Color current;
    std::optional<Color> color;
    bool reset;
  } cases[] = {
      {"long arm warns", 120, 200, kNormal, kWarning, false},
      {"warning kept", 120, 200, kWarning, std::nullopt, false},
      {"longer arm is red", 160, 200, kWarning, red, false},
      {"short again: normal", 99, 200, red, kNormal, false},
      {"short from warning: normal", 50, 200, kWarning, kNormal, false},
      {"short and normal: kept", 50, 200, kNormal, std::nullopt, false},
      {"cyan kept when long", 120, 200, cyan, std::nullopt, false},
      {"cyan kept when longer", 160, 200, cyan, std::nullopt, false},
      {"cyan kept at the limit", 200, 200, cyan, std::nullopt, true},
      {"low limit acts as 150: not at 120", 120, 120, kNormal, kWarning, false},
      {"low limit acts as 150: reset at 150", 150, 120, red, std::nullopt, true},
      {"reset at the limit", 200, 200, red, std::nullopt, true},
  };
  // Of the counts tried, 50 and 99 are short, 120 warns and 160 is red. Cyan outlasts each
  // long-arm count here, as it marks a held goal. A limit below 150 counts as 150, so 120 pieces
  // with a limit of 120 don't reset.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandControl::ArmStep step =
        HandControl::StepArm(c.pieces, c.maxPiece, c.current, kNormal, kWarning);
    // Has to stop the test on a mismatch, because the next lines dereference both optionals.
    ASSERT_EQ(step.color.has_value(), c.color.has_value());
    if (c.color) {
      EXPECT_TRUE(HandControl::SameColor(*step.color, *c.color));
    }
    EXPECT_EQ(step.reset, c.reset);
  }
}

TEST(HandArmTest, ColourEqualityToleratesOnlyTinyDifferences) {
  EXPECT_TRUE(HandControl::SameColor({0, 1, 1, 1}, {0, 1, 1, 1}));
  // Places the tolerance per channel between 0.000005, still equal, and 0.00002, already
  // different.
  EXPECT_TRUE(HandControl::SameColor({0, 1, 1, 1}, {0.000005f, 1, 1, 1}));
  EXPECT_FALSE(HandControl::SameColor({0, 1, 1, 1}, {0.00002f, 1, 1, 1}));
}

// The first shipped level, played through the game scene with real pointer input: press on the
// hand, drag to the star, let go.
class ShippedLevelTest : public ::testing::Test {
 protected:
  ShippedLevelTest() {
    LaunchOptions options;
    options.contentRoots = {DefaultContentDir()};
    options.firstScene = kGameScene;
    options.trace = &trace;
    options.config = {{"Datacontroller", {{"debug", true}}}};
    options.http.simulated = true;
    // Writes the save into the engine's store through the launch hook, so the game starts on level
    // 0 with this progress.
    options.prepare = [](Engine& e) {
      e.store().SetString("savedata", R"({"tut":3,"currentLevel":0,"hightestLevel":0})");
    };
    engine = LaunchGame(options);
    Frames(2);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(1.0 / 60);
  }
  // Finds the pixel at which a world point is drawn, since pointer events are given in screen
  // coordinates.
  Vector2 Screen(Vector3 world) const {
    Vector3 s = Camera::Main(*engine)->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // One frame for each event, so presses, moves and releases are seen one after the other, not all
  // in the same frame.
  void Pointer(PointerEvent::Kind kind, Vector2 at) {
    engine->QueuePointer({kind, at});
    Frames(1);
  }

  testing::TraceCapture trace;
  std::unique_ptr<Engine> engine;
};

TEST_F(ShippedLevelTest, DraggingTheHandToTheStarAndLettingGoWins) {
  ASSERT_TRUE(HandControl::instance);
  ASSERT_TRUE(LevelManager::instance);
  LevelManager& level = *LevelManager::instance;
  // Guards the GetChild(0) below; the star is the first child of the goal layer.
  ASSERT_TRUE(level.boxWin && level.boxWin->transform().childCount() > 0);
  Vector3 star = level.boxWin->transform().GetChild(0)->position();
  Vector3 from = HandControl::instance->transform().position();
  Vector2 a = Screen(from), b = Screen(star);
  Pointer(PointerEvent::Kind::Down, a);
  constexpr int kMoves = 30;
  // Divides the way into 30 equal moves, one per frame, so the drag takes half a second. The last
  // has the factor 1 and lands exactly on the star.
  for (int i = 1; i <= kMoves; ++i)
    Pointer(PointerEvent::Kind::Move, a + (b - a) * (float(i) / kMoves));
  Frames(60);  // the hand catches up with the finger
  EXPECT_EQ(DataParam::isDone, 1) << "the hand rests on the star";
  Pointer(PointerEvent::Kind::Up, b);
  // Waits up to 600 frames, 10 s, and stops as soon as the level is decided.
  for (int i = 0; i < 600 && level._stateLevel == Statelevel::begin; ++i) Frames(1);
  EXPECT_EQ(level._stateLevel, Statelevel::win);
  Vector3 home = level.pointStart->position();
  Vector3 at = HandControl::instance->transform().position();
  EXPECT_NEAR(at.x, home.x, 0.02f);
  EXPECT_NEAR(at.y, home.y, 0.02f);
  int touchWin = 0;
  // Counts the sound over the whole play, so a goal that was caught twice would show here.
  for (auto& r : trace.OfType("sound")) touchWin += r["clip"] == "touch_win";
  EXPECT_EQ(touchWin, 1);
}

TEST_F(ShippedLevelTest, LettingGoShortOfTheStarDecidesNothing) {
  ASSERT_TRUE(HandControl::instance && LevelManager::instance);
  Vector3 from = HandControl::instance->transform().position();
  // Two units straight up from the hand, a drag that ends without touching the star.
  Vector2 a = Screen(from), b = Screen(from + Vector3{0, 2, 0});
  Pointer(PointerEvent::Kind::Down, a);
  Pointer(PointerEvent::Kind::Move, b);
  Frames(30);
  Pointer(PointerEvent::Kind::Up, b);
  // Three more seconds, in which a return would have had time to start.
  Frames(180);
  EXPECT_EQ(LevelManager::instance->_stateLevel, Statelevel::begin);
  EXPECT_FALSE(DataParam::isDrag);
  // The hand stays where the finger left it.
  EXPECT_NEAR(HandControl::instance->transform().position().y, from.y + 2, 0.05f);
}

}  // namespace
}  // namespace wrapple
