/*
 * Checks how a character goes from idle to a finishing animation, then to a held pose, and reports
 * the result a second later. CharControllerTest builds a small character by hand, with a spy in
 * place of the hand and made-up animation lengths, and steps time in exact frames to pin down when
 * each change happens. CharacterTemplateTest instantiates the registered template with the content
 * on disk and looks for missing assets and logged complaints. In both, the tests call OnStart
 * themselves before asking for a result.
 */
#include "game/char_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/launch.h"
#include "engine/animation/animator.h"
#include "engine/animation/skeleton_animation.h"
#include "engine/engine.h"
#include "engine/render/sprite_renderer.h"
#include "game/character_template.h"
#include "hand/hand_control.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

constexpr double kAnimFrame = 0.125;  // exact in binary, so animation ends fall on frames

// Finishing animations of half a second; "win" loops every 0.25 s.
const char* kSkeleton = R"({
  "bones": [ { "name": "root" } ],
  "animations": {
    "idle": { "duration": 0.5 }, "finishToWin": { "duration": 0.5 },
    "finishToLose1": { "duration": 0.5 }, "finishToLose2": { "duration": 0.5 },
    "finishToLoseX": { "duration": 0.5 },
    "win": { "duration": 0.25 }, "lose1": { "duration": 0.5 }, "lose2": { "duration": 0.5 }
  }
})";

// Counts what the character asks of its hand.
class SpyHand : public HandControl {
 public:
  void OnAwake() override { ++awakes; }
  void OnStart() override { ++starts; }
  void OnUpdate(float dt) override { updates.push_back(dt); }
  void OnFixedUpdate(float dt) override { fixedUpdates.push_back(dt); }
  int awakes = 0, starts = 0;
  std::vector<float> updates, fixedUpdates;
};

class CharControllerTest : public ::testing::Test {
 protected:
  CharControllerTest() {
    EngineOptions options;
    options.trace = &trace;
    engine = std::make_unique<Engine>(options);
    // The scope stays open until the constructor returns, so the character's skeleton, hand and
    // objects are all wired up inside it, although the component is added before they exist. By
    // the first test the hand has been awakened once.
    Engine::BuildScope scope(*engine);
    GameObject* root = engine->CreateGameObject("Character");
    // A place away from the origin, so that a recorded start position can be told from a default
    // of zero.
    root->transform().SetLocalPosition({1, -2, 0});
    character = root->AddComponent<CharController>();
    character->onResultDisplay = [this](bool win) { displays.push_back(win); };
    GameObject* figure = engine->CreateGameObject("Skeleton", &root->transform());
    character->sa = figure->AddComponent<SkeletonAnimation>();
    character->sa->SetSkeletonData(SkeletonData::Parse(kSkeleton, "test"));
    hand = engine->CreateGameObject("Hand", &root->transform())->AddComponent<SpyHand>();
    character->hand = hand;
    bubble = engine->CreateGameObject("CanvasIdea", &root->transform());
    bubbleAnim = bubble->AddComponent<Animator>();
    bubbleAnim->AddState("canvasideaclose", {0.25, false, {}, {}});
    prop = engine->CreateGameObject("Prop", &root->transform());
    character->objectDisable = {bubble, prop};
    effect = engine->CreateGameObject("Effect", &root->transform());
    character->effectAfterLose = effect;
  }

  // Four frames make the half second of a finishing animation, and eight make the one-second wait
  // for the popup.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(kAnimFrame);
  }
  // Null while nothing plays on track 0, which Playing turns into a name that an expectation can
  // print.
  TrackEntry* Current() const { return character->sa->state().GetCurrent(0); }
  std::string Playing() const { return Current() ? Current()->animationName() : "nothing"; }

  // The engine is given this object's address, so it is declared first and destroyed last.
  testing::TraceCapture trace;
  std::unique_ptr<Engine> engine;
  CharController* character = nullptr;
  SpyHand* hand = nullptr;
  GameObject* bubble = nullptr;
  Animator* bubbleAnim = nullptr;
  GameObject* prop = nullptr;
  GameObject* effect = nullptr;
  std::vector<bool> displays;
};

// The hand starts and updates only when the character is told to. The tests stand in for the level
// and make those calls themselves.
TEST_F(CharControllerTest, DrivesTheHandWithTheLevelsCalls) {
  EXPECT_EQ(hand->awakes, 1);
  EXPECT_EQ(hand->starts, 0);
  character->OnStart();
  character->OnUpdate(0.016f);
  character->OnFixedUpdate(0.02f);
  EXPECT_EQ(hand->starts, 1);
  EXPECT_EQ(hand->updates, std::vector<float>{0.016f});
  EXPECT_EQ(hand->fixedUpdates, std::vector<float>{0.02f});
}

// The 40 frames at the end are 5 seconds, or ten loops of idle. None of those completions may
// start a held animation or report a result.
TEST_F(CharControllerTest, StartPlaysIdleLoopingHidesTheEffectAndFindsTheBubble) {
  character->OnStart();
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Playing(), "idle");
  EXPECT_TRUE(Current()->loop());
  EXPECT_FALSE(effect->activeSelf());
  EXPECT_EQ(character->animIdea, bubbleAnim);
  EXPECT_EQ(character->originPosAnimChar.x, 1);
  EXPECT_EQ(character->originPosAnimChar.y, -2);
  // Idle ends many loops without leading anywhere.
  Frames(40);
  EXPECT_EQ(Playing(), "idle");
  EXPECT_TRUE(displays.empty());
}

// One row for each result: the animation asked for, the one that must follow it, whether that one
// loops, and what the callback reports. The effect shows only on a loss.
struct ResultCase {
  const char* finishing;
  const char* held;
  bool loops;
  bool win;
};

class CharResultTest : public CharControllerTest,
                       public ::testing::WithParamInterface<ResultCase> {};

TEST_P(CharResultTest, FinishingThenHeldThenThePopupOneSecondLater) {
  const ResultCase& c = GetParam();
  character->OnStart();
  character->Result(c.finishing, false);
  EXPECT_EQ(Playing(), c.finishing);
  EXPECT_FALSE(bubble->activeSelf());
  EXPECT_FALSE(prop->activeSelf());
  EXPECT_EQ(effect->activeSelf(), !c.win);

  Frames(4);  // the finishing animation's half second
  EXPECT_EQ(Playing(), c.held);
  EXPECT_EQ(Current()->loop(), c.loops);
  // Seven frames after the held animation began are 0.875 s, just short of the wait, and the
  // eighth makes it a full second.
  Frames(7);
  EXPECT_TRUE(displays.empty()) << "before a second of game time has passed";
  Frames(1);
  EXPECT_EQ(displays, std::vector<bool>{c.win});
  // Held animations stay: "win" loops on, the losses hold their last pose.
  Frames(16);
  EXPECT_EQ(Playing(), c.held);
  EXPECT_EQ(displays.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Results, CharResultTest,
                         ::testing::Values(ResultCase{"finishToWin", "win", true, true},
                                           ResultCase{"finishToLose1", "lose1", false, false},
                                           ResultCase{"finishToLose2", "lose2", false, false}),
                         [](const auto& info) { return std::string(info.param.finishing); });

// If each start added another completion handler, one ending would be handled three times. After
// the animation's 4 frames and the wait's 8, another 8 leave time for extra reports to turn up.
TEST_F(CharControllerTest, RepeatedStartsStillHandleEachCompletionOnce) {
  for (int i = 0; i < 3; ++i) character->OnStart();
  character->Result("finishToLose1", false);
  Frames(4 + 8 + 8);
  EXPECT_EQ(displays, std::vector<bool>{false});
}

TEST_F(CharControllerTest, ThePopupWaitsInGameTime) {
  character->OnStart();
  character->Result("finishToWin", false);
  Frames(4);
  ASSERT_EQ(Playing(), "win");
  // Stopped time must stop the wait as well: 40 frames pass with no report, and the full 8 are
  // still needed afterwards. The scale is static, so it is set back to 1 here, and the check in
  // between is an EXPECT so that a failure cannot skip that.
  Time::SetTimeScale(0);
  Frames(40);
  EXPECT_TRUE(displays.empty());
  Time::SetTimeScale(1);
  Frames(8);
  EXPECT_EQ(displays, std::vector<bool>{true});
}

// The name is enough to bring up the loss effect, but no held animation or report follows it.
// After 5 seconds the half-second animation is still the current one.
TEST_F(CharControllerTest, AnOtherLossAnimationPlaysButNeverOpensThePopup) {
  character->OnStart();
  character->Result("finishToLoseX", false);
  EXPECT_TRUE(effect->activeSelf());
  Frames(40);
  EXPECT_EQ(Playing(), "finishToLoseX");
  EXPECT_TRUE(displays.empty());
}

TEST_F(CharControllerTest, ResultSnapsBackToTheStartAndHeldPoseComesForward) {
  character->OnStart();
  Transform& figure = character->sa->transform();
  figure.SetPosition({4, 3, 0});  // carried away by the level
  character->Result("finishToWin", false);
  // The target is the position recorded at the start, which is also the root's, so the local
  // position goes back to zero. The small step in z comes only when the held animation takes over.
  EXPECT_EQ(figure.position(), (Vector3{1, -2, 0}));
  EXPECT_EQ(figure.localPosition(), (Vector3{0, 0, 0}));
  Frames(4);
  EXPECT_EQ(figure.localPosition(), (Vector3{0, 0, -0.1f}));
}

TEST_F(CharControllerTest, CloseIdeaPlaysTheBubblesClosingState) {
  character->PlayCloseIdea();  // before the start: no bubble known yet
  EXPECT_EQ(bubbleAnim->currentState(), "");
  character->OnStart();
  character->PlayCloseIdea();
  EXPECT_EQ(bubbleAnim->currentState(), "canvasideaclose");
}

// The name has to match in full, so "CanvasIdea2" does not count although it comes last and has an
// animator too.
TEST_F(CharControllerTest, TheLastBubbleNamedCanvasIdeaWinsAndOthersAreIgnored) {
  GameObject* second = engine->CreateGameObject("CanvasIdea");
  auto* secondAnim = second->AddComponent<Animator>();
  GameObject* lookalike = engine->CreateGameObject("CanvasIdea2");
  lookalike->AddComponent<Animator>();
  character->objectDisable = {bubble, second, lookalike};
  character->OnStart();
  EXPECT_EQ(character->animIdea, secondAnim);

  character->objectDisable = {prop};
  // Cleared by hand so that the null checked below cannot be confused with the bubble found by the
  // first start. Closing with no bubble must do nothing.
  character->animIdea = nullptr;
  character->OnStart();
  character->PlayCloseIdea();
  EXPECT_EQ(character->animIdea, nullptr);
}

// The shipped character, as a level map places it.
class CharacterTemplateTest : public ::testing::Test {
 protected:
  CharacterTemplateTest() {
    EngineOptions options;
    options.contentRoots = {DefaultContentDir()};
    options.trace = &trace;
    engine = std::make_unique<Engine>(options);
    RegisterCharacterTemplate(*engine);
    root = engine->Instantiate("Character");
    // Both pointers stay null if the template cannot be built, so each test begins by asserting
    // that there is a character.
    character = root ? root->GetComponent<CharController>() : nullptr;
  }
  void Run(double seconds) {
    // Whole frames at 60 a second, with any fraction dropped: Run(0.9) is 54 frames.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine->Frame(1.0 / 60);
  }
  // Warnings and errors: a bad skeleton file, a missing animation or event, a missing picture.
  std::vector<std::string> Complaints() const {
    std::vector<std::string> out;
    for (auto& r : trace.OfType("log"))
      if (r["level"] != "info") out.push_back(r["text"]);
    return out;
  }

  testing::TraceCapture trace;
  std::unique_ptr<Engine> engine;
  GameObject* root = nullptr;
  CharController* character = nullptr;
};

TEST_F(CharacterTemplateTest, BuildsTheCharacterWithItsSkeletonBubbleAndHand) {
  ASSERT_NE(character, nullptr);
  ASSERT_NE(character->sa, nullptr);
  const SkeletonData& data = character->sa->skeleton().data();
  for (const char* name :
       {"idle", "finishToWin", "finishToLose1", "finishToLose2", "win", "lose1", "lose2"}) {
    const SkeletonClip* clip = data.FindAnimation(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_GT(clip->duration, 0.3) << name;
  }
  // Goes through every picture that any slot could show, not just those of the first pose, so a
  // missing file is found even if only a rare attachment uses it.
  for (const SlotData& slot : data.slots)
    for (const auto& [name, attachment] : slot.attachments)
      EXPECT_TRUE(engine->resources().FindFile(attachment.sprite, {".svg"}))
          << slot.name << "/" << name << ": " << attachment.sprite;

  ASSERT_EQ(character->objectDisable.size(), 1u);
  GameObject* bubble = character->objectDisable[0];
  EXPECT_EQ(bubble->name, "CanvasIdea");
  auto* bubbleAnim = bubble->GetComponent<Animator>();
  ASSERT_NE(bubbleAnim, nullptr);
  EXPECT_TRUE(bubbleAnim->HasState("canvasideaclose"));

  ASSERT_NE(character->hand, nullptr);
  ASSERT_NE(character->hand->spHand, nullptr);
  EXPECT_TRUE(engine->resources().FindFile(character->hand->spHand->sprite, {""}));
  EXPECT_EQ(root->GetComponentInChildren<CharController>(), character);
  EXPECT_EQ(Complaints(), std::vector<std::string>{});
}

TEST_F(CharacterTemplateTest, ABubbleCloseAndAWinRunWithoutComplaint) {
  ASSERT_NE(character, nullptr);
  int displays = 0;
  // Wins add 1 and losses 100, so a total of exactly 1 means one win and no loss, where a plain
  // count would take either.
  character->onResultDisplay = [&](bool win) { displays += win ? 1 : 100; };
  character->OnStart();
  Run(0.5);
  character->PlayCloseIdea();
  Run(0.5);
  EXPECT_FALSE(character->objectDisable[0]->activeSelf()) << "the closing hides the bubble";

  character->Result("finishToWin", false);
  // The two runs bracket the length of the shipped animation: it is still playing after 0.9 s and
  // over by 1.1 s. The 3 seconds that follow cover the wait before the report.
  Run(0.9);
  EXPECT_EQ(character->sa->state().GetCurrent(0)->animationName(), "finishToWin");
  Run(0.2);
  EXPECT_EQ(character->sa->state().GetCurrent(0)->animationName(), "win");
  Run(3);
  EXPECT_EQ(displays, 1);
  EXPECT_EQ(Complaints(), std::vector<std::string>{});
}

TEST_F(CharacterTemplateTest, EveryAnimationPlaysThroughWithoutComplaint) {
  ASSERT_NE(character, nullptr);
  character->OnStart();
  for (const char* name :
       {"idle", "finishToWin", "win", "finishToLose1", "lose1", "finishToLose2", "lose2"}) {
    // Each animation plays once for 2 seconds, so that anything it refers to along the way has a
    // chance to be logged as missing.
    character->PlayAnim(name, false);
    Run(2);
  }
  EXPECT_EQ(Complaints(), std::vector<std::string>{});
}

}  // namespace
}  // namespace wrapple
