/*
 * Plays animations on a small chest skeleton and checks which attachments its slots show
 * afterwards. Build puts a SkeletonAnimation and a CustomSlotSkeleton on one object; the tests
 * then start animations through the former and observe the latter's effect on the slots. Two log
 * texts, "set slot" and "slot null", reveal how many list entries were applied and in what order.
 */
#include "game/custom_slot_skeleton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.h"
#include "engine/engine.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

// A chest whose lid and glow change with its opening and closing.
const char* kChest = R"({
  "bones": [ { "name": "root" } ],
  "slots": [
    { "name": "lid", "bone": "root", "attachment": "shut",
      "attachments": { "shut": { "sprite": "lid_shut" }, "open": { "sprite": "lid_open" } } },
    { "name": "glow", "bone": "root",
      "attachments": { "glow": { "sprite": "glow" } } }
  ],
  "animations": { "idle": { "duration": 1 }, "open": { "duration": 1 },
                  "close": { "duration": 1 }, "shake": { "duration": 1 } }
})";

using SystemSlot = CustomSlotSkeleton::SystemSlot;

class CustomSlotSkeletonTest : public ::testing::Test {
 protected:
  CustomSlotSkeletonTest() {
    EngineOptions options;
    options.trace = &trace;
    engine = std::make_unique<Engine>(options);
  }
  // Builds the chest; `configure` sets the component's fields before it wakes.
  void Build(const std::function<void(CustomSlotSkeleton&)>& configure) {
    // The component must not wake until its lists and animation names are set, so configure has to
    // run before this scope closes.
    Engine::BuildScope scope(*engine);
    GameObject* chest = engine->CreateGameObject("Chest");
    sa = chest->AddComponent<SkeletonAnimation>();
    sa->SetSkeletonData(SkeletonData::Parse(kChest, "chest"));
    custom = chest->AddComponent<CustomSlotSkeleton>();
    custom->SlotsBegin = {{"lid", "open", true}, {"glow", "glow", true}};
    // The two lists undo each other: the lid goes back to shut, and the glow entry with false
    // empties its slot, which logs "slot null" instead of "set slot".
    custom->SlotsEnd = {{"lid", "shut", true}, {"glow", "", false}};
    configure(*custom);
  }
  // The slot must exist in kChest, as the lookup result is used unchecked; an existing slot
  // without an attachment gives "none".
  std::string Shown(const std::string& slot) {
    const SkeletonAttachment* a = sa->skeleton().FindSlot(slot)->attachment();
    return a ? a->name : "none";
  }
  std::vector<std::string> SlotLogs() const {
    std::vector<std::string> out;
    for (auto& text : trace.Logs())
      if (text == "set slot" || text == "slot null") out.push_back(text);
    return out;
  }

  // The engine keeps a pointer to the trace. Members are destroyed in reverse order, so declaring
  // the trace first lets it outlive the engine.
  testing::TraceCapture trace;
  std::unique_ptr<Engine> engine;
  SkeletonAnimation* sa = nullptr;
  CustomSlotSkeleton* custom = nullptr;
};

TEST_F(CustomSlotSkeletonTest, BeginAndEndAnimationsApplyTheirListsInOrder) {
  Build([](CustomSlotSkeleton& c) {
    c.begin = "open";
    c.end = "close";
  });
  // An animation that is neither begin nor end leaves the setup pose: lid shut, glow empty.
  sa->state().SetAnimation(0, "shake", false);
  EXPECT_EQ(Shown("lid"), "shut");
  EXPECT_EQ(Shown("glow"), "none");
  EXPECT_TRUE(SlotLogs().empty());

  sa->state().SetAnimation(0, "open", false);
  EXPECT_EQ(Shown("lid"), "open");
  EXPECT_EQ(Shown("glow"), "glow");
  EXPECT_EQ(SlotLogs(), (std::vector<std::string>{"set slot", "set slot"}));

  sa->state().SetAnimation(2, "close", false);  // any track counts
  EXPECT_EQ(Shown("lid"), "shut");
  EXPECT_EQ(Shown("glow"), "none");
  EXPECT_EQ(SlotLogs(),
            (std::vector<std::string>{"set slot", "set slot", "set slot", "slot null"}));
}

TEST_F(CustomSlotSkeletonTest, TheSameAnimationForBothAppliesBeginThenEnd) {
  Build([](CustomSlotSkeleton& c) { c.begin = c.end = "open"; });
  // Restarting the animation that is already current applies both lists again, giving four logs
  // per start and eight in total, and the end list has the last word.
  for (int i = 0; i < 2; ++i) sa->state().SetAnimation(0, "open", false);
  EXPECT_EQ(Shown("lid"), "shut");
  EXPECT_EQ(Shown("glow"), "none");
  std::vector<std::string> once = {"set slot", "set slot", "set slot", "slot null"};
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(SlotLogs(), twice);
}

TEST_F(CustomSlotSkeletonTest, FirstRunPlaysIdleLoopingOnlyWhenSet) {
  struct Case {
    const char* idle;
    const char* playing;
  };
  for (const Case& c : {Case{"idle", "idle"}, Case{"", "nothing"}}) {
    // The second pass adds another chest to the same engine; sa and custom then point to the newer
    // one.
    Build([&](CustomSlotSkeleton& s) { s.idle = c.idle; });
    // The idle animation starts with the component's first run, so a frame must pass before track
    // 0 is read.
    engine->Frame(0.1);
    TrackEntry* entry = sa->state().GetCurrent(0);
    EXPECT_EQ(entry ? entry->animationName() : "nothing", c.playing) << c.idle;
    if (entry) {
      EXPECT_TRUE(entry->loop());
    }
  }
}

TEST_F(CustomSlotSkeletonTest, AnUnsetBeginAndEndChangeNothing) {
  Build([](CustomSlotSkeleton&) {});
  // The names "open" and "close" have no built-in meaning: without begin and end set, they change
  // no slot.
  for (const char* name : {"idle", "open", "close", "shake"})
    sa->state().SetAnimation(0, name, false);
  EXPECT_EQ(Shown("lid"), "shut");
  EXPECT_TRUE(SlotLogs().empty());
}

TEST_F(CustomSlotSkeletonTest, WithoutASkeletonItSaysSoAndStaysQuiet) {
  {
    Engine::BuildScope scope(*engine);
    custom = engine->CreateGameObject("Bare")->AddComponent<CustomSlotSkeleton>();
    custom->idle = "idle";
    custom->SlotsBegin = {{"lid", "open", true}};
  }
  engine->Frame(0.1);
  // The list is not empty, so it is the lack of a skeleton that keeps this direct call from
  // logging a slot change.
  custom->SetSlotBegin();
  EXPECT_TRUE(trace.HasLogContaining("CustomSlotSkeleton on 'Bare' has no skeleton"));
  EXPECT_TRUE(SlotLogs().empty());
}

}  // namespace
}  // namespace wrapple
