/*
 * Checks SkeletonAnimation from its JSON data to what it draws. SkeletonTest parses kCharacter
 * into a component and logs its start and complete events through handlers owned by a separate
 * listener; the tests set animations on track 0, step the engine with Run and read back the log,
 * the slots or the drawables. The load tests go through files in a temporary content root and also
 * cover the reuse of loaded data. The bad-data cases each feed one fault and expect a log line and
 * an empty skeleton.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.h"
#include "engine/engine.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

// A character: a body on the root and a hat on an arm, with the animations the result
// sequence plays.
const char* kCharacter = R"({
  "bones": [ { "name": "root" }, { "name": "arm", "parent": "root", "x": 1 } ],
  "slots": [
    { "name": "body", "bone": "root", "attachment": "body",
      "attachments": { "body": { "sprite": "art/char/body" } } },
    { "name": "hat", "bone": "arm", "attachment": "hat", "color": [1, 0.5, 0.5],
      "attachments": { "hat": { "sprite": "art/char/hat", "x": 1 },
                       "cap": { "sprite": "art/char/cap" } } }
  ],
  "animations": {
    "idle": { "duration": 1 },
    "reach": { "bones": { "arm": { "rotate": [ { "time": 0, "value": 0 }, { "time": 1, "value": 90 } ] } } },
    "finishToWin": { "duration": 0.5, "slots": { "hat": [ { "time": 0, "attachment": "hat" },
                                                        { "time": 0.25, "attachment": "cap" } ] } },
    "win": { "duration": 1 },
    "swap": { "duration": 1, "slots": { "hat": [ { "time": 0, "attachment": "cap" },
                                                 { "time": 0.5, "attachment": null } ] } }
  }
})";

// Listens to a skeleton's events as a character controller would.
class Listener : public Component {};

class SkeletonTest : public ::testing::Test {
 protected:
  SkeletonTest() {
    EngineOptions o;
    o.trace = &trace;
    engine = std::make_unique<Engine>(o);
    GameObject* o1 = engine->CreateGameObject("character");
    {
      Engine::BuildScope scope(*engine);
      sa = o1->AddComponent<SkeletonAnimation>();
      sa->SetSkeletonData(SkeletonData::Parse(kCharacter, "test"));
    }
    listener = engine->CreateGameObject("controller")->AddComponent<Listener>();
    // A handler is registered together with an owner component. The owner is what Remove takes
    // later, and once it is destroyed its handlers are no longer called.
    sa->state().start.Add(*listener, [this](TrackEntry& e) { log.push_back("start " + Name(e)); });
    sa->state().complete.Add(*listener,
                             [this](TrackEntry& e) { log.push_back("complete " + Name(e)); });
  }
  static std::string Name(const TrackEntry& e) { return e.animationName(); }
  void Run(double seconds, double dt = 0.25) {
    for (double t = 0; t < seconds - 1e-9; t += dt) engine->Frame(dt);
  }
  std::string Shown(const std::string& slot) {
    // The slot lookup is not checked for null, so this helper may only be given slots that
    // kCharacter defines. A slot without an attachment reads as "none".
    const SkeletonAttachment* a = sa->skeleton().FindSlot(slot)->attachment();
    return a ? a->name : "none";
  }
  std::vector<SkeletonDrawable> Drawables() {
    std::vector<SkeletonDrawable> out;
    // Copies each drawable out of the callback, so that a test can compare the list after the walk
    // has ended.
    sa->ForEachDrawable([&](const SkeletonDrawable& d) { out.push_back(d); });
    return out;
  }

  testing::TraceCapture trace;
  std::unique_ptr<Engine> engine;
  SkeletonAnimation* sa = nullptr;
  Listener* listener = nullptr;
  std::vector<std::string> log;
};

struct CompleteCase {
  const char* name;
  const char* animation;
  bool loop;
  double dt;
  double runFor;
  // How many complete events the run must log; the single start event is expected in every case.
  int completes;
};
void PrintTo(const CompleteCase& c, std::ostream* os) {
  *os << c.name;
}

class SkeletonCompleteTest : public SkeletonTest,
                             public ::testing::WithParamInterface<CompleteCase> {};

TEST_P(SkeletonCompleteTest, CompleteFiresOncePerCompletion) {
  const CompleteCase& c = GetParam();
  ASSERT_NE(sa->state().SetAnimation(0, c.animation, c.loop), nullptr);
  Run(c.runFor, c.dt);
  // Looping adds no further start events: the end of a pass is reported as complete only.
  std::vector<std::string> expected{std::string("start ") + c.animation};
  for (int i = 0; i < c.completes; ++i) expected.push_back(std::string("complete ") + c.animation);
  EXPECT_EQ(log, expected);
}

// "finishToWin" lasts 0.5 s and "win" 1 s. So 3.5 s of looping "win" pass three ends, and a single
// frame of 2.5 s passes two, each of which must still be reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkeletonCompleteTest,
    ::testing::Values(CompleteCase{"OneShotOnce", "finishToWin", false, 0.25, 3.0, 1},
                      CompleteCase{"OneShotNotBeforeItsEnd", "finishToWin", false, 0.25, 0.25, 0},
                      CompleteCase{"LoopEveryEnd", "win", true, 0.25, 3.5, 3},
                      CompleteCase{"LoopEveryEndInOneLongFrame", "win", true, 2.5, 2.5, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The character's chain: the finishing animation completes once and hands over to the held one,
// whose loop ends do not count as the finishing animation again.
TEST_F(SkeletonTest, CompleteHandlerCanStartTheNextAnimation) {
  // This handler has the same owner as the fixture's logging handler and is added beside it, not
  // in its place; the log below needs both to run.
  sa->state().complete.Add(*listener, [this](TrackEntry& e) {
    if (e.animationName() == "finishToWin") sa->state().SetAnimation(0, "win", true);
  });
  sa->state().SetAnimation(0, "finishToWin", false);
  // "finishToWin" ends at 0.5 and "win" starts there, which leaves 2.0 s: exactly two ends of its
  // one-second loop. A handler that reacted to every completion would restart "win" at each of
  // them, hence the check on the name.
  Run(2.5);
  EXPECT_EQ(log, (std::vector<std::string>{"start finishToWin", "complete finishToWin", "start win",
                                           "complete win", "complete win"}));
  EXPECT_EQ(sa->state().GetCurrent(0)->animationName(), "win");
}

TEST_F(SkeletonTest, SetAnimationReplacesTheRunningOneWhichNeverCompletes) {
  TrackEntry* first = sa->state().SetAnimation(0, "finishToWin", false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->trackIndex(), 0);
  // Half of the 0.5 s animation, so it is replaced before it could complete.
  Run(0.25);
  TrackEntry* second = sa->state().SetAnimation(0, "idle", false);
  Run(3.0);
  EXPECT_EQ(log, (std::vector<std::string>{"start finishToWin", "start idle", "complete idle"}));
  EXPECT_EQ(sa->state().GetCurrent(0), second);
  // Track time is not held at the animation's length: "idle" lasts 1 s and completes once, but its
  // entry goes on counting through all 3 s.
  EXPECT_DOUBLE_EQ(second->trackTime(), 3.0);
}

TEST_F(SkeletonTest, UnknownAnimationKeepsTheTrackAndIsReportedOnce) {
  sa->state().SetAnimation(0, "idle", true);
  EXPECT_EQ(sa->state().SetAnimation(0, "finishToLose3", false), nullptr);
  EXPECT_EQ(sa->state().SetAnimation(0, "finishToLose3", false), nullptr);
  // A negative track is refused even though the animation exists, and track 0 keeps what it plays.
  EXPECT_EQ(sa->state().SetAnimation(-1, "idle", false), nullptr);
  EXPECT_EQ(sa->state().GetCurrent(0)->animationName(), "idle");
  int warnings = 0;
  // The comparison adds 1 for each matching line, so two failed calls must have left one line
  // between them.
  for (auto& text : trace.Logs()) warnings += text.find("finishToLose3") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

// A level started again subscribes its handler anew; removing it first keeps one call per
// completion. A handler whose component is gone is not called.
TEST_F(SkeletonTest, ListenersAreRemovedByOwnerAndSkippedOnceTheOwnerIsGone) {
  int calls = 0;
  for (int start = 0; start < 3; ++start) {
    // Remove is given the owner alone, not a particular handler, so the first round also takes out
    // the fixture's logging handler for complete. Without this line the three rounds would leave
    // three counting handlers and one completion would count three times.
    sa->state().complete.Remove(*listener);
    sa->state().complete.Add(*listener, [&](TrackEntry&) { ++calls; });
  }
  sa->state().SetAnimation(0, "finishToWin", false);
  Run(1.0);
  EXPECT_EQ(calls, 1);

  engine->Destroy(&listener->gameObject());
  // Lets a frame pass after the destruction before the animation is played again; the second
  // completion then finds no living owner and the count stays at 1.
  Run(0.25);
  sa->state().SetAnimation(0, "finishToWin", false);
  Run(1.0);
  EXPECT_EQ(calls, 1);
}

TEST_F(SkeletonTest, AttachmentsAreSetAndClearedBySlotName) {
  Skeleton& sk = sa->skeleton();
  EXPECT_EQ(Shown("hat"), "hat");
  EXPECT_TRUE(sk.SetAttachment("hat", "cap"));
  EXPECT_EQ(Shown("hat"), "cap");
  EXPECT_TRUE(sk.SetAttachment("hat", ""));
  EXPECT_EQ(Shown("hat"), "none");
  // The same change can be made on the slot itself, with an attachment looked up first, instead of
  // by two names on the skeleton.
  sk.FindSlot("hat")->SetAttachment(sk.GetAttachment("hat", "hat"));
  EXPECT_EQ(Shown("hat"), "hat");
  // Null is a valid argument here and empties the slot.
  sk.FindSlot("body")->SetAttachment(nullptr);
  EXPECT_EQ(Shown("body"), "none");

  // Unknown names change nothing.
  EXPECT_FALSE(sk.SetAttachment("hat", "crown"));
  EXPECT_FALSE(sk.SetAttachment("tail", "cap"));
  EXPECT_EQ(Shown("hat"), "hat");
  EXPECT_EQ(sk.FindSlot("tail"), nullptr);
  // Attachments are looked up within their slot: "cap" exists, but only under "hat".
  EXPECT_EQ(sk.GetAttachment("body", "cap"), nullptr);
}

// Attachments follow the keys an animation passes, and what code sets at the start stays until
// the animation next keys that slot.
TEST_F(SkeletonTest, AttachmentKeysSwitchWhenPassedAndCodeChangesStayUntilThen) {
  // "swap" puts the cap on at 0 and clears the slot at 0.5. At 1.0 the loop wraps and the key at 0
  // applies again.
  sa->state().SetAnimation(0, "swap", true);
  EXPECT_EQ(Shown("hat"), "cap");  // the key at 0, at once
  Run(0.5);
  EXPECT_EQ(Shown("hat"), "none");
  Run(0.5);
  EXPECT_EQ(Shown("hat"), "cap");  // the next loop's first key

  // The start event comes after the keys at time 0 have been applied; otherwise the key would
  // overwrite what this handler sets.
  sa->state().start.Add(*listener, [this](TrackEntry& e) {
    if (e.animationName() == "finishToWin") sa->skeleton().SetAttachment("hat", "");
  });
  sa->state().SetAnimation(0, "finishToWin", false);  // keys "hat" at 0, which the handler undoes
  EXPECT_EQ(Shown("hat"), "none");
  // A step of 0.125 stops between the keys at 0 and 0.25. The slot is still empty there, which
  // shows that a key is applied when it is passed and not again on each frame.
  Run(0.125, 0.125);
  EXPECT_EQ(Shown("hat"), "none");
  Run(0.125, 0.125);
  EXPECT_EQ(Shown("hat"), "cap");
}

TEST_F(SkeletonTest, DrawablesFollowBonesObjectAndDrawOrder) {
  Transform& t = sa->transform();
  // An offset, a scale other than 1 and a small depth make it visible if a drawable leaves out
  // part of the object's transform.
  t.SetLocalPosition({10, 5, -0.1f});
  t.SetLocalScale({2, 2, 1});
  sa->state().SetAnimation(0, "reach", false);
  Run(0.5);  // the arm has turned 45 degrees

  std::vector<SkeletonDrawable> d = Drawables();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].slot, "body");
  EXPECT_EQ(d[0].sprite, "art/char/body");
  EXPECT_FLOAT_EQ(d[0].position.x, 10);
  EXPECT_FLOAT_EQ(d[0].position.y, 5);

  // Sine and cosine of 45 degrees, about 0.7071. The arm's joint is at x = 1 and the hat sits 1
  // further along the turned arm, at (1 + h, h). Scaled by 2 and moved by (10, 5), that is about
  // (13.414, 6.414).
  const float h = std::sqrt(0.5f);
  EXPECT_EQ(d[1].slot, "hat");
  EXPECT_NEAR(d[1].position.x, 10 + 2 * (1 + h), 1e-4);
  EXPECT_NEAR(d[1].position.y, 5 + 2 * h, 1e-4);
  EXPECT_FLOAT_EQ(d[1].position.z, -0.1f);
  EXPECT_NEAR(d[1].rotation, 45, 1e-3);
  EXPECT_NEAR(d[1].scale.x, 2, 1e-5);
  EXPECT_NEAR(d[1].scale.y, 2, 1e-5);
  // The data gives three colour components; the fourth, alpha, comes out as 1.
  EXPECT_EQ(d[1].color, (Color{1, 0.5f, 0.5f, 1}));

  // A slot without an attachment yields no drawable at all, so the list shrinks instead of holding
  // a blank entry.
  sa->skeleton().SetAttachment("hat", "");
  d = Drawables();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].slot, "body");
}

TEST(SkeletonLoadTest, LoadsByContentPathAndPlaysTheStartingAnimation) {
  testing::TempDir dir;
  // The file lies under the content root, and the component names it by its path there without the
  // ".json" ending.
  dir.Write("art/char.json", kCharacter);
  EngineOptions o;
  o.contentRoots = {dir.str()};
  Engine engine(o);
  SkeletonAnimation* sa;
  {
    // Both fields are set while the build scope is open. Once it has closed the animation is
    // already current, before any frame has run.
    Engine::BuildScope scope(engine);
    sa = engine.CreateGameObject("c")->AddComponent<SkeletonAnimation>();
    sa->skeletonPath = "art/char";
    sa->startingAnimation = "idle";
  }
  ASSERT_NE(sa->state().GetCurrent(0), nullptr);
  EXPECT_EQ(sa->state().GetCurrent(0)->animationName(), "idle");
  // The starting animation is looped although nothing here asks for it.
  EXPECT_TRUE(sa->state().GetCurrent(0)->loop());
  EXPECT_EQ(sa->skeleton().slots().size(), 2u);
}

// Every level builds the character again: its skeleton file is read once per engine, again only
// once the file changes, and a bad one is reported every time it is met.
TEST(SkeletonLoadTest, AFileReadWithoutFaultIsReadOncePerEngine) {
  testing::TraceCapture trace;
  testing::TempDir dir;
  dir.Write("art/char.json", kCharacter);
  dir.Write("art/bad.json", "[1, 2]");
  EngineOptions o;
  o.trace = &trace;
  o.contentRoots = {dir.str()};
  Engine engine(o);
  auto first = SkeletonData::Load(engine.resources(), "art/char");
  EXPECT_EQ(SkeletonData::Load(engine.resources(), "art/char"), first);
  // The added space leaves the JSON's meaning as it was but changes the file, so a different
  // result can only come from reading it again.
  dir.Write("art/char.json", std::string(kCharacter) + " ");
  EXPECT_NE(SkeletonData::Load(engine.resources(), "art/char"), first);
  // Faulty data is not remembered as loaded: the second call meets the fault anew and logs it
  // again, which makes two lines.
  SkeletonData::Load(engine.resources(), "art/bad");
  SkeletonData::Load(engine.resources(), "art/bad");
  int reported = 0;
  for (const std::string& line : trace.Logs())
    reported += line.find("not a JSON") != std::string::npos;
  EXPECT_EQ(reported, 2);
  // A second engine on the same content root does not share the first one's data, even for an
  // unchanged file.
  Engine other(o);
  EXPECT_NE(SkeletonData::Load(other.resources(), "art/char"), first);
}

struct BadCase {
  const char* name;
  // When empty, no file is written at all, which is how the missing-file case is made.
  std::string json;
  const char* logged;
};
void PrintTo(const BadCase& c, std::ostream* os) {
  *os << c.name;
}

class SkeletonBadDataTest : public ::testing::TestWithParam<BadCase> {};

// Bad data gives an empty skeleton that plays nothing and draws nothing.
TEST_P(SkeletonBadDataTest, LogsAndGivesAnEmptySkeleton) {
  const BadCase& c = GetParam();
  testing::TraceCapture trace;
  testing::TempDir dir;
  if (!c.json.empty()) dir.Write("art/bad.json", c.json);
  EngineOptions o;
  o.trace = &trace;
  o.contentRoots = {dir.str()};
  Engine engine(o);
  SkeletonAnimation* sa;
  {
    Engine::BuildScope scope(engine);
    sa = engine.CreateGameObject("c")->AddComponent<SkeletonAnimation>();
    sa->skeletonPath = "art/bad";
    sa->startingAnimation = "idle";
  }
  engine.Frame(0.25);
  // One fault empties everything. Several cases have a correct "root" bone and a mistake only in a
  // slot or an animation key, and still no bone is kept.
  EXPECT_TRUE(sa->skeleton().bones().empty());
  EXPECT_TRUE(sa->skeleton().slots().empty());
  EXPECT_EQ(sa->state().GetCurrent(0), nullptr);
  EXPECT_EQ(sa->skeleton().FindSlot("hat"), nullptr);
  int drawn = 0;
  sa->ForEachDrawable([&](const SkeletonDrawable&) { ++drawn; });
  EXPECT_EQ(drawn, 0);
  EXPECT_TRUE(trace.HasLogContaining(c.logged)) << ::testing::PrintToString(trace.Logs());
}

// Each text is a piece of the expected log line, in most cases with the offending name. The parent
// case shows that bones must be listed after their parent, and the number case that text such as
// "1.5" is not converted.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkeletonBadDataTest,
    ::testing::Values(
        BadCase{"MissingFile", "", "not found"}, BadCase{"NotJson", "{ bones: ", "not a JSON"},
        BadCase{"NotAnObject", "[1, 2]", "not a JSON object"},
        BadCase{"ParentListedLater",
                R"({"bones": [{"name": "arm", "parent": "root"}, {"name": "root"}]})",
                "parent \"root\""},
        BadCase{"SlotOnUnknownBone", R"({"slots": [{"name": "hat", "bone": "head"}]})",
                "unknown bone \"head\""},
        BadCase{"NumberAsText", R"({"bones": [{"name": "root", "x": "1.5"}]})",
                "\"x\" is not a number"},
        BadCase{"SetupAttachmentMissing",
                R"({"bones": [{"name": "root"}], "slots": [{"name": "hat", "bone": "root",
                    "attachment": "cap"}]})",
                "unknown attachment \"cap\""},
        BadCase{"KeyOnUnknownAttachment",
                R"({"bones": [{"name": "root"}], "slots": [{"name": "hat", "bone": "root"}],
                    "animations": {"idle": {"slots": {"hat": [{"time": 0, "attachment": "x"}]}}}})",
                "unknown attachment \"x\""},
        BadCase{"NegativeTime",
                R"({"bones": [{"name": "root"}], "animations": {"idle": {"bones": {"root":
                    {"rotate": [{"time": -1, "value": 3}]}}}}})",
                "negative time"},
        BadCase{"UnknownEase",
                R"({"bones": [{"name": "root"}], "animations": {"idle": {"bones": {"root":
                    {"rotate": [{"time": 0, "value": 3, "ease": "bounce"}]}}}}})",
                "unknown ease"},
        BadCase{"BonesNotAList", R"({"bones": {"root": {}}})", "wrong kind"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wrapple
