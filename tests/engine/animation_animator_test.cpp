/*
 * Checks how an Animator plays clips: which events fire and at what game time, how states replace
 * each other, and how curves reach the object. The fixture puts an Animator and a Receiver on one
 * object; the tests add states, call Play and step the engine with Run. A fired event goes by name
 * through the table the Receiver filled, and Note appends it with the current time to the shared
 * list of calls. Comparing that list as a whole checks order, time and count together.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/engine.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

// A popup-like component that animation events reach by name; it notes each call with the
// game time it came at.
class Receiver : public Component, public AnimationEventReceiver {
 public:
  explicit Receiver(std::vector<std::string>* calls) : calls_(calls) {}
  float alpha = 1;
  Animator* animator = nullptr;

  void RegisterAnimationEvents(AnimationEventTable& table) override {
    // The lambdas keep the bare pointer, which stays valid because it points to a string literal.
    for (const char* name : {"Open", "Half", "EndEvent", "After"})
      table.Add(name, [this, name] { Note(name); });
    table.Add("HideMe", [this] {
      Note("HideMe");
      gameObject().SetActive(false);
    });
    table.Add("SwitchToClose", [this] {
      Note("SwitchToClose");
      animator->Play("close");
    });
    table.AddProperty("alpha", [this](float a) { alpha = a; });
  }

 private:
  void Note(const std::string& name) {
    // Four characters leave two decimals for times below 10: 0.25 prints as "0.250000" and is cut
    // to "0.25".
    calls_->push_back(name + "@" + std::to_string(Time::time()).substr(0, 4));
  }
  std::vector<std::string>* calls_;
};

AnimationClip Clip(bool loop, std::vector<AnimationEvent> events, double duration = 1.0) {
  AnimationClip c;
  c.duration = duration;
  c.loop = loop;
  c.events = std::move(events);
  return c;
}

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    EngineOptions o;
    o.trace = &trace;
    engine = std::make_unique<Engine>(o);
    object = engine->CreateGameObject("popup");
    animator = object->AddComponent<Animator>();
    receiver = object->AddComponent<Receiver>(&calls);
    receiver->animator = animator;
  }
  void Run(double seconds, double dt = 0.25) {
    // The small margin keeps a rounding error in the summed steps from adding a frame. A span that
    // is no multiple of dt is rounded up to whole frames.
    for (double t = 0; t < seconds - 1e-9; t += dt) engine->Frame(dt);
  }
  int Warnings(const std::string& part) const {
    int n = 0;
    for (auto& r : trace.OfType("log"))
      if (r["level"] == "warning" && r["text"].get<std::string>().find(part) != std::string::npos)
        ++n;
    return n;
  }

  // Declared before the engine, which is given its address, so that it is destroyed after the
  // engine.
  testing::TraceCapture trace;
  std::unique_ptr<Engine> engine;
  GameObject* object = nullptr;
  Animator* animator = nullptr;
  Receiver* receiver = nullptr;
  std::vector<std::string> calls;
};

// Keys at both ends of a one-second clip make a looping pass fire its end key and the next pass's
// start key in the same frame.
const std::vector<AnimationEvent> kThreeEvents = {{0, "Open"}, {0.5, "Half"}, {1.0, "EndEvent"}};

struct PassCase {
  const char* name;
  bool loop;
  double dt;
  double runFor;
  std::vector<std::string> expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const PassCase& c, std::ostream* os) {
  *os << c.name;
}

class AnimatorPassTest : public AnimatorTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(AnimatorPassTest, EventsFireOncePerPassAtTheirTime) {
  const PassCase& c = GetParam();
  animator->AddState("show", Clip(c.loop, kThreeEvents));
  animator->Play("show");
  Run(c.runFor, c.dt);
  EXPECT_EQ(calls, c.expected);
}

// In the last case one frame of 2.25 s covers two whole passes and a quarter of a third: three
// events, three more and a final "Open", all stamped 2.25 because game time moves once per frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorPassTest,
    ::testing::Values(
        PassCase{"OneShot", false, 0.25, 3.0, {"Open@0.25", "Half@0.50", "EndEvent@1.00"}},
        PassCase{"Looping",
                 true,
                 0.25,
                 2.0,
                 {"Open@0.25", "Half@0.50", "EndEvent@1.00", "Open@1.00", "Half@1.50",
                  "EndEvent@2.00", "Open@2.00"}},
        // Keys between two frames still fire, once each.
        PassCase{
            "OneShotLongFrames", false, 0.75, 3.0, {"Open@0.75", "Half@0.75", "EndEvent@1.50"}},
        PassCase{"LoopingFrameOverTwoPasses",
                 true,
                 2.25,
                 2.25,
                 {"Open@2.25", "Half@2.25", "EndEvent@2.25", "Open@2.25", "Half@2.25",
                  "EndEvent@2.25", "Open@2.25"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, ReportsStateAndNormalizedTime) {
  animator->AddState("once", Clip(false, {}));
  animator->AddState("loop", Clip(true, {}, 2.0));
  EXPECT_EQ(animator->currentState(), "");
  animator->Play("once");
  Run(0.25);
  EXPECT_EQ(animator->currentState(), "once");
  EXPECT_DOUBLE_EQ(animator->normalizedTime(), 0.25);
  Run(2.0);
  EXPECT_DOUBLE_EQ(animator->normalizedTime(), 1.0);  // a one-shot holds at its end
  animator->Play("loop");
  // On a 2 s loop, 5 s give 2.5: the value keeps counting finished passes and does not wrap to
  // 0.5.
  Run(5.0);
  EXPECT_EQ(animator->currentState(), "loop");
  EXPECT_DOUBLE_EQ(animator->normalizedTime(), 2.5);
}

TEST_F(AnimatorTest, PlayReplacesTheRunningStateAndRestartsTheSameOne) {
  animator->AddState("open", Clip(false, {{0.5, "Half"}}));
  animator->AddState("close", Clip(false, {{0.5, "EndEvent"}}));
  animator->Play("open");
  Run(0.25);
  // "open" is dropped at 0.25, before its key at 0.5, so "Half" never fires. "close" counts from
  // its own start: 0.25 + 0.5 = 0.75.
  animator->Play("close");
  Run(0.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"EndEvent@0.75"}));
  // The state is already current, yet it starts from zero again, so its key comes at 0.75 + 0.5 =
  // 1.25.
  animator->Play("close");
  Run(0.5);
  EXPECT_EQ(calls.back(), "EndEvent@1.25");
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(AnimatorTest, UnknownStateKeepsTheCurrentOneAndIsReportedOnce) {
  animator->AddState("open", Clip(false, {{0.5, "Half"}}));
  animator->Play("open");
  animator->Play("LockAnim");
  animator->Play("LockAnim");
  Run(1.0);
  EXPECT_EQ(animator->currentState(), "open");
  EXPECT_EQ(calls, (std::vector<std::string>{"Half@0.50"}));
  EXPECT_EQ(Warnings("LockAnim"), 1);
}

// An event that switches the object off or plays another state ends the old pass: the events
// after it in that pass belong to an animation that is no longer showing.
TEST_F(AnimatorTest, EventThatHidesTheObjectOrSwitchesStateEndsThePass) {
  animator->AddState("hide", Clip(false, {{0.5, "HideMe"}, {0.5, "After"}, {0.75, "After"}}));
  animator->AddState("switch", Clip(false, {{0.5, "SwitchToClose"}, {0.5, "After"}}));
  animator->AddState("close", Clip(false, {{0, "Open"}}));
  animator->Play("hide");
  // One frame of a full second crosses all three keys, so only ending the pass at "HideMe" keeps
  // both "After" events out.
  Run(1.0, 1.0);
  EXPECT_EQ(calls, (std::vector<std::string>{"HideMe@1.00"}));
  EXPECT_FALSE(object->activeSelf());

  calls.clear();
  object->SetActive(true);
  animator->Play("switch");
  // The switch happens in the frame that ends at 2.00. The key at 0 of "close" does not fire in
  // that same frame but in the next one, at 2.25.
  Run(1.0, 1.0);
  Run(0.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"SwitchToClose@2.00", "Open@2.25"}));
  EXPECT_EQ(animator->currentState(), "close");
}

TEST_F(AnimatorTest, EventWithoutReceiverWarnsOnceUntilOneIsAdded) {
  animator->AddState("idle", Clip(true, {{0.5, "EventIntroPanel"}}));
  animator->Play("idle");
  Run(3.0);
  EXPECT_EQ(Warnings("EventIntroPanel"), 1);

  struct Intro : Component, AnimationEventReceiver {
    int closes = 0;
    void RegisterAnimationEvents(AnimationEventTable& t) override {
      t.Add("EventIntroPanel", [this] { ++closes; });
    }
  };
  // The receiver joins while the clip is running and is found without another Play. Two more
  // seconds pass the key twice.
  auto* intro = object->AddComponent<Intro>();
  Run(2.0);
  EXPECT_EQ(intro->closes, 2);
  EXPECT_EQ(Warnings("EventIntroPanel"), 1);
}

TEST_F(AnimatorTest, DefaultStateStartsOverWhenTheObjectIsShownAgain) {
  animator->AddState("open", Clip(false, {{0, "Open"}}));
  animator->defaultState = "open";
  // Showing the object again is what starts the default state here; no test code calls Play.
  object->SetActive(false);
  object->SetActive(true);
  Run(2.0);
  object->SetActive(false);
  // Game time runs on while the object is off, so the first frame after showing it ends at 2.0 +
  // 1.0 + 0.25 = 3.25.
  Run(1.0);
  object->SetActive(true);
  Run(0.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"Open@0.25", "Open@3.25"}));
}

TEST_F(AnimatorTest, CurvesMoveScaleAndFadeTheObjectFromTheFirstFrame) {
  AnimationClip open = Clip(false, {});
  // An ease shapes the segment that begins at its key. At 0.25 the y value is still linear,
  // halfway from -2 to 0; the out-quad on the key at 0.5 only bends the way from 0 to 1.
  open.curves = {{"scale", FloatCurve({{0, 0}, {1, 1}})},
                 {"position.y", FloatCurve({{0, -2}, {0.5, 0, Ease::OutQuad}, {1, 1}})},
                 {"alpha", FloatCurve({{0, 0}, {0.5, 1}})}};
  animator->AddState("open", open);
  animator->Play("open");
  // Before any frame: no full-size flash of the popup.
  EXPECT_FLOAT_EQ(object->transform().localScale().x, 0);
  EXPECT_FLOAT_EQ(receiver->alpha, 0);

  Run(0.25);
  EXPECT_FLOAT_EQ(object->transform().localScale().x, 0.25f);
  EXPECT_FLOAT_EQ(object->transform().localScale().y, 0.25f);
  EXPECT_FLOAT_EQ(object->transform().localPosition().y, -1);
  EXPECT_FLOAT_EQ(receiver->alpha, 0.5f);
  Run(0.5);
  EXPECT_FLOAT_EQ(object->transform().localPosition().y, 0.75f);  // out-quad: 0 + 1 * 0.75
  Run(5.0);
  EXPECT_FLOAT_EQ(object->transform().localScale().x, 1);
  EXPECT_FLOAT_EQ(receiver->alpha, 1);
}

TEST_F(AnimatorTest, StandsStillWhileGameTimeIsStopped) {
  animator->AddState("open", Clip(false, {{0.5, "Half"}}));
  animator->Play("open");
  // Events are stamped with game time, so the three stopped seconds leave no trace and "Half"
  // still reads 0.50.
  engine->time().timeScale = 0;
  Run(3.0);
  EXPECT_TRUE(calls.empty());
  engine->time().timeScale = 1;
  Run(0.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"Half@0.50"}));
}

}  // namespace
}  // namespace wrapple
